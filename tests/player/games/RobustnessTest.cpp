/*
 * Runs every listed game type with data that should leave nothing to play and checks that touches,
 * frames and a win event pass through without harm. everything() fills a sprite with the fields of
 * all games at once, and pathTo() and pairs() add maze and line data that refer to the same tags 5
 * and 6. One test gives the sprites pictures that do not exist, the other takes the sprites off
 * the page after the game has started. play() is the common stress sequence for both.
 */
#include "tests/player/games/GamesTestSupport.h"

namespace {

using engine::Vec2;
using gamestest::box;

// A sprite that takes part in every game at once.
PQ::GameSpriteData everything(int tag, float x, float y, const std::string& image) {
    // The fields of several games are set together so that one sprite list can be handed to each
    // type in kGames. The touched picture does not exist either, even when the main one does.
    PQ::GameSpriteData data = box(tag, x, y, 3);
    data.setImageId(image);
    data.setFinishPosition("600", "300", 1, Vec2());
    data.setStartScale("1", 1);
    data.setEndScale("1", 1);
    data.setOrderId("1");
    data.setRelation("main");
    data.setColor("10", "20", "30");
    data.setIsFilling("yes");
    data.setType("game");
    data.setRelationId("1");
    data.setRole("protagonist");
    data.setGroupId("1");
    data.setIsWin("yes");
    data.setImageTouched("missing-touched.png");
    return data;
}

// The end point names sprite 5 and the via point sprite 6, so the maze holds references to sprites
// that are missing or removed in these tests.
PQ::KeyPathData pathTo(float x) {
    PQ::KeyPointData start, end;
    start.setCategory("1");
    start.setPointType("start");
    start.setPosition("100", "100", 1, Vec2());
    end.setCategory("2");
    end.setPointType("end");
    end.setPosition(std::to_string(x), "100", 1, Vec2());
    end.setSpriteTag(5);
    PQ::NormalPointData normal;
    normal.setPosition("300", "100", 1, Vec2());
    normal.setSpriteTag(6);
    PQ::KeyPathData path;
    path.setStartPointData(start);
    path.setEndPointData(end);
    path.setNormalePointData(normal);
    return path;
}

// The group id "1" matches the one set by everything(), so the sprites belong to this group. With
// empty set, the group exists but has no pairs.
PQ::ComplexLineData pairs(const std::string& mode, bool empty) {
    PQ::ComplexLineData data;
    data.setLineGroupId("1");
    data.setLineMode(mode);
    if (!empty) {
        PQ::ComplexLineTagData tags;
        tags.setStartTag("5");
        tags.setEndTag("6");
        data.setComplexLineTagData(tags);
    }
    return data;
}

class RobustnessTest : public gamestest::GamePageTest {
protected:
    // Taps, drags and a win event all over the page, then a few frames.
    void play() {
        // The first two points are the sprites' places and the third is their common finish
        // position.
        for (Vec2 p : {Vec2(100, 100), Vec2(300, 100), Vec2(600, 300), Vec2(647, 100)})
            tap(p.x, p.y);
        drag(Vec2(100, 100), Vec2(600, 300));
        drag(Vec2(300, 100), Vec2(100, 100));
        // The fixture's listener counts this event as well, so each call of play() raises wins_ by
        // one without any game being won.
        dispatcher()->dispatchCustomEvent("WinAnimation");
        // 80 frames are more than a second at 60 a second, which gives actions begun by the
        // touches time to run.
        stepFrames(80);
    }
};

const char* const kGames[] = {"puzzle",    "draw",        "filling", "findit",         "line",
                              "orderline", "complexline", "maze",    "spotdifference", "unknown"};

TEST_F(RobustnessTest, MissingPicturesAndEmptyDataRunNothing) {
    for (const char* game : kGames) {
        // The flag changes two things: the controller's order setting and, further down, whether
        // the "order" line group is left without pairs. Ten types with two settings make 20 pages.
        for (bool ordered : {false, true}) {
            SCOPED_TRACE(std::string(game) + (ordered ? " ordered" : ""));
            auto* controller = controllerFor(game, {everything(5, 100, 100, "nowhere.png"),
                                                    everything(6, 300, 100, "nowhere-either.png")});
            controller->setIsOrder(ordered ? "yes" : "");
            controller->setKeyPathDataVector({pathTo(400)});
            controller->setComplexLineDataVector(
                {pairs("order", ordered), pairs("disorder", false)});
            PQ::GameLayer* page = open(controller);
            ASSERT_NE(page, nullptr);
            // Sprites whose picture cannot be loaded are left out of the map, so the game starts
            // with no sprites at all.
            EXPECT_TRUE(controller->getGameSpriteAndDataMap().empty());
            // wins_ adds up over all the rounds, so only the difference counts: one from the event
            // in play() and at most one from the page.
            int before = wins_;
            play();
            EXPECT_LE(wins_ - before, 2);  // at most this page's own win and the event above
            page->removeFromParent();
        }
    }
}

TEST_F(RobustnessTest, ChildrenRemovedByAGameRunNothing) {
    for (const char* game : kGames) {
        SCOPED_TRACE(game);
        auto* controller = controllerFor(
            game, {everything(5, 100, 100, "box.png"), everything(6, 300, 100, "box.png")});
        controller->setKeyPathDataVector({pathTo(400)});
        controller->setComplexLineDataVector({pairs("order", false), pairs("disorder", false)});
        PQ::GameLayer* page = open(controller);
        // Started, then the sprites go away under the game's feet.
        tap(100, 100);
        // Removed directly from the page, without telling the game or the controller, after the
        // tap above gave the game a chance to select or start something.
        page->removeChildByTag(5);
        page->removeChildByTag(6);
        play();
        // The game must not put the removed sprite back; beyond that, the check is that play()
        // gets through.
        EXPECT_EQ(page->getChildByTag(5), nullptr);
        page->removeFromParent();
    }
}

}  // namespace
