/*
 * Checks what a game page does without a mini-game of its own: animations, hit tests, dragging,
 * picture replacement and the win event. The helpers build animation data from the inside out:
 * move makes a step, member gives steps to a sprite tag, and group joins a sender to its
 * receivers. A test puts the groups into the controller before opening the page, then sends
 * touches or events and steps frames. Sixty frames are one second, so each expected position
 * follows from the duration of the step.
 */
#include "engine/actions/Actions.h"
#include "tests/player/games/GamesTestSupport.h"

namespace {

using engine::Vec2;
using gamestest::box;
using gamestest::txt;

// The same number serves as the distance along x and as the angle, and the style decides which one
// counts. So move("touch", 90, 0.5f, "rotateby") is a turn by 90 degrees in half a second.
PQ::AnimationData move(const std::string& category, float dx, float seconds,
                       const std::string& style = "moveby") {
    PQ::AnimationData data;
    data.setStyleId(style);
    data.setCategoryId(category);
    data.setDuration(txt(seconds));
    data.setEndPosition(txt(dx), "0", 1, Vec2(), true);
    data.setAngle(txt(dx));
    return data;
}

// Steps are added one by one in the order given. The sprite is named by its tag alone, which must
// match a sprite of the page for anything to move.
PQ::AnimationGroupMemberData member(int tag, const std::vector<PQ::AnimationData>& steps,
                                    const std::string& type = "sequence") {
    PQ::AnimationGroupMemberData m;
    m.setSpriteTag(std::to_string(tag));
    m.setAnimationType(type);
    for (const auto& s : steps)
        m.setAnimationData(s);
    return m;
}

// The sender becomes the key of the map and the receivers its values. Without receivers the list
// is empty and the sender animates alone.
PQ::AnimationGroupData group(const PQ::AnimationGroupMemberData& sender,
                             const std::vector<PQ::AnimationGroupMemberData>& receivers = {}) {
    PQ::AnimationGroupMemberDataKey key;
    key.member() = sender;
    std::vector<PQ::AnimationGroupMemberDataValue> values;
    for (const auto& r : receivers) {
        PQ::AnimationGroupMemberDataValue v;
        v.member() = r;
        values.push_back(v);
    }
    PQ::AnimationGroupData g;
    g.setAnimationGroupMemberDataMap(key, values);
    return g;
}

class GamePageTest : public gamestest::GamePageTest {};

TEST_F(GamePageTest, TouchInterruptsTheAutomaticAnimationWhichStartsOver) {
    auto* controller = controllerFor("none", {box(5, 100, 100), box(6, 300, 100)});
    controller->setAnimationGroupDataVector(
        {group(member(5, {move("auto", 100, 1), move("touch", 90, 0.5f, "rotateby")}, "null"),
               {member(6, {move("touch", 40, 0.5f)})})});
    PQ::GameLayer* page = open(controller);
    engine::Node* sprite = page->getChildByTag(5);
    engine::Node* receiver = page->getChildByTag(6);
    ASSERT_TRUE(sprite && receiver);
    // Action tag 1 is the automatic animation and action tag 2 the one started by a touch.
    ASSERT_NE(sprite->getActionByTag(1), nullptr);
    stepFrames(30);
    // Thirty frames are half of the one-second move, so the sprite has gone 50 of its 100 points.
    EXPECT_NEAR(sprite->getPositionX(), 150, 1e-3);

    tap(150, 100);
    EXPECT_EQ(sprite->getActionByTag(1), nullptr);
    ASSERT_NE(sprite->getActionByTag(2), nullptr);
    ASSERT_NE(receiver->getActionByTag(2), nullptr);
    // Fifteen frames are half of the touch animation. Had the second tap restarted it, the turn
    // could not be complete after fifteen more.
    stepFrames(15);
    tap(150, 100);  // ignored while the touch animation runs
    stepFrames(15);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 90);
    EXPECT_NEAR(sprite->getPositionX(), 150, 1e-3);  // held while the touch animation ran
    EXPECT_NEAR(receiver->getPositionX(), 340, 1e-3);
    EXPECT_EQ(sprite->getActionByTag(2), nullptr);
    ASSERT_NE(sprite->getActionByTag(1), nullptr);  // the automatic animation starts over
    stepFrames(60);
    // It starts from where it was held: 150 + 100 = 250. An animation that merely resumed would
    // have ended at 200.
    EXPECT_NEAR(sprite->getPositionX(), 250, 1e-3);  // a whole fresh 100-point move
    EXPECT_FLOAT_EQ(sprite->getRotation(), 90);
}

TEST_F(GamePageTest, HitsTakeTheTopmostPlacedSpriteAndMissingPicturesAreSkipped) {
    PQ::GameSpriteData missing = box(9, 500, 300, 50);
    missing.setImageId("nowhere.png");
    auto* controller = controllerFor(
        "none", {box(1, 200, 200, 1), box(2, 210, 200, 3), box(3, 205, 200, 3), missing});
    PQ::GameLayer* page = open(controller);
    EXPECT_EQ(page->getChildByTag(9), nullptr);
    EXPECT_EQ(controller->getGameSpriteAndDataMap().size(), 3u);
    // The hits are keyed by z order, so sprites of equal z share one entry and the later one
    // replaces the earlier.
    auto hits = page->touchCollision(Vec2(205, 200));
    ASSERT_EQ(hits.size(), 2u);  // z 1 and z 3; of the two at z 3 the later in page order
    EXPECT_EQ(PQ::GameLayer::getDataFromZOrder(hits).getTag(), 3);
    EXPECT_TRUE(page->touchCollision(Vec2(500, 300)).empty());
    // With no hits a default record comes back, whose tag is 0, so callers can read the tag
    // without checking for an empty map.
    EXPECT_EQ(PQ::GameLayer::getDataFromZOrder({}).getTag(), 0);
    // A sprite a game removed takes no further part.
    page->removeChildByTag(3);
    // Sprite 2 shares z 3 with the removed one and now takes its entry.
    EXPECT_EQ(PQ::GameLayer::getDataFromZOrder(page->touchCollision(Vec2(205, 200))).getTag(), 2);
    tap(900, 500);  // empty space: nothing happens, nothing is dragged
    EXPECT_EQ(page->getCurrentTag(), -1);
}

TEST_F(GamePageTest, AlphaTestedSpritesAreHitOnlyWhereTheyAreDrawn) {
    // 40 x 40, the left half transparent.
    std::vector<uint8_t> rgba(40 * 40 * 4, 0);
    // Only columns 20 to 39 are filled, with opaque white. Centred on x 300, the picture spans 280
    // to 320, so a touch at 290 meets an empty column and one at 310 a drawn one.
    for (int y = 0; y < 40; ++y)
        for (int x = 20; x < 40; ++x)
            for (int c = 0; c < 4; ++c)
                rgba[(y * 40 + x) * 4 + c] = 255;
    engine::Image image;
    ASSERT_TRUE(image.initWithRawData(rgba.data(), 40, 40, false));
    ASSERT_TRUE(image.saveToFile((root() / "book" / "image" / "half.png").string()));
    PQ::GameSpriteData data = box(5, 300, 300);
    data.setImageId("half.png");
    data.setIsAlpha("yes");
    PQ::GameLayer* page = open(controllerFor("none", {data}));
    stepFrames(1);
    EXPECT_TRUE(page->touchCollision(Vec2(290, 300)).empty());
    EXPECT_EQ(page->touchCollision(Vec2(310, 300)).size(), 1u);
}

TEST_F(GamePageTest, DragAndDropIntoTheSquareAboveTheEndPosition) {
    PQ::GameSpriteData draggable = box(4, 100, 100, 2);
    draggable.setTouchEnable("yes");
    draggable.setEndPosition("500", "300", 1, Vec2());
    auto* controller = controllerFor("none", {draggable});
    controller->setAnimationGroupDataVector(
        {group(member(4, {move("touch", 45, 0.5f, "rotateby")}))});
    PQ::GameLayer* page = open(controller);
    engine::Node* sprite = page->getChildByTag(4);

    engine::TouchInjector::touchBegan(0, Vec2(100, 100));
    engine::TouchInjector::touchMoved(0, Vec2(300, 200));
    // While dragged, the sprite is lifted above the others. Its own z order, 2, must return when
    // the touch ends.
    EXPECT_EQ(sprite->getLocalZOrder(), 9999);
    engine::TouchInjector::touchEnded(0, Vec2(300, 200));
    EXPECT_EQ(sprite->getPosition(), Vec2(100, 100));  // outside the square: back
    EXPECT_EQ(sprite->getLocalZOrder(), 2);

    // The drop is 190 points right of and above the end position at 500, 300, still within the
    // square. The sprite stays where it was let go, and the drop starts its touch animation.
    drag(Vec2(100, 100), Vec2(690, 490));
    EXPECT_EQ(sprite->getPosition(), Vec2(690, 490));
    stepFrames(30);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 45);
}

TEST_F(GamePageTest, ImageReplacementCyclesThroughNumberedPictures) {
    for (const char* name : {"x.png", "x_1.png", "x_2.png", "x_3.png"})
        writePicture(root() / "book" / "image" / name, 40, 40, 10, 10, 10);
    PQ::GameSpriteData data = box(7, 400, 300);
    data.setImageId("x.png");
    PQ::AnimationData replace;
    replace.setStyleId("imagereplace");
    replace.setCategoryId("touch");
    replace.setImageId("x.png");
    replace.setCount("3");
    auto* controller = controllerFor("none", {data, box(8, 600, 300)});
    controller->setAnimationGroupDataVector({group(member(7, {replace, move("touch", 30, 0.1f)}),
                                                   {member(8, {move("touch", 20, 0.1f)})})});
    PQ::GameLayer* page = open(controller);
    auto* sprite = dynamic_cast<engine::Sprite*>(page->getChildByTag(7));
    std::vector<std::string> seen;
    // The plain picture counts as the first, so the taps show numbers 2, 3, 1, 2, 3 and the plain
    // one does not come back.
    for (int i = 0; i < 5; ++i) {
        tap(400, 300);
        // Ten frames last longer than the receiver's 0.1 s move, so each move ends before the next
        // tap and the five add up to 100 points.
        stepFrames(10);
        std::string path = page->getImagePath(sprite);
        seen.push_back(path.substr(path.rfind('/') + 1));
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"x_2.png", "x_3.png", "x_1.png", "x_2.png", "x_3.png"}));
    EXPECT_EQ(sprite->getPosition(), Vec2(400, 300));  // the sender's own move never ran
    EXPECT_NEAR(page->getChildByTag(8)->getPositionX(), 700, 1e-3);  // five receiver moves
}

TEST_F(GamePageTest, WinAnimationPlaysTheWinSpriteAndLeavingRemovesOnlyOwnListeners) {
    PQ::GameSpriteData winner = box(3, 300, 300);
    winner.setIsWin("yes");
    auto* controller = controllerFor("none", {winner});
    controller->setAnimationGroupDataVector(
        {group(member(3, {move("touch", 60, 0.5f, "rotateby")}))});
    PQ::GameLayer* page = open(controller);
    // No touch is made: the event alone must start the touch animation of the sprite marked as the
    // winner.
    dispatcher()->dispatchCustomEvent("WinAnimation");
    stepFrames(30);
    EXPECT_FLOAT_EQ(page->getChildByTag(3)->getRotation(), 60);
    EXPECT_EQ(wins_, 1);

    // A page without a win sprite does nothing on the event.
    auto* plain = open(controllerFor("none", {box(4, 600, 300)}));
    dispatcher()->dispatchCustomEvent("WinAnimation");
    stepFrames(30);
    EXPECT_FLOAT_EQ(plain->getChildByTag(4)->getRotation(), 0);

    page->removeFromParent();
    plain->removeFromParent();
    // Both pages are gone, so a listener left behind would now run on a removed page. The third
    // win is counted by the fixture's own listener.
    dispatcher()->dispatchCustomEvent("WinAnimation");
    EXPECT_EQ(wins_, 3);  // the other listener of the event survives both pages
}

}  // namespace
