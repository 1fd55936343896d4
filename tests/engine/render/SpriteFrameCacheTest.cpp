/*
 * Writes a small sprite sheet to a temporary folder, loads it through the shared frame cache and
 * checks the result mostly by reading back drawn pixels. The fixture produces the picture and its
 * property lists before each test, and the tests then ask the cache for frames by name and place
 * sprites in the scene. Four differently stored frames cover plain, rotated and trimmed pictures.
 * The cache is a singleton that outlives a single test, so the fixture empties it on the way out.
 * Later tests cover removal, sheets that fail to load, and an animation built from cached frames.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "RenderTestSupport.h"
#include "engine/actions/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"

using engine::Color4B;
using engine::Sprite;
using engine::SpriteFrameCache;
using engine::Vec2;
using rendertest::colorNear;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kYellow(255, 255, 0, 255);
const Color4B kBlack(0, 0, 0, 255);

// Builds one entry of the property list's frames dictionary. The size inside `frame` is the
// upright size even when `rotated` is true: "c.png" is given as 8 x 16 although it covers 16 x 8
// pixels of the sheet. The strings are pasted in without XML escaping, so names must not contain
// characters such as & or <.
std::string frameEntry(const std::string& name, const std::string& frame, const std::string& offset,
                       bool rotated, const std::string& sourceSize) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + frame +
           "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>" + sourceSize +
           "</string></dict>";
}

/// A 64 x 16 sheet: "a" red (0,0,16,16); "b" blue (16,0,16,16); "c" an 8 x 16 picture, green
/// above white, stored turned clockwise at (32,0,16,8); "d" an 8 x 8 yellow square trimmed out of
/// a 16 x 16 picture whose upper-right quarter it is, at (48,0).
class SpriteFrameCacheTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // against a half-built sheet. The painted areas must match the frame rectangles in
        // writeSheet, which count x and y from the same corner as this function.
        ASSERT_TRUE(rendertest::writePng(dir_.file("sheet.png"), 64, 16, [](int x, int y) {
            if (x < 16)
                return kRed;
            if (x < 32)
                return kBlue;
            if (x < 48) {
                if (y >= 8)
                    return Color4B(0, 0, 0, 0);
                // Turning a picture clockwise moves its top edge to the right. Of the stored
                // columns 32 to 47, the right half from 40 on is therefore the green top and the
                // left half the white bottom.
                return x >= 40 ? kGreen : kWhite;  // the upright top lies to the right
            }
            return y < 8 && x < 56 ? kYellow : Color4B(0, 0, 0, 0);
        }));
        writeSheet("sheet.plist", "sheet.png");
        // A well-formed list with the same four frames, whose picture is never written, so only
        // the texture load can fail.
        writeSheet("orphan.plist", "missing.png");
        // The text stops in the middle of a key, which leaves the XML malformed. The temporary
        // stream closes at the end of the statement, so the file is complete on disk before a test
        // reads it.
        std::ofstream(dir_.file("broken.plist")) << "<plist><dict><key>frames";
    }
    void TearDown() override {
        // The tests expect exact frame counts, such as 4 after one sheet, so frames left in the
        // singleton would upset the next test.
        cache()->removeSpriteFrames();
        RenderTest::TearDown();
    }
    // Both sheets share these entries and differ only in the picture they name. For "d.png" the
    // offset {4,4} runs from the centre of the 16 x 16 original to the centre of the 8 x 8 part: 8
    // + 4 = 12 puts that part at 8 to 15 on both axes, the upper-right quarter.
    void writeSheet(const std::string& name, const std::string& picture) {
        std::ofstream(dir_.file(name))
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            << "<key>frames</key><dict>"
            << frameEntry("a.png", "{{0,0},{16,16}}", "{0,0}", false, "{16,16}")
            << frameEntry("b.png", "{{16,0},{16,16}}", "{0,0}", false, "{16,16}")
            << frameEntry("c.png", "{{32,0},{8,16}}", "{0,0}", true, "{8,16}")
            << frameEntry("d.png", "{{48,0},{8,8}}", "{4,4}", false, "{16,16}")
            << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
            << "<key>textureFileName</key><string>" << picture << "</string></dict>"
            << "</dict></plist>\n";
    }
    static SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }

    // Returns null after recording a failure when the frame is unknown. ASSERT_NE cannot be used
    // here because it needs a function returning void, so callers that use the pointer assert on
    // it themselves.
    Sprite* addFrame(const std::string& name, Vec2 position) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(name);
        EXPECT_NE(sprite, nullptr) << name;
        if (sprite) {
            sprite->setPosition(position);
            scene()->addChild(sprite);
        }
        return sprite;
    }

    rendertest::TempDir dir_;
};

TEST_F(SpriteFrameCacheTest, SheetFramesDrawTheirPartOfThePicture) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile(dir_.file("sheet.plist")));
    EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded(dir_.file("sheet.plist")));
    EXPECT_EQ(cache()->getSpriteFrameCount(), 4u);
    addFrame("a.png", Vec2(100, 100));
    addFrame("b.png", Vec2(200, 100));
    engine::Image frame = drawFrame();
    EXPECT_TRUE(colorNear(pixel(frame, 100, 100), kRed));
    EXPECT_TRUE(colorNear(pixel(frame, 200, 100), kBlue));
    // Both sprites take their pixels from the same texture, which lets the renderer batch them
    // together.
    EXPECT_EQ(renderer().getLastFrameDrawCalls(), 1u) << "one sheet, one draw call";
}

TEST_F(SpriteFrameCacheTest, RotatedFrameIsShownUpright) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile(dir_.file("sheet.plist")));
    Sprite* sprite = addFrame("c.png", Vec2(100, 100));  // x 96..103, y 92..107
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(8, 16));
    engine::Image frame = drawFrame();
    EXPECT_TRUE(colorNear(pixel(frame, 100, 104), kGreen)) << "top half";
    EXPECT_TRUE(colorNear(pixel(frame, 100, 95), kWhite)) << "bottom half";
    // Drawn as stored, the picture would be 16 wide and cover x 92 to 107, so 105 would be
    // coloured. Upright it ends at 103 and the background shows.
    EXPECT_TRUE(colorNear(pixel(frame, 105, 100), kBlack)) << "narrow, as upright";
}

TEST_F(SpriteFrameCacheTest, TrimmedFrameSitsAtItsOffsetInTheUntrimmedSize) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile(dir_.file("sheet.plist")));
    Sprite* sprite = addFrame("d.png", Vec2(100, 100));  // content x, y 92..107
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(16, 16));
    engine::Image frame = drawFrame();
    // The content starts at 92, so the trimmed part covers 92 + 8 = 100 to 107 on both axes. The
    // point 104 lies inside it, while 95 falls in the transparent margin that was cut away.
    EXPECT_TRUE(colorNear(pixel(frame, 104, 104), kYellow));
    EXPECT_TRUE(colorNear(pixel(frame, 95, 95), kBlack));
    // Flipping has to mirror the offset as well as the pixels: 4 becomes -4 in x, so the yellow
    // part now covers x 92 to 99 and keeps its y range.
    sprite->setFlippedX(true);  // the trimmed part moves to the upper-left quarter
    frame = drawFrame();
    EXPECT_TRUE(colorNear(pixel(frame, 95, 104), kYellow));
    EXPECT_TRUE(colorNear(pixel(frame, 104, 104), kBlack));
}

TEST_F(SpriteFrameCacheTest, RemovingFrames) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile(dir_.file("sheet.plist")));
    // Made before the removals below, so that it holds a frame the cache later forgets.
    Sprite* kept = Sprite::createWithSpriteFrameName("a.png");
    cache()->removeSpriteFrameByName("b.png");
    EXPECT_EQ(cache()->getSpriteFrameByName("b.png"), nullptr);
    EXPECT_NE(cache()->getSpriteFrameByName("a.png"), nullptr);
    // Removing by file must cope with "b.png" having gone already, and must also clear the loaded
    // mark, or the sheet could not be told apart from one still in use.
    cache()->removeSpriteFramesFromFile(dir_.file("sheet.plist"));
    EXPECT_EQ(cache()->getSpriteFrameByName("a.png"), nullptr);
    EXPECT_FALSE(cache()->isSpriteFramesWithFileLoaded(dir_.file("sheet.plist")));
    // A sprite made from a frame keeps showing it.
    kept->setPosition(Vec2(100, 100));
    scene()->addChild(kept);
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 100, 100), kRed));

    ASSERT_TRUE(cache()->addSpriteFramesWithFile(dir_.file("sheet.plist")));
    // The same frame object is filed under a second name. The count is of names, hence 4 + 1 = 5.
    cache()->addSpriteFrame(cache()->getSpriteFrameByName("a.png"), "alias.png");
    EXPECT_EQ(cache()->getSpriteFrameCount(), 5u);
    cache()->removeSpriteFrames();
    EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
}

// The three sheets fail at different stages: the picture is missing, the XML cannot be parsed, or
// the list itself does not exist. In each case the log has to name the file at fault, and no
// frames may stay behind.
TEST_F(SpriteFrameCacheTest, BadSheetsAddNothingAndSayWhy) {
    struct Case {
        const char* sheet;
        const char* logged;
    };
    const Case cases[] = {
        {"orphan.plist", "missing.png"},
        {"broken.plist", "broken.plist"},
        {"absent.plist", "absent.plist"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps a message from an earlier sheet from satisfying a
        // later check.
        rendertest::LogCapture logs;
        EXPECT_FALSE(cache()->addSpriteFramesWithFile(dir_.file(c.sheet))) << c.sheet;
        EXPECT_TRUE(logs.contains(c.logged)) << c.sheet << ": " << logs.all();
        EXPECT_EQ(cache()->getSpriteFrameCount(), 0u) << c.sheet;
    }
    rendertest::LogCapture logs;
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nope.png"), nullptr);
    EXPECT_TRUE(logs.contains("nope.png"));
}

}  // namespace

// Frame animations change what a sprite shows on screen, frame by frame, and put the first
// picture back when asked to restore it.
TEST_F(SpriteFrameCacheTest, AnimateShowsEachFrameOnTheSprite) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile(dir_.file("sheet.plist")));
    Sprite* sprite = addFrame("a.png", Vec2(100, 100));
    ASSERT_NE(sprite, nullptr);
    // The sprite starts out red, so beginning with the blue frame makes the first change visible.
    std::vector<engine::Ref*> frames = {cache()->getSpriteFrameByName("b.png"),
                                        cache()->getSpriteFrameByName("a.png")};
    // Each frame lasts 0.5 s and the pair plays once. At 60 steps a second, thirty more steps
    // after the first carry the action past the switch to the second frame.
    auto* animation = engine::Animation::create(frames, 0.5f, 1);
    animation->setRestoreOriginalFrame(false);
    sprite->runAction(engine::Animate::create(animation));
    stepFrames(1);
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 100, 100), kBlue)) << "first frame shown at once";
    stepFrames(30);
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 100, 100), kRed)) << "second frame after 0.5 s";
}
