/*
 * Walks a protagonist sprite through a small maze of key points and checks position, prompt rings,
 * animations and wins frame by frame. openMaze() builds the same graph for each test, and taps on
 * key points start the walks. The frame counts rest on 60 frames a second and on half a second per
 * leg, so changing a duration or a via point in openMaze() means recounting the stepFrames calls.
 * The rings are read through their opacity, where 255 is a shown prompt and 0 a hidden one.
 */
#include "player/game/MazeLayer.h"
#include "tests/player/games/GamesTestSupport.h"

namespace {

using engine::Vec2;
using gamestest::box;
using gamestest::txt;

// Points that name no sprite keep tag -2, which none of the sprites in this file carries.
PQ::KeyPointData keyPoint(int category, Vec2 at, const std::string& type, int spriteTag = -2) {
    PQ::KeyPointData point;
    point.setCategory(std::to_string(category));
    point.setPosition(txt(at.x), txt(at.y), 1, Vec2());
    point.setPointType(type);
    point.setSpriteTag(spriteTag);
    point.setAnimationType("null");
    return point;
}

// The value goes into both the end position (as y) and the angle, so one helper serves both styles
// used here: "moveby" with 50 lifts a sprite from y 160 to 210, and "rotateby" with 90 turns it to
// 90 degrees.
PQ::AnimationData step(const std::string& style, float seconds, float value) {
    PQ::AnimationData data;
    data.setStyleId(style);
    data.setCategoryId("auto");
    data.setDuration(txt(seconds));
    data.setEndPosition("0", txt(value), 1, Vec2(), true);
    data.setAngle(txt(value));
    return data;
}

// The normals are passed in walking order from start to end; an empty list gives a path of a
// single leg.
PQ::KeyPathData path(PQ::KeyPointData start, PQ::KeyPointData end,
                     const std::vector<PQ::NormalPointData>& normals = {}) {
    PQ::KeyPathData p;
    p.setStartPointData(start);
    p.setEndPointData(end);
    for (const auto& n : normals)
        p.setNormalePointData(n);
    return p;
}

class MazeTest : public gamestest::GamePageTest {
protected:
    // Start (1) at (100,100) -> via (200,100) [sprite 20 hops] and (300,100) -> (2) at (400,100);
    // (2) -> end (3) at (400,400) [sprite 30 turns]; (1) -> (4) at (100,400).
    PQ::GameLayer* openMaze(bool withProtagonist = true) {
        // This via point carries an animation for sprite 20, while the next one carries none, so
        // the walk is tested through both kinds.
        PQ::NormalPointData hop;
        hop.setPosition("200", "100", 1, Vec2());
        hop.setSpriteTag(20);
        hop.setAnimationType("null");
        hop.setAnimationData(step("moveby", 0.2f, 50));
        PQ::NormalPointData plain;
        plain.setPosition("300", "100", 1, Vec2());
        PQ::KeyPointData finish = keyPoint(3, {400, 400}, "end", 30);
        finish.setAnimationData(step("rotateby", 0.5f, 90));
        PQ::GameSpriteData hero = box(10, 100, 100, 9);
        // The role alone makes sprite 10 the walker; without it the page is otherwise identical.
        if (withProtagonist)
            hero.setRole("protagonist");
        auto* controller = controllerFor("maze", {hero, box(20, 200, 160), box(30, 400, 400)});
        controller->setKeyPathDataVector(
            {path(keyPoint(1, {100, 100}, "start"), keyPoint(2, {400, 100}, ""), {hop, plain}),
             path(keyPoint(2, {400, 100}, ""), finish),
             path(keyPoint(1, {100, 100}, "start"), keyPoint(4, {100, 400}, ""))});
        auto* page = open(controller);
        maze_ = gameOf<PQ::MazeLayer>(page);
        EXPECT_NE(maze_, nullptr);
        return page;
    }
    int ringOpacity(int category) const {
        // Rings are children of the game layer, tagged with the category plus 2016, so key point 3
        // has tag 2019. The result -1 tells a missing ring from a hidden one, which gives 0.
        engine::Node* ring = maze_->getChildByTag(category + 2016);
        return ring ? ring->getOpacity() : -1;
    }
    PQ::MazeLayer* maze_ = nullptr;
};

TEST_F(MazeTest, WalksForwardAndBackWithAnimationsOnArrival) {
    auto* page = openMaze();
    engine::Node* hero = page->getChildByTag(10);
    engine::Node* hopper = page->getChildByTag(20);
    // At the start only the neighbours of (1) are prompted, which are (2) and (4).
    EXPECT_EQ((std::vector<int>{ringOpacity(1), ringOpacity(2), ringOpacity(3), ringOpacity(4)}),
              (std::vector<int>{0, 255, 0, 255}));
    tap(451, 100);  // 51 points beside the key point
    stepFrames(1);
    EXPECT_EQ(hero->getPosition(), Vec2(100, 100));
    // 49 points off still counts as a tap on (2) while 51 did not, which puts the limit between
    // the two.
    tap(449, 100);
    // The way to (2) has three legs of 30 frames, 90 in all: 29 + 1 reach the first via point, and
    // 12 + 47 + 1 cover the rest.
    stepFrames(29);
    EXPECT_EQ(hopper->getPosition(), Vec2(200, 160));  // the hop waits for the arrival
    stepFrames(1);
    EXPECT_NEAR(hero->getPositionX(), 200, 1e-3);
    tap(400, 400);  // while walking: nothing
    // The hop lasts 0.2 s, which is 12 frames, and runs while the hero already walks the next leg.
    stepFrames(12);
    EXPECT_EQ(hopper->getPosition(), Vec2(200, 210));
    stepFrames(47);
    EXPECT_NE(hero->getPosition(), Vec2(400, 100));
    // One frame before arrival the ring of (3) is still hidden: prompts change when the walk ends,
    // not at the tap.
    EXPECT_EQ(ringOpacity(3), 0);
    stepFrames(1);
    EXPECT_EQ(hero->getPosition(), Vec2(400, 100));  // exactly on the key point
    // After the walk: the tapped ring hides, the neighbours of (2) show, (4) stays.
    EXPECT_EQ((std::vector<int>{ringOpacity(1), ringOpacity(2), ringOpacity(3), ringOpacity(4)}),
              (std::vector<int>{255, 0, 255, 255}));
    EXPECT_EQ(wins_, 0);

    tap(100, 100);  // back along the same path: never a win
    // The way back has the same three legs, hence 90 frames again, and passes the via point at
    // (200, 100) a second time.
    stepFrames(90);
    EXPECT_EQ(hero->getPosition(), Vec2(100, 100));
    EXPECT_EQ(hopper->getPosition(), Vec2(200, 260));  // hopped again on the way back
    EXPECT_EQ(wins_, 0);
}

TEST_F(MazeTest, ReachingTheEndWinsAtTheTapOncePerVisit) {
    auto* page = openMaze();
    engine::Node* hero = page->getChildByTag(10);
    tap(400, 100);
    stepFrames(90);
    tap(400, 400);
    EXPECT_EQ(wins_, 1);  // at the tap, before the walk ends
    // One leg takes 30 frames whatever its length: these 300 points need as long as the 100 points
    // between via points.
    stepFrames(30);
    EXPECT_EQ(hero->getPosition(), Vec2(400, 400));
    EXPECT_FLOAT_EQ(page->getChildByTag(30)->getRotation(), 0);  // the end animation waits 0.5 s
    // The turn itself lasts 0.5 s, so 30 more frames complete it.
    stepFrames(30);
    EXPECT_FLOAT_EQ(page->getChildByTag(30)->getRotation(), 90);
    EXPECT_TRUE(maze_->getPromptedPoints().empty());
    // Back and forth again: the win is not announced a second time in this visit.
    tap(400, 100);
    stepFrames(30);
    tap(400, 400);
    stepFrames(30);
    EXPECT_EQ(wins_, 1);
    EXPECT_EQ(hero->getPosition(), Vec2(400, 400));
}

TEST_F(MazeTest, WithoutProtagonistTapsDoNothing) {
    auto* page = openMaze(false);
    tap(400, 100);
    stepFrames(90);
    EXPECT_EQ(page->getChildByTag(10)->getPosition(), Vec2(100, 100));
    EXPECT_EQ(wins_, 0);
}

}  // namespace
