#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/window/AppWindow.h"
#include "support/EngineTest.h"

namespace rendertest {

class CloseWindowAtExit;

/// One headless GL context for the whole test program, attached to the director; each test gets
/// a running empty scene (from EngineTest) in a 1094 x 614 frame where a design point is a pixel.
class RenderTest : public testsupport::EngineTest {
protected:
    static constexpr int kWidth = 1094;
    static constexpr int kHeight = 614;

    static void SetUpTestSuite() {
        if (window().isOpen())
            return;
        engine::AppWindow::Options options;
        options.context.width = kWidth;
        options.context.height = kHeight;
        options.clearColor[3] = 1;
        ASSERT_TRUE(window().open(options)) << "no headless GL context";
    }

    void SetUp() override {
        ASSERT_TRUE(window().isOpen());
        EngineTest::SetUp();
    }

    void TearDown() override {
        EngineTest::TearDown();
        // Frames hold their textures: left cached, the next test would draw with last test's
        // pictures while the texture cache hands it new ones.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
    }

    static engine::AppWindow& window() {
        static engine::AppWindow instance;
        return instance;
    }
    friend class CloseWindowAtExit;
    static engine::Renderer& renderer() { return *window().getRenderer(); }

    /// Steps one frame (the scene is drawn) and reads the frame back.
    engine::Image drawFrame() {
        stepFrames(1);
        return renderer().readTarget();
    }

    /// The pixel at (x, y) counted from the bottom-left, as the scene's coordinates are.
    static engine::Color4B pixel(const engine::Image& image, int x, int y) {
        uint32_t p = image.pixelAt(x, image.getHeight() - 1 - y);
        return engine::Color4B(p & 0xff, (p >> 8) & 0xff, (p >> 16) & 0xff, p >> 24);
    }
};

class CloseWindowAtExit : public ::testing::Environment {
public:
    // Frees the context while the engine's singletons still exist.
    void TearDown() override { RenderTest::window().close(); }
};
inline ::testing::Environment* const kCloseWindowAtExit =
    ::testing::AddGlobalTestEnvironment(new CloseWindowAtExit);

/// Channels equal within `tolerance`, for blending and rounding differences between drivers.
inline ::testing::AssertionResult colorNear(const engine::Color4B& actual,
                                            const engine::Color4B& expected, int tolerance = 2) {
    auto near = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b) &&
        near(actual.a, expected.a)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ","
           << int(actual.a) << ") expected (" << int(expected.r) << "," << int(expected.g) << ","
           << int(expected.b) << "," << int(expected.a) << ")";
}

/// A temp directory whose path ends in "/", as the render tests join names to it.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("render-test") {}
    std::string path() const { return testsupport::TempDir::path() + "/"; }
    std::string file(const std::string& name) const { return path() + name; }
};

using LogCapture = testsupport::LogCapture;

/// Writes a straight-alpha PNG whose pixel (x, y from the top) is `colorAt(x, y)`.
inline bool writePng(const std::string& path, int width, int height,
                     const std::function<engine::Color4B(int x, int y)>& colorAt) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            engine::Color4B c = colorAt(x, y);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    engine::Image image;
    return image.initWithRawData(pixels.data(), width, height, false) && image.saveToFile(path);
}

/// A PNG of one colour.
inline bool writeSolidPng(const std::string& path, int width, int height,
                          const engine::Color4B& color) {
    return writePng(path, width, height, [color](int, int) { return color; });
}

}  // namespace rendertest
