// A GL object released after its context is gone must leave alone the objects of the context that
// replaced it, which GL hands the same names (a scene kept across a new context went black).
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/platform/GLContext.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/Texture2D.h"

namespace {

using engine::GLContext;

class ContextLifetimeTest : public rendertest::RenderTest {
protected:
    void SetUp() override {}
    void TearDown() override {
        // The program's shared context draws the other tests.
        if (window().isOpen())
            window().getContext()->makeCurrent();
    }

    static std::unique_ptr<GLContext> newContext() {
        GLContext::Config config;
        config.width = 16;
        config.height = 16;
        std::unique_ptr<GLContext> context = GLContext::createHeadless(config);
        if (context)
            context->makeCurrent();
        return context;
    }

    /// A red texture of the current context; its name is counted from the context's first.
    /// The caller releases it.
    static engine::Texture2D* redTexture() {
        std::vector<uint8_t> red(4 * 4 * 4, 0);
        for (size_t i = 0; i < red.size(); i += 4) {
            red[i] = 255;
            red[i + 3] = 255;
        }
        // Not autoreleased: the last release below is the one that frees it.
        auto* texture = new engine::Texture2D();
        EXPECT_TRUE(texture->initWithData(red.data(), 4, 4, true));
        return texture;
    }

    /// A program of the current context; the caller releases it.
    static engine::GLProgram* whiteProgram() {
        auto* program = new engine::GLProgram();
        EXPECT_TRUE(program->initWithByteArrays(
            "attribute vec4 a_position; void main() { gl_Position = a_position; }",
            "precision mediump float; void main() { gl_FragColor = vec4(1.0); }"));
        return program;
    }

    /// Whether `name` is a complete texture of the current context showing red.
    static bool showsRed(uint32_t name) {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        uint8_t texel[4] = {0, 0, 0, 0};
        if (complete)
            glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        return complete && texel[0] == 255 && texel[1] == 0 && texel[3] == 255;
    }
};

TEST_F(ContextLifetimeTest, ObjectsOutlivingTheirContextLeaveTheNextContextsObjectsAlone) {
    std::unique_ptr<GLContext> first = newContext();
    ASSERT_NE(nullptr, first) << "no headless GL context";
    engine::Texture2D* stale = redTexture();
    engine::GLProgram* staleProgram = whiteProgram();
    const int liveBefore = engine::Texture2D::liveTextureCount();
    first.reset();

    std::unique_ptr<GLContext> second = newContext();
    ASSERT_NE(nullptr, second);
    engine::Texture2D* fresh = redTexture();
    ASSERT_EQ(stale->getName(), fresh->getName()) << "a new context starts its names afresh";
    engine::GLProgram* freshProgram = whiteProgram();
    ASSERT_EQ(staleProgram->getProgram(), freshProgram->getProgram());

    stale->release();
    staleProgram->release();
    EXPECT_TRUE(showsRed(fresh->getName())) << "the stale texture deleted the new one's name";
    EXPECT_TRUE(glIsProgram(freshProgram->getProgram()))
        << "the stale program deleted the new one's name";
    EXPECT_EQ(liveBefore, engine::Texture2D::liveTextureCount()) << "the stale one is counted out";

    const uint32_t freshName = fresh->getName();
    fresh->release();
    freshProgram->release();
    EXPECT_FALSE(glIsTexture(freshName)) << "the current context's own names are freed";
}

}  // namespace
