/*
 * Walks a protagonist sprite between the key points of a maze as the player taps them. startGame
 * lays out one ring per key point category and finds the protagonist. A tap is then checked
 * against the key paths: the protagonist must stand at one end and the tap must fall near the
 * other. The walk, the animations along it and the change of rings are all queued at once, timed
 * in steps of kStepSeconds. The sprite's own position tells where the player stands, while
 * prompted_ remembers which rings were lit by the last walk.
 */
#include "player/game/MazeLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "player/AnimationBuilder.h"
#include "player/game/GameController.h"
#include "player/game/GameLayer.h"

namespace PQ {
namespace {

// Walks end exactly on their targets; the tolerance only absorbs a book's rounding.
constexpr float kArrivalTolerance = 0.01f;

// A tap counts within a square of side 100 around the key point: for a centre at (200, 300), x
// runs from 150 to 250 and y from 250 to 350.
bool inKeyArea(const engine::Vec2& centre, const engine::Vec2& p) {
    engine::Rect area(centre.x - 50, centre.y - 50, 100, 100);
    return area.containsPoint(p);
}

}  // namespace

void MazeLayer::startGame() {
    prompted_.clear();
    protagonist_ = nullptr;
    initPrompt();
    if (!controller())
        return;
    // The loop does not stop at a match, so the last sprite with this role is used; with none,
    // protagonist_ stays null and taps do nothing.
    for (const auto& entry : controller()->getGameSpriteAndDataMap()) {
        if (entry.second.getRole() == "protagonist")
            protagonist_ = entry.first.get();
    }
}

void MazeLayer::addRing(int category, const engine::Vec2& position, uint8_t opacity) {
    // Without the picture an empty sprite takes its place, so the category still has a node that
    // promptPath can find by tag.
    engine::Sprite* ring = engine::Sprite::create("quan.png");
    if (!ring)
        ring = engine::Sprite::create();
    ring->setPosition(position);
    ring->setOpacity(opacity);
    ring->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(1.0f, 0.7f), engine::ScaleTo::create(1.0f, 0.5f))));
    addChild(ring, 100, category + kTagOffset);
}

void MazeLayer::initPrompt() {
    if (!controller())
        return;
    for (const auto& path : controller()->getKeyPathDataVector()) {
        KeyPointData start = path.getStartPointData(), end = path.getEndPointData();
        // Paths that meet share a category, so only its first mention makes a ring. A ring begins
        // visible only if it is made for the end of a path whose start point has the type "start";
        // the others wait at opacity 0.
        if (!getChildByTag(start.getCategory() + kTagOffset))
            addRing(start.getCategory(), start.getPosition(), 0);
        if (!getChildByTag(end.getCategory() + kTagOffset))
            addRing(end.getCategory(), end.getPosition(),
                    start.getPointType() == "start" ? 255 : 0);
    }
}

bool MazeLayer::standsOn(const engine::Vec2& point) const {
    return protagonist_ && protagonist_->getPosition().fuzzyEquals(point, kArrivalTolerance);
}

// Every leg takes kStepSeconds whatever its length, which lets the caller work out arrival times
// by counting stops. Needs a protagonist and at least one stop.
void MazeLayer::walk(const std::vector<engine::Vec2>& stops) {
    std::vector<engine::FiniteTimeAction*> moves;
    for (const auto& stop : stops)
        moves.push_back(engine::MoveTo::create(kStepSeconds, stop));
    protagonist_->runAction(engine::Sequence::create(moves));
}

bool MazeLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::log("MazeLayer onTouchBegan");
    GameLayer* page = gamePage();
    if (!page || !controller() || !protagonist_ || protagonist_->getParent() != page)
        return true;
    engine::Vec2 p = pagePoint(touch);
    auto hits = page->touchCollision(p);
    int touchedTag = hits.empty() ? -1 : GameLayer::getDataFromZOrder(hits).getTag();
    bool won = false;
    const auto paths = controller()->getKeyPathDataVector();
    for (const auto& path : paths) {
        KeyPointData start = path.getStartPointData(), end = path.getEndPointData();
        const auto normals = path.getNormalPointData();
        // The duration of the whole walk: 2 normal points make 3 legs, so 3 * kStepSeconds.
        const float d = kStepSeconds + normals.size() * kStepSeconds;
        if (inKeyArea(end.getPosition(), p) && standsOn(start.getPosition())) {
            // Only a forward walk can win; walking back leaves this false.
            won = end.getPointType() == "end";
            std::vector<engine::Vec2> stops;
            for (const auto& normal : normals)
                stops.push_back(normal.getPosition());
            stops.push_back(end.getPosition());
            walk(stops);
            for (size_t i = 0; i < normals.size(); ++i)
                forwardNormalPointAnimationRunAction(normals, static_cast<int>(i),
                                                     normals[i].getSpriteTag());
            endPointAnimationRunAction(paths, touchedTag, d);
            promptPath(paths, end.getCategory(), d, won);
            break;
        }
        // Where the squares of both key points overlap, a tap made while standing on the end point
        // counts as a tap on that point, not as a step back.
        if (!inKeyArea(end.getPosition(), p) && inKeyArea(start.getPosition(), p) &&
            standsOn(end.getPosition())) {
            std::vector<engine::Vec2> stops;
            for (auto it = normals.rbegin(); it != normals.rend(); ++it)
                stops.push_back(it->getPosition());
            stops.push_back(start.getPosition());
            walk(stops);
            for (size_t k = normals.size(); k >= 1; --k)
                backwardNormalPointAnimationRunAction(normals, k, normals[k - 1].getSpriteTag());
            endPointAnimationRunAction(paths, touchedTag, d);
            promptPath(paths, start.getCategory(), d, won);
            break;
        }
    }
    if (won)
        announceWin();
    return true;
}

void MazeLayer::runDelayed(int tag, engine::Action* action, float delay) {
    GameLayer* page = gamePage();
    engine::Node* target = page ? page->getChildByTag(tag) : nullptr;
    if (!target)
        return;
    auto* wait = engine::DelayTime::create(delay);
    // A finite action can simply follow the wait in one sequence. An endless one cannot be part of
    // a sequence, so a callback starts it, and the captured reference keeps it alive until then. A
    // null action leaves only the wait.
    if (auto* finite = dynamic_cast<engine::FiniteTimeAction*>(action)) {
        target->runAction(engine::Sequence::create(wait, finite));
    } else if (action) {
        engine::RefPtr<engine::Action> held(action);
        target->runAction(engine::Sequence::create(
            wait,
            engine::CallFuncN::create([held](engine::Node* n) { n->runAction(held.get()); })));
    } else {
        target->runAction(wait);
    }
}

// index counts from 0 and the walk reaches point 0 after one leg, hence a delay of index + 1
// steps.
void MazeLayer::forwardNormalPointAnimationRunAction(const std::vector<NormalPointData>& points,
                                                     int index, int spriteTag) {
    if (spriteTag == kNoSpriteTag || index < 0 || static_cast<size_t>(index) >= points.size())
        return;
    const auto& point = points[index];
    runDelayed(spriteTag,
               getMazeAction(point.getAnimationData(), point.getAnimationType(), point.getTimes()),
               (index + 1) * kStepSeconds);
}

// count is 1-based, so it stands for points[count - 1]; 0 is turned away before the unsigned
// subtraction could wrap.
void MazeLayer::backwardNormalPointAnimationRunAction(const std::vector<NormalPointData>& points,
                                                      unsigned long count, int spriteTag) {
    if (spriteTag == kNoSpriteTag || count < 1 || count > points.size())
        return;
    const auto& point = points[count - 1];
    runDelayed(spriteTag,
               getMazeAction(point.getAnimationData(), point.getAnimationType(), point.getTimes()),
               static_cast<float>(count) * kStepSeconds);
}

void MazeLayer::endPointAnimationRunAction(const std::vector<KeyPathData>& paths, int spriteTag,
                                           float delay) {
    // Searches the end points of all paths, not just the one walked, for the tapped sprite's tag;
    // only the first match is run.
    for (const auto& path : paths) {
        KeyPointData end = path.getEndPointData();
        if (end.getSpriteTag() != spriteTag)
            continue;
        runDelayed(spriteTag,
                   getMazeAction(end.getAnimationData(), end.getAnimationType(), end.getTimes()),
                   delay);
        return;
    }
}

engine::Action* MazeLayer::getMazeAction(const std::vector<AnimationData>& animations,
                                         const std::string& type, int times) const {
    AnimationBuilder::Context context;
    if (controller()) {
        context.bookPath = controller()->getBookPath();
        context.resourcesScale = controller()->getResourcesScale();
        context.page = controller()->getCurrentPage();
    }
    std::vector<engine::FiniteTimeAction*> actions;
    for (const auto& animation : animations) {
        if (auto* action = AnimationBuilder::actionFor(animation, context))
            actions.push_back(action);
    }
    return AnimationBuilder::combine(type, actions, times);
}

void MazeLayer::promptPath(const std::vector<KeyPathData>& paths, int category, float delay,
                           bool won) {
    // The fade has no length, so after the delay the ring switches at once, just as the walk
    // arrives.
    auto fadeAfter = [this, delay](int cat, uint8_t opacity) {
        if (engine::Node* ring = getChildByTag(cat + kTagOffset))
            ring->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                                     engine::FadeTo::create(0, opacity)));
    };
    // On the first walk prompted_ is empty, because initPrompt records nothing in it, so only the
    // ring of the point reached is hidden.
    if (prompted_.empty()) {
        fadeAfter(category, 0);
    } else {
        for (int cat : prompted_)
            fadeAfter(cat, 0);
        prompted_.clear();
    }
    if (won)
        return;
    // Paths can be walked both ways, so neighbours are taken from either end. With paths 1-2, 2-3
    // and 2-4, arriving at 2 lights 1, 3 and 4.
    for (const auto& path : paths) {
        if (path.getStartPointData().getCategory() == category)
            prompted_.push_back(path.getEndPointData().getCategory());
        if (path.getEndPointData().getCategory() == category)
            prompted_.push_back(path.getStartPointData().getCategory());
    }
    // Queued after the fades to 0, because a ring can be in both the old and the new set, as when
    // three key points form a triangle, and has to end up visible.
    for (int cat : prompted_)
        fadeAfter(cat, 255);
}

}  // namespace PQ
