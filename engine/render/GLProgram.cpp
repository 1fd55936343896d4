/*
 * Builds GL programs from shader text and delays named uniform values until the program is used.
 * The file route only reads the two sources and hands them to the byte-array route, which
 * compiles, links and then replaces the object's state. Setters all go through one store that
 * skips unchanged values and marks the program dirty; use() sends what is stored. Because GL
 * uniform calls act on the current program, use() must come before setBuiltinUniforms().
 */
#include "engine/render/GLProgram.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports includes the terminating zero, so 1 also means an empty log.
    if (length <= 1)
        return "no log";
    std::vector<char> text(length);
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    return std::string(text.data());
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1)
        return "no log";
    std::vector<char> text(length);
    glGetProgramInfoLog(program, length, nullptr, text.data());
    return std::string(text.data());
}

// Returns 0 on failure with nothing left to delete; on success the caller owns the shader name.
GLuint compile(GLenum kind, const std::string& source, const std::string& name) {
    GLuint shader = glCreateShader(kind);
    if (!shader)
        return 0;
    // Shaders written for GLES2 carry precision qualifiers; the same sources must also compile
    // where a desktop-style compiler wants a default float precision in fragment shaders.
    std::string text = source;
    if (kind == GL_FRAGMENT_SHADER && text.find("precision ") == std::string::npos) {
        text = "#ifdef GL_ES\nprecision mediump float;\n#endif\n" + text;
    }
    const char* sources[] = {text.c_str()};
    glShaderSource(shader, 1, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log("GLProgram: %s: %s shader does not compile: %s", name.c_str(),
            kind == GL_VERTEX_SHADER ? "vertex" : "fragment", shaderLog(shader).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLProgram* GLProgram::createWithFilenames(const std::string& vertexFile,
                                          const std::string& fragmentFile) {
    auto* program = new GLProgram();
    if (program->initWithFilenames(vertexFile, fragmentFile)) {
        program->autorelease();
        return program;
    }
    // The destructor is protected, so a failed object is given up through release() and not
    // delete.
    program->release();
    return nullptr;
}

GLProgram* GLProgram::createWithByteArrays(const std::string& vertexSource,
                                           const std::string& fragmentSource,
                                           const std::string& name) {
    auto* program = new GLProgram();
    if (program->initWithByteArrays(vertexSource, fragmentSource, name)) {
        program->autorelease();
        return program;
    }
    program->release();
    return nullptr;
}

GLProgram::~GLProgram() {
    // GL names are plain numbers that a new context may hand out again, so the name is deleted
    // only when its context generation still owns it.
    if (program_ && GLContext::ownsGLNames(generation_))
        glDeleteProgram(program_);
}

bool GLProgram::initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
    FileUtils* files = FileUtils::getInstance();
    std::string vertex = files->getStringFromFile(vertexFile);
    if (vertex.empty()) {
        log("GLProgram: cannot read vertex shader %s", vertexFile.c_str());
        return false;
    }
    std::string fragment = files->getStringFromFile(fragmentFile);
    if (fragment.empty()) {
        log("GLProgram: cannot read fragment shader %s", fragmentFile.c_str());
        return false;
    }
    return initWithByteArrays(vertex, fragment, vertexFile + " + " + fragmentFile);
}

// A failed compile or link returns before program_ is touched, so a program built earlier stays
// usable, though name_ has already changed.
bool GLProgram::initWithByteArrays(const std::string& vertexSource,
                                   const std::string& fragmentSource, const std::string& name) {
    name_ = name;
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, name);
    if (!vertex)
        return false;
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, name);
    if (!fragment) {
        glDeleteShader(vertex);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute bindings take effect only at link time, so these calls must stay before
    // glLinkProgram.
    glBindAttribLocation(program, ATTRIB_POSITION, ATTRIBUTE_NAME_POSITION);
    glBindAttribLocation(program, ATTRIB_COLOR, ATTRIBUTE_NAME_COLOR);
    glBindAttribLocation(program, ATTRIB_TEX_COORD, ATTRIBUTE_NAME_TEX_COORD);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them when the program itself
    // goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        log("GLProgram: %s does not link: %s", name.c_str(), programLog(program).c_str());
        glDeleteProgram(program);
        return false;
    }
    if (program_)
        glDeleteProgram(program_);
    program_ = program;
    generation_ = GLContext::generation();
    mvpLocation_ = glGetUniformLocation(program_, UNIFORM_NAME_MVP_MATRIX);
    textureLocation_ = glGetUniformLocation(program_, UNIFORM_NAME_TEXTURE);
    // A newly linked program starts with default uniform values and its own locations. Everything
    // remembered about the previous one is therefore dropped, and callers must set their named
    // uniforms again after a second init.
    mvpSent_ = false;
    textureSent_ = false;
    uniforms_.clear();
    return true;
}

int GLProgram::getUniformLocation(const std::string& name) const {
    return program_ ? glGetUniformLocation(program_, name.c_str()) : -1;
}

int GLProgram::getAttribLocation(const std::string& name) const {
    return program_ ? glGetAttribLocation(program_, name.c_str()) : -1;
}

// Values must hold `count` floats, and count may not exceed 16, the size of the stored array.
void GLProgram::storeUniform(const std::string& name, bool isInt, int count, const float* values) {
    auto found = uniforms_.find(name);
    if (found == uniforms_.end()) {
        // The location is looked up once per name and kept, even when it is -1, so later sets of
        // an unknown name cost only a map search. The new entry has count 0, which no setter
        // passes, so the first set counts as a change even when the value is 0.
        UniformValue value;
        value.location = getUniformLocation(name);
        found = uniforms_.emplace(name, value).first;
    }
    UniformValue& uniform = found->second;
    if (uniform.location < 0)
        return;
    // Setting 0.5 twice flushes once: the second call finds the same type, count and bytes and
    // returns. The type is compared too, since 1 and 1.0 are stored alike but sent by different GL
    // calls.
    if (uniform.isInt == isInt && uniform.count == count &&
        std::memcmp(uniform.values, values, sizeof(float) * count) == 0) {
        return;
    }
    // Must run before the value is overwritten, because pending draws read the stored values when
    // they are sent. The dirty flag is raised afterwards, since drawing with this program calls
    // use(), which clears it.
    if (Renderer* renderer = Director::getInstance()->getRenderer())
        renderer->render();
    uniform.isInt = isInt;
    uniform.count = count;
    std::memcpy(uniform.values, values, sizeof(float) * count);
    uniformsDirty_ = true;
}

// The integer travels as a float in the common storage and is cast back in use(). Samplers and int
// uniforms need this setter, as GL rejects glUniform1f for them.
void GLProgram::setUniformInt(const std::string& name, int value) {
    float stored = static_cast<float>(value);
    storeUniform(name, true, 1, &stored);
}

void GLProgram::setUniformFloat(const std::string& name, float value) {
    storeUniform(name, false, 1, &value);
}

void GLProgram::setUniformVec2(const std::string& name, float x, float y) {
    float values[] = {x, y};
    storeUniform(name, false, 2, values);
}

void GLProgram::setUniformVec3(const std::string& name, float x, float y, float z) {
    float values[] = {x, y, z};
    storeUniform(name, false, 3, values);
}

void GLProgram::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
    float values[] = {x, y, z, w};
    storeUniform(name, false, 4, values);
}

void GLProgram::setUniformMat4(const std::string& name, const Mat4& value) {
    storeUniform(name, false, 16, value.m);
}

void GLProgram::use() {
    glUseProgram(program_);
    // GL keeps uniform values inside the program object, so switching between programs needs no
    // resend while nothing has changed.
    if (!uniformsDirty_)
        return;
    // One flag covers the whole program, so a single change resends every stored uniform that has
    // a location.
    for (auto& [name, uniform] : uniforms_) {
        if (uniform.location < 0)
            continue;
        const float* v = uniform.values;
        if (uniform.isInt) {
            glUniform1i(uniform.location, static_cast<GLint>(v[0]));
            continue;
        }
        switch (uniform.count) {
            case 1:
                glUniform1f(uniform.location, v[0]);
                break;
            case 2:
                glUniform2f(uniform.location, v[0], v[1]);
                break;
            case 3:
                glUniform3f(uniform.location, v[0], v[1], v[2]);
                break;
            case 4:
                glUniform4f(uniform.location, v[0], v[1], v[2], v[3]);
                break;
            case 16:
                // GLES2 accepts only GL_FALSE for transpose, so the matrix must already be in
                // column-major order.
                glUniformMatrix4fv(uniform.location, 1, GL_FALSE, v);
                break;
            default:
                break;
        }
    }
    uniformsDirty_ = false;
}

void GLProgram::setBuiltinUniforms(const Mat4& mvp) {
    // The flag is needed besides the comparison: before the first send lastMvp_ holds only its
    // initial value, and a first matrix equal to it would otherwise be skipped.
    if (mvpLocation_ >= 0 && (!mvpSent_ || lastMvp_ != mvp)) {
        glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, mvp.m);
        lastMvp_ = mvp;
        mvpSent_ = true;
    }
    // The texture unit never changes, so it is sent once per link.
    if (textureLocation_ >= 0 && !textureSent_) {
        glUniform1i(textureLocation_, 0);
        textureSent_ = true;
    }
}

}  // namespace engine
