/*
 * Runs a store's book pages as a loop between the data caches, the carousel and a shared refresh
 * counter. init points the cache at the store, loads the layout, fills the carousel from what is
 * cached, requests the current page and starts the one-second referUI timer, which refills the
 * pages once the counter has risen. Taps, store events and failed pages come in through the
 * listeners that initEvent hangs on child nodes. The ways out to a book, the bookshelf or the
 * log-in keep the place on the scene record first, and cleanup stops the timer before it takes the
 * layout down.
 */
#include "scenes/store/BookStore.h"

#include <thread>

#include "app/App.h"
#include "app/AppClock.h"
#include "app/ControlScene.h"
#include "app/HttpWaiting.h"
#include "app/MRWLayer.h"
#include "app/MRWStruct.h"
#include "app/SceneInfo.h"
#include "app/Toast.h"
#include "data/Book.h"
#include "data/BookCache.h"
#include "data/BookCityCache.h"
#include "data/BookStoreCache.h"
#include "data/BuyVip.h"
#include "data/CityButtonInfo.h"
#include "data/LoginControl.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "net/AppHttp.h"
#include "scenes/kit/SceneFactory.h"
#include "scenes/kit/ScreenKit.h"
#include "scenes/store/BookStoreCarousel.h"

namespace {

// Applied to each axis on its own, measured from where the touch began and not from the last move.
const float kTapSlop = 30.0f;

/// Writes the entry and exit lines every store operation logs.
class OperationLog {
public:
    explicit OperationLog(const char* name) : name_(std::string("BookStore::") + name) {
        App::log(name_);
    }
    // Written by the destructor so that early returns, such as a failed layout load in init, still
    // log their end line.
    ~OperationLog() { App::log(name_ + "----END"); }

private:
    std::string name_;
};

// The lock covers this one read only; the value may have changed by the time the caller uses it.
long long cacheNumber(const char* key) {
    std::lock_guard<std::mutex> lock(App::getDataMutex());
    return MRWStruct::getMapInt64(App::GetInstance()->myData, key, 0);
}

void setCacheNumber(const char* key, long long value) {
    std::lock_guard<std::mutex> lock(App::getDataMutex());
    MRWStruct::initMapMRWStruct(&App::GetInstance()->myData, key, value, "", nullptr);
}

/// The VIP refresh after a card was bought: the member's VIP state again.
void refreshVip(std::string) {
    AppHttp::getInstance()->httpCheckVIP([] { MRWLayer::sendNotify("TAG_REFERSH_VIP", "", -999); });
}

}  // namespace

const char* const BookStore::kLayout = "BookStoreScene/csb/background.csb";
const char* const BookStore::kRefreshKey = "BookStoreNeedRefresh";
const char* const BookStore::kScheduleKey = "bookStoreSceneReferUISchedule";

engine::Scene* BookStore::createScene(SceneInfo* info) {
    App::log("BookStore::createScene");
    engine::Scene* scene = ScreenKit::makeLayerScene<BookStore>(info, -1);
    App::log("BookStore::createScene--END");
    return scene;
}

BookStore* BookStore::create(SceneInfo* info) {
    BookStore* store = ScreenKit::createSceneLayer<BookStore>(info);
    if (store == nullptr)
        App::log("BookStore::create == nullptr");
    return store;
}

// Null is a signal as well as a missing title: init then takes the name from the city record and
// sets the visit origin to "1". Store 21 gives "STR_RECOMMEND" with origin "0"; store 7 gives null
// and so origin "1".
const char* BookStore::titleKey(int storeId) {
    switch (storeId) {
        case 20:
            return "STR_NEWBOOK";
        case 21:
            return "STR_RECOMMEND";
        case 22:
            return "STR_PICTUREBOOK";
        case 23:
            return "STR_VODIVOVUBOOKSTORE";
        case 50:
            return "STR_LIMITFREE";
        case 51:
            return "STR_EXCELLENT_FIVE_STAR";
        case kVipStoreId:
            return "VIPZHUANSHUSHUDIAN";
        default:
            return nullptr;
    }
}

bool BookStore::init(SceneInfo* info) {
    OperationLog log("init");
    if (!engine::Layer::init()) {
        App::log("BookStore::init = false");
        return false;
    }
    info_ = info;
    ControlScene::getInstance()->showMemory();
    // A sprite without a picture, used as the anchor on which initEvent hangs the swipe, store
    // event and page failure listeners.
    m_touchNode = engine::Sprite::create();
    addChild(m_touchNode);
    MRWVisitor::getInstance()->bookStoreSceneInit();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    m_canClick = true;

    m_storeId = getBookStoreId();
    // haveData and pageAnswered ask this cache by page number alone, so it must know the store
    // before either of them runs.
    BookStoreCache::getInstance()->setStoreId(m_storeId);
    int index = getIndex();
    // An index out of range opens the first page: -1 and 1001 both become 0, while 1000 is kept.
    if (index < 0 || index > 1000)
        index = 0;

    engine::Data bytes;
    // The bytes App can supply come first; otherwise the loader is given the path and finds the
    // file itself.
    engine::Node* root = App::getData(kLayout, bytes)
                             ? engine::LayoutLoader::createNode(bytes, kLayout)
                             : engine::LayoutLoader::createNode(kLayout);
    if (root == nullptr) {
        App::log(std::string("BookStore::init no layout ") + kLayout);
        return false;
    }
    // The counted reference keeps the layout alive until cleanup resets it, apart from its place
    // in the node tree.
    m_root = root;
    root->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    root->setPosition(engine::Vec2(visible.width * 0.5f, visible.height * 0.5f));
    m_title = dynamic_cast<engine::ui::Text*>(root->getChildByName("name"));
    if (engine::Node* night = root->getChildByName("night"))
        night->setVisible(App::isNight());
    addChild(root);

    // Title and visit origin: the seven fixed stores have their own titles; any other store is a
    // castle, named by its record.
    m_visitFrom = "0";
    std::string title;
    if (const char* key = titleKey(m_storeId)) {
        title = App::getString(key);
    } else {
        m_visitFrom = "1";
        title = BookCityCache::getInstance()->getCityButtonInfo(m_storeId)->storeName;
    }
    if (m_title != nullptr)
        m_title->setString(title);

    // The carousel holds the page dots and the current page's mark over the layout.
    if (engine::Node* pages = root->getChildByName("Node_1")) {
        carousel_ = BookStoreCarousel::create(pages, m_storeId, m_visitFrom, index);
        if (carousel_ != nullptr) {
            // Either answer is enough: a page the server has answered counts even when its first
            // book is missing or has no usable price.
            carousel_->setHaveData([this] { return haveData() || pageAnswered(); });
            carousel_->setOnBookClick([this](int bookId) {
                // Drops empty slots, whose id is below 1, and touches that initEvent has marked as
                // drags.
                if (bookId >= 1 && m_canClick)
                    gotoBookInfo(bookId);
            });
            addChild(carousel_, 1);
        }
    }
    placeButtons();

    if (carousel_ != nullptr)
        carousel_->refershThreePages(carousel_->getCarousel());
    // Asked for after the carousel exists, because getCurrentPage gives 0 without one and the
    // request would then name the wrong page.
    AppHttp::getInstance()->httpBookStoreSceneCurrentlyPageBookListInfo(m_storeId, getCurrentPage(),
                                                                        m_visitFrom);
    // The counter lives in the application's cache, not in this layer, so a value left from before
    // would cause a needless refill of pages that have just been filled.
    setCacheNumber(kRefreshKey, 0);
    schedule([this](float) { referUI(); }, 1.0f, kScheduleKey);
    initEvent();
    if (carousel_ != nullptr)
        carousel_->showBookPageNumber();
    return true;
}

void BookStore::placeButtons() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    if (engine::ui::Widget* backButton = ScreenKit::takeOutOfLayout(m_root.get(), this, "back")) {
        backButton->setAnchorPoint(engine::Vec2(0, 1));
        // The anchor is the top left corner, so the margin is 14 on both sides: with the origin at
        // 0, 0 and a visible height of 640 the button sits at 14, 626.
        backButton->setPosition(engine::Vec2(origin.x + 14, origin.y + visible.height - 14));
        backButton->setTouchEnabled(true);
        backButton->addClickEventListener([this](engine::Ref*) {
            MRWLayer::controlTouchTime(
                1.0f, "bookstoreSceneBackButtonTime",
                [this] {
                    // The caches are emptied only on this way out; the bookshelf and the detail
                    // scene leave them filled for the return. Both are singletons, so clearing
                    // them after back() does not touch the layer.
                    back();
                    BookStoreCache::getInstance()->clear();
                    BookCache::getInstance()->clear();
                },
                nullptr);
        });
    }
    if (engine::ui::Widget* shelf = ScreenKit::takeOutOfLayout(m_root.get(), this, "Button_1")) {
        shelf->setAnchorPoint(engine::Vec2(1, 1));
        shelf->setPosition(
            engine::Vec2(origin.x + visible.width - 14, origin.y + visible.height - 14));
        // Scaling works around the anchor, here the top right corner, so the smaller button keeps
        // its margin of 14.
        shelf->setScale(0.4f);
        shelf->addClickEventListener([this](engine::Ref*) {
            MRWLayer::controlTouchTime(
                1.0f, "bookstoreSceneBookRoomButtonTime",
                [this] {
                    // Has to come before replaceScene, since it writes to the record of whichever
                    // scene is current.
                    keepPlace();
                    ControlScene* control = ControlScene::getInstance();
                    control->replaceScene(control->getCurrentScene(),
                                          control->getSceneInfo(BookRoomScene), true);
                },
                nullptr);
        });
    }
}

void BookStore::initEvent() {
    OperationLog log("initEvent");
    const int storeId = m_storeId;
    auto* tap = engine::EventListenerTouchOneByOne::create();
    // This listener only watches: the same touch must still reach the carousel's swipes and the
    // buttons.
    tap->setSwallowTouches(false);
    tap->onTouchBegan = [this, storeId](engine::Touch*, engine::Event*) {
        App::log("BookStore tap began, store", storeId);
        // Each touch starts out as a tap. Once a move clears the flag it stays cleared until the
        // next touch, even if the finger returns to its start.
        m_canClick = true;
        return true;
    };
    tap->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
        const engine::Vec2 moved = touch->getLocation() - touch->getStartLocation();
        // A move of 30 right and 30 up still counts as a tap, while 20 right and 31 down does not.
        if (moved.x > kTapSlop || moved.x < -kTapSlop || moved.y > kTapSlop || moved.y < -kTapSlop)
            m_canClick = false;
    };
    tap->onTouchEnded = [storeId](engine::Touch*, engine::Event*) {
        App::log("BookStore tap ended, store", storeId);
    };
    engine::Sprite* tapNode = engine::Sprite::create();
    addChild(tapNode);
    ScreenKit::dispatcher()->addEventListenerWithSceneGraphPriority(tap, tapNode);
    if (carousel_ != nullptr)
        carousel_->listenForSwipes(m_touchNode);
    ScreenKit::dispatcher()->addEventListenerWithSceneGraphPriority(
        engine::EventListenerCustom::create("baonianstoreNotify",
                                            [this](engine::EventCustom*) { baonianStore(); }),
        m_touchNode);
    ScreenKit::listen(m_touchNode, AppHttp::kStorePageFailed, [this](int failedStore) {
        // The event carries the store's id, so a failure that belongs to a different store leaves
        // this one alone.
        if (failedStore != m_storeId)
            return;
        // The flag stops an overlay that is not up yet; the call below takes down one that already
        // is.
        pageFailed_ = true;
        HttpWaiting::getInstance()->remove();
    });
}

int BookStore::getCurrentPage() const {
    return carousel_ != nullptr ? carousel_->getCurrentPage() : 0;
}

bool BookStore::haveData() const {
    // The first slot stands for the whole page; the other books are not looked at.
    const int bookId = BookStoreCache::getInstance()->getBookId(getCurrentPage(), 0);
    if (bookId <= 0)
        return false;
    Book* book = BookCache::getInstance()->getBook(bookId);
    // The bounds keep out a book whose record exists but whose price is not usable: -1 fails, 0
    // passes as a free book.
    return book != nullptr && book->m_bookPrice >= 0 && book->m_bookPrice <= 99999;
}

bool BookStore::pageAnswered() const {
    return BookStoreCache::getInstance()->wasAnswered(getCurrentPage());
}

void BookStore::referUI() {
    const long long n = cacheNumber(kRefreshKey);
    // A pass skipped while the carousel moves leaves the count untouched, so the refill is only
    // put off to a later second.
    if (n <= 0 || carousel_ == nullptr || carousel_->isMoving())
        return;
    App::log("刷新前", n);
    carousel_->refershThreePages(carousel_->getCarousel());
    // What arrived during the refill stays counted for the next pass.
    const long long m = cacheNumber(kRefreshKey);
    // With n at 3 before the refill and two arrivals during it, m is 5 and 2 is written back. If
    // the count was lowered meanwhile, the difference is negative and 0 is stored.
    setCacheNumber(kRefreshKey, m - n < 0 ? 0 : m - n);
}

void BookStore::onEnterTransitionDidFinish() {
    OperationLog log("onEnterTransitionDidFinish");
    engine::Layer::onEnterTransitionDidFinish();
    Toast::SceneInitToast();
    // The overlay needs all three to be false: no usable first book, no failure reported and no
    // answer received. An answer that came during the transition therefore shows none.
    if (!haveData() && !pageFailed_ && !pageAnswered()) {
        if (engine::Node* overlay = HttpWaiting::getInstance()->newWaitingLayer(-999, nullptr))
            addChild(overlay, 100);
    }
    if (m_storeId == kVipStoreId) {
        // The thread captures nothing, so the layer may be gone before the second is over. The
        // event reaches baonianStore through the listener on m_touchNode.
        std::thread([] {
            AppClock::sleepMilliseconds(1000);
            MRWLayer::sendNotify("baonianstoreNotify", "", -999);
        }).detach();
    }
}

// Uses the same keys that getBookStoreId and getIndex read: leaving store 21 on page 4 makes init
// open store 21 at index 4. Without a current scene nothing is kept.
void BookStore::keepPlace() {
    if (SceneInfo* current = ControlScene::getInstance()->getCurrentScene()) {
        current->setData("bookStoreId", engine::Value(m_storeId));
        current->setData("index", engine::Value(getCurrentPage()));
    }
}

void BookStore::back() {
    OperationLog log("back");
    ControlScene::getInstance()->backFromScene();
}

void BookStore::gotoBookInfo(int bookId) {
    OperationLog log("gotoBookInfo");
    App::log("goto bookinfo ==>>bookid = ", bookId);
    // The place goes on the store's own record while that is still the current one; the book id
    // goes on the detail scene's record.
    keepPlace();
    ControlScene* control = ControlScene::getInstance();
    SceneInfo* detail = control->getSceneInfo(BookInfoScene);
    detail->setData("bookId", engine::Value(bookId));
    control->replaceScene(control->getCurrentScene(), detail, true);
}

void BookStore::baonianStore() {
    OperationLog log("baonianStore");
    MRWVisitor* visitor = MRWVisitor::getInstance();
    const bool vip = User::getInstance()->getVip();
    // Guests and VIPs skip this block without using up the flag. It is set to 0 before the offer
    // opens, so a second event does not open it again.
    if (!vip && !visitor->getVisitorMode() && cacheNumber("showYouAreVip") == 1) {
        setCacheNumber("showYouAreVip", 0);
        engine::Node* overlay = BuyVip::getInstance()->show();
        BuyVip::getInstance()->done = refreshVip;
        if (overlay != nullptr)
            addChild(overlay, 100);
    }
    auto* button = dynamic_cast<engine::ui::Widget*>(m_root->getChildByName("Image_1"));
    if (button == nullptr)
        return;
    // Hidden for a VIP, but the handlers are still attached, because the refresh event below can
    // show the button again.
    button->setVisible(!vip);
    button->setTouchEnabled(true);
    button->addClickEventListener([this](engine::Ref*) {
        if (MRWVisitor::getInstance()->getVisitorMode()) {
            // Kept before the log-in starts, so that the store can reopen on this page.
            keepPlace();
            LoginControl::getInstance()->Login(LoginControl::sceneLoginCallback(), nullptr);
            return;
        }
        engine::Node* overlay = BuyVip::getInstance()->show();
        BuyVip::getInstance()->done = refreshVip;
        if (overlay != nullptr) {
            if (engine::Scene* running = engine::Director::getInstance()->getRunningScene())
                running->addChild(overlay, 100);
        }
    });
    // Hung on the button itself, whose pointer the callback captures, and not on m_touchNode, so
    // that the listener is tied to the node it uses.
    ScreenKit::dispatcher()->addEventListenerWithSceneGraphPriority(
        engine::EventListenerCustom::create(
            "http_callback_refersh_vip",
            [button](engine::EventCustom*) { button->setVisible(!User::getInstance()->getVip()); }),
        button);
}

void BookStore::cleanup() {
    // Comes first because a refresh pass would refill pages that are about to be removed.
    unschedule(kScheduleKey);
    // The dots are reached through the carousel, which was built on the layout's "Node_1", so they
    // are emptied while the layout still stands.
    if (carousel_ != nullptr && carousel_->getPageDots() != nullptr)
        carousel_->getPageDots()->removeAllChildrenWithCleanup(true);
    if (m_root) {
        m_root->removeAllChildrenWithCleanup(true);
        m_root->removeFromParentAndCleanup(true);
        // From here on getRoot returns null.
        m_root.reset();
    }
    engine::Layer::cleanup();
}

BookStore::~BookStore() {
    App::log("BookStore::~BookStore()");
    ControlScene::end();
    App::log("BookStore::~BookStore()---END");
}

// Without a record or the key the store is 0, which titleKey does not know, so init treats it as a
// castle's store.
int BookStore::getBookStoreId() const {
    return info_ == nullptr ? 0 : info_->getData("bookStoreId", engine::Value(0)).asInt();
}

int BookStore::getIndex() const {
    return info_ == nullptr ? 0 : info_->getData("index", engine::Value(0)).asInt();
}
