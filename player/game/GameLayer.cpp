// The game page. Sections, in order: helpers; making the layer and installing it as the player's
// game page factory; init: the sprites, the game kind's own layer and the automatic animations;
// entering and leaving, the page's own listeners; touches: which sprites a point hits, the touch's
// start, move and end, and the touch actions they run; the sprites' sounds; the win animation.

#include "player/game/GameLayer.h"

#include <set>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "player/AudioPlayer.h"
#include "player/BookFiles.h"
#include "player/BookParser.h"
#include "player/PageLayer.h"
#include "player/PagePictureBudget.h"
#include "player/PixelCollision.h"
#include "player/Util.h"
#include "player/game/ComplexLineLayer.h"
#include "player/game/DrawLayer.h"
#include "player/game/FillingLayer.h"
#include "player/game/FindItLayer.h"
#include "player/game/LineLayers.h"
#include "player/game/MazeLayer.h"
#include "player/game/MiniGameLayer.h"
#include "player/game/PuzzleLayers.h"
#include "player/game/SpotDifferenceLayer.h"

namespace PQ {
namespace {

// These tags go on running actions, not on sprites. By them a touch animation finds the automatic
// one it has to interrupt, and a new touch sees that an earlier touch animation is still going.
constexpr int kAutoTag = 1;
constexpr int kTouchTag = 2;

// Text without a match comes back unchanged.
std::string replaceFirst(std::string text, const std::string& what, const std::string& with) {
    size_t at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

}  // namespace

GameLayer* GameLayer::createWithController(GameController* controller) {
    if (!controller)
        return nullptr;
    auto* layer = new GameLayer();
    // The layer is not autoreleased until its init has succeeded, so a failed one is deleted
    // directly.
    if (!layer->initWithController(controller)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GameLayer* GameLayer::create() {
    GameController* controller = GameController::create();
    // The page has to be loaded before the layer is made, because init takes its sprites, groups
    // and game type from the controller.
    controller->setCurrentPage(BookParser::getInstance()->getCurrentPage());
    return createWithController(controller);
}

void GameLayer::installAsGamePageFactory() {
    // The function reads the parser's current page each time it is called, not when it is
    // installed.
    PageLayer::setGameLayerFactory([]() -> engine::Layer* { return GameLayer::create(); });
}

GameLayer::~GameLayer() {
    // The listeners' callbacks hold a bare `this`, so none may stay registered once the layer is
    // gone.
    removeListeners();
}

bool GameLayer::initWithController(GameController* controller) {
    if (!Layer::init())
        return false;
    // The order matters: the steps below read the controller from the member, the automatic
    // animations look up their sprites by tag and so need them placed, and the game's own layer
    // comes last, when the sprites it works on are recorded.
    controller_ = controller;
    initSprite(controller->getGameSpriteVector());
    groups_ = controller->getAnimationGroupDataVector();
    autoAnimationRunAction(AnimationBuilder::autoMembers(groups_));
    gameTypeAddLayer();
    return true;
}

AnimationBuilder::Context GameLayer::animationContext() const {
    return {controller_->getBookPath(), controller_->getResourcesScale(),
            controller_->getCurrentPage()};
}

void GameLayer::initSprite(const std::vector<GameSpriteData>& sprites) {
    const std::string book = controller_->getBookPath();
    std::vector<std::string> pictures;
    for (const auto& data : sprites)
        pictures.push_back(book + "/image/" + data.getImageId());
    // The budget is worked out over the whole list before any sprite is made, as it depends on all
    // the pictures together. A sprite left out here, or one whose picture fails below, is reported
    // and skipped, and the rest of the page is still built.
    const std::set<std::string> overBudget = PagePictureBudget::leftOut(pictures);
    for (const auto& data : sprites) {
        if (overBudget.count(book + "/image/" + data.getImageId())) {
            BookFiles::reportSkip(
                book, "image", data.getImageId(),
                BookFiles::where(controller_->getCurrentPage(), "game sprite", data.getTag()),
                PagePictureBudget::reason());
            continue;
        }
        engine::Sprite* sprite = spriteFactory_.getSpriteFromGameSpriteData(data, book + "/image/");
        if (!sprite) {
            BookFiles::reportSkip(
                book, "image", data.getImageId(),
                BookFiles::where(controller_->getCurrentPage(), "game sprite", data.getTag()));
            continue;
        }
        addChild(sprite, data.getZOrder(), data.getTag());
        // Remembers which picture the sprite shows; replaceImageWithTouch reads the next picture's
        // number from this path.
        imagePaths_[sprite] = BookFiles::join(book, "image", data.getImageId());
        controller_->setGameSpriteAndDataMap(sprite, data);
        // If several sprites have isWin "yes", the last one placed is kept.
        if (data.getIsWin() == "yes")
            winSpriteData_ = data;
    }
}

void GameLayer::gameTypeAddLayer() {
    const std::string type = controller_->getGameType();
    MiniGameLayer* layer = nullptr;
    // At -1 the layer lies behind sprites whose z-order is 0 or more; the drawing board and the
    // maze are raised to 1000 to lie above sprites of lower z-order.
    int z = -1;
    const char* line = nullptr;
    // The ordered puzzle has to be tested first, since the next branch takes every other puzzle.
    if (type == "puzzle" && controller_->getIsOrder() == "yes") {
        line = "GameType : OrderPuzzle";
        layer = OrderPuzzleLayer::create();
    } else if (type == "puzzle") {
        line = "GameType : NormalPuzzle";
        layer = PuzzleLayer::create();
    } else if (type == "draw") {
        line = "GameType : Draw";
        layer = DrawLayer::create();
        z = 1000;
    } else if (type == "filling") {
        line = "GameType : Filling";
        layer = FillingLayer::create();
    } else if (type == "findit") {
        line = "GameType : FindIt";
        layer = FindItLayer::create();
    } else if (type == "line") {
        line = "GameType : Line";
        layer = BaseLineLayer::create();
    } else if (type == "orderline") {
        line = "GameType : OrderLine";
        layer = OrderLineLayer::create();
    } else if (type == "complexline") {
        line = "GameType : ComplexLine";
        layer = ComplexLineLayer::create();
    } else if (type == "maze") {
        line = "GameType : Maze";
        layer = MazeLayer::create();
        z = 1000;
    } else if (type == "spotdifference") {
        line = "GameType : SpotDifference";
        layer = SpotDifferenceLayer::create();
    }
    // An unknown or empty game type ends here: the page keeps its sprites and animations but gets
    // no mini-game layer.
    if (!line)
        return;
    engine::log("%s", line);
    if (!layer)
        return;
    // The controller is attached before the layer joins the page, so it is already there when the
    // layer enters the scene.
    layer->setUserObject(controller_.get());
    addChild(layer, z, kGameLayerTag);
}

void GameLayer::autoAnimationRunAction(const std::vector<AnimationGroupMemberData>& members) {
    for (const auto& member : members) {
        engine::Action* action = AnimationBuilder::memberAction(member, "auto", animationContext());
        engine::Node* child = getChildByTag(member.getSpriteTag());
        // A member with no "auto" animation, or whose sprite was not placed, is passed over.
        if (!action || !child)
            continue;
        action->setTag(kAutoTag);
        child->runAction(action);
    }
}

void GameLayer::onEnter() {
    Layer::onEnter();
    // A page can enter more than once; dropping the old listeners first keeps one touch from being
    // handled twice.
    removeListeners();
    touchListener_ = engine::EventListenerTouchOneByOne::create();
    // Touches are not swallowed, so other listeners can still receive the same touch.
    touchListener_->setSwallowTouches(false);
    touchListener_->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        return onTouchBegan(t, e);
    };
    touchListener_->onTouchMoved = [this](engine::Touch* t, engine::Event* e) {
        onTouchMoved(t, e);
    };
    touchListener_->onTouchEnded = [this](engine::Touch* t, engine::Event* e) {
        onTouchEnded(t, e);
    };
    touchListener_->onTouchCancelled = [](engine::Touch*, engine::Event*) {};
    dispatcher()->addEventListenerWithFixedPriority(touchListener_.get(), 1);
    winListener_ = engine::EventListenerCustom::create(
        MiniGameLayer::kWinEvent, [this](engine::EventCustom* event) { winAnimation(event); });
    dispatcher()->addEventListenerWithFixedPriority(winListener_.get(), 1);
}

void GameLayer::onExitTransitionDidStart() {
    Layer::onExitTransitionDidStart();
    // The listeners go when the leaving transition starts, so the page no longer answers touches
    // or win events while it is moving out. onExit repeats this for an exit without a transition.
    removeListeners();
}

void GameLayer::onExit() {
    removeListeners();
    Layer::onExit();
}

// Only this page's own listeners go: the next page's "WinAnimation" listener may already be
// registered while this one leaves during a transition.
void GameLayer::removeListeners() {
    if (touchListener_)
        dispatcher()->removeEventListener(touchListener_.get());
    if (winListener_)
        dispatcher()->removeEventListener(winListener_.get());
    // Clearing the pointers lets onExit and the destructor call this again with nothing left to
    // remove.
    touchListener_.reset();
    winListener_.reset();
}

// Takes the point in this layer's coordinates and returns the sprites under it, keyed by z-order.
// The cheap box test comes first; the pixel test runs only for sprites whose isAlpha is "yes", so
// that their see-through parts do not count as hits.
std::map<int, GameSpriteData> GameLayer::touchCollision(const engine::Vec2& point) const {
    std::map<int, GameSpriteData> hits;
    for (const auto& entry : controller_->getGameSpriteAndDataMap()) {
        engine::Sprite* sprite = entry.first.get();
        // A sprite moved to another parent has its box in that parent's coordinates, which cannot
        // be compared with this point.
        if (sprite->getParent() != this)
            continue;
        if (!sprite->getBoundingBox().containsPoint(point))
            continue;
        if (entry.second.getIsAlpha() == "yes" &&
            !PixelCollision::getInstance()->collidesWithPoint(sprite, point))
            continue;
        // The key is the z-order from the data, so a sprite raised during a drag keeps its usual
        // rank. Of two hit sprites with the same z-order, the one recorded later replaces the
        // other.
        hits[entry.second.getZOrder()] = entry.second;
    }
    return hits;
}

GameSpriteData GameLayer::getDataFromZOrder(const std::map<int, GameSpriteData>& hits) {
    if (hits.empty())
        return GameSpriteData();
    // The map is sorted by z-order, so its last entry is the topmost sprite: hits at 2, 5 and 9
    // give the one at 9.
    return hits.rbegin()->second;
}

// Gives the first recorded sprite with this tag. `out` may be null when only the presence of the
// tag matters, and it stays untouched if there is no match.
bool GameLayer::findData(int tag, GameSpriteData* out) const {
    for (const auto& entry : controller_->getGameSpriteAndDataMap()) {
        if (entry.second.getTag() == tag) {
            if (out)
                *out = entry.second;
            return true;
        }
    }
    return false;
}

std::string GameLayer::getImagePath(engine::Sprite* sprite) const {
    auto it = imagePaths_.find(sprite);
    return it == imagePaths_.end() ? std::string() : it->second;
}

bool GameLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    auto hits = touchCollision(convertToNodeSpace(touch->getLocation()));
    if (hits.empty()) {
        currentTag_ = -1;
        // Clears the last touch's data along with the tag, so that nothing of the earlier sprite
        // is left behind.
        currentSpriteData_.clear();
    } else {
        currentSpriteData_ = getDataFromZOrder(hits);
        currentTag_ = currentSpriteData_.getTag();
    }
    engine::log("_iCurrentTag = %d", currentTag_);
    if (currentTag_ == -1)
        return true;
    playSpriteSoundWithTag(currentSpriteData_);
    // Sprites with touchEnable "no" animate at once. Those with "yes" are dragged instead and
    // animate in onTouchEnded, if dropped on their target. The sound above plays in both cases,
    // even while an animation is still running.
    if (currentSpriteData_.getTouchEnable() == "no" && isSpriteRunTouchAction(currentTag_))
        relateAnimationRunAction(currentTag_, currentSpriteData_, "touch");
    return true;
}

void GameLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (currentTag_ == -1)
        return;
    engine::Vec2 point = convertToNodeSpace(touch->getLocation());
    const std::string enable = currentSpriteData_.getTouchEnable();
    if (enable == "yes") {
        if (engine::Node* child = getChildByTag(currentTag_)) {
            // Lifts the dragged sprite above its neighbours; onTouchEnded restores the z-order
            // from the data.
            child->setLocalZOrder(9999);
            child->setPosition(point);
        }
    } else if (enable == "no") {
        // A touch that began on a "no" sprite turns into a swipe: whichever sprite is under the
        // finger now is animated, not just the first one touched.
        auto hits = touchCollision(point);
        if (hits.empty())
            return;
        GameSpriteData data = getDataFromZOrder(hits);
        // Moves arrive many times while the finger crosses one sprite; this check keeps them from
        // starting its animation again before it has ended.
        if (data.getTag() != -1 && isSpriteRunTouchAction(data.getTag()))
            relateAnimationRunAction(data.getTag(), data, "swipe");
    }
}

void GameLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (currentTag_ == -1 || currentSpriteData_.getTouchEnable() != "yes")
        return;
    engine::Node* child = getChildByTag(currentTag_);
    if (!child)
        return;
    engine::Vec2 point = convertToNodeSpace(touch->getLocation());
    engine::Vec2 end = currentSpriteData_.getEndPosition();
    // The target is a 200 by 200 square that starts at the end position and extends towards larger
    // x and y: an end of (300, 400) accepts a drop at (450, 550) but not at (290, 400).
    engine::Rect target(end.x, end.y, 200, 200);
    child->setLocalZOrder(currentSpriteData_.getZOrder());
    if (target.containsPoint(point)) {
        // The sprite stays where the finger let go and does not snap to the end position; a drop
        // outside the square sends it back to its starting place.
        child->setPosition(point);
        relateAnimationRunAction(currentTag_, currentSpriteData_, "touch");
    } else {
        child->setPosition(currentSpriteData_.getPosition());
    }
}

// True means that a touch animation may start: neither the sprite nor a receiver in its first pair
// is running one. The receivers are checked too because relateAnimationRunAction starts them
// together with the sender, and one may still be busy through another sprite's touch.
bool GameLayer::isSpriteRunTouchAction(int tag) const {
    engine::Node* child = getChildByTag(tag);
    if (child && child->getActionByTag(kTouchTag))
        return false;
    auto pairs = AnimationBuilder::pairsForTag(groups_, tag);
    if (pairs.empty())
        return true;
    for (const auto& receiver : pairs.front().second) {
        engine::Node* other = getChildByTag(receiver.member().getSpriteTag());
        if (other && other->getActionByTag(kTouchTag))
            return false;
    }
    return true;
}

// Lets a touch animation interrupt the automatic one: the automatic one is stopped, and a copy
// starts afresh when the touch animation has finished. An action of no finite length cannot be
// followed by another, so it runs beside the automatic one.
void GameLayer::runTouchAction(engine::Node* node, engine::Action* action) {
    engine::Action* running = node->getActionByTag(kAutoTag);
    auto* finite = dynamic_cast<engine::FiniteTimeAction*>(action);
    if (running && finite) {
        // The copy is made before the running action is stopped, and the callback's reference
        // keeps it alive until it is needed.
        engine::RefPtr<engine::Action> restart(running->clone());
        node->stopAction(running);
        auto* again = engine::CallFuncN::create([restart](engine::Node* target) {
            engine::Action* copy = restart.get();
            // The restarted copy needs the tag again, or the next touch would not find it to
            // interrupt it.
            copy->setTag(kAutoTag);
            target->runAction(copy);
        });
        action = engine::Sequence::create(finite, again);
    }
    // The tag covers the whole sequence, so the sprite counts as busy until the automatic
    // animation is restarted.
    action->setTag(kTouchTag);
    node->runAction(action);
}

// Runs the animations of one category for the sprite and then for its receivers, all started
// within this call. Just the first pair found for the tag is used; a tag without pairs has nothing
// to run.
void GameLayer::relateAnimationRunAction(int tag, const GameSpriteData&,
                                         const std::string& category) {
    if (tag == -1)
        return;
    auto pairs = AnimationBuilder::pairsForTag(groups_, tag);
    if (pairs.empty())
        return;
    const auto& sender = pairs.front().first.member();
    const auto context = animationContext();
    if (auto* sprite = dynamic_cast<engine::Sprite*>(getChildByTag(tag))) {
        // A picture replacement takes the place of the sender's own action; the receivers below
        // still run theirs.
        if (!replaceImageWithTouch(sprite, sender.getAnimationData(), category)) {
            if (engine::Action* action =
                    AnimationBuilder::memberAction(sender, category, context)) {
                // Everything but "auto", so "swipe" as well as "touch", goes through
                // runTouchAction and blocks new touch animations while it runs.
                if (category == "auto") {
                    action->setTag(kAutoTag);
                    sprite->runAction(action);
                } else {
                    runTouchAction(sprite, action);
                }
            }
        }
    }
    for (const auto& receiver : pairs.front().second) {
        engine::Node* child = getChildByTag(receiver.member().getSpriteTag());
        if (!child)
            continue;
        engine::Action* action =
            AnimationBuilder::memberAction(receiver.member(), category, context);
        if (!action)
            continue;
        if (category == "auto") {
            action->setTag(kAutoTag);
            child->runAction(action);
        } else {
            runTouchAction(child, action);
        }
    }
}

// Returns true as soon as there is a replacement entry for this category, which tells the caller
// not to run a normal action for the sprite.
bool GameLayer::replaceImageWithTouch(engine::Sprite* sprite,
                                      const std::vector<AnimationData>& animations,
                                      const std::string& category) {
    const AnimationData* replacement = nullptr;
    for (const auto& animation : animations) {
        if (animation.getStyleId() == "imagereplace" && animation.getCategoryId() == category) {
            replacement = &animation;
            break;
        }
    }
    if (!replacement)
        return false;
    const std::string book = controller_->getBookPath();
    const std::string imageId = replacement->getImageId();
    const std::string soundId = replacement->getSoundId();
    const std::string current = imagePaths_[sprite];
    // The first touch shows _2; later ones count on from the number the picture shows.
    std::string suffix = "_2";
    // While the path still contains the image id, the original picture is showing and "_2" stands.
    // Otherwise the number after the last "_" counts up to the entry's count and then returns to
    // 1: with "cat.png" and a count of 3, touches show cat_2, cat_3, cat_1, cat_2, and the
    // unnumbered picture does not come back.
    if (imageId.empty() || current.find(imageId) == std::string::npos) {
        auto pieces = Util::split(current, "_");
        int n = pieces.empty() ? 0 : readInt(replaceFirst(pieces.back(), ".png", ""));
        suffix = "_" + (n < replacement->getCount() ? std::to_string(n + 1) : std::string("1"));
    }
    // The path is recorded only after the picture has changed: if cat_3.png is missing, cat_2.png
    // stays recorded and the next touch tries cat_3.png again.
    const std::string pictureName = replaceFirst(imageId, ".png", suffix + ".png");
    const std::string picture = BookFiles::join(book, "image", pictureName);
    // The sound takes the same number as the picture, so "meow.mp3" becomes "meow_3.mp3" beside
    // "cat_3.png".
    const std::string sound =
        soundId.empty()
            ? ""
            : BookFiles::join(book, "sound", replaceFirst(soundId, ".mp3", suffix + ".mp3"));
    // A missing picture keeps the current one; the touch still counts as a replacement.
    if (BookFiles::exists(picture) && sprite->setTexture(picture))
        imagePaths_[sprite] = picture;
    else
        BookFiles::reportSkip(
            book, "image", pictureName,
            BookFiles::where(controller_->getCurrentPage(), "replaced picture of game sprite",
                             sprite->getTag()));
    // A numbered sound that does not exist is passed over without a report, unlike a missing
    // picture.
    if (BookFiles::exists(sound))
        AudioPlayer::getInstance()->playEffect(sound, controller_->getInterrupt());
    return true;
}

void GameLayer::playSpriteSoundWithTag(const GameSpriteData& data) {
    engine::log("sFileName = %s", data.getSoundId().c_str());
    if (data.getSoundId().empty())
        return;
    std::string path = BookFiles::use(
        controller_->getBookPath(), "sound", data.getSoundId(),
        BookFiles::where(controller_->getCurrentPage(), "game sprite", data.getTag()));
    // An empty path means there is no file to play, and the touch goes on in silence.
    if (!path.empty())
        AudioPlayer::getInstance()->playEffect(path, controller_->getInterrupt());
}

void GameLayer::winAnimation(engine::EventCustom*) {
    // The data stays at its default unless initSprite placed a sprite with isWin "yes", so a page
    // without one ignores the win event.
    if (winSpriteData_.getIsWin() != "yes")
        return;
    // The win borrows the sprite's "touch" animations and those of its receivers. It does not ask
    // isSpriteRunTouchAction first, so it starts even while a touch animation is running.
    relateAnimationRunAction(winSpriteData_.getTag(), winSpriteData_, "touch");
    playSpriteSoundWithTag(winSpriteData_);
}

}  // namespace PQ
