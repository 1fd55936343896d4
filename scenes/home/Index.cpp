// The home scene's frame. Sections, in order: frame helpers; the scene's making and its lifetime;
// where each carriage leads and the back key; leaving for another scene; the train and its
// arrival (the usual one and a first entry's), a carriage's tap and mask; the left group (music,
// door) and the right group (portrait, sign); the won red packets. The start-up checks, the
// parents' gate and the scenery are in the other Index*.cpp files.

#include "scenes/home/Index.h"

#include <new>

#include "app/App.h"
#include "app/ControlScene.h"
#include "app/CrossPlatform.h"
#include "app/FrameAnimation.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "app/MRWStruct.h"
#include "app/MySceneName.h"
#include "app/SceneInfo.h"
#include "app/Toast.h"
#include "data/MRWVisitor.h"
#include "engine/actions/Actions.h"
#include "engine/base/Data.h"
#include "engine/events/EventListener.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutTimeline.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "scenes/kit/ScreenPopups.h"
#include "scenes/purchase/RedPacketList.h"

namespace {

using engine::ui::TextureResType;

constexpr float kGroupScale = 0.6666667f;
constexpr const char* kIndexPlist = "IndexScene/csb/Index.plist";
constexpr const char* kDoorFrame = "IndexScene/res/door flicker_00000.png";
constexpr const char* kMaskFrame = "IndexScene/res/index_clipping_bigc_ipad.png";
constexpr float kMaskFrameScale = 2.0f;
constexpr const char* kMusicOn = "IndexScene/res/Music_ipad@2x.png";
constexpr const char* kMusicOff = "IndexScene/res/No_Music_ipad@2x.png";
constexpr int kRedPacketZOrder = 100;

// One entry of the train. The tag is what destinationOf turns into a scene, a null file means a
// spacer, and the width is the room the entry takes in the list whatever its layout measures.
struct Carriage {
    int tag;
    const char* file;
    float width;
};

// The train, left to right; a tag of -1 is an empty spacer.
const Carriage kTrain[Index::kTrainItemCount] = {
    {-1, nullptr, 200},
    {0, "IndexScene/csb/Locomotive.csb", 272},
    {1, "IndexScene/csb/bookcity.csb", 232},
    {8, "IndexScene/csb/vip.csb", 212},
    {2, "IndexScene/csb/huiben.csb", 212},
    {3, "IndexScene/csb/kwentuijian.csb", 212},
    {4, "IndexScene/csb/xianshimianfei.csb", 212},
    {5, "IndexScene/csb/wuxinghapping.csb", 212},
    {6, "IndexScene/csb/kwenxinshu.csb", 212},
    {7, "IndexScene/csb/vodivovushudian.csb", 212},
    {-1, nullptr, 800},
};
constexpr float kCarriageHeight = 400;

engine::ui::ImageView* frameImage(const std::string& frame) {
    return engine::ui::ImageView::create(frame, TextureResType::PLIST);
}

// An unknown frame gives an empty sprite, not null, so the builders can set scale and position
// without a test.
engine::Sprite* frameSprite(const std::string& frame) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    return sprite != nullptr ? sprite : engine::Sprite::create();
}

/// Under the night sky the trees and bushes take the moonlight's colour.
void moonlit(engine::Node* node, bool night) {
    if (night)
        node->setColor(engine::Color3B(150, 160, 210));
}

// The setting belongs to the texture, so it reaches the other frames on the same sheet too. A
// frame that is not in the cache is passed over.
void nearestSampling(const std::string& frame) {
    if (engine::SpriteFrame* f =
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) {
        if (f->getTexture() != nullptr)
            f->getTexture()->setAliasTexParameters();
    }
}

}  // namespace

engine::Scene* Index::createScene(SceneInfo* info) {
    App::log("Index::createScene()");
    engine::Scene* scene = engine::Scene::create();
    Index* layer = create(info);
    if (scene == nullptr || layer == nullptr)
        return nullptr;
    scene->addChild(layer);
    App::log("Index::createScene()---END");
    return scene;
}

Index* Index::create(SceneInfo* info) {
    App::log("Index::create()");
    Index* layer = new (std::nothrow) Index();
    if (layer == nullptr)
        return nullptr;
    // Only a layer that came up is given to the autorelease pool. One that failed is deleted at
    // once, and that runs the destructor with its ControlScene calls as well.
    if (layer->init(info)) {
        layer->autorelease();
        App::log("Index::create()---END");
        return layer;
    }
    delete layer;
    return nullptr;
}

bool Index::init(SceneInfo* info) {
    App::log("Index::init()");
    if (!engine::Layer::init())
        return false;
    info_ = info;
    CrossPlatform::getInstance()->deletequdao();
    listenBackKey();
    MRWSound::getInstance()->playBackGroundMusic();
    engine::Director* director = engine::Director::getInstance();
    // The size, the origin and the night flag are read before anything is built, because the
    // builders place and tint their nodes by them.
    visible_ = director->getVisibleSize();
    origin_ = director->getVisibleOrigin();
    night_ = App::isNight();
    buildBackdrop();
    buildTrain();
    addFlowers();
    buildLeftGroup();
    addEdge(false);
    buildRightGroup();
    addEdge(true);
    // The arrival comes after all the building: it leads to makeControlsLive, which uses the
    // train, sign, portrait and door without a null test.
    trainArrives();
    App::log("Index::init()---END");
    return true;
}

Index::~Index() {
    MRWLayer::logb("Index::~Index()");
    ControlScene::end();
    ControlScene::clear();
    MRWLayer::loge("Index::~Index()");
}

// Maps a carriage's tag to a scene number. The tags follow neither the train's order nor the scene
// numbers: the fourth entry has tag 8. The locomotive's 0 and a spacer's -1 fall to the default,
// and callers read a negative result as "leads nowhere".
int Index::destinationOf(int tag) {
    switch (tag) {
        case 1:
            return BookCity;
        case 2:
            return PictureBook;
        case 3:
            return Recommend;
        case 4:
            return Free;
        case 5:
            return GoodReputation;
        case 6:
            return NewBook;
        case 7:
            return VodiVovuStore;
        case 8:
            return VIPBOOK;
        default:
            return -1;
    }
}

// The back key ------------------------------------------------------------------------------------

void Index::listenBackKey() {
    engine::EventListenerKeyboard* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event*) {
        if (code == engine::EventKeyboard::KeyCode::BACK)
            onBackKey();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        keys, this);
}

// At most one exit box is open at a time. The flag goes up when the box is shown and comes down in
// the callback that the box is given last; the other callback ends the director.
void Index::onBackKey() {
    if (m_exitBoxShown)
        return;
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    MRWLayer* box = MRWLayer::MyMessageBox(
        App::getString("TUICHUKWENKANSHU"), "", [] { engine::Director::getInstance()->end(); }, "",
        [this] { m_exitBoxShown = false; });
    if (box == nullptr || running == nullptr)
        return;
    // The flag is raised only for a box that is really added. Raised earlier, a failed box would
    // leave the back key dead, since no callback would ever lower it.
    m_exitBoxShown = true;
    running->addChild(box);
}

// The tap blocker ---------------------------------------------------------------------------------

void Index::replace(std::function<void()> fn) {
    // The blocker is made on the first call and kept, so a later call only runs `fn`. With a null
    // `fn` the call just blocks taps: maskAnimation and onDoorTap do that, play their animation
    // and leave the scene themselves at its end.
    if (blocker_ == nullptr) {
        blocker_ = engine::Sprite::create();
        engine::Size window = engine::Director::getInstance()->getWinSize();
        blocker_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        blocker_->setPosition(engine::Vec2(window.width / 2, window.height / 2));
        engine::EventListenerTouchOneByOne* swallow = engine::EventListenerTouchOneByOne::create();
        swallow->setSwallowTouches(true);
        // Accepting each touch, with no look at its position, makes the empty sprite swallow taps
        // over the whole screen.
        swallow->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
        engine::Director::getInstance()
            ->getEventDispatcher()
            ->addEventListenerWithSceneGraphPriority(swallow, blocker_);
        addChild(blocker_);
    }
    if (fn)
        fn();
}

// `scene` is a scene number such as destinationOf returns. Callers block taps through replace
// first, so that a second tap cannot ask for another change.
void Index::leaveTo(int scene) {
    ControlScene* navigation = ControlScene::getInstance();
    navigation->replaceScene(navigation->getSceneInfo(IndexScene), navigation->getSceneInfo(scene),
                             true);
}

// The train ---------------------------------------------------------------------------------------

engine::ui::Layout* Index::createItem(int tag, const std::string& csbPath, int startFrame,
                                      int endFrame, bool loop, engine::Size size) {
    engine::ui::Layout* item = engine::ui::Layout::create();
    engine::Data bytes;
    engine::Node* node = nullptr;
    engine::LayoutTimeline* timeline = nullptr;
    // Node and timeline come from the same source: both from the cached bytes when App has them,
    // otherwise both from the path.
    if (App::getData(csbPath, bytes)) {
        App::log("find csb File cache!");
        node = engine::LayoutLoader::createNode(bytes, csbPath);
        timeline = engine::LayoutLoader::createTimeline(bytes, csbPath);
    } else {
        node = engine::LayoutLoader::createNode(csbPath);
        timeline = engine::LayoutLoader::createTimeline(csbPath);
    }
    if (node != nullptr) {
        if (timeline != nullptr) {
            // The timeline is attached to the node before it is told which frames to play.
            node->runAction(timeline);
            timeline->gotoFrameAndPlay(startFrame, endFrame, loop);
        }
        item->addChild(node);
        if (tag == 1)
            App::showRef(node, 0);
    }
    // The size comes from the caller and is set even when the layout did not load, so a failed
    // carriage keeps its gap and the later entries keep their index and place.
    item->setContentSize(size);
    item->setTag(tag);
    // The list reports a selection for touchable items; the spacers in buildTrain are made without
    // this and without a tag.
    item->setTouchEnabled(true);
    return item;
}

void Index::buildTrain() {
    train_ = engine::ui::ListView::create();
    train_->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    // The entries add up to 200 + 272 + 232 + 7 * 212 + 800 = 2988 points, twice this width, so
    // the train has room to scroll.
    train_->setContentSize(engine::Size(1494, 344));
    train_->setGravity(engine::ui::ListView::Gravity::BOTTOM);
    train_->setBounceEnabled(true);
    train_->setScrollBarEnabled(false);
    // Dragging stays off until makeControlsLive, so a finger cannot fight the arrival's own
    // scrolling.
    train_->setTouchEnabled(false);
    for (const Carriage& carriage : kTrain) {
        engine::Size size(carriage.width, kCarriageHeight);
        if (carriage.file == nullptr) {
            engine::ui::Layout* spacer = engine::ui::Layout::create();
            spacer->setContentSize(size);
            train_->pushBackCustomItem(spacer);
        } else {
            train_->pushBackCustomItem(createItem(carriage.tag, carriage.file, 0, 90, true, size));
        }
    }
    train_->addEventListener([this](engine::Ref* sender, engine::ui::ListView::EventType type) {
        selectedItemEvent(sender, type);
    });
    addChild(train_);
}

// Hands playAnimator two arrivals. The first is the long one of huocheAnimation, from the right
// with the train's sound. The second slides in from the left in 0.3 seconds, and the controls do
// not wait for it.
void Index::trainArrives() {
    playAnimator([this] { huocheAnimation(); },
                 [this] {
                     // Both arrivals park the train at this same point. From x - 320 to x + 40 the
                     // short one covers 360 points.
                     engine::Vec2 parked(origin_.x + 40, origin_.y + 94);
                     train_->setPosition(engine::Vec2(origin_.x - 320, origin_.y + 94));
                     engine::ui::ListView* train = train_;
                     train_->runAction(engine::Sequence::create(
                         engine::MoveTo::create(0.3f, parked), engine::CallFunc::create([train] {
                             // Entry 2 is the book city carriage, after the spacer (0) and the
                             // locomotive (1), so the scroll brings the first carriage that leads
                             // somewhere to the left side.
                             train->scrollToItem(2, engine::Vec2(0.05f, 0), engine::Vec2(0, 0),
                                                 1.5f);
                         })));
                     // The controls come alive with the move, not after it.
                     makeControlsLive();
                 });
}

void Index::huocheAnimation() {
    train_->setPosition(engine::Vec2(origin_.x + 1094, origin_.y + 100));
    engine::ui::ListView* train = train_;
    // Counted from the start: 1 second of waiting, the sound, the move from second 1 to 3, then
    // the scroll. The scroll call returns at once, so the 3-second delay after it covers its 3
    // seconds, and the controls come alive at second 6.
    train_->runAction(engine::Sequence::create(
        engine::DelayTime::create(1),
        engine::CallFunc::create([] { MRWSound::getInstance()->playIndex_TrainSound(); }),
        engine::MoveTo::create(2, engine::Vec2(origin_.x + 40, origin_.y + 94)),
        engine::CallFunc::create(
            [train] { train->scrollToItem(2, engine::Vec2(0.05f, 0), engine::Vec2(0, 0), 3); }),
        engine::DelayTime::create(3), engine::CallFunc::create([this] { makeControlsLive(); })));
}

// The end of either arrival. The sign got its listener in buildRightGroup and needs only its touch
// switched on; the portrait and the door get both here. The music button and the banner do not
// wait for this, as buildLeftGroup makes them touchable.
void Index::makeControlsLive() {
    train_->setTouchEnabled(true);
    sign_->setTouchEnabled(true);
    portrait_->setTouchEnabled(true);
    portrait_->addClickEventListener([this](engine::Ref*) { onPortraitTap(); });
    door_->setTouchEnabled(true);
    door_->addClickEventListener([this](engine::Ref*) { onDoorTap(); });
}

void Index::selectedItemEvent(engine::Ref* listView, engine::ui::ListView::EventType type) {
    // Only the end of a selection counts, so that pressing a carriage does not yet start the mask.
    if (type != engine::ui::ListView::EventType::ON_SELECTED_ITEM_END)
        return;
    auto* list = dynamic_cast<engine::ui::ListView*>(listView);
    if (list == nullptr)
        return;
    auto* item = dynamic_cast<engine::ui::Layout*>(list->getItem(list->getCurSelectedIndex()));
    // The locomotive and anything without a destination are dropped here, before the mask and the
    // blocker, so tapping them leaves the scene as it was.
    if (item == nullptr || item->getTag() == kLocomotiveTag || destinationOf(item->getTag()) < 0)
        return;
    // An item's position is relative to the scrolled container, so the container's own offset goes
    // along.
    maskAnimation(item, list->getInnerContainerPosition());
}

void Index::maskAnimation(engine::ui::Layout* item, engine::Vec2 innerPosition) {
    // Taps are blocked from the first moment, or a second carriage could start its own mask while
    // this one closes.
    replace(nullptr);
    engine::Sprite* disc = engine::Sprite::createWithSpriteFrameName(kMaskFrame);
    if (disc == nullptr) {
        App::log("Index::maskAnimation: no frame " + std::string(kMaskFrame));
        return;
    }
    nearestSampling(kMaskFrame);
    // The sheet holds the disc at half its size; the stencil needs no more detail than that.
    disc->setScale(kMaskFrameScale);
    engine::Node* mask = engine::Node::create();
    mask->addChild(disc);
    // Adding the container's offset turns the item's place in the train into its place in the
    // list's view. An item at x 472 in a container scrolled to -400 gives 72, and the mask's
    // centre is then at x 220.
    engine::Vec2 at = item->getPosition() + innerPosition;
    mask->setPosition(engine::Vec2(at.x + 148, at.y + 212));
    engine::ClippingNode* clip = engine::ClippingNode::create(mask);
    // Inverted, the black layer is drawn everywhere except inside the disc. The disc is the hole
    // one still sees through, and when it shrinks to nothing the screen is black.
    clip->setInverted(true);
    clip->setAlphaThreshold(0);
    clip->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 255)));
    addChild(clip);
    // The tag is copied now because the last step runs 1.2 seconds later; that step then needs
    // nothing of the item.
    const int tag = item->getTag();
    // The hole shrinks to 0.7 in 0.5 seconds, rests 0.2, closes in 0.4 and stays black for 0.1
    // before the scene changes. The scale is the mask node's and multiplies the disc's own 2, so
    // 0.7 shows the frame at 1.4 times its size.
    mask->runAction(engine::Sequence::create(
        engine::EaseSineIn::create(engine::ScaleTo::create(0.5f, 0.7f)),
        engine::DelayTime::create(0.2f),
        engine::EaseSineOut::create(engine::ScaleTo::create(0.4f, 0.0f)),
        engine::DelayTime::create(0.1f), engine::CallFunc::create([this, tag] {
            const int destination = destinationOf(tag);
            if (destination >= 0) {
                ControlScene* navigation = ControlScene::getInstance();
                // The value is stored before leaveTo, so it is already in the target's SceneInfo
                // when the change is asked for.
                navigation->getSceneInfo(destination)->setData("index", engine::Value(0));
                leaveTo(destination);
            }
            MRWStruct::initMapMRWStruct(&App::GetInstance()->myData, "showYouAreVip", 1, "",
                                        nullptr);
        })));
}

// The left group ----------------------------------------------------------------------------------

void Index::buildLeftGroup() {
    // The group stands at the visible area's left edge, so the x values below count from that edge
    // on a screen of any width.
    leftGroup_ = engine::Node::create();
    leftGroup_->setPosition(engine::Vec2(origin_.x, origin_.y + 8));
    addChild(leftGroup_);

    engine::Sprite* tree = frameSprite("IndexScene/res/index_tree_l_143_ipad@2x.png");
    // The anchor lies on the screen edge, so about 28 percent of the tree's width is outside on
    // the left.
    tree->setAnchorPoint(engine::Vec2(0.28316328f, 0));
    tree->setScale(kGroupScale);
    moonlit(tree, night_);
    leftGroup_->addChild(tree);

    banner_ = engine::ui::ImageView::create("other/banner.png");
    banner_->setScale(0.5f);
    banner_->setPosition(engine::Vec2(165, 400));
    banner_->setTouchEnabled(true);
    banner_->addClickEventListener(
        [](engine::Ref*) { CrossPlatform::getInstance()->showBanner(""); });
    leftGroup_->addChild(banner_);

    // Three nodes share this place: the empty sprite that will play the opening, the door image
    // that takes the tap, and the flicker sprite. They must keep the same position and scale, or
    // the door would jump when onDoorTap swaps them.
    const engine::Vec2 doorAt(60.4f, 124);
    doorOpening_ = engine::Sprite::create();
    doorOpening_->setScale(kGroupScale);
    doorOpening_->setPosition(doorAt);
    leftGroup_->addChild(doorOpening_);

    door_ = frameImage(kDoorFrame);
    door_->setScale9Enabled(true);
    door_->setScale(kGroupScale);
    door_->setPosition(doorAt);
    leftGroup_->addChild(door_);

    doorFlicker_ = frameSprite(kDoorFrame);
    doorFlicker_->setScale(kGroupScale);
    doorFlicker_->setPosition(doorAt);
    leftGroup_->addChild(doorFlicker_);

    lamp_ = frameSprite("IndexScene/res/index_light_ipad@2x.png");
    // Anchored at the middle of its top edge, the lamp turns about the point it hangs from.
    lamp_->setAnchorPoint(engine::Vec2(0.5f, 1));
    lamp_->setScale(kGroupScale);
    lamp_->setPosition(engine::Vec2(72.8f, 188.4f));
    lamp_->setRotation(-15);
    leftGroup_->addChild(lamp_);

    const bool soundOn = MRWSound::getInstance()->getSound();
    music_ = frameImage(soundOn ? kMusicOn : kMusicOff);
    // The tag carries the button's state, 1 for on and 0 for off, and onMusicTap reads it from
    // here.
    music_->setTag(soundOn ? 1 : 0);
    music_->setScale(kGroupScale);
    music_->setPosition(engine::Vec2(36.4f, 300));
    music_->setTouchEnabled(true);
    music_->addClickEventListener([this](engine::Ref*) { onMusicTap(); });
    leftGroup_->addChild(music_);

    girl_ = frameSprite("IndexScene/res/BookHome_girl_0000.png");
    girl_->setScale(kGroupScale);
    girl_->setPosition(engine::Vec2(140.4f, 640));
    girl_->setRotation(90);
    leftGroup_->addChild(girl_);

    nearestSampling(kDoorFrame);
    startLeftGroup();
}

void Index::onMusicTap() {
    MRWLayer::controlTouchTime(
        1, kMusicGuardKey,
        [this] {
            MRWSound* sound = MRWSound::getInstance();
            sound->playButtonSound();
            // The tag decides, not the sound settings. Picture, tag, both settings and the
            // playback change together in each branch, and a change to one branch has to keep them
            // in step.
            if (music_->getTag() == 1) {
                music_->loadTexture(kMusicOff, TextureResType::PLIST);
                music_->setTag(0);
                sound->setMusic(false);
                sound->setSound(false);
                // The settings alone do not end what is already playing, so the music is paused
                // and the running sounds are stopped as well.
                sound->pauseBackGroundMusic();
                sound->stopAll();
            } else {
                music_->loadTexture(kMusicOn, TextureResType::PLIST);
                music_->setTag(1);
                sound->setMusic(true);
                sound->setSound(true);
                sound->playBackGroundMusic();
            }
        },
        [] { Toast::create(App::getString("CAOZUOGUOYUPINGFAN"), false, 3); });
}

void Index::onDoorTap() {
    replace(nullptr);
    // The still door and its flicker are hidden so that the opening, played by the sprite in the
    // same place, is not covered by them.
    door_->setVisible(false);
    doorFlicker_->setVisible(false);
    // The result is cast because the sequence takes actions of finite length.
    auto* opening = dynamic_cast<engine::FiniteTimeAction*>(
        FrameAnimation::createAnimate(7, kIndexPlist, "IndexScene/res/door_%05d.png", 0.2f));
    // Sound, opening and scene change run one after the other, so the book room comes only after
    // the door has opened.
    doorOpening_->runAction(engine::Sequence::create(
        engine::CallFunc::create([] { MRWSound::getInstance()->playIndex_DoorSound(); }), opening,
        engine::CallFunc::create([this] { leaveTo(BookRoomScene); })));
}

// The right group ---------------------------------------------------------------------------------

void Index::buildRightGroup() {
    rightGroup_ = engine::Node::create();
    // This group stands at the right edge, so its x values are negative: -81.2 is 81.2 points
    // inside the screen.
    rightGroup_->setPosition(engine::Vec2(origin_.x + visible_.width, origin_.y - 40));
    addChild(rightGroup_);

    engine::Sprite* tree = frameSprite("IndexScene/res/index_tree_r_185_ipad@2x.png");
    // Here the anchor on the screen edge leaves about 44 percent of the tree's width outside on
    // the right.
    tree->setAnchorPoint(engine::Vec2(0.5570825f, 0));
    tree->setScale(kGroupScale);
    moonlit(tree, night_);
    rightGroup_->addChild(tree);

    const engine::Vec2 portraitAt(-81.2f, 588.4f);
    engine::Sprite* mask = frameSprite("IndexScene/res/User_m_ipad@2x.png");
    mask->setScale(kGroupScale);
    mask->setPosition(portraitAt);
    // Z order 1 keeps this sprite, like `top` further down, above the portrait, which is added
    // later with the default order.
    rightGroup_->addChild(mask, 1);

    portrait_ = frameImage("IndexScene/res/User_bg_ipad@2x.png");
    // The frame's size stays whatever picture is loaded later: a child's picture fills it.
    portrait_->ignoreContentAdaptWithSize(false);
    // The size is read while the frame's own picture is still loaded; after setUpPortrait it could
    // be that of another picture.
    portrait_->setContentSize(portrait_->getVirtualRendererSize());
    portrait_->setScale(kGroupScale);
    portrait_->setPosition(portraitAt);
    rightGroup_->addChild(portrait_);
    setUpPortrait();
    MRWVisitor::getInstance()->indexSceneInit(portrait_);

    engine::Sprite* top = frameSprite("IndexScene/res/User_up_ipad@2x.png");
    top->setScale(kGroupScale);
    top->setPosition(engine::Vec2(-81.2f, 597.6f));
    rightGroup_->addChild(top, 1);

    sign_ = frameImage("IndexScene/res/Parents_ipad@2x.png");
    sign_->setScale9Enabled(true);
    // The sign hangs from the middle of its top edge, so its tilt of 15 degrees and its swing turn
    // about that point.
    sign_->setAnchorPoint(engine::Vec2(0.5f, 1));
    sign_->setRotation(15);
    sign_->setScale(kGroupScale);
    sign_->setPosition(engine::Vec2(-70.4f, 488.4f));
    // The listener is set now, but taps count only after makeControlsLive.
    sign_->setTouchEnabled(false);
    sign_->addClickEventListener([this](engine::Ref*) { onSignTap(); });
    rightGroup_->addChild(sign_);
    startSignSwing();
}

// The won red packets ----------------------------------------------------------------------------

void Index::showRedPacket() {
    // With nothing won there is no box at all, so a caller need not ask first.
    if (App::getRedPackets().empty())
        return;
    MRWLayer* box = ScreenKit::popup("gongxihuodehongbao", "Pay/csb/gongxihuodehongbao.csb");
    if (box == nullptr)
        return;
    auto* list = dynamic_cast<engine::ui::ListView*>(box->findControl("ListView_1"));
    if (list != nullptr) {
        list->setScrollBarEnabled(true);
        // The bar stays in sight, which shows that a long list can be scrolled.
        list->setScrollBarAutoHideEnabled(false);
    }
    RedPacketList::fill(list, false);
    ScreenKit::onTap(box->findControl("Button_1"), [box] { ScreenKit::removeNode(box); });
    ScreenKit::centre(box, box->getParentNode());
    // The high z order puts the box over the train and both groups, which are added with the
    // default order.
    addChild(box, kRedPacketZOrder);
}

void Index::onPortraitTap() {
    // The blocker goes in before the change is asked for, so a quick second tap cannot ask twice.
    replace([this] { leaveTo(BabyCenterScene); });
}

void Index::onSignTap() {
    // A visitor in mode 1 goes straight to the parents' scene; in another mode the gate comes
    // first.
    if (MRWVisitor::getInstance()->getVisitorMode() == 1) {
        replace([this] { leaveTo(ParentScene); });
        return;
    }
    // The blocker goes in only when the gate calls back, so the home scene is not blocked while
    // the gate is still open. A null gate adds nothing.
    if (engine::Node* gate = SelectLayer([this] { replace([this] { leaveTo(ParentScene); }); }))
        addChild(gate);
}
