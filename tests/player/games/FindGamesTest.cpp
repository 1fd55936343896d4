#include "player/game/FillingLayer.h"
#include "player/game/FindItLayer.h"
#include "player/game/SpotDifferenceLayer.h"
#include "tests/player/games/GamesTestSupport.h"

namespace {

using engine::Vec2;
using gamestest::box;

int countTagged(engine::Node* page, int z, int tag = -999) {
    int n = 0;
    for (engine::Node* child : page->getChildren()) {
        if (child->getLocalZOrder() == z && (tag == -999 || child->getTag() == tag))
            ++n;
    }
    return n;
}

class FindGamesTest : public gamestest::GamePageTest {};

TEST_F(FindGamesTest, FillingColoursFillableSpritesAndNeverWins) {
    PQ::GameSpriteData source = box(1, 100, 100, 2);
    source.setColor("300", "0", "128");
    PQ::GameSpriteData fillable = box(2, 400, 300);
    fillable.setIsFilling("yes");
    auto* page =
        open(controllerFor("filling", {source, fillable, box(3, 600, 300), box(4, 800, 300)}));
    struct Row {
        Vec2 from, to;
        int tag;
        engine::Color3B colour;
    } rows[] = {
        {{100, 100}, {600, 300}, 3, engine::Color3B::WHITE},  // not fillable
        {{100, 100}, {900, 550}, 2, engine::Color3B::WHITE},  // empty space
        {{800, 300}, {400, 300}, 2, engine::Color3B::WHITE},  // no colour: does not move
        {{100, 100}, {400, 300}, 2, engine::Color3B(44, 0, 128)},
    };
    for (const auto& row : rows) {
        drag(row.from, row.to);
        EXPECT_EQ(page->getChildByTag(row.tag)->getColor(), row.colour) << row.tag;
        EXPECT_EQ(page->getChildByTag(1)->getPosition(), Vec2(100, 100));
        EXPECT_EQ(page->getChildByTag(4)->getPosition(), Vec2(800, 300));
    }
    EXPECT_EQ(wins_, 0);
}

TEST_F(FindGamesTest, FindItCirclesBothHalvesAndPrefersWhatIsNotYetFound) {
    // 1094 points wide: the right half starts 547 points to the right.
    PQ::GameSpriteData a = box(1, 100, 100), b = box(2, 647, 100), c = box(3, 700, 400);
    for (auto* d : {&a, &b, &c})
        d->setType("game");
    // b comes before a in page order, so a (touched directly) would always win a tie.
    auto* page = open(controllerFor("findit", {b, a, c, box(4, 300, 300)}));
    auto* game = gameOf<PQ::FindItLayer>(page);
    tap(300, 300);  // not a sprite to find
    EXPECT_TRUE(game->getFoundTags().empty());
    tap(100, 100);
    EXPECT_EQ(game->getFoundTags(), (std::vector<int>{1}));
    EXPECT_EQ(countTagged(page, 100), 2);
    // a again: b, under the mirrored point and not yet found, is taken rather than a.
    tap(100, 100);
    EXPECT_EQ(game->getFoundTags(), (std::vector<int>{1, 2}));
    EXPECT_EQ(countTagged(page, 100), 4);
    tap(647, 100);  // both found: nothing new
    EXPECT_EQ(game->getFoundTags(), (std::vector<int>{1, 2}));
    EXPECT_EQ(countTagged(page, 100), 4);
    EXPECT_EQ(wins_, 0);
    tap(153, 400);  // c through the mirrored place in the left half
    EXPECT_EQ(wins_, 1);
    tap(700, 400);
    EXPECT_EQ(wins_, 1);
    EXPECT_EQ(countTagged(page, 100), 6);
}

TEST_F(FindGamesTest, SpotDifferenceCirclesPairsAndWinsOnceAtTheTarget) {
    auto diff = [](int tag, float x, float y, int relation) {
        PQ::GameSpriteData d = box(tag, x, y);
        d.setRelationId(std::to_string(relation));
        return d;
    };
    auto* page = open(controllerFor(
        "spotdifference", {diff(1, 100, 100, 1), diff(2, 647, 100, 1), diff(3, 100, 300, 2),
                           diff(4, 647, 300, 2), diff(5, 300, 500, 0), diff(6, 800, 500, 3)}));
    auto* game = gameOf<PQ::SpotDifferenceLayer>(page);
    tap(100, 100);
    EXPECT_EQ(game->getFoundTags(), (std::vector<int>{1, 2}));
    EXPECT_EQ(countTagged(page, 100, 2016), 2);
    for (engine::Node* child : page->getChildren()) {
        if (child->getTag() == 2016) {
            EXPECT_FLOAT_EQ(child->getScale(), 0.5f);  // 80-point circles on 40-point sprites
        }
    }
    tap(647, 100);
    tap(300, 500);
    EXPECT_EQ(game->getFoundTags().size(), 2u);
    tap(800, 500);  // no partner: counted, no circles
    EXPECT_EQ(countTagged(page, 100, 2016), 2);
    EXPECT_EQ(wins_, 0);
    tap(647, 300);
    EXPECT_EQ(countTagged(page, 100, 2016), 4);
    EXPECT_EQ(wins_, 1);
    tap(100, 300);
    EXPECT_EQ(wins_, 1);
    page->removeFromParent();

    // Three sprites of one relation: the third find must not append a partner again.
    auto* triple = open(controllerFor(
        "spotdifference", {diff(1, 100, 100, 1), diff(2, 647, 100, 1), diff(7, 400, 400, 1)}));
    tap(100, 100);
    tap(400, 400);
    EXPECT_EQ(gameOf<PQ::SpotDifferenceLayer>(triple)->getFoundTags().size(), 3u);
    EXPECT_EQ(wins_, 2);
}

TEST_F(FindGamesTest, EmptyTargetsWinOnTheFirstTouch) {
    open(controllerFor("findit", {box(1, 100, 100)}));
    tap(900, 500);
    EXPECT_EQ(wins_, 1);
}

}  // namespace
