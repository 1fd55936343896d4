/*
 * Builds a page's sprites, starts their automatic actions and turns touches into sounds,
 * animations, picture swaps and drags. The sprites must exist before the actions start, since
 * actions find their targets by tag. A touch is first resolved to a tag by touchCollision;
 * onTouchBegan stores that tag and its data, and the later handlers use them to choose between
 * drag and swipe. Action tags double as state: a running touch action keeps a sprite from being
 * triggered again, and an automatic action it displaces is started anew afterwards.
 */
#include "player/StandardLayer.h"

#include <algorithm>
#include <set>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "player/AudioPlayer.h"
#include "player/BookFiles.h"
#include "player/BookParser.h"
#include "player/PageLayer.h"
#include "player/PagePictureBudget.h"
#include "player/PixelCollision.h"

namespace PQ {

namespace {
// Text that does not contain the searched part comes back unchanged, so a picture name without
// ".png" gets no step suffix.
std::string replaceFirst(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}
}  // namespace

StandardLayer* StandardLayer::create() {
    auto* layer = new StandardLayer();
    if (!layer->init()) {
        // A layer whose init failed has not been handed to the autorelease pool yet, so it is
        // deleted directly; doing both would free it twice.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

StandardLayer::~StandardLayer() = default;

bool StandardLayer::init() {
    if (!engine::Layer::init())
        return false;
    BookParser* parser = BookParser::getInstance();
    // The book and page number must be set before initSprite, which builds its paths and skip
    // reports from them.
    book_ = parser->getBookData();
    currentPage_ = parser->getCurrentPage();
    standardController_.setCurrentPage(currentPage_);
    initSprite(standardController_.getSpriteMap());
    const PageData page = standardController_.getPageData();
    groups_ = page.getAnimationGroupSets().empty()
                  ? std::vector<AnimationGroupData>()
                  : standardController_.getAnimationGroupDataVector();
    autoAnimationRunAction(AnimationBuilder::autoMembers(groups_));
    return true;
}

void StandardLayer::initSprite(const std::map<int, SpriteData>& sprites) {
    const std::string folder = book_.getBookPath() + "/image/";
    std::vector<std::string> pictures;
    for (const auto& entry : sprites)
        pictures.push_back(folder + entry.second.getImageId());
    // The budget is worked out over the whole page before any sprite is made. A picture shared by
    // several sprites is listed once for each, and when its path is left out, all of them are
    // skipped.
    const std::set<std::string> overBudget = PagePictureBudget::leftOut(pictures);
    for (const auto& entry : sprites) {
        if (overBudget.count(folder + entry.second.getImageId())) {
            BookFiles::reportSkip(book_.getBookPath(), "image", entry.second.getImageId(),
                                  BookFiles::where(currentPage_, "sprite", entry.first),
                                  PagePictureBudget::reason());
            continue;
        }
        engine::Sprite* sprite = spriteController_.getSpriteFromSpriteData(entry.second, folder);
        if (sprite == nullptr) {
            BookFiles::reportSkip(book_.getBookPath(), "image", entry.second.getImageId(),
                                  BookFiles::where(currentPage_, "sprite", entry.first));
            continue;
        }
        addChild(sprite, entry.second.getZOrder(), entry.second.getTag());
        // Besides naming the picture, an entry here marks the child as a page sprite:
        // touchCollision ignores children whose tag has none.
        imagePaths_[entry.second.getTag()] = folder + entry.second.getImageId();
    }
}

// The result may be null, and callers must test it before setting a tag or running it.
engine::Action* StandardLayer::memberAction(const AnimationGroupMemberData& member,
                                            const std::string& category) const {
    AnimationBuilder::Context context;
    context.bookPath = book_.getBookPath();
    context.page = currentPage_;
    context.resourcesScale = book_.getResourcesScale();
    return AnimationBuilder::memberAction(member, category, context);
}

void StandardLayer::autoAnimationRunAction(const std::vector<AnimationGroupMemberData>& members) {
    for (const AnimationGroupMemberData& member : members) {
        engine::Action* action = memberAction(member, "auto");
        // A sprite skipped by initSprite has no node, so its member is passed over here.
        engine::Node* node = getChildByTag(member.getSpriteTag());
        if (action == nullptr || node == nullptr)
            continue;
        // runTouchAction finds the automatic action by this tag when it has to stop it and start
        // it again later.
        action->setTag(kAutoActionTag);
        node->runAction(action);
    }
}

std::map<int, int> StandardLayer::touchCollision(const engine::Vec2& point) {
    // The sprites whose box holds the point, topmost first: the highest z-order, and of equal
    // ones the later child, as they are drawn.
    std::vector<engine::Sprite*> under;
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* sprite = dynamic_cast<engine::Sprite*>(*it);
        // Other children of the layer, and hidden sprites, neither take the touch nor block the
        // sprites below them.
        if (sprite == nullptr || !sprite->isVisible() || imagePaths_.count(sprite->getTag()) == 0)
            continue;
        if (sprite->getBoundingBox().containsPoint(point))
            under.push_back(sprite);
    }
    // The children were walked backwards, and the stable sort keeps that order among equals. With
    // A at z-order 2, B at 1 and C at 2, added in that order, the result is C, A, B.
    std::stable_sort(under.begin(), under.end(), [](engine::Sprite* a, engine::Sprite* b) {
        return a->getLocalZOrder() > b->getLocalZOrder();
    });
    // Each pixel test draws the sprite and reads a pixel back: the first hit ends the search, and
    // a stack of sprites transparent at the point costs no more than the bound.
    int pixelTests = 0;
    for (engine::Sprite* sprite : under) {
        const SpriteData data = standardController_.getSpriteDataFromSpriteTag(sprite->getTag());
        if (data.getIsAlpha() == "yes") {
            // Reaching this with 16 failed tests makes the touch a miss, even if a sprite further
            // down needs no pixel test. Sprites without alpha detection do not count towards the
            // bound.
            if (pixelTests == kMaxPixelTestsPerTouch) {
                engine::log(
                    "StandardLayer: page %d: %zu sprites under the touch; only the top %d "
                    "with transparent pixels are tested",
                    currentPage_, under.size(), kMaxPixelTestsPerTouch);
                break;
            }
            ++pixelTests;
            if (!PixelCollision::getInstance()->collidesWithPoint(sprite, point))
                continue;
        }
        // The z-order is the node's present one, so a sprite being dragged reports kDragZOrder and
        // not the value from its data.
        return {{sprite->getLocalZOrder(), sprite->getTag()}};
    }
    return {};
}

int StandardLayer::getTagFromZOrder(const std::map<int, int>& hits) {
    // The map is ordered by z-order, so its last entry is the topmost hit. -1 stands for no hit
    // throughout the layer.
    return hits.empty() ? -1 : hits.rbegin()->second;
}

void StandardLayer::playSpriteSoundWithTag(int tag) {
    SpriteData data = standardController_.getSpriteDataFromSpriteTag(tag);
    if (data.getSoundId().empty())
        return;
    std::string path = BookFiles::use(book_.getBookPath(), "sound", data.getSoundId(),
                                      BookFiles::where(currentPage_, "sprite", tag));
    if (path.empty())
        return;
    AudioPlayer::getInstance()->playEffect(path, standardController_.getPageData().getInterrupt());
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr)
        return;
    // Reached only when the sprite has a usable sound, so touching a silent sprite leaves the
    // subtitles alone.
    if (auto* overlay = dynamic_cast<PageLayer*>(scene->getChildByTag(PageLayer::kOverlayTag)))
        overlay->pauseSubtitles();
}

// Returns true when a new touch animation may start, and false while one is still running on the
// sprite or on a receiver of its group. If touching sprite 5 also moves sprite 7, another touch on
// 5 is refused until 7 has finished.
bool StandardLayer::isSpriteRunTouchAction(int tag) {
    engine::Node* node = getChildByTag(tag);
    if (node != nullptr && node->getActionByTag(kTouchActionTag) != nullptr)
        return false;
    std::vector<AnimationGroupPair> pairs = AnimationBuilder::pairsForTag(groups_, tag);
    if (!pairs.empty() && tag != -1) {
        // Only the first pair is checked because relateAnimationRunAction plays only that one; the
        // two must stay in step.
        for (const AnimationGroupMemberDataValue& receiver : pairs.front().second) {
            engine::Node* r = getChildByTag(receiver.member().getSpriteTag());
            if (r != nullptr && r->getActionByTag(kTouchActionTag) != nullptr)
                return false;
        }
    }
    return true;
}

void StandardLayer::runTouchAction(engine::Node* node, engine::Action* action,
                                   const std::string& category) {
    if (category == "auto") {
        action->setTag(kAutoActionTag);
        node->runAction(action);
        return;
    }
    engine::Action* running = node->getActionByTag(kAutoActionTag);
    // A sequence can hold only finite actions. One that is not finite skips this branch and runs
    // beside the automatic action.
    auto* finite = dynamic_cast<engine::FiniteTimeAction*>(action);
    if (running != nullptr && finite != nullptr) {
        // The copy is taken before the running action is stopped, since stopping may release it.
        // The callback holds a reference to the copy, which keeps it alive until the touch
        // animation ends.
        engine::RefPtr<engine::Action> restart(running->clone());
        node->stopAction(running);
        auto* sequence = engine::Sequence::create(
            finite, engine::CallFuncN::create([restart](engine::Node* target) {
                engine::Action* again = restart->clone();
                // The new action needs the tag again, or the next touch would not find it to stop
                // and restart.
                again->setTag(kAutoActionTag);
                target->runAction(again);
            }));
        // The tag goes on the whole sequence, so the sprite counts as busy until the restart
        // callback has run.
        sequence->setTag(kTouchActionTag);
        node->runAction(sequence);
        return;
    }
    action->setTag(kTouchActionTag);
    node->runAction(action);
}

// Plays the first group pair that the tag triggers: the touched sprite's own part, then each
// receiver's. Callers check isSpriteRunTouchAction beforehand where an animation must not be
// started twice; nothing here does.
void StandardLayer::relateAnimationRunAction(int tag, const std::string& category) {
    if (tag == -1)
        return;
    std::vector<AnimationGroupPair> pairs = AnimationBuilder::pairsForTag(groups_, tag);
    if (pairs.empty())
        return;
    const AnimationGroupPair& pair = pairs.front();
    auto* sprite = dynamic_cast<engine::Sprite*>(getChildByTag(tag));
    // A picture swap takes the place of the sprite's own action, while the receivers run in both
    // cases.
    bool replaced = sprite != nullptr &&
                    replaceImageWithTouch(sprite, pair.first.member().getAnimationData(), category);
    if (!replaced && sprite != nullptr) {
        if (engine::Action* action = memberAction(pair.first.member(), category))
            runTouchAction(sprite, action, category);
    }
    for (const AnimationGroupMemberDataValue& receiver : pair.second) {
        engine::Action* action = memberAction(receiver.member(), category);
        engine::Node* node = getChildByTag(receiver.member().getSpriteTag());
        if (action != nullptr && node != nullptr)
            runTouchAction(node, action, category);
    }
}

// Swaps the sprite to the next numbered picture and plays the sound with the same number. True
// means that a replacement step exists for the category, not that the picture was loaded, so a
// missing file does not make the caller run the sprite's action instead.
bool StandardLayer::replaceImageWithTouch(engine::Sprite* sprite,
                                          const std::vector<AnimationData>& animations,
                                          const std::string& category) {
    const AnimationData* replace = nullptr;
    for (const AnimationData& a : animations) {
        if (a.getStyleId() == "imagereplace" && a.getCategoryId() == category) {
            replace = &a;
            break;
        }
    }
    if (replace == nullptr || sprite == nullptr)
        return false;
    const int count = replace->getCount();
    const std::string image = replace->getImageId();
    const std::string sound = replace->getSoundId();
    // Pictures cycle first → _2 → … → _count → _1 → _2 …
    int& step = replaceStep_[sprite->getTag()];
    // With a count of 3 the steps run 2, 3, 1, 2, so "hero.png" is followed by "hero_2.png",
    // "hero_3.png", "hero_1.png" and "hero_2.png". The picture without a suffix does not return.
    int next = step == 0 ? 2 : (step < count ? step + 1 : 1);
    // Stored through the reference before the file is looked up, so a missing picture is passed
    // over at the next touch and does not hold up the cycle.
    step = next;
    const std::string suffix = "_" + std::to_string(next);
    std::string picture =
        BookFiles::join(book_.getBookPath(), "image", replaceFirst(image, ".png", suffix + ".png"));
    std::string newSound;
    if (!sound.empty())
        newSound = BookFiles::join(book_.getBookPath(), "sound",
                                   replaceFirst(sound, ".mp3", suffix + ".mp3"));
    // The path is recorded only after the texture was set, so getImagePath keeps naming the
    // picture actually shown.
    if (BookFiles::exists(picture) && sprite->setTexture(picture))
        imagePaths_[sprite->getTag()] = picture;
    else
        BookFiles::reportSkip(
            book_.getBookPath(), "image", replaceFirst(image, ".png", suffix + ".png"),
            BookFiles::where(currentPage_, "replaced picture of sprite", sprite->getTag()));
    if (BookFiles::exists(newSound))
        AudioPlayer::getInstance()->playEffect(newSound,
                                               standardController_.getPageData().getInterrupt());
    return true;
}

std::string StandardLayer::getImagePath(int tag) const {
    auto it = imagePaths_.find(tag);
    return it == imagePaths_.end() ? std::string() : it->second;
}

void StandardLayer::onEnter() {
    engine::Layer::onEnter();
    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // The handlers capture this, so the listener must not outlive the layer;
    // onExitTransitionDidStart removes it.
    listener_->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        return onTouchBegan(t, e);
    };
    listener_->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
        onTouchCancelled(t, e);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        listener_.get(), 1);
}

// Removing the listener as the transition starts keeps a page that is sliding away from reacting
// to touches. Clearing the pointer makes a repeated call skip the removal.
void StandardLayer::onExitTransitionDidStart() {
    engine::Layer::onExitTransitionDidStart();
    if (listener_) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
        listener_ = nullptr;
    }
}

bool StandardLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::Vec2 location = convertToNodeSpace(touch->getLocation());
    currentTag_ = getTagFromZOrder(touchCollision(location));
    engine::log("_iCurrentTag = %d", currentTag_);
    playSpriteSoundWithTag(currentTag_);
    currentSprite_ = currentTag_ == -1
                         ? SpriteData()
                         : standardController_.getSpriteDataFromSpriteTag(currentTag_);
    engine::log("ImageId = %s", currentSprite_.getImageId().c_str());
    // A sprite marked "no" animates at once. One marked "yes" is draggable and waits for endDrag
    // to play its animation on the target.
    if (currentSprite_.getTouchEnable() == "no" && currentTag_ != -1 &&
        isSpriteRunTouchAction(currentTag_))
        relateAnimationRunAction(currentTag_, "touch");
    // The touch is claimed even when it hits no sprite; returning false would give up its moves
    // and its end.
    return true;
}

void StandardLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    engine::Vec2 location = convertToNodeSpace(touch->getLocation());
    if (currentSprite_.getTouchEnable() == "yes") {
        if (engine::Node* node = getChildByTag(currentTag_)) {
            // Lifts the dragged sprite over its siblings; endDrag puts the z-order from the data
            // back.
            node->setLocalZOrder(kDragZOrder);
            node->setPosition(location);
        }
    } else if (currentSprite_.getTouchEnable() == "no") {
        // Each move looks at the sprite now under the finger, not the one first touched, so one
        // swipe can set off several sprites in turn. The busy check keeps the next move event from
        // restarting an action that still runs.
        int tag = getTagFromZOrder(touchCollision(location));
        if (tag != -1 && isSpriteRunTouchAction(tag))
            relateAnimationRunAction(tag, "swipe");
    }
}

// Finishes a drag by snapping the sprite to its end position or sending it home. A tap without any
// move on a draggable sprite ends here too.
void StandardLayer::endDrag(const engine::Vec2& location, bool cancelled) {
    if (currentSprite_.getTouchEnable() != "yes")
        return;
    engine::Node* node = getChildByTag(currentTag_);
    if (node == nullptr)
        return;
    node->setLocalZOrder(currentSprite_.getZOrder());
    // The end position is the corner from which the target extends, not its centre: with (100,
    // 300) it spans x from 100 to 300 and y from 300 to 500. The finger's location is tested, not
    // the sprite's box.
    engine::Rect target(currentSprite_.getEndPosition(),
                        engine::Size(kDropTargetSize, kDropTargetSize));
    if (!cancelled && target.containsPoint(location)) {
        node->setPosition(currentSprite_.getEndPosition());
        relateAnimationRunAction(currentTag_, "touch");
    } else {
        node->setPosition(currentSprite_.getPosition());
    }
}

void StandardLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    endDrag(convertToNodeSpace(touch->getLocation()), false);
}

void StandardLayer::onTouchCancelled(engine::Touch* touch, engine::Event*) {
    endDrag(convertToNodeSpace(touch->getLocation()), true);
}

}  // namespace PQ
