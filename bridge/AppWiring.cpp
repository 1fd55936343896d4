/*
 * Fills the function slots of the lower layers with calls into the screens, the local data and the
 * network code, so those layers reach upward without depending on them. `installAppWiring` runs
 * the whole set once, first from the initialiser of `g_wiredAtLoad`; the call in `appInit` then
 * finds it done. Apart from the once flag and that constant, no state is kept here: the functions
 * handed over look up their singletons when they are called. Control later comes back through them
 * on whichever thread the calling layer uses.
 */
#include "bridge/AppWiring.h"

#include <mutex>
#include <utility>

#include "app/AppHooks.h"
#include "app/ControlScene.h"
#include "app/MRWImageView.h"
#include "data/BookCache.h"
#include "data/BorrowBook.h"
#include "data/BuyVip.h"
#include "data/DownloadBook.h"
#include "data/MRWDownload.h"
#include "data/MRWDownloadImages.h"
#include "data/MRWVisitor.h"
#include "data/MyBook.h"
#include "data/PurchaseScreens.h"
#include "data/ReadBook.h"
#include "data/ReadBookRecord.h"
#include "data/ServerCalls.h"
#include "data/User.h"
#include "data/VipNotify.h"
#include "net/AppHttp.h"
#include "player/BookParser.h"
#include "player/game/GameLayer.h"
#include "scenes/child/BabyCenter.h"
#include "scenes/city/BookCityScene.h"
#include "scenes/comments/CommentRows.h"
#include "scenes/detail/BookInfo.h"
#include "scenes/home/Index.h"
#include "scenes/login/Login.h"
#include "scenes/notices/ShowNotification.h"
#include "scenes/parents/Parent.h"
#include "scenes/purchase/XZLayer.h"
#include "scenes/rest/RestRemind.h"
#include "scenes/shelf/BookRoom.h"
#include "scenes/start/Load.h"
#include "scenes/store/BookStore.h"

namespace bridge {
namespace {

// Every navigation name with a screen; the store rows share the store scene.
void registerScenes() {
    // What is handed over is a function, not a scene, so no screen is built while the library
    // loads. The host commands of this bridge reach BookRoomScene, ParentScene and BookInfoScene
    // by these names.
    ControlScene::registerScene(LoadScene, Load::createScene);
    ControlScene::registerScene(BookRoomScene, BookRoom::createScene);
    ControlScene::registerScene(ParentScene, Parent::createScene);
    ControlScene::registerScene(IndexScene, Index::createScene);
    ControlScene::registerScene(LoginScene, Login::createScene);
    ControlScene::registerScene(BabyCenterScene, BabyCenter::createScene);
    ControlScene::registerScene(BookCity, BookCityScene::createScene);
    ControlScene::registerScene(BookInfoScene, BookInfo::createScene);
    for (MySceneName store : {BookCityCHILD, PictureBook, Recommend, Free, GoodReputation, NewBook,
                              VodiVovuStore, VIPBOOK})
        ControlScene::registerScene(store, BookStore::createScene);
}

void installAppHooks() {
    // The mode is tested inside the function, so each call answers for the visitor or account of
    // that moment and a switch needs no second installation.
    AppHooks::setMemberIdSource([] {
        MRWVisitor* visitor = MRWVisitor::getInstance();
        if (visitor->getVisitorMode())
            return visitor->getMemberId();
        return User::getInstance()->getMemberId();
    });
    using Phase = AppHooks::LogOutPhase;
    // Log-out drops this singleton, and the VIP ones below, instead of emptying them, so a pointer
    // to one must not be kept across a log-out. Code on the render thread reads such singletons,
    // which is why `HostCommands` queues the whole log-out there.
    AppHooks::addLogOutStep(Phase::BeforeFiles, "account", [] { User::deleteInstance(); });
    AppHooks::addLogOutStep(Phase::BeforeFiles, "downloads", [] {
        // Paused first, so that downloads are stopped before their entries go.
        MRWDownload::getInstance()->pauseAll();
        MRWDownload::getInstance()->deleteAll();
    });
    AppHooks::addLogOutStep(Phase::AfterFiles, "book lists", [] {
        BookCache::getInstance()->clear();
        DownloadBook::getInstance()->clearBook();
        ReadBook::getInstance()->clearBook();
        MyBook::getInstance()->clearBook();
        BorrowBook::getInstance()->clearBook();
    });
    AppHooks::addLogOutStep(Phase::AfterFiles, "VIP state", [] {
        BuyVip::destoryInstance();
        VipNotify::destoryInstance();
    });
    AppHooks::addLogOutStep(Phase::AfterFiles, "waiting server calls",
                            [] { AppHttp::getInstance()->clearAllReadyTask(); });
    // Belongs after the files phase: a removal that came later could take away what this sets up.
    AppHooks::addLogOutStep(Phase::AfterFiles, "writable directories", [] { Load::initDir(); });

    AppHooks::addLogInStep("book lists", [] {
        // Each list is emptied before its cache is read, so rows of the account used before do not
        // mix with the new ones. A further list kept per account needs this pair here and a
        // `clearBook` in the log-out step above.
        BorrowBook::getInstance()->clearBook();
        BorrowBook::getInstance()->loadCache();
        MyBook::getInstance()->clearBook();
        MyBook::getInstance()->loadCache();
        ReadBook::getInstance()->clearBook();
        ReadBook::getInstance()->loadCache();
        DownloadBook::getInstance()->clearBook();
        DownloadBook::getInstance()->loadCache();
    });
    AppHooks::addLogInStep("VIP and red packets", [] {
        // Both completions are empty, so no log-in step depends on when, or whether, the answers
        // come.
        AppHttp::getInstance()->httpCheckVIP(std::function<void()>());
        AppHttp::getInstance()->httpUserRedPackets(std::function<void()>());
    });

    AppHooks::addManageTask("picture queue", [] { MRWDownloadImages::startTask(); });
    AppHooks::addManageTask("server-call queue", [] { AppHttp::getInstance()->httpListControl(); });

    AppHooks::setRestRemindFactory([]() -> engine::Node* { return RestRemind::create(); });
    AppHooks::setTestNoticeFactory(
        []() -> engine::Node* { return ShowNotification::create(true); });
    AppHooks::setReadRecordUploader(ReadBookRecord::resendStored);
}

void fetchThroughQueue(const std::string& url, const std::string& folder, const std::string& name,
                       std::function<void(std::string)> onStored, std::function<void()> onFailed) {
    const MRWDownloadImagesPriority normal = 1;
    // `onStored` is moved because it is not needed again, while `onFailed` is copied into the
    // wrapper, since it is still called below when the queue refuses. Moving it could leave an
    // empty function, whose call throws. The wrapper also drops the text that the queue passes on
    // failure.
    bool queued = MRWDownloadImages::newDownloadImage(
        url, folder, name, normal, 0, std::move(onStored), [onFailed](std::string) { onFailed(); });
    // A request the queue did not take reports nothing more; the member may be fetched again.
    if (!queued)
        onFailed();
}

void installServerCalls() {
    ServerCalls::Calls calls;
    // The bodies run when the local data makes a call, not here, so these assignments do not touch
    // `AppHttp` at load time.
    calls.visitorMemberId = [](std::string equipmentCode, std::function<void(int)> onId,
                               std::function<void()> onFail) {
        AppHttp::getInstance()->httpVisitorMemberId(std::move(equipmentCode), onId, onFail);
    };
    calls.uploadDownloadRecord = [](int bookId) {
        AppHttp::getInstance()->httpUploadDownloadRecord(bookId);
    };
    calls.uploadReadBookRecord = [](ReadBookRecord* record,
                                    std::function<void(ReadBookRecord*)> onOk,
                                    std::function<void(ReadBookRecord*)> onFail) {
        AppHttp::getInstance()->httpUploadReadBookRecord(record, onOk, onFail);
    };
    calls.bookRelation = [](int bookId, std::function<void(int)> onRelation) {
        AppHttp::getInstance()->httpThe_relationship_between_human_and_books(bookId, onRelation);
    };
    calls.rentBook = [](int bookId, std::function<void()> onRented) {
        AppHttp::getInstance()->httpRentBook(bookId, onRented);
    };
    ServerCalls::install(std::move(calls));

    CommentRows::Server comments;
    comments.deleteComment = [](int commentId, std::function<void()> onDeleted,
                                std::function<void()> onFailed) {
        AppHttp::getInstance()->httpDeleteComment(commentId, onDeleted, onFailed);
    };
    comments.fetchComments = [](int bookId, std::function<void()> done) {
        AppHttp::getInstance()->httpComments(bookId, done);
    };
    CommentRows::setServer(std::move(comments));
}

void installPlayerHooks() {
    PQ::BookParser::setQuitSceneFactory([] { return Load::createScene(nullptr); });
    PQ::GameLayer::installAsGamePageFactory();
}

// The native part is wired as it is loaded, so every program that links it (the host's library,
// the tests) sees the same system.
[[maybe_unused]] const bool g_wiredAtLoad = (installAppWiring(), true);

}  // namespace

// The once flag is constant-initialised, so the call from `g_wiredAtLoad` works while other
// globals still wait for construction; a step added here must likewise not rely on another file's
// global. A thread arriving during the first run waits for its end. If a step throws, the flag
// stays unset and the next call starts again from the first step. No step may call this function,
// as it would wait for itself.
void installAppWiring() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerScenes();
        installAppHooks();
        MRWImageView::setQueueFetcher(fetchThroughQueue);
        installServerCalls();
        PurchaseScreens::setShareRedPacket(XZLayer::safe_ShowShareRedPacket);
        installPlayerHooks();
    });
}

}  // namespace bridge
