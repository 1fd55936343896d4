/*
 * Holds shader programs by name and builds the three standard ones from sources embedded here. All
 * three share one vertex shader and differ only in the fragment shader, so the same vertex layout
 * feeds each of them. The map holds a reference to every program it lists, and look-ups hand out
 * plain pointers.
 */
#include "engine/render/GLProgramCache.h"

#include "engine/render/GLProgram.h"

namespace engine {

namespace {

// GL fills missing position components with z = 0 and w = 1, so two-component positions work with
// the vec4 attribute.
const char* const kVertexShader = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvpMatrix;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_mvpMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// The vertex colour tints the texel; white (1, 1, 1, 1) leaves it unchanged.
const char* const kTexturedFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

// Samples no texture, so its u_texture location is -1 and setBuiltinUniforms() skips the unit.
const char* const kColorFragmentShader = R"(
precision mediump float;
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

// Discarding keeps the fragment out of the stencil buffer too, which is what clipping by a
// picture's shape relies on.
const char* const kAlphaTestFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform float u_alphaValue;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    if (texel.a <= u_alphaValue) discard;
    gl_FragColor = v_color * texel;
}
)";

}  // namespace

GLProgramCache* GLProgramCache::getInstance() {
    static GLProgramCache instance;
    return &instance;
}

// A caller that keeps the pointer past a replacement or purge must retain it.
GLProgram* GLProgramCache::getGLProgram(const std::string& name) const {
    auto found = programs_.find(name);
    return found == programs_.end() ? nullptr : found->second.get();
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& name) {
    // Adding null removes the name.
    if (!program) {
        programs_.erase(name);
        return;
    }
    programs_[name] = program;
}

bool GLProgramCache::loadDefaultGLPrograms() {
    struct Standard {
        const char* name;
        const char* fragment;
    };
    const Standard standards[] = {
        {GLProgram::SHADER_POSITION_TEXTURE_COLOR, kTexturedFragmentShader},
        {GLProgram::SHADER_POSITION_COLOR, kColorFragmentShader},
        {GLProgram::SHADER_POSITION_TEXTURE_COLOR_ALPHA_TEST, kAlphaTestFragmentShader},
    };
    bool ok = true;
    for (const Standard& standard : standards) {
        GLProgram* program =
            GLProgram::createWithByteArrays(kVertexShader, standard.fragment, standard.name);
        if (!program) {
            // One failure does not stop the others, and an earlier program under the failed name
            // stays in the map.
            ok = false;
            continue;
        }
        // The new program is autoreleased, so this reference keeps it alive. It replaces the old
        // object without its stored uniforms, and pointers fetched earlier still refer to the old
        // one.
        addGLProgram(program, standard.name);
    }
    return ok;
}

void GLProgramCache::purge() {
    programs_.clear();
}

}  // namespace engine
