// Touches on a standard page: pixel-exact hits whatever the colour, z-order, touch groups with
// their action tags, drag and drop, and image replacement.
#include "PlayerTestSupport.h"
#include "engine/render/Sprite.h"
#include "player/JsonParser.h"
#include "player/PixelCollision.h"

namespace {

using namespace playertest;
using engine::TouchInjector;

class Touches : public PlayerTest {};

// The colours include pure black and a dark half-transparent one, so a hit test that judged by
// brightness or wanted full opacity would fail. The five discs of radius 50 stand 180 apart and do
// not overlap.
TEST_F(Touches, OpaquePixelsHitWhateverTheirColourTransparentOnesMiss) {
    BookFolder book;
    const Color4B colours[] = {Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255),
                               Color4B(0, 0, 255, 255), Color4B(0, 0, 0, 255),
                               Color4B(10, 10, 10, 128)};
    std::string sprites;
    for (int i = 0; i < 5; ++i) {
        book.picture("c" + std::to_string(i) + ".png", 100, colours[i], true);
        sprites += (i ? "," : "") + sprite(i + 1, "c" + std::to_string(i) + ".png", 120 + 180 * i,
                                           300, 2, ",\"isalphadetection\":\"yes\"");
    }
    book.json(bookOf({standardPage(sprites)}));
    ASSERT_EQ(open(book), 0);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto* s = dynamic_cast<engine::Sprite*>(content()->getChildByTag(i + 1));
        ASSERT_NE(s, nullptr);
        Vec2 centre(120 + 180 * i, 300);
        // The distance from the centre is about 65 (46 squared twice is 4232, against 2500 for the
        // radius of 50), while 46 is still within the half side of 50.
        Vec2 corner = centre + Vec2(-46, 46);  // inside the box, outside the disc
        EXPECT_TRUE(PixelCollision::getInstance()->collidesWithPoint(s, centre));
        EXPECT_FALSE(PixelCollision::getInstance()->collidesWithPoint(s, corner));
        // touchCollision answers with a text that getTagFromZOrder turns into the sprite's tag, or
        // -1 when nothing was hit.
        EXPECT_EQ(PQ::StandardLayer::getTagFromZOrder(content()->touchCollision(centre)), i + 1);
        EXPECT_EQ(PQ::StandardLayer::getTagFromZOrder(content()->touchCollision(corner)), -1);
    }
    // The hit test leaves the frame as it was drawn.
    engine::Image frame = drawFrame();
    EXPECT_TRUE(rendertest::colorNear(pixel(frame, 120, 300), Color4B(255, 0, 0, 255)));
}

// Three stacks, each touched where only one rule can decide: z-order at (300, 300), a transparent
// corner with alpha detection around (500, 300), and the same corner without it around (800, 300).
// The 200-pixel picture underneath reaches past every touch point.
TEST_F(Touches, HighestZOrderWinsAndTransparentCornersLetTouchesThrough) {
    BookFolder book;
    book.picture("under.png", 200, Color4B(0, 0, 255, 255));
    book.picture("round.png", 100, Color4B(255, 255, 0, 255), true);
    book.picture("box.png", 100, Color4B(0, 255, 0, 255));
    // Tag 1 (z 5) lies earlier in child order than tag 2 (z 3); tag 3 is a round sprite on top.
    book.json(bookOf({standardPage(
        sprite(1, "box.png", 300, 300, 5) + "," + sprite(2, "under.png", 300, 300, 3) + "," +
        sprite(3, "round.png", 500, 300, 6, ",\"isalphadetection\":\"yes\"") + "," +
        sprite(4, "under.png", 500, 300, 4) + "," + sprite(5, "round.png", 800, 300, 6) + "," +
        sprite(6, "under.png", 800, 300, 4))}));
    ASSERT_EQ(open(book), 0);
    EXPECT_EQ(PQ::StandardLayer::getTagFromZOrder(content()->touchCollision(Vec2(300, 300))), 1);
    // 46 to the right and 46 up from the disc's centre lies outside its circle, so the touch falls
    // through tag 3 to tag 4 below.
    EXPECT_EQ(PQ::StandardLayer::getTagFromZOrder(content()->touchCollision(Vec2(546, 346))), 4);
    EXPECT_EQ(PQ::StandardLayer::getTagFromZOrder(content()->touchCollision(Vec2(500, 300))), 3);
    EXPECT_EQ(PQ::StandardLayer::getTagFromZOrder(content()->touchCollision(Vec2(846, 346))), 5)
        << "without alpha detection the box catches the touch";
}

// A touch on a stack of sprites with alpha detection tests them topmost first and stops at the
// first hit; where all of them are transparent under the touch it tests a bounded few, not the
// whole stack. The count of pixel tests shows the work, whatever the machine's speed.
TEST_F(Touches, AStackOfTransparentSpritesCostsABoundedNumberOfPixelTests) {
    BookFolder book;
    book.picture("round.png", 100, Color4B(255, 120, 0, 255), true);
    // Has to stay above kMaxPixelTestsPerTouch, or the corner touch would run out of sprites
    // before it reached the bound.
    const int stacked = 200;
    std::string sprites;
    for (int tag = 1; tag <= stacked; ++tag)
        sprites += (tag > 1 ? "," : "") +
                   sprite(tag, "round.png", 500, 300, 1, ",\"isalphadetection\":\"yes\"");
    book.json(bookOf({standardPage(sprites)}));
    ASSERT_EQ(open(book), 0);
    PixelCollision* collision = PixelCollision::getInstance();

    // The counter belongs to the shared PixelCollision and keeps running, so only differences mean
    // anything.
    long long before = collision->getPointTestCount();
    EXPECT_EQ(PQ::StandardLayer::getTagFromZOrder(content()->touchCollision(Vec2(500, 300))),
              stacked)
        << "the last of equal z-orders is on top";
    EXPECT_EQ(collision->getPointTestCount() - before, 1);

    rendertest::LogCapture logs;
    // Taken afresh, so that the one test of the centre touch is not counted again.
    before = collision->getPointTestCount();
    // (454, 346) is 46 left of and 46 above the common centre, inside every box but outside every
    // circle. Reaching the bound counts as a miss and leaves a log line.
    EXPECT_TRUE(content()->touchCollision(Vec2(454, 346)).empty()) << "a corner of every disc";
    EXPECT_EQ(collision->getPointTestCount() - before, PQ::StandardLayer::kMaxPixelTestsPerTouch);
    EXPECT_TRUE(logs.contains("sprites under the touch")) << logs.all();
}

// A book with more sprites on a page than a page may hold keeps the first ones and says so.
TEST_F(Touches, APageKeepsAtMostItsBoundOfSprites) {
    BookFolder book;
    book.picture("dot.png", 4, Color4B(0, 90, 200, 255));
    // 40 over the limit: with the 500 named in the log line, 540 sprites are given and tags 501 to
    // 540 are dropped.
    const int given = PQ::JsonParser::kMaxSpritesPerPage + 40;
    std::string sprites;
    for (int tag = 1; tag <= given; ++tag)
        sprites += (tag > 1 ? "," : "") + sprite(tag, "dot.png", tag % 900, 300, 1);
    book.json(bookOf({standardPage(sprites)}));
    rendertest::LogCapture logs;
    ASSERT_EQ(open(book), 0);
    // The content layer's children here are just the page's sprites, so their number is the number
    // kept.
    EXPECT_EQ(content()->getChildrenCount(), size_t(PQ::JsonParser::kMaxSpritesPerPage));
    EXPECT_NE(content()->getChildByTag(PQ::JsonParser::kMaxSpritesPerPage), nullptr);
    EXPECT_EQ(content()->getChildByTag(PQ::JsonParser::kMaxSpritesPerPage + 1), nullptr);
    EXPECT_TRUE(logs.contains("holds more than 500 sprites")) << logs.all();
}

// An apple at (100, 100) with z 2 that can be dragged to an end position of (300, 200), and a
// basket at (700, 400) that receives the apple's touch group. The basket moves 50 to the right
// when the group runs, which shows whether a drop counted.
class Dragging : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        book_.picture("apple.png", 60, Color4B(255, 0, 0, 255));
        book_.picture("basket.png", 80, Color4B(120, 60, 0, 255));
        book_.json(bookOf({standardPage(
            sprite(1, "apple.png", 100, 100, 2, ",\"endposition\":{\"x\":\"300\",\"y\":\"200\"}",
                   "yes") +
                "," + sprite(2, "basket.png", 700, 400, 1),
            ",\"animationgroupset\":[" +
                touchGroup(1, moveBy("touch", 0, 0.5),
                           ",{\"event\":\"receive\",\"spritetag\":\"2\",\"animationtype\":\"null\","
                           "\"animationset\":[" +
                               moveBy("touch", 50, 0.5) + "]}") +
                "]")}));
        // The sprites exist only once the page is up, so the pointers are fetched after this. A
        // failure here ends SetUp, and the test body is then not run.
        ASSERT_EQ(open(book_), 0);
        apple_ = content()->getChildByTag(1);
        basket_ = content()->getChildByTag(2);
    }
    // Drags the apple from its home to the given point in two moves and lets go there, or cancels
    // the touch instead. The apple must be at (100, 100) when this is called, and all the calls
    // have to use the same touch id.
    void drag(Vec2 to, bool cancel = false) {
        TouchInjector::touchBegan(3, Vec2(100, 100));
        TouchInjector::touchMoved(3, (Vec2(100, 100) + to) * 0.5f);
        // Checked halfway, while the touch is still down: the drag z-order holds only until the
        // drop.
        EXPECT_EQ(apple_->getLocalZOrder(), PQ::StandardLayer::kDragZOrder);
        TouchInjector::touchMoved(3, to);
        EXPECT_EQ(apple_->getPosition(), to);
        if (cancel)
            TouchInjector::touchCancelled(3);
        else
            TouchInjector::touchEnded(3, to);
    }
    BookFolder book_;
    // Not owned: both nodes belong to the open page and are valid only while it is.
    engine::Node* apple_ = nullptr;
    engine::Node* basket_ = nullptr;
};

TEST_F(Dragging, DropInsideTheTargetSnapsAndRunsTheGroup) {
    // The end position is the target's lower left corner, not its centre: from (300, 200) the area
    // reaches to (500, 400), edges included. The apple snaps to that corner wherever in the area
    // it is dropped.
    drag(Vec2(500, 400));  // the far corner of the 200 × 200 target counts
    EXPECT_EQ(apple_->getPosition(), Vec2(300, 200));
    EXPECT_EQ(apple_->getLocalZOrder(), 2);
    // Looked up before any frame is stepped, so the drop itself must have started the basket's
    // animation.
    EXPECT_NE(basket_->getActionByTag(PQ::StandardLayer::kTouchActionTag), nullptr);
    // The move lasts 0.5 s or 30 frames; after 31 it has ended, at 700 + 50 = 750.
    stepFrames(31);
    EXPECT_EQ(basket_->getPosition(), Vec2(750, 400));
}

TEST_F(Dragging, DropOutsideGoesHome) {
    // Each point misses by one unit in x only: 501 is past the right edge at 500, and 299 is short
    // of the left edge at 300. The first drop has to bring the apple home, as the second drag
    // starts there.
    for (Vec2 to : {Vec2(501, 400), Vec2(299, 250)}) {
        drag(to);
        EXPECT_EQ(apple_->getPosition(), Vec2(100, 100));
        EXPECT_EQ(apple_->getLocalZOrder(), 2);
    }
    EXPECT_EQ(basket_->getActionByTag(PQ::StandardLayer::kTouchActionTag), nullptr);
}

TEST_F(Dragging, CancelledDragIsADropOutside) {
    // (350, 250) lies inside the target, so an ordinary drop there would snap; only the cancel
    // sends the apple home.
    drag(Vec2(350, 250), true);
    EXPECT_EQ(apple_->getPosition(), Vec2(100, 100));
    EXPECT_EQ(apple_->getLocalZOrder(), 2) << "not left at the drag z-order";
    EXPECT_EQ(basket_->getActionByTag(PQ::StandardLayer::kTouchActionTag), nullptr);
}

// The automatic move adds 100 in 1 s. The touch animation moves by 0 over 0.5 s, so it takes time
// without shifting the sprite, and any movement after the tap comes from the automatic one.
TEST_F(Touches, TouchAnimationInterruptsAndRestartsTheAutomaticOne) {
    BookFolder book;
    book.picture("a.png", 60, Color4B(0, 0, 255, 255));
    std::string groups = ",\"animationgroupset\":[" +
                         touchGroup(1, moveBy("auto", 100, 1.0) + "," + moveBy("touch", 0, 0.5)) +
                         "]";
    book.json(bookOf({standardPage(sprite(1, "a.png", 200, 200, 1), groups)}));
    ASSERT_EQ(open(book), 0);
    engine::Node* s = content()->getChildByTag(1);
    ASSERT_NE(s->getActionByTag(PQ::StandardLayer::kAutoActionTag), nullptr);
    // About half of the automatic move, so that the tap interrupts it midway.
    stepFrames(30);
    TouchInjector::tap(s->getPosition());
    EXPECT_EQ(s->getActionByTag(PQ::StandardLayer::kAutoActionTag), nullptr);
    EXPECT_NE(s->getActionByTag(PQ::StandardLayer::kTouchActionTag), nullptr);
    float x = s->getPosition().x;
    TouchInjector::tap(s->getPosition());  // blocked while the touch animation runs
    // One frame past the 30 of the touch animation, by when the automatic one must be running
    // again.
    stepFrames(31);
    EXPECT_NE(s->getActionByTag(PQ::StandardLayer::kAutoActionTag), nullptr) << "restarted";
    stepFrames(61);
    // The restarted move covers its full 100 from where the tap stopped the sprite, not just the
    // part that was left.
    EXPECT_NEAR(s->getPosition().x, x + 100, 0.01);
}

TEST_F(Touches, APulseReturnsToTheSizeTheSpriteHadWhateverTheResourceScale) {
    BookFolder book;
    book.picture("a.png", 60, Color4B(0, 0, 255, 255));
    auto scaleBy = [](const char* factor) {
        return std::string(
                   "{\"animation\":{\"style\":\"scaleby\",\"category\":\"touch\","
                   "\"property\":{\"scale\":\"") +
               factor + "\",\"duration\":\"0.1\"}}}";
    };
    // The two factors nearly cancel out: 1.2 × 0.8333 = 0.99996. Three pulses take 0.5 to about
    // 0.49994, within the tolerance of 0.001.
    std::string pulse =
        "{\"animationgroup\":[{\"event\":\"send\",\"spritetag\":\"1\","
        "\"animationtype\":\"sequence\",\"animationset\":[" +
        scaleBy("1.2") + "," + scaleBy("0.8333") + "]}]}";
    book.json(bookOf(
        {standardPage(sprite(1, "a.png", 300, 300, 1), ",\"animationgroupset\":[" + pulse + "]")}));
    // Not open(), which passes a resource scale of 1. With 0.5 here, a pulse that went back to 1
    // instead of the sprite's own size would show.
    ASSERT_EQ(parser()->bookJsonParser(book.path(), 0.5f, 1, "test"), 0);
    stepFrames(1);
    engine::Node* s = content()->getChildByTag(1);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->getScale(), 0.5f) << "the sprite's own size follows the resource scale";
    for (int tap = 0; tap < 3; ++tap) {
        TouchInjector::tap(s->getPosition());
        // The pulse takes 2 × 0.1 s, or 12 frames, so it is over before the next tap.
        stepFrames(20);
        EXPECT_NEAR(s->getScale(), 0.5f, 0.001f) << "after tap " << tap + 1;
    }
}

TEST_F(Touches, ImageReplacementCyclesByStepEvenWithNumbersInTheName) {
    BookFolder book;
    // The base name already ends in a digit, so the step has to be told from it by the underscore:
    // p2_1 is step 1 of p2.
    for (const char* n : {"p2.png", "p2_1.png", "p2_2.png", "p2_3.png"})
        book.picture(n, 60, Color4B(0, 200, 0, 255));
    book.sound("s1.mp3", 0.2f);
    book.sound("s1_2.mp3", 0.2f);
    std::string replace =
        "{\"animation\":{\"style\":\"imagereplace\",\"category\":\"touch\",\"property\":{\"count\":"
        "\"3\"}}}";
    book.json(bookOf({standardPage(sprite(1, "p2.png", 200, 200, 1, "", "no", "s1.mp3"),
                                   ",\"animationgroupset\":[" + touchGroup(1, replace) + "]")}));
    ASSERT_EQ(open(book), 0);
    const std::string image = book.path() + "/image/";
    std::vector<std::string> seen;
    // No frames are stepped between the taps, so each replacement must take effect at once. The
    // plain picture counts as step 1: the first tap shows step 2, and after step 3 the count of 3
    // wraps round to 1.
    for (int i = 0; i < 5; ++i) {
        TouchInjector::tap(Vec2(200, 200));
        seen.push_back(content()->getImagePath(1).substr(image.size()));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"p2_2.png", "p2_3.png", "p2_1.png", "p2_2.png",
                                              "p2_3.png"}));
}

// A value cut down to one byte would turn 300 into 44 and -5 into 251; clamping gives the nearest
// ends, 255 and 0.
TEST_F(Touches, OpacityIsClampedNotCut) {
    BookFolder book;
    book.picture("a.png", 20, Color4B(0, 0, 255, 255));
    std::string s1 = sprite(1, "a.png", 100, 100, 1), s2 = sprite(2, "a.png", 200, 100, 1);
    // 15 is the length of the replaced text, quotes included. It relies on sprite() writing the
    // opacity in exactly this form, since replace() throws when find() comes back without a match.
    s1.replace(s1.find("\"opacity\":\"255\""), 15, "\"opacity\":\"300\"");
    s2.replace(s2.find("\"opacity\":\"255\""), 15, "\"opacity\":\"-5\"");
    book.json(bookOf({standardPage(s1 + "," + s2)}));
    ASSERT_EQ(open(book), 0);
    EXPECT_EQ(content()->getChildByTag(1)->getOpacity(), 255);
    EXPECT_EQ(content()->getChildByTag(2)->getOpacity(), 0);
}

}  // namespace
