/*
 * Times how long it takes to decode, upload and draw a list of picture files with almost no engine
 * code in between. init has to succeed first, because it leaves the program, quad buffer, uniform
 * location and screen size that decodeUploadDraw reads. The paths can come from
 * cachedPictureFiles, which picks them out of the texture cache's text report. Textures live only
 * within one decodeUploadDraw call, while the program and buffer last until release, which needs
 * the GL context still current.
 */
#include "bench/support/MinimalPictures.h"

#include <algorithm>
#include <chrono>

#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

namespace bench {

// Makes GL calls unless release has already zeroed both names, so an owner that outlives the
// context must call release first.
MinimalPictures::~MinimalPictures() {
    release();
}

// The compile status is not read here: a shader that failed to compile makes the link in init
// fail, and init then returns false.
GLuint MinimalPictures::compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

bool MinimalPictures::init(int width, int height) {
    width_ = width;
    height_ = height;
    // One unit quad, placed and sized by a uniform (x, y, w, h in clip space).
    const char* vertexSource =
        "attribute vec2 a_corner; uniform vec4 u_rect; varying vec2 v_texCoord;"
        "void main() { gl_Position = vec4(u_rect.xy + a_corner * u_rect.zw, 0.0, 1.0);"
        " v_texCoord = vec2(a_corner.x, 1.0 - a_corner.y); }";
    const char* fragmentSource =
        "precision mediump float; uniform sampler2D u_texture; varying vec2 v_texCoord;"
        "void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }";
    program_ = glCreateProgram();
    const GLuint shaders[] = {compile(GL_VERTEX_SHADER, vertexSource),
                              compile(GL_FRAGMENT_SHADER, fragmentSource)};
    for (GLuint shader : shaders) {
        glAttachShader(program_, shader);
        glDeleteShader(shader);  // kept alive by the program
    }
    // Takes effect only at the next link, so it must come before glLinkProgram. decodeUploadDraw
    // relies on the corner being attribute 0.
    glBindAttribLocation(program_, 0, "a_corner");
    glLinkProgram(program_);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked)
        return false;
    rectUniform_ = glGetUniformLocation(program_, "u_rect");
    // Strip order: bottom left, bottom right, top left, top right. The vertex shader flips y for
    // the texture, so the top corners (y = 1) sample t = 0, the first uploaded row.
    const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenBuffers(1, &quad_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    return true;
}

double MinimalPictures::decodeUploadDraw(const std::vector<std::string>& paths) {
    using Clock = std::chrono::steady_clock;
    std::vector<GLuint> textures(paths.size(), 0);
    // Filled in step with textures, so index i means the same picture in both loops.
    std::vector<std::pair<int, int>> sizes;
    const Clock::time_point start = Clock::now();
    glGenTextures(static_cast<GLsizei>(textures.size()), textures.data());
    for (size_t i = 0; i < paths.size(); ++i) {
        engine::Image image;
        // One picture that does not decode ends the whole measurement, since a floor over fewer
        // pictures would not match the screen it is compared with.
        if (!image.initWithImageFile(paths[i])) {
            glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
            return -1;
        }
        // Goes with the GL_ONE source factor set below, which expects colours already multiplied
        // by alpha.
        image.premultiplyAlpha();
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        // The default minifying filter needs mipmaps, which are never made here; without GL_LINEAR
        // the texture would be incomplete and sample black. GLES2 also requires clamping for sizes
        // that are not powers of two.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Rows are tightly packed. Had earlier drawing left an alignment of 8, a 3-pixel row of 12
        // bytes would be read as 16 and the picture would shear.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.getWidth(), image.getHeight(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image.getData());
        sizes.emplace_back(image.getWidth(), image.getHeight());
    }

    // The context is shared with the engine's own drawing, so target, viewport, program and
    // blending are set here and not assumed.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glUseProgram(program_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, quad_);
    glEnableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glDisableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glActiveTexture(GL_TEXTURE0);
    for (size_t i = 0; i < textures.size(); ++i) {
        // Each picture at its own size (at most the screen), centred: as many pixels as a
        // sprite of it shows unscaled.
        const float w = std::min(1.0f, static_cast<float>(sizes[i].first) / width_) * 2;
        const float h = std::min(1.0f, static_cast<float>(sizes[i].second) / height_) * 2;
        // Clip space is 2 units across: on a 1094-pixel screen a 547-pixel picture gets w = 1 and
        // spans x from -0.5 to 0.5. Width and height are capped at 2 separately.
        glUniform4f(rectUniform_, -w / 2, -h / 2, w, h);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    // Without this wait the clock would stop once the commands were queued, not when the pixels
    // were drawn.
    glFinish();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    return ms;
}

std::vector<std::string> MinimalPictures::cachedPictureFiles() {
    // One line per texture, its key (the picture's full path) first, in quotes.
    std::vector<std::string> paths;
    const std::string info = engine::TextureCache::getInstance()->getCachedTextureInfo();
    for (size_t line = 0; line < info.size();) {
        size_t end = info.find('\n', line);
        if (end == std::string::npos)
            end = info.size();
        if (info[line] == '"') {
            const size_t close = info.find('"', line + 1);
            // The closing quote must lie on the same line, or a quote from a later line would be
            // taken for it. For a line starting at 0 with "res/a.png", close is 10 and substr(1,
            // 9) gives the path without its quotes.
            if (close != std::string::npos && close < end)
                paths.push_back(info.substr(line + 1, close - line - 1));
        }
        line = end + 1;
    }
    return paths;
}

// Zeroing the names makes a second call do nothing, such as the destructor's after an explicit
// release.
void MinimalPictures::release() {
    if (quad_ != 0)
        glDeleteBuffers(1, &quad_);
    if (program_ != 0)
        glDeleteProgram(program_);
    quad_ = 0;
    program_ = 0;
}

}  // namespace bench
