#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Mat4.h"

namespace engine {

/// A linked GLES2 shader program with uniforms set by name.
///
/// Attributes are bound before linking: position to 0, colour to 1, texture coordinate to 2, under
/// the names below. The renderer sets `u_mvpMatrix` (world to clip) and `u_texture` (unit 0)
/// itself. Other uniforms set with `setUniform*` are kept in the program and sent when it is next
/// used for drawing; a change first has the director's renderer send its pending draws, so draws
/// submitted before the change keep the old values.
///
/// Render thread only, with a GL context current.
class GLProgram : public Ref {
public:
    enum Attribute : uint32_t { ATTRIB_POSITION = 0, ATTRIB_COLOR = 1, ATTRIB_TEX_COORD = 2 };

    static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
    static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
    static constexpr const char* UNIFORM_NAME_MVP_MATRIX = "u_mvpMatrix";
    static constexpr const char* UNIFORM_NAME_TEXTURE = "u_texture";
    /// The alpha-test program's threshold: fragments with alpha at or below it are discarded.
    static constexpr const char* UNIFORM_NAME_ALPHA_VALUE = "u_alphaValue";

    /// Names of the standard programs in the GLProgramCache.
    static constexpr const char* SHADER_POSITION_TEXTURE_COLOR = "PositionTextureColor";
    static constexpr const char* SHADER_POSITION_COLOR = "PositionColor";
    static constexpr const char* SHADER_POSITION_TEXTURE_COLOR_ALPHA_TEST =
        "PositionTextureColorAlphaTest";

    /// Compiles and links shader files found through FileUtils. Null, with the file name and the
    /// compiler's log, when a file is missing or does not compile or link.
    static GLProgram* createWithFilenames(const std::string& vertexFile,
                                          const std::string& fragmentFile);
    /// As above from source texts; `name` appears in log lines.
    static GLProgram* createWithByteArrays(const std::string& vertexSource,
                                           const std::string& fragmentSource,
                                           const std::string& name = "inline");

    bool initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);
    bool initWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource,
                            const std::string& name = "inline");

    /// The GL program name.
    uint32_t getProgram() const { return program_; }
    /// -1 when the program has no active uniform of that name.
    int getUniformLocation(const std::string& name) const;
    int getAttribLocation(const std::string& name) const;

    /// Unknown names are ignored (a shader compiler may drop unused uniforms).
    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, float x, float y);
    void setUniformVec3(const std::string& name, float x, float y, float z);
    void setUniformVec4(const std::string& name, float x, float y, float z, float w);
    void setUniformMat4(const std::string& name, const Mat4& value);

    /// Makes the program current and sends the uniforms set by name.
    void use();
    /// Sends the projection and texture unit (the renderer's part).
    void setBuiltinUniforms(const Mat4& mvp);

    GLProgram() = default;

protected:
    ~GLProgram() override;

private:
    struct UniformValue {
        int location = -1;
        bool isInt = false;
        int count = 0;  // 1 to 4 components, or 16 for a matrix
        float values[16] = {};
    };
    void storeUniform(const std::string& name, bool isInt, int count, const float* values);

    uint32_t program_ = 0;
    unsigned long generation_ = 0;  // of the context that made program_
    std::string name_;
    int mvpLocation_ = -1;
    int textureLocation_ = -1;
    Mat4 lastMvp_;
    bool mvpSent_ = false;
    bool textureSent_ = false;
    std::map<std::string, UniformValue> uniforms_;
    bool uniformsDirty_ = false;
};

}  // namespace engine
