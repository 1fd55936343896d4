/*
 * Records the draws a renderer sends, then plays them back through a small GLES2 program as a
 * floor for frame times. The recorder copies each draw and applies its projection, so playback
 * needs no matrices. The replay's constructor does the costly work once: it turns stencil clips
 * into scissor boxes, joins neighbouring draws and fills static buffers. Drawing a frame
 * afterwards only sets state and issues calls. What cannot be replayed is counted and shows up in
 * the description. Recording, building, drawing and destroying all depend on the same GL context
 * and on textures the engine owns.
 */
#include "FrameReplay.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/Mat4.h"
#include "engine/render/Renderer.h"

namespace benchapp {

FrameRecorder::FrameRecorder(engine::Renderer& renderer) : renderer_(renderer) {
    const engine::GLProgram* standard = engine::GLProgramCache::getInstance()->getGLProgram(
        engine::GLProgram::SHADER_POSITION_TEXTURE_COLOR);
    // The callback holds `this`, so the recorder must stay at its address and detach before it
    // dies.
    renderer_.setDrawRecorder([this, standard](const engine::RecordedDraw& sent) {
        // A frame start opens a record and carries no draw. A draw arriving before the first frame
        // start gets a record too, so `frames_.back()` below is valid.
        if (sent.frameStart || frames_.empty())
            frames_.emplace_back();
        if (sent.frameStart)
            return;
        Frame& frame = frames_.back();
        // No vertices marks a custom command, of which there is no geometry to keep.
        if (sent.vertexCount == 0) {
            ++frame.customCommands;
            return;
        }
        if (sent.framebuffer != 0) {
            ++frame.offscreenDraws;
            return;
        }
        Draw draw;
        draw.texture = sent.texture;
        draw.blend = sent.blend;
        draw.clipDepth = sent.clipDepth;
        draw.markingStencil = sent.markingStencil;
        // Marking draws pass as standard whatever program they used, because the replay takes just
        // their outline and never draws them.
        draw.standardProgram = sent.program == standard || sent.markingStencil;
        if (!draw.standardProgram)
            ++frame.otherPrograms;
        // Column-major matrix. Only the x and y rows are applied, with z taken as 0 and w as 1,
        // which suits a flat projection. If it maps 0..1094 to -1..1, x = 547 becomes 0.
        const float* m = sent.projection->m;
        draw.vertices.assign(sent.vertices, sent.vertices + sent.vertexCount);
        for (engine::TexturedVertex& v : draw.vertices) {
            const float x = v.position.x, y = v.position.y;
            v.position.x = m[0] * x + m[4] * y + m[12];
            v.position.y = m[1] * x + m[5] * y + m[13];
        }
        draw.indices.assign(sent.indices, sent.indices + sent.indexCount);
        frame.draws.push_back(std::move(draw));
    });
}

// Without this the renderer would go on calling a callback whose `this` is gone.
FrameRecorder::~FrameRecorder() {
    stop();
}

void FrameRecorder::stop() {
    renderer_.setDrawRecorder(nullptr);
}

namespace {

// Positions pass through untouched, as the recorder already put them in clip space.
const char* const kVertexShader =
    "attribute vec2 a_position; attribute vec4 a_color; attribute vec2 a_texCoord;"
    "varying vec4 v_color; varying vec2 v_texCoord;"
    "void main() { gl_Position = vec4(a_position, 0.0, 1.0); v_color = a_color;"
    " v_texCoord = a_texCoord; }";
const char* const kFragmentShader =
    "precision mediump float; uniform sampler2D u_texture;"
    "varying vec4 v_color; varying vec2 v_texCoord;"
    "void main() { gl_FragColor = v_color * texture2D(u_texture, v_texCoord); }";

// The compile status is not read here: a shader that failed makes the link fail, which the
// constructor checks.
GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// A box in framebuffer pixels, with x1 and y1 just past its edge, so that width is x1 - x0.
struct Box {
    int x0, y0, x1, y1;
};

Box intersect(const Box& a, const Box& b) {
    Box r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    // Boxes that do not meet give an empty box, not a negative size, which glScissor rejects. For
    // x ranges 0..100 and 150..200, x0 is 150 and x1 is raised from 100 to 150.
    r.x1 = std::max(r.x1, r.x0);
    r.y1 = std::max(r.y1, r.y0);
    return r;
}

/// The pixel box of a stencil draw, and whether its triangles fill exactly that box.
Box stencilBox(const FrameRecorder::Draw& draw, int width, int height, bool& rectangular) {
    // Start values outside clip space, replaced by the first vertex. The recorder stores no draw
    // without vertices.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const engine::TexturedVertex& v : draw.vertices) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    double area = 0;
    for (size_t i = 0; i + 2 < draw.indices.size(); i += 3) {
        const engine::Vec2& a = draw.vertices[draw.indices[i]].position;
        const engine::Vec2& b = draw.vertices[draw.indices[i + 1]].position;
        const engine::Vec2& c = draw.vertices[draw.indices[i + 2]].position;
        // Half the cross product is the triangle's area; the absolute value makes winding
        // irrelevant. A quad from -0.5 to 0.5 both ways gives 0.5 + 0.5 = 1, equal to its box.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    const double boxArea = static_cast<double>(x1 - x0) * (y1 - y0);
    // One percent of slack absorbs float rounding. A box without area counts as not rectangular.
    rectangular = boxArea > 0 && std::fabs(area - boxArea) <= boxArea * 0.01;
    // Maps clip -1..1 to 0..size, rounded to the nearest pixel: with size 1094, 0 becomes 547.
    auto px = [](float clip, int size) {
        return static_cast<int>(std::lround((clip + 1) / 2 * size));
    };
    return Box{px(x0, width), px(y0, height), px(x1, width), px(y1, height)};
}

}  // namespace

// Needs a current GL context. On failure `error_` is set and no frames are kept, so callers must
// check `error()` before drawing.
MinimalReplay::MinimalReplay(const std::vector<FrameRecorder::Frame>& frames, int pixelWidth,
                             int pixelHeight)
    : width_(pixelWidth), height_(pixelHeight) {
    program_ = glCreateProgram();
    const GLuint shaders[] = {compile(GL_VERTEX_SHADER, kVertexShader),
                              compile(GL_FRAGMENT_SHADER, kFragmentShader)};
    for (GLuint shader : shaders)
        glAttachShader(program_, shader);
    // Locations take effect at linking, so they are bound first; `drawFrame` relies on 0, 1 and 2.
    glBindAttribLocation(program_, 0, "a_position");
    glBindAttribLocation(program_, 1, "a_color");
    glBindAttribLocation(program_, 2, "a_texCoord");
    glLinkProgram(program_);
    // Attached shaders are only flagged here; GL frees them along with the program.
    for (GLuint shader : shaders)
        glDeleteShader(shader);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        error_ = "the replay's shaders do not link";
        return;
    }
    glUseProgram(program_);
    // Texture unit 0, the one `drawFrame` makes active. The program must be in use for this to
    // reach it, and it keeps the value.
    glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);

    for (const FrameRecorder::Frame& recorded : frames) {
        ReplayFrame frame;
        std::vector<engine::TexturedVertex> vertices;
        std::vector<uint16_t> indices;
        // The boxes of the clips in force, outermost first; a draw at depth d uses the first d.
        std::vector<Box> levels;
        bool lastMarked = false;
        // Draws with other programs are not added here, because each is counted where it is
        // skipped below.
        leftOut_ += recorded.customCommands + recorded.offscreenDraws;
        for (const FrameRecorder::Draw& draw : recorded.draws) {
            if (draw.markingStencil) {
                bool rectangular = false;
                Box box = stencilBox(draw, width_, height_, rectangular);
                // Still clipped by its bounding box, so the replay may show more of the picture
                // than the app did.
                nonRectClips_ += rectangular ? 0 : 1;
                if (lastMarked && static_cast<int>(levels.size()) == draw.clipDepth) {
                    Box& level = levels.back();  // a stencil in several draws: their union
                    level = Box{std::min(level.x0, box.x0), std::min(level.y0, box.y0),
                                std::max(level.x1, box.x1), std::max(level.y1, box.y1)};
                } else {
                    // Drops the levels at this depth and deeper, then adds the new one. With 2
                    // levels held, a mark at depth 1 leaves just its own box. Outer levels that
                    // were never marked are filled with the whole screen, which clips nothing.
                    levels.resize(std::max(0, draw.clipDepth - 1), Box{0, 0, width_, height_});
                    levels.push_back(box);
                }
                lastMarked = true;
                continue;
            }
            // Ends the run of marks, so a later mark at the same depth starts a new clip instead
            // of widening the old one.
            lastMarked = false;
            if (!draw.standardProgram) {
                ++leftOut_;
                continue;
            }
            // Counted per draw, not per texture, and the draw is replayed regardless.
            missingTextures_ += glIsTexture(draw.texture) ? 0 : 1;
            // The box stays all zero without a clip, so that unclipped calls compare equal when
            // joined below.
            Call call{draw.texture, draw.blend, draw.clipDepth > 0, {0, 0, 0, 0}, 0, 0};
            if (call.scissor) {
                Box box{0, 0, width_, height_};
                for (int i = 0; i < draw.clipDepth && i < static_cast<int>(levels.size()); ++i)
                    box = intersect(box, levels[i]);
                call.box[0] = box.x0;
                call.box[1] = box.y0;
                // glScissor takes a width and height, not a far corner.
                call.box[2] = box.x1 - box.x0;
                call.box[3] = box.y1 - box.y0;
            }
            // Indices address this frame's one vertex buffer, which must stay within 16 bits.
            if (vertices.size() + draw.vertices.size() > 65535) {
                ++leftOut_;
                continue;
            }
            // Each draw's indices start from its own first vertex, so they are shifted by the
            // vertices already stored: with 8 stored, index 2 becomes 10. The limit above keeps
            // the sum within 16 bits.
            const auto base = static_cast<uint16_t>(vertices.size());
            vertices.insert(vertices.end(), draw.vertices.begin(), draw.vertices.end());
            call.firstIndex = static_cast<int>(indices.size());
            for (uint16_t index : draw.indices)
                indices.push_back(static_cast<uint16_t>(base + index));
            call.indexCount = static_cast<int>(draw.indices.size());
            // Joins this draw to the previous call when texture, blending and clip agree and the
            // indices follow on directly. A call of 6 indices from 0 and a draw of 6 from 6 become
            // one call of 12. Order is kept, so overlapping quads still blend as recorded.
            Call* last = frame.calls.empty() ? nullptr : &frame.calls.back();
            if (last && last->texture == call.texture && last->blend == call.blend &&
                last->scissor == call.scissor && std::equal(call.box, call.box + 4, last->box) &&
                last->firstIndex + last->indexCount == call.firstIndex) {
                last->indexCount += call.indexCount;  // only a stencil or a command was between
            } else {
                frame.calls.push_back(call);
            }
        }
        frame.vertices = vertices.size();
        // A frame without draws still gets its buffers and a place in the cycle; playing it just
        // clears the screen.
        glGenBuffers(1, &frame.vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, frame.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(vertices.size() * sizeof(engine::TexturedVertex)),
                     vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &frame.indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, frame.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                     GL_STATIC_DRAW);
        frames_.push_back(std::move(frame));
    }
    if (frames_.empty())
        error_ = "no frame was recorded";
}

// The context must still be current, since the buffers and program are freed through it. The
// textures belong to the engine and are left alone.
MinimalReplay::~MinimalReplay() {
    for (ReplayFrame& frame : frames_) {
        glDeleteBuffers(1, &frame.vertexBuffer);
        glDeleteBuffers(1, &frame.indexBuffer);
    }
    glDeleteProgram(program_);
}

// Call only when `error()` is empty: with no frames the modulo would divide by zero. All the state
// it needs is set anew, because the engine draws between rounds. Program, buffers and texture stay
// bound afterwards, so the engine's renderer has to reset its own record of GL state.
void MinimalReplay::drawFrame(size_t index) {
    const ReplayFrame& frame = frames_[index % frames_.size()];
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_STENCIL_TEST);
    // Off before the clear, which a scissor box would otherwise limit.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glUseProgram(program_);
    glBindBuffer(GL_ARRAY_BUFFER, frame.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, frame.indexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(engine::TexturedVertex));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(
        0, 2, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<const void*>(offsetof(engine::TexturedVertex, position)));
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::TexturedVertex, color)));
    glVertexAttribPointer(
        2, 2, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<const void*>(offsetof(engine::TexturedVertex, texCoord)));
    glActiveTexture(GL_TEXTURE0);
    // These mirror the GL state so that it changes only when a call differs. Scissoring was just
    // switched off, hence false; the zero pair makes a first call with another blend set its own.
    bool scissor = false;
    engine::BlendFunc blend{0, 0};
    for (const Call& call : frame.calls) {
        if (call.scissor != scissor) {
            scissor = call.scissor;
            scissor ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
        }
        if (call.scissor)
            glScissor(call.box[0], call.box[1], call.box[2], call.box[3]);
        if (call.blend != blend) {
            blend = call.blend;
            if (blend == engine::BlendFunc::DISABLE) {
                glDisable(GL_BLEND);
            } else {
                glEnable(GL_BLEND);
                // Alpha takes a source factor of one where colour uses source alpha, so alpha is
                // not multiplied by itself. Alpha 0.5 over an opaque pixel, with one minus source
                // alpha as `dst`, gives 0.5 + 0.5 = 1 instead of 0.25 + 0.5 = 0.75.
                glBlendFuncSeparate(blend.src, blend.dst,
                                    blend.src == GL_SRC_ALPHA ? GL_ONE : blend.src, blend.dst);
            }
        }
        glBindTexture(GL_TEXTURE_2D, call.texture);
        // With an index buffer bound, the last argument is an offset in bytes: first index 6 is
        // byte 12.
        glDrawElements(GL_TRIANGLES, call.indexCount, GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(call.firstIndex * sizeof(uint16_t)));
    }
    // Leaves a fixed state behind whatever the last call chose, so a later clear is not cut to its
    // box.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
}

std::string MinimalReplay::describe() const {
    size_t calls = 0, vertices = 0;
    for (const ReplayFrame& frame : frames_) {
        calls += frame.calls.size();
        vertices += frame.vertices;
    }
    // One instead of zero frames avoids a division by zero.
    const double n = frames_.empty() ? 1 : static_cast<double>(frames_.size());
    char text[256];
    // Calls are counted after joining, and a quad is taken as 4 vertices: 400 vertices over 2
    // frames print as 50 quads a frame. The left-out, clip and texture counts are totals for the
    // whole recording, not per frame.
    std::snprintf(text, sizeof text,
                  "%zu frames, %.1f draw calls and %.0f quads a frame; left out: %d draws or "
                  "commands, %d clips that are not rectangles, %d textures gone",
                  frames_.size(), calls / n, vertices / n / 4, leftOut_, nonRectClips_,
                  missingTextures_);
    return text;
}

}  // namespace benchapp
