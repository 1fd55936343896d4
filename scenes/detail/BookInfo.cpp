// The book detail page's frame. Sections, in order: the scene's making and its lifetime (create,
// init, enter, cleanup, back); the server answers and the requests that ask for them; the page's
// custom events; the comment tab; the tab switch; the cover and its download; small lookups and
// the tap guard. The panel, buttons, purchases and rules are in the other BookInfo*.cpp files.

#include "scenes/detail/BookInfo.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <utility>

#include "app/App.h"
#include "app/ControlScene.h"
#include "app/CrossPlatform.h"
#include "app/HttpWaiting.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "app/MRWStruct.h"
#include "app/SceneInfo.h"
#include "app/Toast.h"
#include "data/Book.h"
#include "data/BookCache.h"
#include "data/MRWBuyBook.h"
#include "data/MRWDownloadImages.h"
#include "data/MRWVisitor.h"
#include "engine/base/Data.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventListener.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "net/AppHttp.h"
#include "scenes/detail/BookInfoControl.h"
#include "scenes/detail/MRWTableViewBookInfoComment.h"
#include "scenes/detail/SendComment.h"
#include "scenes/kit/ScreenKit.h"

namespace {

const char* const kLayout = "BookInfo/csb/bookInfo.csb";
const char* const kCommentLayout = "BookInfo/csb/pinglun.csb";
const char* const kDefaultCover = "other/Book_cover.png";
// init puts these tags on both tabs' widgets, and onTab compares the tapped widget's tag with
// them.
constexpr int kIntroTab = 1;
constexpr int kCommentTab = 2;

// Nodes that are null or no widgets are passed over, so callers can hand in the result of a lookup
// unchecked.
void setTouchable(engine::Node* node, bool on) {
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(node)) {
        widget->setTouchEnabled(on);
        widget->setSwallowTouches(true);
    }
}

// The name is that of a frame in a loaded sprite sheet, not of an image file.
void loadFrame(engine::Node* node, const std::string& frame) {
    if (auto* view = dynamic_cast<engine::ui::ImageView*>(node))
        view->loadTexture(frame, engine::ui::TextureResType::PLIST);
}

}  // namespace

engine::Scene* BookInfo::createScene(SceneInfo* info) {
    engine::Scene* scene = engine::Scene::create();
    BookInfo* layer = create(info);
    if (scene == nullptr || layer == nullptr)
        return nullptr;
    scene->setTag(kSceneTag);
    layer->setTag(kSceneTag);
    scene->addChild(layer);
    return scene;
}

// Two-step creation: the constructor cannot report failure, so init does. A page that fails is
// deleted here, which also runs the destructor and its ControlScene::end(); one that succeeds is
// handed over autoreleased.
BookInfo* BookInfo::create(SceneInfo* info) {
    App::log("BookInfo::create");
    BookInfo* layer = new BookInfo();
    if (layer->init(info)) {
        layer->autorelease();
        App::log("BookInfo::create---END");
        return layer;
    }
    delete layer;
    App::log("BookInfo::create---END");
    return nullptr;
}

// The control exists from construction on, because init already wires callbacks that use it and
// calls setControl on it.
BookInfo::BookInfo() : m_control(std::make_unique<BookInfoControl>()) {
    App::log("BookInfo::BookInfo");
    App::log("BookInfo::BookInfo---END");
}

BookInfo::~BookInfo() {
    App::log("BookInfo::~BookInfo");
    m_control.reset();
    ControlScene::end();
    App::log("BookInfo::~BookInfo---END");
}

// Builds the page from what is already cached, then wires its events. The order counts: the layout
// comes before any find(), the tab views before the tab handlers, and setControl before
// ButtonControl. No request is sent from here.
bool BookInfo::init(SceneInfo* info) {
    App::log(" BookInfo::init");
    if (!engine::Layer::init())
        return false;
    info_ = info;
    ScreenKit::dispatcher()->setEnabled(true);
    MRWVisitor::getInstance()->bookInfoSceneInit();

    // Without scene info or a "bookId" entry the id is 0, and the page is still built.
    m_bookId = info == nullptr ? 0 : info->getData("bookId", engine::Value(0)).asInt();
    m_book = BookCache::getInstance()->getBook(m_bookId);
    // A diagnostic for whoever tests the app, never for a parent.
    if (App::testMode.load())
        Toast::create(std::to_string(m_bookId).c_str(), true, 3);

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    m_root = ScreenKit::loadLayout(kLayout);
    if (m_root == nullptr) {
        App::log("BookInfo: the page's layout cannot be loaded", m_bookId);
        // An empty node takes the layout's place so that the code below has a root to attach to.
        // The lookups under it then find nothing, and the parts that depend on them are skipped.
        m_root = engine::Node::create();
    }
    m_root->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_root->setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
    addChild(m_root);

    hintHongbao();

    // Each of these stays null if the layout lacks the name or has another kind of node there, so
    // users of the fields must check them.
    m_priceYuanText = dynamic_cast<engine::ui::Text*>(find("cheapPrice"));
    m_priceFenText = dynamic_cast<engine::ui::Text*>(find("Text_12"));
    m_titleText = dynamic_cast<engine::ui::Text*>(find("LeftText"));
    for (const char* name : {"clickleft", "introYellow"}) {
        if (engine::Node* node = find(name)) {
            node->setTag(kIntroTab);
            setTouchable(node, true);
        }
    }
    for (const char* name : {"clickright", "commonGray"}) {
        if (engine::Node* node = find(name)) {
            node->setTag(kCommentTab);
            setTouchable(node, true);
        }
    }

    // The introduction lies above the comments (3 over 2) and is the tab shown first.
    m_introView = initIntroView();
    m_root->addChild(m_introView, 3);
    m_commentView = initCommonView();
    if (m_commentView != nullptr) {
        // Hidden until its tab is tapped. While it is hidden, the reload listener made in
        // initCommonView leaves the table alone.
        m_commentView->setVisible(false);
        m_root->addChild(m_commentView, 2);
    }

    refreshUI();
    showCover();
    // The requests go out once the page runs (onEnter): an answer that came before would find
    // the page's listeners still paused and be lost.

    if (auto* backButton = dynamic_cast<engine::ui::Button*>(find("back"))) {
        // Leaving the parent drops the parent's reference, which may be the last one. The extra
        // retain keeps the button alive until addChild has taken it over.
        backButton->retain();
        // Moved, not cleaned up: a clean-up would drop the button's own touch listener.
        backButton->removeFromParentAndCleanup(false);
        // From here on the button belongs to the page and not to m_root, so find("back") no longer
        // reaches it. Order 10 keeps it above the layout but below the waiting overlay at 20.
        addChild(backButton, 10);
        backButton->release();
        // With the anchor at its top left corner, the button sits 14 points in from the visible
        // area's left and top edges: for an origin of 0,0 and a height of 768 it is placed at
        // 14,754.
        backButton->setAnchorPoint(engine::Vec2(0, 1));
        backButton->setPosition(engine::Vec2(origin.x + 14, origin.y + visible.height - 14));
        backButton->setTouchEnabled(true);
        backButton->addClickEventListener([this](engine::Ref*) {
            MRWLayer::controlTouchTime(
                1.0f, "BookInfoScenehomeButton", [this] { back(); }, nullptr);
        });
    }

    // The listeners have to be in place before onEnter sends the requests, because the answers
    // reach the page only as events.
    initEvent();
    for (const char* name : {"clickleft", "clickright"}) {
        if (auto* tab = dynamic_cast<engine::ui::Widget*>(find(name)))
            tab->addClickEventListener([this, tab](engine::Ref*) { onTab(tab); });
    }
    if (m_titleText != nullptr)
        m_titleText->setTouchEnabled(true);

    onClickLister();
    // The relation code is still the initial one here. The server's answer replaces it through
    // "bookinfoscene_referControl", after which the buttons are set again.
    m_control->setControl(m_bookId, App::getMemberId(), m_relationCode);
    ButtonControl();
    App::log(" BookInfo::init--END", getReferenceCount());
    return true;
}

void BookInfo::onEnter() {
    engine::Layer::onEnter();
    // onEnter runs again whenever the scene comes back to the front, but the requests go out only
    // the first time.
    if (!requested_) {
        requested_ = true;
        initHttp();
    }
}

void BookInfo::onEnterTransitionDidFinish() {
    App::log("BookInfo::onEnterTransitionDidFinish");
    engine::Layer::onEnterTransitionDidFinish();
    Toast::SceneInitToast();
    App::log("BookInfo::onEnterTransitionDidFinish---END");
}

void BookInfo::cleanup() {
    App::log("BookInfo::cleanup");
    engine::Layer::cleanup();
    // Ends the watches given out by whileShown, so work still queued for the render thread finds
    // them dead and does not touch the page.
    life_.end();
    // A comment may still be playing when the page closes. Its recording is stopped and then the
    // background music is brought back.
    MRWSound::getInstance()->stopAll();
    MRWSound::getInstance()->resumeBackGroundMusic();
    // The comment view is a child of m_root, so it is taken down first, while its pointer is still
    // sure to be good.
    if (m_commentView != nullptr) {
        m_commentView->removeAllChildrenWithCleanup(true);
        m_commentView->removeFromParentAndCleanup(true);
        m_commentView = nullptr;
    }
    if (m_root != nullptr) {
        m_root->removeAllChildrenWithCleanup(true);
        m_root->removeFromParentAndCleanup(true);
        m_root = nullptr;
        // These nodes lived under m_root and went with it, so the pointers are cleared together
        // with it.
        m_introView = nullptr;
        m_introList = nullptr;
    }
    // The overlay is shared: one that the next page already put up is that page's.
    engine::Node* overlay = HttpWaiting::getInstance()->getLayer();
    if (overlay != nullptr && (overlay->getParent() == this || overlay->getParent() == nullptr))
        HttpWaiting::getInstance()->remove();
    App::log("BookInfo::cleanup---END");
}

void BookInfo::back() {
    App::log("BookInfo::back");
    ControlScene::getInstance()->backFromScene();
    App::log("BookInfo::back---END");
}

// Static, with no hold on the page: an answer that arrives after the page has gone just finds no
// listener. The code is posted first so that the button refresh after it works with the new
// relation, and the waiting overlay is asked to go last.
void BookInfo::relationAnswered(int code) {
    MRWLayer::sendNotify("bookinfoscene_referControl", "", code);
    MRWLayer::sendNotify("isBuyRefersh", "", -999);
    MRWLayer::sendNotify("addHint", "", -999);
    MRWLayer::sendNotify("removeHttpWaitingLayer", "", -999);
}

// The answer's text is not used. The first event makes the page fetch the book from the cache
// again and redraw, the second sets the buttons to match.
void BookInfo::bookAnswered(const std::string&) {
    MRWLayer::sendNotify("bookinfoscene_referui", "", -999);
    MRWLayer::sendNotify("isBuyRefersh", "", -999);
}

// The first event reloads the table, the second updates the number on the tab. The table's
// listener on this page only logs the -1 and always loads the whole book's comments.
void BookInfo::commentsAnswered() {
    MRWLayer::sendNotify("showCommentListView", "", -1);
    MRWLayer::sendNotify("send_pinglunshuliang", "", -999);
}

// Sends the page's three requests. The overlay belongs to the first of them: relationAnswered
// posts the event for its removal, while the book and comment answers leave it alone.
void BookInfo::initHttp() {
    AppHttp* http = AppHttp::getInstance();
    http->httpThe_relationship_between_human_and_books(m_bookId, relationAnswered);
    if (engine::Node* overlay = HttpWaiting::getInstance()->newWaitingLayer(-999, nullptr))
        addChild(overlay, 20);
    http->httpBookInfo(m_bookId, bookAnswered);
    http->httpComments(m_bookId, commentsAnswered);
}

// Connects the answers and the other screens' events to the page. The listeners hang on nodes of
// the page, mostly m_root, so they go when cleanup takes those nodes down, and their lambdas can
// use the page directly.
void BookInfo::initEvent() {
    ScreenKit::listen(m_root, "bookinfoscene_referControl", [this](int code) {
        // A relation code of 0 travels as an event without a payload.
        m_relationCode = code == -999 ? 0 : code;
        if (m_control)
            m_control->setControl(m_bookId, App::getMemberId(), m_relationCode);
    });
    ScreenKit::listen(m_root, "isBuyRefersh", [this](int) { ButtonControl(); });
    ScreenKit::listen(m_root, "addHint", [this](int) { hintHongbao(); });
    ScreenKit::listen(m_root, "bookinfoscene_referui", [this](int) {
        m_book = BookCache::getInstance()->getBook(m_bookId);
        // A cached book may come without its content. Such a book is read again from local storage
        // before the page is redrawn.
        if (m_book && m_book->m_content.empty())
            m_book = BookCache::getInstance()->getBookFromLocation(m_bookId);
        refreshUI();
    });
    ScreenKit::listen(find("pinglunshuliang"), "send_pinglunshuliang", [this](int) {
        char key[64];
        // The count is kept per book: for book 57 the key is "comment_bookid=57". If there is no
        // such entry, 0 is shown.
        std::snprintf(key, sizeof key, "comment_bookid=%d", m_bookId);
        long long count = 0;
        {
            // The shared data is locked just for the read. The label is changed after the lock is
            // released, so drawing work does not hold up other users of the data.
            std::lock_guard<std::mutex> lock(App::getDataMutex());
            count = MRWStruct::getMapInt64(App::GetInstance()->myData, key, 0);
        }
        showCommentCount(static_cast<int>(count));
    });
    ScreenKit::listen(m_root, "readBook", [this](int bookId) {
        // The event is a broadcast that carries a book id, so a request for another book is
        // ignored here.
        if (bookId == m_bookId)
            readBook();
    });
    ScreenKit::listen(m_root, "pay", [this](int) { callBackBuyBook(); });
    // Every paid result comes here, a VIP card's too: only a purchase that waits on its own
    // recharge starts again, and only once.
    ScreenKit::listen(m_root, "CallBackPaySuccessGoToBuyBook",
                      [](int) { MRWBuyBook::GetInstance()->resumeAfterRecharge(); });
    ScreenKit::listen(m_root, "HttpSendCommentSuccess", [this](int) {
        // The user's new comment reaches the table by this path: the comments are fetched again,
        // and the answer posts the reload event without touching the page.
        AppHttp::getInstance()->httpComments(
            m_bookId, [] { MRWLayer::sendNotify("showCommentListView", "", -1); });
        // Copied so that the share callback needs no page pointer.
        const int bookId = m_bookId;
        MRWLayer::controlTouchTime(
            3.0f, "shareBookTime",
            [bookId] { CrossPlatform::getInstance()->ShareWeb(App::getMemberId(), bookId); },
            nullptr);
    });
    ScreenKit::listen(m_root, "Down_No_Wifi",
                      [](int) { Toast::create(App::getString("NO_WIFI"), true, 3); });
}

// Builds the comment tab but does not attach it; init does that. A null result means the layout
// could not be loaded, and the page then goes on without a comment tab.
engine::Node* BookInfo::initCommonView() {
    App::log("BookInfo::initCommonView");
    engine::Node* view = ScreenKit::loadLayout(kCommentLayout);
    if (view == nullptr) {
        App::log("BookInfo: the comment tab's layout cannot be loaded", m_bookId);
        return nullptr;
    }
    if (auto* write = dynamic_cast<engine::ui::Widget*>(ScreenKit::child(view, "commentMe"))) {
        write->setTouchEnabled(true);
        write->addClickEventListener([this](engine::Ref*) {
            guarded("BookInfoScenecommentMe", [this] {
                // Asked at the moment of the tap, not when the tab is built, so a purchase or
                // rental made while the page is open counts at once. Any one of the three
                // conditions is enough.
                const bool mayComment =
                    m_control->IsBookBuy() || m_control->m_rented || m_control->mayComment();
                if (!mayComment) {
                    Toast::create(App::getString("COMMENT_TIP_BUY"), true, 3);
                    return;
                }
                // The writer is added to the running scene and not to this page, so it is not one
                // of the nodes that cleanup takes down here.
                if (SendComment* writer = SendComment::create(m_bookId))
                    engine::Director::getInstance()->getRunningScene()->addChild(writer, 0);
            });
        });
    }
    // Used only if the layout has no "pinglun" scroll view to take the position from.
    engine::Vec2 place(620, 492);
    // The layout's scroll view merely marks the place: it is hidden, and the table created below
    // shows the comments.
    if (auto* scroll = dynamic_cast<engine::ui::ScrollView*>(ScreenKit::child(view, "pinglun"))) {
        m_commentScroll = scroll;
        scroll->setVisible(false);
        scroll->setScrollBarEnabled(false);
        place = scroll->getPosition();
    }
    if (MRWTableViewBookInfoComment* list = MRWTableViewBookInfoComment::create()) {
        list->setAnchorPoint(engine::Vec2::ZERO);
        // The table's origin lies 270 points below the scroll view's position: the fallback y of
        // 492 gives 222.
        list->setPosition(engine::Vec2(place.x, place.y - 270));
        // onTab finds the table again by this tag.
        list->setTag(kCommentListTag);
        view->addChild(list);
        engine::log("Btbview = %f,%f", list->getPositionX(), list->getPositionY());
        ScreenKit::forget("showCommentListView");
        ScreenKit::listen(list, "showCommentListView", [this, list](int memberId) {
            App::log(
                " --------------     run showCommentListView()   "
                "^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^memberid = ",
                memberId == -999 ? 0 : memberId);
            // Sound and animations stop on every reload event, even if the check below then leaves
            // the table as it is.
            MRWSound::getInstance()->stopAll();
            MRWTableViewBookInfoComment::stopAllAnimation();
            // Rows are not built for a hidden tab. Nothing is lost by that, since onTab loads the
            // table each time the tab is opened.
            if (m_commentView != nullptr && list->isVisible() && m_commentView->isVisible())
                list->loadData(m_bookId);
        });
    }
    App::log("BookInfo::initCommonView--END");
    return view;
}

// Switches tabs by first putting both back into their unselected state and then marking the tapped
// one. No record of the former tab is needed, and a part that the layout lacks is simply skipped.
void BookInfo::onTab(engine::ui::Widget* tapped) {
    guarded("BookInfoScenelistenEvent", [this, tapped] {
        loadFrame(find("introYellow"), "BookInfo/res/BookInfo_abstract.png");
        loadFrame(find("commonGray"), "BookInfo/res/BookInfo_Comment.png");
        setTouchable(find("clickleft"), true);
        setTouchable(find("clickright"), true);
        auto* count = dynamic_cast<engine::ui::Text*>(find("pinglunshuliang"));
        // The tag decides: every widget not tagged as the introduction opens the comments.
        if (tapped->getTag() == kIntroTab) {
            loadFrame(find("introYellow"), "BookInfo/res/BookInfo_abstract_s.png");
            if (count != nullptr)
                count->setTextColor(engine::Color4B(12, 168, 137, 255));
            if (m_introView != nullptr)
                m_introView->setVisible(true);
            if (m_commentView != nullptr)
                m_commentView->setVisible(false);
        } else {
            loadFrame(find("commonGray"), "BookInfo/res/BookInfo_Comment_s.png");
            if (m_introView != nullptr)
                m_introView->setVisible(false);
            if (m_commentView != nullptr)
                m_commentView->setVisible(true);
            if (count != nullptr)
                count->setTextColor(engine::Color4B(255, 246, 6, 255));
            if (m_commentScroll != nullptr) {
                m_commentScroll->setVisible(false);
                m_commentScroll->setScrollBarEnabled(false);
            }
            if (m_commentView != nullptr) {
                if (auto* list = dynamic_cast<MRWTableViewBookInfoComment*>(
                        m_commentView->getChildByTag(kCommentListTag))) {
                    list->setVisible(true);
                    // Loaded on each opening, because reload events that came while the tab was
                    // hidden did not reach the rows.
                    list->loadData(m_bookId);
                }
            }
        }
        // Has to come last, as both tabs were made touchable above. The open tab then ignores taps
        // until the other one is chosen.
        setTouchable(tapped, false);
    });
}

// Shows the stored cover if it is usable, otherwise the default picture while a download runs. If
// the layout has no cover view, nothing is downloaded and no listener is added.
void BookInfo::showCover() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = BookCache::getInstance()->getBookCoverPath(m_bookId);
    auto* cover = dynamic_cast<engine::ui::ImageView*>(find("Image_2"));
    if (cover == nullptr)
        return;
    // The layout gives the cover its place; every picture is stretched over it.
    const engine::Size size = cover->getContentSize();
    // Stops the view from taking on each picture's own size. The size is also set again after
    // every load, so covers of any dimensions fill the same place.
    cover->ignoreContentAdaptWithSize(false);
    auto show = [cover, size](const std::string& file) {
        cover->loadTexture(file);
        cover->setContentSize(size);
    };
    // Existing is not enough: a broken or half-written file must also pass App::initImage before
    // it is shown.
    if (files->isFileExist(path) && App::initImage(path)) {
        show(path);
    } else {
        // A file that failed the check is deleted, so the "haveCover_" listener cannot mistake it
        // for the new download.
        if (files->isFileExist(path))
            files->removeFile(path);
        show(kDefaultCover);
        downloadCover();
    }
    // The name includes the book's id, such as "haveCover_57", so covers arriving for other books
    // do not wake this page. The file is checked again because the event itself does not say that
    // one was stored.
    ScreenKit::listen(cover, "haveCover_" + std::to_string(m_bookId), [path, show](int) {
        if (engine::FileUtils::getInstance()->isFileExist(path))
            show(path);
    });
}

void BookInfo::downloadCover() {
    // Without a book there is no cover address to load from, and the default picture stays.
    if (!m_book)
        return;
    // The completion callback holds only this copy, so a download may finish after the page has
    // closed. Its event then finds no listener.
    const int bookId = m_bookId;
    MRWDownloadImages::newDownloadImage(
        m_book->m_coverURL, BookCache::getInstance()->getBookCoverDir(),
        std::to_string(bookId) + ".png", 0, 0,
        [bookId](std::string) {
            MRWLayer::sendNotify("haveCover_" + std::to_string(bookId), "", -999);
        },
        nullptr);
}

engine::Node* BookInfo::find(const std::string& name) const {
    return ScreenKit::child(m_root, name);
}

engine::ui::Button* BookInfo::button(const std::string& name) const {
    return dynamic_cast<engine::ui::Button*>(find(name));
}

// Runs the action through the tap guard with a period of one second for the given key. The click
// sound is part of the guarded work, so a tap that is held back makes no sound either.
void BookInfo::guarded(const std::string& key, std::function<void()> action) {
    MRWLayer::controlTouchTime(
        1.0f, key,
        [action = std::move(action)] {
            MRWSound::getInstance()->playButtonSound();
            action();
        },
        nullptr);
}

// Wraps page work as a callback that may be called from another thread or after the page has
// closed. The call only queues the work on the render thread and uses `this` for nothing but
// passing it on.
std::function<void()> BookInfo::whileShown(std::function<void(BookInfo*)> action) {
    SceneLife::Watch watch = life_.watch();
    return [this, watch, action = std::move(action)] {
        engine::Director::getInstance()->getScheduler()->runOnRenderThread([this, watch, action] {
            // Checked when the queued work runs, not when the callback is called, because cleanup
            // may end the page's life in between.
            if (watch.alive())
                action(this);
        });
    };
}
