/*
 * Builds the castle room, reacts to the choice of a castle and leads on to its store. Building
 * comes first: overlay, layout, buttons, castle table, then the listeners, which need the table to
 * exist. A castle's tap arrives as an event carrying the store id; the scene answers with an event
 * that makes the castle wobble, and starts the opening moves, the last step of which changes the
 * scene. A static drag flag, written by the touch listener and read when a castle is chosen, keeps
 * a scroll of the row from counting as a choice.
 */
#include "scenes/city/BookCityScene.h"

#include <cstdint>

#include "app/App.h"
#include "app/ControlScene.h"
#include "app/HttpWaiting.h"
#include "app/MRWLayer.h"
#include "app/SceneInfo.h"
#include "app/Toast.h"
#include "data/BookCityCache.h"
#include "data/MRWVisitor.h"
#include "engine/actions/Actions.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/Widget.h"
#include "net/AppHttp.h"
#include "scenes/city/CityButton.h"
#include "scenes/city/CityTableView.h"
#include "scenes/kit/SceneFactory.h"
#include "scenes/kit/ScreenKit.h"

namespace {

// The layout width from which the column positions are worked out.
const float kDesignWidth = 1094;
const float kDelaySeconds = 0.6f;
const float kMoveSeconds = 0.5f;

/// A delay of 0.6 s, then a 0.5 s move by `by`, then `then` when given.
engine::Action* openingMove(const engine::Vec2& by, std::function<void()> then = nullptr) {
    // An empty function gets no CallFunc step, so nothing empty is called at the end. Both forms
    // last 0.6 + 0.5 = 1.1 s, the value of kOpeningSeconds.
    if (then) {
        return engine::Sequence::create(engine::DelayTime::create(kDelaySeconds),
                                        engine::MoveBy::create(kMoveSeconds, by),
                                        engine::CallFunc::create(std::move(then)));
    }
    return engine::Sequence::create(engine::DelayTime::create(kDelaySeconds),
                                    engine::MoveBy::create(kMoveSeconds, by));
}

}  // namespace

// Shared by all instances of the scene; the next touch that begins resets it.
bool BookCityScene::m_isMoved = false;
const char* const BookCityScene::kLayout = "BookCity/csb/bookCityScene.csb";

engine::Scene* BookCityScene::createScene(SceneInfo* info) {
    return ScreenKit::makeLayerScene<BookCityScene>(info, -1);
}

BookCityScene* BookCityScene::create(SceneInfo* info) {
    return ScreenKit::createSceneLayer<BookCityScene>(info);
}

// The order matters: the overlay goes up before the layout is loaded, and placeButtons needs
// m_root. A false return means the scene could not be built.
bool BookCityScene::init(SceneInfo* info) {
    if (!engine::Layer::init())
        return false;
    info_ = info;
    MRWVisitor* visitor = MRWVisitor::getInstance();
    visitor->bookCitySceneInit();
    App::log("setVisitorMode = ", visitor->getVisitorMode());
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();

    // Added first, so the white ground lies behind the room.
    addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255)));
    // The castle list's answer closes it ("removeHttpWaitingLayer").
    if (engine::Node* overlay = HttpWaiting::getInstance()->newWaitingLayer(-999, nullptr))
        addChild(overlay);

    engine::Data bytes;
    // Bytes supplied by App::getData are preferred; without them the loader is given the path
    // instead.
    engine::Node* root = App::getData(kLayout, bytes)
                             ? engine::LayoutLoader::createNode(bytes, kLayout)
                             : engine::LayoutLoader::createNode(kLayout);
    if (root == nullptr) {
        App::log(std::string("BookCityScene: no layout ") + kLayout);
        // The overlay is already up, and a scene that failed here does not go on to ask for the
        // list that would close it.
        HttpWaiting::getInstance()->remove();
        return false;
    }
    m_root = root;
    root->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    root->setPosition(engine::Vec2(visible.width * 0.5f, visible.height * 0.5f));
    // The columns stand on the visible edges, whatever the screen's width.
    if (engine::Node* left = root->getChildByName("leftColumn")) {
        // Positions are in the root's own space. With a visible width of 1400 the centred
        // 1094-wide root starts at x = 153, so the left column gets (1094 - 1400) / 2 = -153,
        // which is screen x 0. The right column gets (1400 + 1094) / 2 = 1247, which is screen x
        // 1400.
        left->setPositionX((kDesignWidth - visible.width) * 0.5f);
        left->setTag(100);
    }
    if (engine::Node* right = root->getChildByName("rightColumn")) {
        // The cast gives null for a node that is not a sprite, which then keeps its texture
        // settings but is still placed.
        if (auto* sprite = dynamic_cast<engine::Sprite*>(right)) {
            if (sprite->getTexture() != nullptr)
                sprite->getTexture()->setAliasTexParameters();
        }
        right->setPositionX((visible.width + kDesignWidth) * 0.5f);
        right->setTag(101);
    }
    if (engine::Node* floor = root->getChildByName("floor"))
        floor->setTag(103);
    addChild(root);
    placeButtons();

    table_ = CityTableView::create();
    if (table_ == nullptr)
        return false;
    table_->setPosition(engine::Vec2(20, 0));
    // Fills the row at once, before the server has been asked; the listener below loads it again
    // when the list is refreshed.
    table_->loadData();
    addChild(table_);
    CityTableView* table = table_;
    ScreenKit::dispatcher()->addEventListenerWithSceneGraphPriority(
        engine::EventListenerCustom::create("CitySceneReferView",
                                            [table](engine::EventCustom*) { table->loadData(); }),
        table_);
    listenForTouches();
    ScreenKit::dispatcher()->addEventListenerWithSceneGraphPriority(
        engine::EventListenerCustom::create(
            "Listen_Turn_Action",
            [this](engine::EventCustom* event) {
                // The user data is not an address to follow: the pointer's own value is the store
                // id, so 7 arrives as the pointer value 7.
                chooseCastle(static_cast<int>(reinterpret_cast<intptr_t>(event->getUserData())));
            }),
        table_);
    return true;
}

// Moves both buttons from the layout onto this layer and pins them 14 points inside the top
// corners of the visible area. The origin is added because that area need not start at zero. A
// button the layout lacks is skipped.
void BookCityScene::placeButtons() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    if (engine::ui::Widget* back = ScreenKit::takeOutOfLayout(m_root.get(), this, "back")) {
        back->setAnchorPoint(engine::Vec2(0, 1));
        back->setPosition(engine::Vec2(origin.x + 14, origin.y + visible.height - 14));
        back->setTouchEnabled(true);
        // The click handlers capture nothing and reach navigation through ControlScene, so they
        // hold no pointer to this scene.
        back->addClickEventListener([](engine::Ref*) {
            MRWLayer::controlTouchTime(
                1.0f, "bookCityClickBookStoreTime",
                [] { ControlScene::getInstance()->backFromScene(); }, nullptr);
        });
    }
    if (engine::ui::Widget* shelf = ScreenKit::takeOutOfLayout(m_root.get(), this, "Button_1")) {
        shelf->setAnchorPoint(engine::Vec2(1, 1));
        shelf->setPosition(
            engine::Vec2(origin.x + visible.width - 14, origin.y + visible.height - 14));
        shelf->setScale(0.4f);
        shelf->addClickEventListener([](engine::Ref*) {
            MRWLayer::controlTouchTime(
                1.0f, "bookstoreSceneBookRoomButtonTime",
                [] {
                    ControlScene* control = ControlScene::getInstance();
                    control->replaceScene(control->getSceneInfo(BookCity),
                                          control->getSceneInfo(BookRoomScene), true);
                },
                nullptr);
        });
    }
}

// Watches touches only to tell a tap from a drag. The empty sprite just gives the listener a place
// in the scene graph.
void BookCityScene::listenForTouches() {
    engine::Sprite* touchNode = engine::Sprite::create();
    addChild(touchNode);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Without this the touch would end here and reach neither the castles nor the table.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        // Cleared at the start of a touch and not at its end, so the result is still there when
        // the castle's click comes after the release.
        m_isMoved = false;
        m_touchStart = touch->getLocation();
        return true;
    };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
        const engine::Vec2 moved = touch->getLocation() - m_touchStart;
        // Each axis is tested alone: a move of (25, 25) is still a tap although it is about 35
        // points long, exactly 30 is too, and 31 on one axis is a drag. Once set, moving back does
        // not clear it.
        if (moved.x < -kTapSlop || moved.x > kTapSlop || moved.y < -kTapSlop || moved.y > kTapSlop)
            m_isMoved = true;
    };
    ScreenKit::dispatcher()->addEventListenerWithSceneGraphPriority(listener, touchNode);
}

void BookCityScene::chooseCastle(int storeId) {
    if (m_isMoved)
        return;
    MRWLayer::sendNotify(CityButton::actionEventName(storeId), "", -999);
    // Only the table's move carries the callback, so the store opens once. The other parts run
    // beside it with the same timing.
    table_->runAction(openingMove(engine::Vec2(0, 572), [this, storeId] { openStore(storeId); }));
    engine::Node* root = m_root.get();
    const struct {
        const char* name;
        engine::Vec2 by;
    } moves[] = {{"backWall", {0, 572}},
                 {"floor", {0, -128}},
                 {"leftColumn", {-80, 0}},
                 {"rightColumn", {80, 0}}};
    for (const auto& move : moves) {
        if (engine::Node* node = root->getChildByName(move.name))
            node->runAction(openingMove(move.by));
    }
}

// The store's data must be set before the scene change, so that it is in place when the store
// scene is built from this SceneInfo.
void BookCityScene::openStore(int storeId) {
    ControlScene* control = ControlScene::getInstance();
    SceneInfo* store = control->getSceneInfo(BookCityCHILD);
    store->setData("bookStoreId", engine::Value(storeId));
    store->setData("index", engine::Value(0));
    control->replaceScene(control->getSceneInfo(BookCity), store, true);
}

void BookCityScene::onEnterTransitionDidFinish() {
    App::log("BookCityScene::onEnterTransitionDidFinish");
    engine::Layer::onEnterTransitionDidFinish();
    Toast::SceneInitToast();
    AppHttp::getInstance()->httpBookCityInfo(
        [] { MRWLayer::sendNotify("removeHttpWaitingLayer", "", -999); });
    App::log("BookCityScene::onEnterTransitionDidFinish----END");
}

// Resetting m_root gives up this scene's own reference, which would otherwise keep the layout
// alive after its removal. The test makes a repeated call harmless, and getRoot returns null from
// here on.
void BookCityScene::cleanup() {
    if (m_root) {
        m_root->removeAllChildrenWithCleanup(true);
        m_root->removeFromParentAndCleanup(true);
        m_root.reset();
    }
    engine::Layer::cleanup();
}

// Runs for a scene whose init failed as well, so navigation and the cache are told in that case
// too.
BookCityScene::~BookCityScene() {
    ControlScene::end();
    BookCityCache::getInstance()->allClear();
}
