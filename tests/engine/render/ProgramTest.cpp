/*
 * Tests shader programs built from files: drawing with them, setting their uniforms by name, the
 * standard programs in the cache and the errors for bad sources. The fixture writes the shader
 * sources and a white picture to a temp directory, and the tests load them by path. The custom
 * shader's colour comes from one uniform, so a single pixel read after a frame tells which value a
 * sprite was drawn with.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "RenderTestSupport.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/Sprite.h"

using engine::Color4B;
using engine::GLProgram;
using engine::GLProgramCache;
using engine::Sprite;
using engine::Vec2;
using rendertest::colorNear;

namespace {

// The vertex colour is declared but not passed on, so a sprite's own tint has no effect and the
// colour comes from the fragment shader alone.
const char* const kVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvpMatrix;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_mvpMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// Paints the texture's coverage in one colour given by name.
const char* const kFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform vec4 u_tint;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = u_tint * texture2D(u_texture, v_texCoord).a;
}
)";

/// Sets a uniform of a program while the scene draws, between two other draws.
class UniformSetter : public engine::Node {
public:
    // The node is autoreleased, so it has to be added to a parent to stay alive until the frame is
    // drawn.
    static UniformSetter* create(GLProgram* program) {
        auto* node = new UniformSetter();
        node->init();
        node->program_ = program;
        node->autorelease();
        return node;
    }
    // Changes the uniform directly while the scene is being traversed and submits nothing to the
    // renderer, so its effect depends on where the node sits among its siblings.
    void draw(engine::Renderer&, const engine::AffineTransform&, bool) override {
        program_->setUniformVec4("u_tint", 0, 0, 1, 1);
    }

private:
    // A plain pointer that does not keep the program alive; the program must outlast the node's
    // last draw.
    GLProgram* program_ = nullptr;
};

class ProgramTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The stream is a temporary, closed and flushed at the end of the statement, so the file
        // is complete before a test loads it.
        std::ofstream(dir_.file("tint.vsh")) << kVertex;
        std::ofstream(dir_.file("tint.fsh")) << kFragment;
        std::ofstream(dir_.file("broken.fsh")) << "void main() { gl_FragColor = nonsense; }";
        ASSERT_TRUE(
            rendertest::writeSolidPng(dir_.file("white.png"), 10, 10, Color4B(255, 255, 255, 255)));
    }
    Sprite* addSprite(Vec2 position) {
        Sprite* sprite = Sprite::create(dir_.file("white.png"));
        sprite->setPosition(position);
        scene()->addChild(sprite);
        return sprite;
    }
    rendertest::TempDir dir_;
};

TEST_F(ProgramTest, ProgramFromFilesDrawsWithUniformsSetByName) {
    GLProgram* program =
        GLProgram::createWithFilenames(dir_.file("tint.vsh"), dir_.file("tint.fsh"));
    ASSERT_NE(program, nullptr);
    program->setUniformVec4("u_tint", 0, 1, 0, 1);
    program->setUniformFloat("u_notThere", 3);  // dropped names are ignored
    Sprite* sprite = addSprite(Vec2(100, 100));
    sprite->setGLProgram(program);
    // The white picture has full alpha, so the output is the tint itself: pure green.
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 100, 100), Color4B(0, 255, 0, 255)));

    // Back to the standard program.
    sprite->setGLProgram(
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_POSITION_TEXTURE_COLOR));
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 100, 100), Color4B(255, 255, 255, 255)));
    // Null also brings back standard drawing, so the sprite stays white and does not vanish.
    sprite->setGLProgram(nullptr);
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 100, 100), Color4B(255, 255, 255, 255)));
}

TEST_F(ProgramTest, UniformChangeDoesNotReachDrawsSubmittedBeforeIt) {
    GLProgram* program =
        GLProgram::createWithFilenames(dir_.file("tint.vsh"), dir_.file("tint.fsh"));
    ASSERT_NE(program, nullptr);
    program->setUniformVec4("u_tint", 1, 0, 0, 1);
    addSprite(Vec2(100, 100))->setGLProgram(program);
    // Added between the two sprites: with equal z, siblings draw in insertion order, so the tint
    // turns blue after the first sprite is submitted and before the second.
    scene()->addChild(UniformSetter::create(program));
    addSprite(Vec2(200, 100))->setGLProgram(program);
    engine::Image frame = drawFrame();
    // Both sprites share one texture and one program. If they were drawn together with the last
    // uniform value, this pixel would be blue too.
    EXPECT_TRUE(colorNear(pixel(frame, 100, 100), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(colorNear(pixel(frame, 200, 100), Color4B(0, 0, 255, 255)));
}

TEST_F(ProgramTest, StandardProgramsAreInTheCache) {
    for (const char* name :
         {GLProgram::SHADER_POSITION_TEXTURE_COLOR, GLProgram::SHADER_POSITION_COLOR,
          GLProgram::SHADER_POSITION_TEXTURE_COLOR_ALPHA_TEST}) {
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(name);
        ASSERT_NE(program, nullptr) << name;
        // GL reports -1 for a name the linked program does not have.
        EXPECT_GE(program->getUniformLocation(GLProgram::UNIFORM_NAME_MVP_MATRIX), 0) << name;
        // The position attribute must sit at the engine's fixed slot in each of these programs,
        // not merely exist.
        EXPECT_EQ(program->getAttribLocation(GLProgram::ATTRIBUTE_NAME_POSITION),
                  static_cast<int>(GLProgram::ATTRIB_POSITION));
    }
}

TEST_F(ProgramTest, BadShadersLogTheFileAndGiveNoProgram) {
    struct Case {
        const char* vertex;
        const char* fragment;
        const char* logged;
    };
    // One source that fails to compile, then a missing fragment file, then a missing vertex file.
    // For a missing file the log has to name it.
    const Case cases[] = {
        {"tint.vsh", "broken.fsh", "does not compile"},
        {"tint.vsh", "missing.fsh", "missing.fsh"},
        {"missing.vsh", "tint.fsh", "missing.vsh"},
    };
    for (const Case& c : cases) {
        // A new capture per case, so a message from an earlier case cannot satisfy a later one.
        rendertest::LogCapture logs;
        EXPECT_EQ(GLProgram::createWithFilenames(dir_.file(c.vertex), dir_.file(c.fragment)),
                  nullptr)
            << c.fragment;
        EXPECT_TRUE(logs.contains(c.logged)) << logs.all();
    }
}

}  // namespace
