/*
 * Exercises the shared texture cache with small PNG files written to a temporary folder for each
 * test. Synchronous loads are checked for sharing, lifetime and failure, and asynchronous loads
 * for the thread and the moment at which they answer. Since results of background decoding are
 * delivered while frames are stepped, the tests drive the frame loop themselves instead of
 * blocking. Further tests load a picture with no current graphics context, and compare pictures
 * decoded ahead with ones loaded plainly.
 */
#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using engine::Color4B;
using engine::Sprite;
using engine::Texture2D;
using engine::TextureCache;
using engine::Vec2;
using rendertest::colorNear;

namespace {

const Color4B kRed(255, 0, 0, 255);

class TextureCacheTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_TRUE(rendertest::writeSolidPng(dir_.file("red.png"), 16, 8, kRed));
        // The file begins with a valid PNG signature followed by junk, so it is recognised as a
        // PNG and fails only in decoding. Binary mode keeps the line-ending bytes of the signature
        // from being translated on some platforms.
        std::ofstream(dir_.file("broken.png"), std::ios::binary) << "\x89PNG\r\n\x1a\nnot really";
    }
    static TextureCache* cache() { return TextureCache::getInstance(); }

    /// Steps frames until `done` holds or a minute of real time passes; the worker decodes in
    /// milliseconds, so this normally ends within a few frames.
    void stepUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            stepFrames(1);
            // The pause gives the worker time to run, and is skipped once the last step has met
            // the condition.
            if (!done())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    rendertest::TempDir dir_;
};

TEST_F(TextureCacheTest, EqualPathsShareOneTextureUnderTheNormalisedKey) {
    Texture2D* a = cache()->addImage(dir_.file("red.png"));
    ASSERT_NE(a, nullptr);
    // The folder "sub" is never created, so the match has to come from simplifying the text of the
    // path, with "sub/.." cancelling out, and not from asking the file system.
    EXPECT_EQ(cache()->addImage(dir_.path() + "./sub/../red.png"), a);
    EXPECT_EQ(cache()->addImage(dir_.path() + "/./red.png"), a);
    EXPECT_EQ(cache()->getTextureForKey(dir_.file("red.png")), a);
    EXPECT_EQ(a->getPath(), dir_.file("red.png"));
    EXPECT_EQ(cache()->getTextureCount(), 1u);

    auto* files = engine::FileUtils::getInstance();
    // The file utilities are a singleton too. The old search paths are put back at the end so that
    // later tests do not look in this temporary folder. The check between uses EXPECT, which does
    // not return early, so the restoring line is reached even if it fails.
    std::vector<std::string> searchPaths = files->getSearchPaths();
    files->addSearchPath(dir_.path(), true);
    EXPECT_EQ(cache()->addImage("red.png"), a) << "a name found through the search paths";
    files->setSearchPaths(searchPaths);
}

TEST_F(TextureCacheTest, RemovingAndDescribing) {
    Texture2D* red = cache()->addImage(dir_.file("red.png"));
    ASSERT_NE(red, nullptr);
    std::string info = cache()->getCachedTextureInfo();
    EXPECT_NE(info.find("\"" + dir_.file("red.png") + "\""), std::string::npos) << info;
    EXPECT_NE(info.find("16 x 8"), std::string::npos) << info;
    EXPECT_NE(info.find("1 textures"), std::string::npos) << info;

    cache()->removeTextureForKey(dir_.file("red.png"));
    EXPECT_EQ(cache()->getTextureForKey(dir_.file("red.png")), nullptr);
    // Loading again after a removal has to work, and it also gives removeAllTextures something to
    // remove.
    ASSERT_NE(cache()->addImage(dir_.file("red.png")), nullptr);
    cache()->removeAllTextures();
    EXPECT_EQ(cache()->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, SpriteKeepsItsTextureAfterTheCacheDropsIt) {
    // Other textures may be alive already, so the test compares against this starting count and
    // not against zero.
    int before = Texture2D::liveTextureCount();
    Sprite* sprite = Sprite::create(dir_.file("red.png"));
    sprite->setPosition(Vec2(100, 100));
    scene()->addChild(sprite);
    // This drops the cache's reference. Once the pool has drained in the next step, the sprite is
    // the only one of the three holders left, and the count must still be one above the start.
    cache()->removeAllTextures();
    stepFrames(1);  // the autorelease pool lets go too
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 100, 100), kRed));
    EXPECT_EQ(Texture2D::liveTextureCount(), before + 1);
    sprite->removeFromParent();
    // The sprite's removal may leave a last reference in the autorelease pool, so a step is needed
    // before the count can fall back to its starting value.
    stepFrames(1);
    EXPECT_EQ(Texture2D::liveTextureCount(), before);
}

TEST_F(TextureCacheTest, AsyncLoadCallsBackOnTheRenderThreadAtALaterFrame) {
    const std::thread::id renderThread = std::this_thread::get_id();
    std::vector<Texture2D*> results;
    std::vector<std::thread::id> threads;
    // The vectors are filled without a lock. That is sound only because the callback runs on the
    // thread that steps the frames, which is what the thread checks below establish.
    auto callback = [&](Texture2D* texture) {
        results.push_back(texture);
        threads.push_back(std::this_thread::get_id());
    };
    cache()->addImageAsync(dir_.file("red.png"), callback);
    cache()->addImageAsync(dir_.file("red.png"), callback);  // joins the first request
    EXPECT_TRUE(results.empty()) << "never inside the call";
    stepUntil([&] { return results.size() == 2; });
    // Stops the test if the wait timed out, since the lines below index both elements.
    ASSERT_EQ(results.size(), 2u);
    ASSERT_NE(results[0], nullptr);
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(threads[0], renderThread);
    EXPECT_EQ(threads[1], renderThread);
    EXPECT_EQ(cache()->getTextureForKey(dir_.file("red.png")), results[0]);

    // Already cached: still answered later, on the render thread.
    Texture2D* again = nullptr;
    // A caller can rely on the same order of events whether or not the picture is cached:
    // addImageAsync returns first and the callback follows in a later step.
    cache()->addImageAsync(dir_.file("red.png"), [&](Texture2D* texture) { again = texture; });
    EXPECT_EQ(again, nullptr);
    stepUntil([&] { return again != nullptr; });
    EXPECT_EQ(again, results[0]);
}

TEST_F(TextureCacheTest, AsyncFailureCallsBackWithNull) {
    rendertest::LogCapture logs;
    struct Case {
        const char* name;
    };
    // One file cannot be opened and the other opens but cannot be decoded. Both have to end in a
    // callback with null, since a caller waiting for an answer would otherwise wait forever.
    const Case cases[] = {{"missing.png"}, {"broken.png"}};
    for (const Case& c : cases) {
        bool called = false;
        // A marker that is neither null nor a real texture, and is never dereferenced. It shows
        // that the null found later was passed by the callback and was not just the starting
        // value.
        Texture2D* result = reinterpret_cast<Texture2D*>(1);
        std::thread::id thread;
        cache()->addImageAsync(dir_.file(c.name), [&](Texture2D* texture) {
            called = true;
            result = texture;
            thread = std::this_thread::get_id();
        });
        stepUntil([&] { return called; });
        ASSERT_TRUE(called) << c.name;
        EXPECT_EQ(result, nullptr) << c.name;
        EXPECT_EQ(thread, std::this_thread::get_id()) << c.name;
        EXPECT_TRUE(logs.contains(c.name)) << logs.all();
    }
    // A failed load must leave no entry behind.
    EXPECT_EQ(cache()->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, UnboundCallbacksAreNotCalled) {
    bool called = false;
    cache()->addImageAsync(dir_.file("red.png"), [&](Texture2D*) { called = true; });
    // Unbinding drops the callback but not the load, so the picture still arrives in the cache.
    cache()->unbindImageAsync(dir_.file("red.png"));
    // With no callback to wait for, the cache entry itself is the sign that the load has finished.
    stepUntil([&] { return cache()->getTextureForKey(dir_.file("red.png")) != nullptr; });
    EXPECT_NE(cache()->getTextureForKey(dir_.file("red.png")), nullptr);
    EXPECT_FALSE(called);
}

TEST_F(TextureCacheTest, BrokenPictureLogsAndDrawsNothing) {
    rendertest::LogCapture logs;
    EXPECT_EQ(cache()->addImage(dir_.file("broken.png")), nullptr);
    EXPECT_TRUE(logs.contains("broken.png")) << logs.all();
    EXPECT_EQ(Sprite::create(dir_.file("broken.png")), nullptr);
    // A sprite without a texture is valid. A failed setTexture leaves it with nothing to show, so
    // it adds no draw call.
    Sprite* sprite = Sprite::create();
    EXPECT_FALSE(sprite->setTexture(dir_.file("broken.png")));
    scene()->addChild(sprite);
    drawFrame();
    EXPECT_EQ(renderer().getLastFrameDrawCalls(), 0u);
}

TEST_F(TextureCacheTest, WithoutAContextPicturesStillGiveTheirSize) {
    // The display has to be fetched first, because EGL reports no current display once the context
    // has been released.
    EGLDisplay display = eglGetCurrentDisplay();
    ASSERT_TRUE(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT));
    Sprite* sprite = Sprite::create(dir_.file("red.png"));
    Texture2D* texture = sprite ? sprite->getTexture() : nullptr;
    // The context comes back before the first assertion on the sprite. A failed ASSERT returns at
    // once, and would otherwise leave the thread without a context for the tests that follow.
    ASSERT_TRUE(window().getContext()->makeCurrent());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(16, 8));
    // Zero is no valid texture name in OpenGL: the size was read from the file, but nothing was
    // uploaded.
    EXPECT_EQ(texture->getName(), 0u);
    // Keeps this entry without a graphics texture from being handed out by a later lookup.
    cache()->removeAllTextures();
}

}  // namespace

// Pictures decoded ahead on the workers must come out exactly as a plain load would, and a
// picture that cannot be decoded must fail the same way, with its log line, when it is asked for.
TEST_F(TextureCacheTest, DecodingAheadMatchesPlainLoadsAndFailsTheSameWay) {
    // Partial alpha exposes a repeated premultiplication: red becomes 200 * 128 / 255, about 100,
    // the first time, and a second pass would halve it to about 50.
    const Color4B translucent(200, 40, 0, 128);
    ASSERT_TRUE(rendertest::writeSolidPng(dir_.file("half.png"), 8, 8, translucent));
    rendertest::LogCapture logs;
    cache()->decodeAhead({dir_.file("red.png"), dir_.file("half.png"), dir_.file("missing.png"),
                          dir_.file("broken.png"), ""});
    EXPECT_EQ(cache()->getTextureCount(), 0u) << "nothing is cached before it is asked for";

    EXPECT_EQ(cache()->addImage(dir_.file("broken.png")), nullptr);
    EXPECT_TRUE(logs.contains("broken.png")) << logs.all();
    EXPECT_EQ(cache()->addImage(dir_.file("missing.png")), nullptr);
    EXPECT_TRUE(logs.contains("missing.png")) << logs.all();

    struct Case {
        const char* name;
        Vec2 position;
    };
    const Case cases[] = {{"red.png", Vec2(100, 100)}, {"half.png", Vec2(300, 100)}};
    // Filled in order of pass, then case: 0 and 1 are red and half decoded ahead, 2 and 3 are the
    // same pictures loaded plainly. Each comparison below is therefore between elements two apart.
    std::vector<Color4B> drawn;
    for (int pass = 0; pass < 2; ++pass) {
        scene()->removeAllChildren();
        for (const Case& c : cases) {
            Sprite* sprite = Sprite::create(dir_.file(c.name));
            ASSERT_NE(sprite, nullptr) << c.name;
            sprite->setPosition(c.position);
            scene()->addChild(sprite);
        }
        engine::Image frame = drawFrame();
        for (const Case& c : cases)
            drawn.push_back(
                pixel(frame, static_cast<int>(c.position.x), static_cast<int>(c.position.y)));
        // The second pass loads the same files plainly, after the cache forgot them.
        scene()->removeAllChildren();
        cache()->removeAllTextures();
    }
    EXPECT_TRUE(colorNear(drawn[0], kRed, 1));
    // A tolerance of 0 asks for identical pixels from both ways of loading.
    EXPECT_TRUE(colorNear(drawn[0], drawn[2], 0));
    EXPECT_TRUE(colorNear(drawn[1], drawn[3], 0)) << "premultiplied once, either way";
}

TEST_F(TextureCacheTest, DecodingAheadSkipsWhatIsCachedAndSurvivesEmptyingTheCache) {
    Texture2D* red = cache()->addImage(dir_.file("red.png"));
    ASSERT_NE(red, nullptr);
    // A request for a cached picture must not replace it, since sprites may already share the
    // texture. The next line expects the very same pointer.
    cache()->decodeAhead({dir_.file("red.png")});
    EXPECT_EQ(cache()->addImage(dir_.file("red.png")), red);

    ASSERT_TRUE(rendertest::writeSolidPng(dir_.file("blue.png"), 4, 4, Color4B(0, 0, 255, 255)));
    cache()->decodeAhead({dir_.file("blue.png")});
    cache()->removeAllTextures();  // the decode in flight is dropped, not waited for
    Texture2D* blue = cache()->addImage(dir_.file("blue.png"));
    ASSERT_NE(blue, nullptr);
    // The width of 4 shows that a full load took place after the pending decode was discarded.
    EXPECT_EQ(blue->getPixelsWide(), 4);
}
