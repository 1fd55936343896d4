// The bookshelf's frame. Sections, in order: the scene's making and init; its decorations, touch
// listeners, tabs and home button; events and requests; its lifetime; the tab switch; the pages
// (counts, wrap, the shown page, its number, turning); the help; the refresh. Slots, taps and the
// edit mode are in the other BookRoom*.cpp files.

#include "scenes/shelf/BookRoom.h"

#include <cmath>
#include <cstdint>

#include "app/App.h"
#include "app/ControlScene.h"
#include "app/HttpWaiting.h"
#include "app/MRWLayer.h"
#include "app/SceneInfo.h"
#include "app/Toast.h"
#include "data/BookCache.h"
#include "data/BorrowBook.h"
#include "data/DownloadBook.h"
#include "data/MRWVisitor.h"
#include "data/MyBook.h"
#include "data/ReadBook.h"
#include "engine/actions/Actions.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/render/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "net/AppHttp.h"
#include "scenes/kit/SceneFactory.h"
#include "scenes/kit/ScreenKit.h"

namespace {

constexpr const char* kLayout = "BookRoom/csb/bookroom.csb";
constexpr const char* kHelpLayout = "BookRoom/csb/help.csb";
constexpr const char* kDotFont = "wryh.TTF";
constexpr float kDotFontSize = 65;
// The 15 in showBookPageNumber is half of this spacing, so the two have to change together.
constexpr float kDotSpacing = 30;
constexpr float kDotY = 20;
constexpr float kRowDrop = 170;
// Seconds for each half of the movement, so a whole page turn takes one second.
constexpr float kRowHalfTurn = 0.5f;
constexpr int kTestTapTag = 34;

// Flags all three lists and not just the shown one, because the member may switch to another tab
// next.
void markListsForRebuild() {
    ReadBook::getInstance()->m_needSort = true;
    DownloadBook::getInstance()->m_needSort = true;
    MyBook::getInstance()->m_needSort = true;
}

// Gives the fallback both when there is no scene info and when the stored value is null.
int dataInt(SceneInfo* info, const char* key, int fallback) {
    if (info == nullptr)
        return fallback;
    engine::Value value = info->getData(key, engine::Value(fallback));
    return value.isNull() ? fallback : value.asInt();
}

}  // namespace

engine::Scene* BookRoom::createScene(SceneInfo* info) {
    return ScreenKit::makeLayerScene<BookRoom>(info, -1);
}

BookRoom* BookRoom::create(SceneInfo* info) {
    return ScreenKit::createSceneLayer<BookRoom>(info);
}

// Builds the frame but fills no slot: the slots stay hidden until onEnterTransitionDidFinish draws
// the first page. m_root has to exist before the builders and listeners below, which look up its
// children or attach to it.
bool BookRoom::init(SceneInfo* info) {
    App::log("BookRoom::init()");
    if (!engine::Layer::init())
        return false;
    info_ = info;
    MRWVisitor::getInstance()->bookRoomSceneInit();
    markListsForRebuild();

    engine::Director* director = engine::Director::getInstance();
    visible_ = director->getVisibleSize();
    origin_ = director->getVisibleOrigin();

    m_root = ScreenKit::loadLayout(kLayout);
    if (m_root == nullptr) {
        App::log("BookRoom::init: the shelf's layout cannot be built");
        // An empty node stands in for the layout, so the lookups below find nothing and skip their
        // work, and init still succeeds.
        m_root = engine::Node::create();
    }
    m_root->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_root->setPosition(engine::Vec2(visible_.width * 0.5f, visible_.height * 0.5f));
    addChild(m_root);

    // A missing mode opens the bought tab, whereas a number that is none of the three modes falls
    // back to the downloaded tab below.
    bookMode = dataInt(info, "bookMode", kBought);
    m_currentPageNumber = dataInt(info, "currentPageNumber", 0);
    if (bookMode == kDownloaded || bookMode == kBought || bookMode == kRecentlyRead)
        App::log("                             bookmode= ", bookMode);
    else
        bookMode = kDownloaded;
    // Only a rough range check, since the number of books is not known yet. A page past the real
    // end is brought back to 0 by wrapPage when the page is drawn.
    if (m_currentPageNumber < 0 || m_currentPageNumber > 1000)
        m_currentPageNumber = 0;

    buildDecorations();

    // The dots have a node of their own, so they can all be removed at once while the mark stays.
    m_pageDots = engine::Node::create();
    m_pageDots->setPosition(engine::Vec2::ZERO);
    addChild(m_pageDots, 1);
    // A single mark is moved onto the current page's dot. It starts off screen and stays null if
    // the font cannot be loaded, in which case showBookPageNumber draws nothing.
    m_pageMark = engine::Label::createWithTTF(App::getString("CIRCLE"), kDotFont, kDotFontSize);
    if (m_pageMark != nullptr) {
        m_pageMark->setScale(0.5f);
        m_pageMark->setPosition(engine::Vec2(-100, -100));
        addChild(m_pageMark, 1);
    }

    for (const char* row : {"Node_1", "Node_2"}) {
        engine::Node* node = m_root->getChildByName(row);
        if (node == nullptr)
            continue;
        // row[5] is the digit of the name: "Node_1" gives book0 to book2, "Node_2" gives book3 to
        // book5.
        const int first = row[5] == '1' ? 0 : 3;
        for (int i = first; i < first + 3; ++i) {
            if (engine::Node* slot = node->getChildByName("book" + std::to_string(i))) {
                slot->setVisible(false);
                // Slots are stored in the order of their numbers, because refershPage pairs slot i
                // with the i-th book of the page.
                m_slots.push_back(slot);
            }
        }
    }

    buildTouchListeners();
    if (auto* help = m_root->getChildByName<engine::ui::Widget*>("Button_1"))
        help->addClickEventListener([this](engine::Ref*) { showHelp(); });
    buildTabs();

    auto* refresh =
        engine::EventListenerCustom::create(kVipRefreshEvent, [this](engine::EventCustom*) {
            // Redraws the current page without flagging the lists first, unlike onRefreshEvent.
            if (!m_slots.empty()) {
                refershPage(bookMode);
                showBookPageNumber();
            }
        });
    // A scene-graph listener goes away with its node, which is why cleanup removes just the two
    // fixed-priority ones by hand.
    ScreenKit::dispatcher()->addEventListenerWithSceneGraphPriority(refresh, m_root);

    showImageView(bookMode, m_root->getChildByName<engine::ui::ImageView*>("Image_14_2"),
                  m_root->getChildByName<engine::ui::ImageView*>("Image_14_1"), nullptr,
                  m_root->getChildByName<engine::ui::ImageView*>("Image_14"));
    buildHome();
    initEvent();
    App::log("BookRoom::init()---END");
    return true;
}

void BookRoom::buildDecorations() {
    // A visible width of 1094 gives 0 and 1094, and a width of 1366 gives -136 and 1230: the two
    // places move apart evenly around 547 as the screen widens.
    const float left = (1094 - visible_.width) * 0.5f;
    const float right = (visible_.width + 1094) * 0.5f;
    if (engine::Node* girl = m_root->getChildByName("BookHome_girl_0003_1"))
        girl->setPositionX(left);
    if (engine::Node* bear = m_root->getChildByName("BookHome_girl_0002_2"))
        bear->setPositionX(right);
    engine::Node* owl = m_root->getChildByName("BookHome_girl_0001_3");
    if (owl == nullptr)
        return;
    owl->setPositionX(right);
    if (auto* star = dynamic_cast<engine::ui::Widget*>(owl->getChildByTag(kTestTapTag))) {
        star->setTouchEnabled(true);
        star->addClickEventListener([this](engine::Ref*) {
            if (m_isTap)
                App::runTestFunction();
        });
    }
}

// Two listeners share the work. A, at -100, is served before the widgets and keeps m_isTap up to
// date for click handlers that read it on lifting; B, at 1, comes after them and handles swipes
// and the start of the edit mode.
void BookRoom::buildTouchListeners() {
    m_touchListenerA = engine::EventListenerTouchOneByOne::create();
    m_touchListenerA->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        m_isTap = true;
        // Returning true is what makes the dispatcher send the moved events of this touch.
        return true;
    };
    m_touchListenerA->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
        const engine::Vec2 moved = touch->getLocation() - touch->getStartLocation();
        // Each axis is tested on its own against the start point. Once false, m_isTap stays so
        // until the next touch begins, even if the finger comes back.
        if (std::fabs(moved.x) > kTapSlop || std::fabs(moved.y) > kTapSlop) {
            m_isTap = false;
            unschedule("longAnEditMode");
            unschedule("UNEditModeTime");
            // This event reaches the listener set up in initEvent, which hands its value to
            // changLongClickBookPosition.
            MRWLayer::sendNotify(kMaskEvent, "", -1);
        }
    };
    m_touchListenerA->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    ScreenKit::dispatcher()->addEventListenerWithFixedPriority(m_touchListenerA, -100);

    m_touchListenerB = engine::EventListenerTouchOneByOne::create();
    m_touchListenerB->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        onTouchStartForEdit();
        return true;
    };
    m_touchListenerB->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
        // Both differences are start minus current, so a finger moving left gives a positive dx
        // and one moving up a negative dy. Left or up turns to the next page, right or down to the
        // previous one.
        const float dx = touch->getStartLocation().x - touch->getLocation().x;
        const float dy = touch->getStartLocation().y - touch->getLocation().y;
        if (dx > kSwipeSideways || dy < -kSwipeUpDown)
            MRWLayer::controlTouchTime(
                2, kMoveGuard, [this] { turnPage(1); }, nullptr);
        else if (dx < -kSwipeSideways || dy > kSwipeUpDown)
            MRWLayer::controlTouchTime(
                2, kMoveGuard, [this] { turnPage(-1); }, nullptr);
    };
    m_touchListenerB->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    ScreenKit::dispatcher()->addEventListenerWithFixedPriority(m_touchListenerB, 1);
}

void BookRoom::buildTabs() {
    // The pairs of picture and mode must agree with those in tabFrame, or a tap would open one
    // list and highlight another tab.
    const struct {
        const char* name;
        int mode;
    } tabs[] = {{"Image_14_2", kDownloaded}, {"Image_14_1", kRecentlyRead}, {"Image_14", kBought}};
    for (const auto& tab : tabs) {
        auto* picture = m_root->getChildByName<engine::ui::Widget*>(tab.name);
        if (picture == nullptr)
            continue;
        picture->setTouchEnabled(true);
        // Copied so that the callback does not refer to the local table, which is gone by the time
        // of a tap.
        const int mode = tab.mode;
        picture->addClickEventListener([this, mode](engine::Ref*) { switchTab(mode); });
    }
}

void BookRoom::buildHome() {
    auto* home = m_root->getChildByName<engine::ui::Widget*>("home");
    if (home == nullptr)
        return;
    // Out of the layout and onto the layer, so it keeps to the visible corner on any screen.
    home->retain();
    // Removal could drop the last reference, so the retain above carries the node from one parent
    // to the other. Passing false keeps its actions and callbacks, as it is about to be used
    // again.
    home->removeFromParentAndCleanup(false);
    // Z order 2 lies above the page dots at 1 and below the help at 3.
    addChild(home, 2);
    home->release();
    home->setTouchEnabled(true);
    home->setPosition(engine::Vec2(origin_.x + 14, origin_.y + visible_.height - 14));
    home->addClickEventListener([this](engine::Ref*) {
        // A swipe that begins and ends on the button still counts as a click for the widget;
        // m_isTap filters it out.
        if (m_isTap)
            ControlScene::getInstance()->backFromScene();
    });
}

void BookRoom::initEvent() {
    auto* refresh = engine::EventListenerCustom::create(
        kRefreshEvent, [this](engine::EventCustom*) { onRefreshEvent(); });
    ScreenKit::dispatcher()->addEventListenerWithSceneGraphPriority(refresh, m_root);

    auto* mask = m_root->getChildByName<engine::ui::ImageView*>("Image_3");
    engine::Node* editNode = m_root->getChildByName("book0_0");
    if (mask != nullptr)
        mask->setVisible(false);
    if (editNode != nullptr)
        editNode->setVisible(false);
    auto* maskListener =
        engine::EventListenerCustom::create(kMaskEvent, [this](engine::EventCustom* event) {
            // Both nodes are looked up again at each event and may be null when passed on.
            changLongClickBookPosition(m_root->getChildByName<engine::ui::ImageView*>("Image_3"),
                                       m_root->getChildByName("book0_0"), eventValue(event));
        });
    ScreenKit::dispatcher()->addEventListenerWithSceneGraphPriority(maskListener, m_root);
}

void BookRoom::initHttp() {
    AppHttp::getInstance()->httpUserHaveBooks();
}

// The page is drawn straight after the request is started, from what the lists hold now, without
// looking at an answer.
void BookRoom::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    Toast::SceneInitToast();
    initHttp();
    refershPage(bookMode);
    showBookPageNumber();
}

// The two touch listeners go first, because their callbacks use this object and no node removes
// them. The slot pointers are cleared once their nodes are gone. m_root is null afterwards, so
// methods that look up its children must not run any more.
void BookRoom::cleanup() {
    ScreenKit::dispatcher()->removeEventListener(m_touchListenerA);
    ScreenKit::dispatcher()->removeEventListener(m_touchListenerB);
    m_touchListenerA = nullptr;
    m_touchListenerB = nullptr;
    slotListeners_.clear();
    if (m_root != nullptr) {
        m_root->removeAllChildrenWithCleanup(true);
        m_root->removeFromParentAndCleanup(true);
        m_root = nullptr;
    }
    m_slots.clear();
    HttpWaiting::getInstance()->remove();
    engine::Layer::cleanup();
}

// The cache and the lists are singletons that outlive the scene, so their contents are dropped
// here.
BookRoom::~BookRoom() {
    MRWLayer::logb("BookRoom::~BookRoom()");
    ControlScene::end();
    BookCache::getInstance()->clear();
    DownloadBook::getInstance()->clearBook();
    MyBook::getInstance()->clearBook();
    MRWLayer::loge("BookRoom::~BookRoom()");
}

// Tabs and pages ---------------------------------------------------------------------------------

std::string BookRoom::tabFrame(const std::string& tab, int mode) {
    // An unknown mode or tab name gives an empty string. For example, "Image_14_1" with
    // kRecentlyRead gives "BookRoom/res/BookHome_button_zuijinyuedu_pre_736h.png", and with either
    // other mode the same name with "_nor".
    if (mode != kDownloaded && mode != kBought && mode != kRecentlyRead)
        return "";
    const char* word = nullptr;
    bool selected = false;
    if (tab == "Image_14_2") {
        word = "yixiazai";
        selected = mode == kDownloaded;
    } else if (tab == "Image_14_1") {
        word = "zuijinyuedu";
        selected = mode == kRecentlyRead;
    } else if (tab == "Image_14") {
        word = "yigoumai";
        selected = mode == kBought;
    } else {
        return "";
    }
    return std::string("BookRoom/res/BookHome_button_") + word + (selected ? "_pre" : "_nor") +
           "_736h.png";
}

void BookRoom::showImageView(int mode, engine::ui::ImageView* downloadedTab,
                             engine::ui::ImageView* readTab, engine::ui::ImageView*,
                             engine::ui::ImageView* boughtTab) {
    // An unknown mode leaves the pictures as they are. The unnamed third picture is ignored, so
    // callers pass null for it.
    if (mode != kDownloaded && mode != kBought && mode != kRecentlyRead)
        return;
    const std::pair<engine::ui::ImageView*, const char*> tabs[] = {
        {downloadedTab, "Image_14_2"}, {readTab, "Image_14_1"}, {boughtTab, "Image_14"}};
    for (const auto& tab : tabs) {
        // PLIST makes the name a frame of a loaded sprite sheet, not a file path.
        if (tab.first != nullptr)
            tab.first->loadTexture(tabFrame(tab.second, mode), engine::ui::TextureResType::PLIST);
    }
}

void BookRoom::switchTab(int mode) {
    // A tap on the open tab changes nothing, so the member keeps the current page.
    if (mode == bookMode)
        return;
    bookMode = mode;
    showImageView(mode, m_root->getChildByName<engine::ui::ImageView*>("Image_14_2"),
                  m_root->getChildByName<engine::ui::ImageView*>("Image_14_1"), nullptr,
                  m_root->getChildByName<engine::ui::ImageView*>("Image_14"));
    m_currentPageNumber = 0;
    // This order matters: refershPage updates bookSum, from which showBookPageNumber works out the
    // dots.
    refershPage(mode);
    showBookPageNumber();
}

int BookRoom::eventValue(engine::EventCustom* event) {
    // The user-data pointer carries the integer itself, not an address, so it is converted and
    // never dereferenced. A null event counts as 0.
    return event == nullptr ? 0
                            : static_cast<int>(reinterpret_cast<intptr_t>(event->getUserData()));
}

int BookRoom::pageCount(int count) {
    // The division is done in double so that a partly filled page counts: with six to a page, 13
    // books give 2.17, rounded up to 3.
    return count <= 0 ? 0 : static_cast<int>(std::ceil(count / static_cast<double>(kSlotsPerPage)));
}

// Makes paging circular. With 3 pages, -1 becomes 2 and 3 becomes 0; with no books the result is 0
// for either.
int BookRoom::wrapPage(int page, int count) {
    const int pages = pageCount(count);
    if (page < 0)
        return pages > 0 ? pages - 1 : 0;
    if (page >= pages)
        return 0;
    return page;
}

// Not a plain getter: it writes the wrapped number back, and it relies on bookSum being that of
// the current list.
int BookRoom::getCurrentPageNumber() {
    m_currentPageNumber = wrapPage(m_currentPageNumber, bookSum);
    App::log("m_currentPageNumber = ", m_currentPageNumber);
    return m_currentPageNumber;
}

std::vector<int> BookRoom::getPageData(const std::vector<int>& list) {
    // Has to be set before the page number is asked for, because the wrap depends on it.
    bookSum = static_cast<int>(list.size());
    const int page = getCurrentPageNumber();
    std::vector<int> ids;
    // The test against bookSum cuts the last page short: with 13 books and six to a page, page 2
    // holds index 12 alone.
    for (int i = page * kSlotsPerPage; i < bookSum && i < (page + 1) * kSlotsPerPage; ++i)
        ids.push_back(list[static_cast<size_t>(i)]);
    return ids;
}

void BookRoom::refershPage(int mode) {
    BookRoomSelectPage* list = nullptr;
    if (mode == kBought)
        list = MyBook::getInstance();
    else if (mode == kDownloaded)
        list = DownloadBook::getInstance();
    else if (mode == kRecentlyRead)
        list = ReadBook::getInstance();
    if (list == nullptr)
        return;
    BorrowBook::getInstance()->initData();
    list->initData();
    list->filtrate();
    list->sort();
    const std::vector<int> page = getPageData(list->getResultData());
    // Slots past the end of the page get -999 instead of a book id, so that one filled by an
    // earlier page is refreshed too. An empty list does this to all of them.
    for (size_t i = 0; i < m_slots.size(); ++i)
        refershBookNode(m_slots[i], i < page.size() ? page[i] : -999);
}

void BookRoom::showBookPageNumber() {
    // Without the dots' node or the mark, or with a value outside these ranges, the dots on screen
    // are left as they were.
    if (m_pageDots == nullptr || m_pageMark == nullptr || bookMode < 0 || bookMode > 10 ||
        bookSum < 0 || bookSum > 10000)
        return;
    App::log("bookMode = ", bookMode);
    App::log("bookSum = ", bookSum);
    m_pageDots->removeAllChildren();
    const int pages = pageCount(bookSum);
    if (pages == 0) {
        // With no books the old dots are already gone, so the mark is parked off screen too.
        m_pageMark->setPosition(engine::Vec2(-1000, -1000));
        return;
    }
    // Starts the row half its width left of the middle: a visible width of 1000 and 4 pages give
    // 500 - 60 = 440, with dots at 440, 470, 500 and 530.
    const int x0 = static_cast<int>(visible_.width * 0.5f - pages * 15.0f);
    for (int i = 0; i < pages; ++i) {
        engine::Label* dot =
            engine::Label::createWithTTF(App::getString("CIRCLE"), kDotFont, kDotFontSize);
        if (dot == nullptr)
            continue;
        dot->setPosition(engine::Vec2(static_cast<float>(x0) + kDotSpacing * i, kDotY));
        dot->setScale(0.5f);
        dot->setColor(engine::Color3B(120, 120, 120));
        // The tag is the page number, by which the current dot is found below.
        m_pageDots->addChild(dot, 0, i);
    }
    if (engine::Node* current = m_pageDots->getChildByTag(getCurrentPageNumber()))
        m_pageMark->setPosition(current->getPosition());
    App::log("bookMode = ", bookMode);
    App::log("bookSum = ", bookSum);
}

// The number changes at once but may lie outside the range until the page is drawn: on the last of
// 3 pages, 2 + 1 = 3 is wrapped to 0 by getPageData. The slots change halfway through the
// animation.
void BookRoom::turnPage(int delta) {
    m_currentPageNumber = getCurrentPageNumber() + delta;
    RollingAnimation(m_root->getChildByName("Node_1"), m_root->getChildByName("Node_2"),
                     [this] { refershPage(bookMode); });
}

void BookRoom::RollingAnimation(engine::Node* first, engine::Node* second,
                                std::function<void()> fn) {
    auto* turn =
        engine::Sequence::create(engine::MoveBy::create(kRowHalfTurn, engine::Vec2(0, -kRowDrop)),
                                 engine::CallFunc::create([this, fn] {
                                     // The refresh comes before the dots because it sets the
                                     // bookSum and page number they show.
                                     if (fn)
                                         fn();
                                     showBookPageNumber();
                                 }),
                                 engine::MoveBy::create(kRowHalfTurn, engine::Vec2(0, kRowDrop)));
    // A running action belongs to one node, so the first row gets a clone. Each copy carries the
    // callback, which therefore runs once per row, so fn must bear being repeated.
    if (first != nullptr)
        first->runAction(turn->clone());
    if (second != nullptr)
        second->runAction(turn);
}

// Help and events --------------------------------------------------------------------------------

void BookRoom::showHelp() {
    MRWParamMap params;
    MRWLayer::insertMap4ParaType(params, "className", -999, "helper");
    MRWLayer::insertMap4ParaType(params, "csb", -999, kHelpLayout);
    MRWLayer* help = MRWLayer::create(params);
    if (help == nullptr)
        return;
    if (engine::Node* content = help->getParentNode()) {
        content->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // This "Button_1" belongs to the help's own content and closes it; the one in m_root opens
        // it.
        if (auto* close = content->getChildByName<engine::ui::Widget*>("Button_1"))
            close->addClickEventListener([help](engine::Ref*) { help->removeFromParent(); });
        if (auto* card = content->getChildByName<engine::ui::Widget*>("Image_1")) {
            card->setTouchEnabled(true);
            // Taps on the card stop here and do not reach the shelf beneath it.
            card->setSwallowTouches(true);
        }
    }
    help->setPosition(origin_ + engine::Vec2(visible_.width * 0.5f, visible_.height * 0.5f));
    addChild(help, 3);
}

// The flags are set before refershPage, which runs initData, filtrate and sort on the shown list.
// The page number is kept, and wraps to 0 if the list has become too short for it.
void BookRoom::onRefreshEvent() {
    markListsForRebuild();
    refershPage(bookMode);
    showBookPageNumber();
}
