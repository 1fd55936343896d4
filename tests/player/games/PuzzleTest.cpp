/*
 * Drags puzzle pieces to their finish positions and checks snapping, scale, draw order and the
 * single win event, for free and for ordered puzzles. piece() describes a sprite with a start and
 * a finish, open() builds the page, and drag() or separate touches move the piece. Pages opened
 * one after another in a test are removed first, so that only the current one receives the touches
 * and adds to wins_.
 */
#include "player/game/PuzzleLayers.h"
#include "tests/player/games/GamesTestSupport.h"

namespace {

using engine::Vec2;
using gamestest::box;
using gamestest::txt;

// The scale tells the states apart: 0.5 at rest in the start position, 1 while lifted and once
// placed. The z order 5 is the value a piece must return to on release.
PQ::GameSpriteData piece(int tag, Vec2 start, Vec2 finish, int order = 0) {
    PQ::GameSpriteData data = box(tag, start.x, start.y, 5);
    data.setFinishPosition(txt(finish.x), txt(finish.y), 1, Vec2());
    data.setStartScale("0.5", 1);
    data.setEndScale("1", 1);
    data.setOrderId(std::to_string(order));
    return data;
}

class PuzzleTest : public gamestest::GamePageTest {};

TEST_F(PuzzleTest, ReleasesNearTheFinishSnapOthersReturn) {
    // The tolerance is checked on each axis, not as a radius: (551, 351) is 49 off on both axes,
    // about 69 in a straight line, and still snaps, whereas (549, 400) is 51 off on x alone and
    // returns.
    struct Row {
        Vec2 release;
        bool placed;
    } rows[] = {{{551, 351}, true},  {{649, 449}, true},  {{600, 400}, true},
                {{549, 400}, false}, {{600, 451}, false}, {{100, 100}, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(txt(row.release.x) + "," + txt(row.release.y));
        auto* page = open(controllerFor("puzzle", {piece(1, {100, 100}, {600, 400})}));
        engine::Node* p = page->getChildByTag(1);
        EXPECT_FLOAT_EQ(p->getScale(), 0.5f);
        // Sent as single touches instead of drag(), so that the lifted state can be checked
        // between press and release.
        engine::TouchInjector::touchBegan(0, Vec2(100, 100));
        EXPECT_EQ(p->getLocalZOrder(), 9999);
        EXPECT_FLOAT_EQ(p->getScale(), 1);
        engine::TouchInjector::touchMoved(0, row.release);
        engine::TouchInjector::touchEnded(0, row.release);
        // A snap lands exactly on the finish, not where the finger let go.
        EXPECT_EQ(p->getPosition(), row.placed ? Vec2(600, 400) : Vec2(100, 100));
        EXPECT_FLOAT_EQ(p->getScale(), row.placed ? 1 : 0.5f);
        EXPECT_EQ(p->getLocalZOrder(), 5);
        EXPECT_EQ(wins_, row.placed ? 1 : 0);
        // Each row opens a new page with a win of its own, so the count starts again.
        wins_ = 0;
        page->removeFromParent();
    }
}

TEST_F(PuzzleTest, WinsOnceWhenEveryPieceIsPlaced) {
    auto* page =
        open(controllerFor("puzzle", {piece(1, {100, 100}, {600, 400}),
                                      piece(2, {200, 100}, {800, 400}), box(3, 900, 100)}));
    drag(Vec2(900, 100), Vec2(600, 400));  // not a piece
    // 10 off on each axis, well inside the tolerance, so the piece is placed; one of two pieces is
    // not yet a win.
    drag(Vec2(100, 100), Vec2(610, 390));
    EXPECT_EQ(wins_, 0);
    drag(Vec2(600, 400), Vec2(300, 300));  // a placed piece does not lift again
    EXPECT_EQ(page->getChildByTag(1)->getPosition(), Vec2(600, 400));
    drag(Vec2(200, 100), Vec2(800, 400));
    EXPECT_EQ(wins_, 1);
    // After the win, neither a drag over empty space nor one on a placed piece may announce it
    // again.
    drag(Vec2(500, 500), Vec2(510, 510));
    drag(Vec2(600, 400), Vec2(610, 410));
    EXPECT_EQ(wins_, 1);
    EXPECT_TRUE(gameOf<PQ::PuzzleLayer>(page)->hasWon());
}

TEST_F(PuzzleTest, OrderedPiecesGoInTurnAndEmptyPagesWinOnFirstRelease) {
    auto* controller = controllerFor(
        "puzzle", {piece(1, {100, 100}, {600, 400}, 2), piece(2, {200, 100}, {800, 400}, 1)});
    // The order flag makes the same "puzzle" type open as an OrderPuzzleLayer; it has to be set
    // before open().
    controller->setIsOrder("yes");
    auto* page = open(controller);
    auto* game = gameOf<PQ::OrderPuzzleLayer>(page);
    ASSERT_NE(game, nullptr);
    drag(Vec2(100, 100), Vec2(600, 400));  // order 2 out of turn
    EXPECT_EQ(page->getChildByTag(1)->getPosition(), Vec2(100, 100));
    // Piece 2 has order 1 and so goes first. The ordered game lifts a piece to z order 1200, where
    // the free puzzle uses 9999.
    engine::TouchInjector::touchBegan(0, Vec2(200, 100));
    EXPECT_EQ(page->getChildByTag(2)->getLocalZOrder(), 1200);
    engine::TouchInjector::touchMoved(0, Vec2(800, 400));
    engine::TouchInjector::touchEnded(0, Vec2(800, 400));
    // Placing order 1 moves the turn on to 2, which lets the next drag place piece 1, refused
    // above.
    EXPECT_EQ(game->getCurrentOrder(), 2);
    drag(Vec2(100, 100), Vec2(600, 400));
    EXPECT_EQ(wins_, 1);
    drag(Vec2(100, 100), Vec2(600, 400));
    EXPECT_EQ(wins_, 1);
    page->removeFromParent();

    // No pieces at all (the only sprite's picture is missing): the first release wins.
    PQ::GameSpriteData gone = piece(1, {100, 100}, {600, 400});
    gone.setImageId("missing.png");
    auto* empty = open(controllerFor("puzzle", {gone}));
    drag(Vec2(100, 100), Vec2(600, 400));
    // The count runs on from the ordered page: one win there and one here. The tap below is
    // another release and must not add a third.
    EXPECT_EQ(wins_, 2);
    tap(10, 10);
    EXPECT_EQ(wins_, 2);
    empty->removeFromParent();
}

// The won state belongs to the page, not to the process: a newly built page of the same data
// starts unwon.
TEST_F(PuzzleTest, AnotherVisitWinsAgain) {
    auto* first = open(controllerFor("puzzle", {piece(1, {100, 100}, {600, 400})}));
    drag(Vec2(100, 100), Vec2(600, 400));
    first->removeFromParent();
    auto* second = open(controllerFor("puzzle", {piece(1, {100, 100}, {600, 400})}));
    drag(Vec2(100, 100), Vec2(600, 400));
    EXPECT_EQ(wins_, 2);
    second->removeFromParent();
}

}  // namespace
