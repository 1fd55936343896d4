#include "player/game/ComplexLineLayer.h"
#include "player/game/LineLayers.h"
#include "tests/player/games/GamesTestSupport.h"

namespace {

using engine::Vec2;
using gamestest::box;
using gamestest::txt;

PQ::GameSpriteData related(int tag, float x, float y, const std::string& relation) {
    PQ::GameSpriteData data = box(tag, x, y);
    data.setRelation(relation);
    return data;
}

PQ::GameSpriteData dot(int tag, float x, float y, int order) {
    PQ::GameSpriteData data = box(tag, x, y);
    data.setOrderId(std::to_string(order));
    data.setImageTouched("touched.png");
    return data;
}

class LineGamesTest : public gamestest::GamePageTest {};

TEST_F(LineGamesTest, LineJoinsMainAndMinorOfOneTag) {
    // Tags: main 1 at (100,100), minor 1 at (300,100); main 2 at (100,300), minor 2 at (300,300).
    auto* controller =
        controllerFor("line", {related(1, 100, 100, "main"), related(1, 300, 100, "minor"),
                               related(2, 100, 300, "main"), related(2, 300, 300, "minor")});
    auto* page = open(controller);
    auto* game = gameOf<PQ::BaseLineLayer>(page);
    ASSERT_NE(game, nullptr);
    struct Move {
        Vec2 first, second;
        size_t segments;
    } moves[] = {
        {{100, 100}, {100, 300}, 0},  // two mains
        {{100, 100}, {300, 300}, 0},  // main and minor of different tags
        {{300, 100}, {100, 100}, 1},  // minor then main
        {{100, 100}, {300, 100}, 1},  // the same minor again: no second line
    };
    for (const auto& m : moves) {
        tap(m.first.x, m.first.y);
        tap(m.second.x, m.second.y);
        EXPECT_EQ(game->getSegments().size(), m.segments);
        for (engine::Node* child : page->getChildren())
            EXPECT_EQ(child->getNumberOfRunningActions(), 0u);  // pulses cleared
    }
    EXPECT_EQ(wins_, 0);
    tap(100, 300);
    EXPECT_GT(controller->getGameSpriteAndDataMap()[2].first->getNumberOfRunningActions(),
              0u);  // the selection pulses
    tap(300, 300);
    EXPECT_EQ(game->getSegments().size(), 2u);
    EXPECT_EQ(wins_, 1);
    tap(100, 300);
    tap(300, 300);
    EXPECT_EQ(wins_, 1);
}

TEST_F(LineGamesTest, LinePageWithoutMinorsWinsOnFirstTouch) {
    open(controllerFor("line", {related(1, 100, 100, "main")}));
    tap(900, 500);
    EXPECT_EQ(wins_, 1);
}

TEST_F(LineGamesTest, OrderedDotsCloseTheFigureAndVanishNextFrame) {
    auto* page = open(controllerFor("orderline", {dot(11, 100, 100, 1), dot(12, 300, 100, 2),
                                                  dot(13, 300, 300, 3), box(20, 700, 300)}));
    auto* game = gameOf<PQ::OrderLineLayer>(page);
    ASSERT_NE(game, nullptr);
    EXPECT_NE(game->getChildByTag(11 + 2016), nullptr);                   // dot 1's touched picture
    EXPECT_GT(page->getChildByTag(12)->getNumberOfRunningActions(), 0u);  // dot 2 prompts
    tap(300, 300);                                                        // dot 3 first: nothing
    EXPECT_EQ(game->getNextOrder(), 2);
    tap(300, 100);
    tap(300, 300);
    EXPECT_EQ(game->getSegments().size(), 2u);
    EXPECT_EQ(game->getChildByTag(11 + 2016), nullptr);  // dot 1 shows itself and pulses
    EXPECT_GT(page->getChildByTag(11)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(wins_, 0);
    tap(100, 100);  // closes the figure
    EXPECT_EQ(wins_, 1);
    EXPECT_EQ(game->getSegments().size(), 3u);
    // Nothing is removed inside the touch: the dots are still there until the next frame.
    EXPECT_NE(page->getChildByTag(11), nullptr);
    EXPECT_NE(game->getChildByTag(12 + 2016), nullptr);
    drawFrame();
    for (int tag : {11, 12, 13}) {
        EXPECT_EQ(page->getChildByTag(tag), nullptr) << tag;
        EXPECT_EQ(game->getChildByTag(tag + 2016), nullptr) << tag;
    }
    EXPECT_NE(page->getChildByTag(20), nullptr);
    EXPECT_TRUE(game->getSegments().empty());
    EXPECT_TRUE(page->touchCollision(Vec2(100, 100)).empty());
    tap(100, 100);
    stepFrames(2);
    EXPECT_EQ(wins_, 1);
}

TEST_F(LineGamesTest, OrderedDotsWithoutDotOneOrWithOnlyDotOneNeverWin) {
    auto* page = open(controllerFor("orderline", {dot(12, 300, 100, 2), dot(13, 300, 300, 3)}));
    for (Vec2 p : {Vec2(300, 100), Vec2(300, 300), Vec2(300, 100)})
        tap(p.x, p.y);
    EXPECT_EQ(wins_, 0);
    page->removeFromParent();
    open(controllerFor("orderline", {dot(11, 100, 100, 1)}));
    tap(100, 100);
    tap(100, 100);
    EXPECT_EQ(wins_, 0);
}

PQ::ComplexLineData lineGroup(int id, const std::string& mode,
                              const std::vector<std::pair<int, int>>& pairs) {
    PQ::ComplexLineData data;
    data.setLineGroupId(std::to_string(id));
    data.setLineMode(mode);
    for (auto [a, b] : pairs) {
        PQ::ComplexLineTagData tags;
        tags.setStartTag(std::to_string(a));
        tags.setEndTag(std::to_string(b));
        data.setComplexLineTagData(tags);
    }
    return data;
}

PQ::GameSpriteData grouped(int tag, float x, float y, int groupId) {
    PQ::GameSpriteData data = box(tag, x, y);
    data.setGroupId(std::to_string(groupId));
    return data;
}

TEST_F(LineGamesTest, ComplexLineOrderGroupsThenDisorderGroup) {
    auto* controller = controllerFor(
        "complexline", {grouped(1, 100, 100, 1), grouped(2, 200, 100, 1), grouped(3, 300, 100, 1),
                        grouped(4, 400, 100, 1), grouped(5, 100, 300, 2), grouped(6, 200, 300, 2),
                        grouped(7, 100, 500, 3), grouped(8, 200, 500, 3), grouped(9, 300, 500, 3),
                        grouped(10, 600, 500, 0)});
    controller->setComplexLineDataVector(
        {lineGroup(1, "order", {{1, 2}, {3, 4}}), lineGroup(2, "order", {{5, 6}}),
         lineGroup(3, "disorder", {{7, 8}, {9, 8}}), lineGroup(4, "order", {})});
    auto* page = open(controller);
    auto* game = gameOf<PQ::ComplexLineLayer>(page);
    ASSERT_NE(game, nullptr);
    struct Move {
        Vec2 a, b;
        size_t segments;
    } moves[] = {
        {{300, 100}, {400, 100}, 0},  // the second pair before the first
        {{200, 100}, {100, 100}, 1},  // 2 then 1 joins the first pair
        {{200, 300}, {100, 300}, 1},  // another order group while this one runs
        {{300, 100}, {400, 100}, 2},  // group 1 complete
        {{100, 300}, {200, 300}, 3},  // group 2 may start now
        {{100, 500}, {200, 500}, 4},  // disorder pair (7, 8)
        {{200, 500}, {100, 500}, 4},  // the same pair the other way: not again
    };
    for (const auto& m : moves) {
        tap(m.a.x, m.a.y);
        tap(m.b.x, m.b.y);
        EXPECT_EQ(game->getSegments().size(), m.segments);
    }
    EXPECT_EQ(wins_, 0);
    tap(600, 500);  // group id 0: ignored
    // A disorder touch while one order sprite is selected cancels both selections.
    tap(100, 100);
    tap(300, 500);
    tap(200, 500);
    EXPECT_EQ(game->getSegments().size(), 4u);
    tap(300, 500);
    tap(200, 500);
    EXPECT_EQ(game->getSegments().size(), 5u);
    EXPECT_EQ(wins_, 1);
}

TEST_F(LineGamesTest, ComplexLineWithoutPairsWinsOnAnyGroupTouch) {
    auto* controller = controllerFor("complexline", {grouped(1, 100, 100, 7)});
    auto* page = open(controller);
    tap(900, 500);  // a miss triggers no win test
    EXPECT_EQ(wins_, 0);
    tap(100, 100);  // group 7 names no line group: the win test runs with target 0
    EXPECT_EQ(wins_, 1);
    (void)page;
}

}  // namespace
