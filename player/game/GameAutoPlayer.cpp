/*
 * Works out from a page's own data which touches its mini-game needs and sends them through the
 * touch injector. The entry point finds the game's layer by tag, picks a routine by game type and
 * afterwards asks the layer whether it has won, as the routines themselves return nothing. Time
 * moves only through the caller's frame callback, so every routine steps frames between its
 * touches.
 */
#include "player/game/GameAutoPlayer.h"

#include <algorithm>
#include <map>
#include <queue>
#include <vector>

#include "engine/scene/TouchInjector.h"
#include "player/game/GameController.h"
#include "player/game/GameLayer.h"
#include "player/game/MazeLayer.h"
#include "player/game/MiniGameLayer.h"

namespace PQ {
namespace {

// Start, move and end share one id so that they belong to the same touch.
constexpr int kTouchId = 7;

// Holds bare pointers and a reference to the caller's callback, so it must not outlive the call
// that builds it.
struct Play {
    GameLayer* page;
    GameController* controller;
    const GameAutoPlayer::StepFrames& frames;

    engine::Vec2 world(const engine::Vec2& pagePoint) const {
        return page->convertToWorldSpace(pagePoint);
    }
    engine::Node* sprite(int tag) const { return page->getChildByTag(tag); }
    std::vector<GameController::SpriteEntry> entries() const {
        return controller->getGameSpriteAndDataMap();
    }

    // Start and end go out without a frame between them; the four frames afterwards let the game
    // react before the next touch.
    void tap(const engine::Vec2& pagePoint) const {
        engine::TouchInjector::touchBegan(kTouchId, world(pagePoint));
        engine::TouchInjector::touchEnded(kTouchId, world(pagePoint));
        frames(4);
    }
    void drag(const engine::Vec2& from, const engine::Vec2& to) const {
        engine::TouchInjector::touchBegan(kTouchId, world(from));
        // Eight equal moves, one frame apart, the last exactly on the goal: a drag from x 0 to 80
        // passes 10, 20 and so on up to 80.
        for (int i = 1; i <= 8; ++i) {
            engine::TouchInjector::touchMoved(kTouchId, world(from + (to - from) * (i / 8.0f)));
            frames(1);
        }
        engine::TouchInjector::touchEnded(kTouchId, world(to));
        frames(4);
    }

    void puzzle(bool ordered) const {
        auto pieces = entries();
        // A finish position with x 0 is taken to mean that the sprite has no place to be dragged
        // to.
        pieces.erase(
            std::remove_if(pieces.begin(), pieces.end(),
                           [](const auto& e) { return e.second.getFinishPosition().x == 0; }),
            pieces.end());
        // Sorting is stable, so pieces with equal order ids stay in page order, the order used for
        // all pieces when no order is asked for.
        if (ordered)
            std::stable_sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) {
                return a.second.getOrderId() < b.second.getOrderId();
            });
        for (const auto& e : pieces)
            drag(e.first->getPosition(), e.second.getFinishPosition());
    }

    void line() const {
        auto all = entries();
        for (const auto& minor : all) {
            if (minor.second.getRelation() != "minor")
                continue;
            // The two ends of a pair carry the same tag and differ in their relation, so the
            // sprites are taken from the entries and not looked up by tag. The first matching
            // "main" is tapped, then the "minor".
            for (const auto& main : all) {
                if (main.second.getRelation() == "main" &&
                    main.second.getTag() == minor.second.getTag()) {
                    tap(main.first->getPosition());
                    tap(minor.first->getPosition());
                    break;
                }
            }
        }
    }

    void orderLine() const {
        // The map sorts the dots by order id and keeps the first sprite of a repeated id. Dot 1 is
        // held back to the end, so ids 1, 2, 3 are tapped as 2, 3, 1.
        std::map<int, engine::Vec2> dots;
        for (const auto& e : entries()) {
            if (e.second.getOrderId() >= 1)
                dots.emplace(e.second.getOrderId(), e.first->getPosition());
        }
        for (const auto& [order, at] : dots) {
            if (order >= 2)
                tap(at);
        }
        if (dots.count(1))
            tap(dots[1]);
        frames(2);
    }

    void complexLine() const {
        auto groups = controller->getComplexLineDataVector();
        for (const auto& group : groups) {
            for (const auto& pair : group.getComplexLineTagData()) {
                engine::Node* a = sprite(pair.getStartTag());
                engine::Node* b = sprite(pair.getEndTag());
                // A pair with an end that was never placed on the page is left out; the others are
                // still joined.
                if (!a || !b)
                    continue;
                tap(a->getPosition());
                tap(b->getPosition());
            }
        }
    }

    void draw() const {
        engine::Rect r = controller->getRenderRect();
        // The stroke keeps a fifth of the width away from both sides and rises by a fifth of the
        // height: in a 100 by 100 rectangle at the origin it runs from (20, 50) to (80, 70).
        engine::Vec2 from(r.getMinX() + r.size.width * 0.2f, r.getMidY());
        engine::Vec2 to(r.getMaxX() - r.size.width * 0.2f, r.getMidY() + r.size.height * 0.2f);
        drag(from, to);
    }

    void filling() const {
        std::vector<GameController::SpriteEntry> sources, targets;
        for (const auto& e : entries()) {
            Vec3 c = e.second.getColor();
            // The colour is tested first, so a sprite that has one is a source even if its
            // isFilling is "yes".
            if (!(c.x == -1 && c.y == -1 && c.z == -1))
                sources.push_back(e);
            else if (e.second.getIsFilling() == "yes")
                targets.push_back(e);
        }
        // Sources are used in turn and start over when they run out: with two sources, the third
        // target gets the first one again. Without sources nothing is dragged.
        for (size_t i = 0; i < targets.size() && !sources.empty(); ++i)
            drag(sources[i % sources.size()].first->getPosition(), targets[i].first->getPosition());
    }

    void findIt() const {
        for (const auto& e : entries()) {
            if (e.second.getType() == "game")
                tap(e.first->getPosition());
        }
    }

    void spotDifference() const {
        for (const auto& e : entries()) {
            if (e.second.getRelationId() > 0)
                tap(e.first->getPosition());
        }
    }

    // Finds a route with the fewest paths, whatever their lengths in steps, then taps its key
    // points one after another. Paths are followed from start to end only. Without a protagonist,
    // a start or a reachable end, nothing is tapped.
    void maze(MazeLayer* layer) const {
        engine::Node* hero = layer ? layer->getProtagonist() : nullptr;
        if (!hero)
            return;
        auto paths = controller->getKeyPathDataVector();
        // Breadth first over the key points from where the protagonist stands to an "end" point.
        std::map<int, engine::Vec2> where;
        std::map<int, std::vector<std::pair<int, int>>> next;  // category -> (category, steps)
        std::vector<int> ends;
        int from = -1;
        for (const auto& path : paths) {
            KeyPointData s = path.getStartPointData(), e = path.getEndPointData();
            where[s.getCategory()] = s.getPosition();
            where[e.getCategory()] = e.getPosition();
            // Three normal points between the two ends make four steps.
            int steps = static_cast<int>(path.getNormalPointData().size()) + 1;
            next[s.getCategory()].emplace_back(e.getCategory(), steps);
            if (e.getPointType() == "end")
                ends.push_back(e.getCategory());
            // The protagonist's place is known only as a position, so it is matched to a path's
            // start with a small tolerance.
            if (hero->getPosition().fuzzyEquals(s.getPosition(), 0.01f))
                from = s.getCategory();
        }
        if (from == -1)
            return;
        // Also serves as the set of visited points: a point already in it is not queued again, so
        // circular paths cannot keep the search going.
        std::map<int, std::pair<int, int>> came;  // category -> (previous, steps)
        std::queue<int> open;
        open.push(from);
        came[from] = {-1, 0};
        int goal = -1;
        while (!open.empty() && goal == -1) {
            int at = open.front();
            open.pop();
            for (auto [to, steps] : next[at]) {
                if (came.count(to))
                    continue;
                came[to] = {at, steps};
                if (std::find(ends.begin(), ends.end(), to) != ends.end()) {
                    goal = to;
                    break;
                }
                open.push(to);
            }
        }
        std::vector<std::pair<int, int>> route;
        // Walks back from the goal to the start, hence the reversal below. If no end was reached,
        // the goal is still -1 and the route stays empty.
        for (int at = goal; at != -1 && at != from; at = came[at].first)
            route.emplace_back(at, came[at].second);
        std::reverse(route.begin(), route.end());
        for (auto [category, steps] : route) {
            tap(where[category]);
            // Waits until the walk is over before the next tap: seconds for all steps times 60
            // frames, with two more frames to cover the fraction the cast drops.
            frames(static_cast<int>(steps * MazeLayer::kStepSeconds * 60) + 2);
        }
    }
};

}  // namespace

GameAutoPlayer::Result GameAutoPlayer::playToWin(GameLayer* page, const StepFrames& frames) {
    if (!page || !page->getGameController())
        return kNotWon;
    auto* game = dynamic_cast<MiniGameLayer*>(page->getChildByTag(GameLayer::kGameLayerTag));
    if (!game)
        return kNotWon;
    GameController* controller = page->getGameController();
    Play play{page, controller, frames};
    const std::string type = controller->getGameType();
    if (type == "puzzle")
        play.puzzle(controller->getIsOrder() == "yes");
    else if (type == "line")
        play.line();
    else if (type == "orderline")
        play.orderLine();
    else if (type == "complexline")
        play.complexLine();
    else if (type == "findit")
        play.findIt();
    else if (type == "spotdifference")
        play.spotDifference();
    else if (type == "maze")
        play.maze(dynamic_cast<MazeLayer*>(game));
    else if (type == "draw")
        play.draw();
    else if (type == "filling")
        play.filling();
    frames(2);
    // Games whose target is empty win on their next touch: one in the middle of the page, away
    // from the page's buttons in its corners.
    if (!game->hasWon() && type != "draw" && type != "filling" && type != "maze") {
        engine::Size size = page->getContentSize();
        play.tap(engine::Vec2(size.width / 2, size.height / 2));
    }
    if (game->hasWon())
        return kWon;
    return type == "draw" || type == "filling" ? kPlayed : kNotWon;
}

}  // namespace PQ
