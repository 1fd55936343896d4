#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LocalService.h"
#include "app/App.h"
#include "app/UiTestSupport.h"
#include "data/BookCache.h"
#include "data/BookCityCache.h"
#include "data/BookStoreCache.h"
#include "data/BorrowBook.h"
#include "data/DownloadBook.h"
#include "data/MRWDownload.h"
#include "data/MRWDownloadImages.h"
#include "data/MRWVisitor.h"
#include "data/MyBook.h"
#include "data/ReadBook.h"
#include "data/SetBook.h"
#include "data/User.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Scheduler.h"
#include "engine/events/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "net/AppHttp.h"
#include "net/ServerApi.h"
#include "player/BookParser.h"
#include "player/PageLayer.h"
#include "scenes/start/Load.h"
#include "support/ReadingSession.h"

namespace e2e {

/// The app as it starts (its folders, a headless view, the fast clock) talking to the real local
/// service on loopback with the real sample packages. The packages are made once (see
/// `sampleBooks`), the service is started once per program and stopped at its end; the member
/// state lives in the service, so every test logs in or signs up as guest itself.
///
/// The app's own waits (the queue's passes, the unpacking delay, the player's opening delay) run
/// on the fast clock; the test's waits are bounded in real time.
class E2eTest : public apptest::UiTest {
protected:
    static void SetUpTestSuite() {
        setupError() = "";
        spentFen() = 0;
        runFolder() = std::make_unique<RunFolder>();
#ifdef E2E_BOOK_CACHE
        const std::string cache = E2E_BOOK_CACHE;
#else
        const std::string cache = runFolder()->dir.path() + "/books";
#endif
        std::string why;
        const std::string books = sampleBooks(cache, why);
        if (books.empty()) {
            setupError() = why;
            return;
        }
        service() = std::make_unique<LocalService>();
        if (!service()->start(books, runFolder()->dir.path() + "/service.log", why))
            setupError() = why;
    }

    static void TearDownTestSuite() {
        if (service())
            service()->stop();
        service().reset();
        runFolder().reset();
    }

    // Transfers from the service take real time; at the default speed the picture queue's
    // 60 s time-out would pass in 60 ms of it and drop covers a loaded machine serves slowly.
    double clockSpeed() const override {
        return 10.0;
    }

    void SetUp() override {
        UiTest::SetUp();
        ASSERT_EQ(setupError(), "") << "no local service";
        ASSERT_TRUE(service() && service()->running());
        ServerApi::setBaseUrl(service()->base());
        ServerApi::setGatewayKey(LocalService::gatewayKey());
        ServerApi::setGatewaySign(LocalService::gatewaySign());
        Load::initDir();
        resetCaches();
        MRWVisitor::getInstance()->setMemberId(-999);
        MRWVisitor::setDeviceIdSource([] { return std::string("e2e-device-0001"); });
        ASSERT_TRUE(downloads()->waitIdle(60000));
        downloads()->setDownloadMaxCount(1);
        SetBook::setFinishActivity([this](const std::string& text) { finished_.push_back(text); });
        parser()->setPageMenuChangeCallBack(nullptr);
    }

    void TearDown() override {
        downloads()->deleteAll();
        EXPECT_TRUE(downloads()->waitIdle(60000)) << "every download thread ended";
        EXPECT_TRUE(pumpUntil([] { return AppHttp::getInstance()->getTaskSize() == 0; }))
            << "every server call answered";
        EXPECT_TRUE(MRWDownloadImages::GetInstance()->waitForTransfers(20000));
        MRWDownloadImages::GetInstance()->reset();
        stepFrames(3);
        testsupport::endReadingSession();
        for (const std::string& name : listened_)
            dispatcher()->removeCustomEventListeners(name);
        MRWVisitor::setDeviceIdSource(nullptr);
        MRWVisitor::getInstance()->setMemberId(-999);
        resetCaches();
        if (HasFailure() && service())
            std::cerr << "service log:\n" << service()->log() << std::endl;
        UiTest::TearDown();
    }

    static LocalService& svc() {
        return *service();
    }
    static AppHttp* http() {
        return AppHttp::getInstance();
    }
    static MRWDownload* downloads() {
        return MRWDownload::getInstance();
    }
    static PQ::BookParser* parser() {
        return PQ::BookParser::getInstance();
    }
    static engine::EventDispatcher* dispatcher() {
        return director()->getEventDispatcher();
    }

    /// Records every value of the custom event `name` from now on (render thread).
    void listen(const std::string& name) {
        if (std::find(listened_.begin(), listened_.end(), name) != listened_.end())
            return;
        listened_.push_back(name);
        dispatcher()->addCustomEventListener(name, [this, name](engine::EventCustom* event) {
            events_[name].push_back(
                static_cast<int>(reinterpret_cast<intptr_t>(event->getUserData())));
        });
    }
    const std::vector<int>& events(const std::string& name) {
        return events_[name];
    }
    bool eventSeen(const std::string& name, int value) {
        for (int seen : events_[name]) {
            if (seen == value)
                return true;
        }
        return false;
    }

    /// Logs the seeded member in through the app's own log-in call; true once the member is in.
    bool logInSeeded() {
        listen("USER_LOGIN_SUCCESS");
        listen("USER_LOGIN_FAILED");
        const size_t succeeded = events("USER_LOGIN_SUCCESS").size();
        const size_t failed = events("USER_LOGIN_FAILED").size();
        std::string account = LocalService::account();
        http()->httpLogIn(account, svc().password());
        pumpUntil([&] {
            return events("USER_LOGIN_SUCCESS").size() > succeeded ||
                   events("USER_LOGIN_FAILED").size() > failed;
        });
        return events("USER_LOGIN_SUCCESS").size() > succeeded &&
               User::getInstance()->getMemberId() > 0;
    }

    /// The member's balance in fen as the balance call gives it; nullopt when no answer came.
    std::optional<int> balance() {
        std::optional<int> fen;
        http()->httpUserBalance([&fen](int value) { fen = value; });
        pumpUntil([&fen] { return fen.has_value(); });
        // The callback refers to this frame's `fen`: let its task go before returning.
        pumpUntil([] { return AppHttp::getInstance()->getTaskSize() == 0; });
        return fen;
    }

    /// The member's library through the gateway; true once it has been taken in.
    bool loadLibrary() {
        listen("BookDeleteOrDownloadInBookRoom");
        const size_t before = events("BookDeleteOrDownloadInBookRoom").size();
        http()->httpUserHaveBooks();
        return pumpUntil([&] { return events("BookDeleteOrDownloadInBookRoom").size() > before; });
    }

    /// Downloads a book package with the app's book flow; true once it posted `end` (100 or
    /// 999) for the package.
    bool downloadUntil(int bookId, const std::string& url, int end) {
        const std::string event = MRWDownload::bookProgressEvent(App::getBookReadZipPath(bookId));
        listen(event);
        if (downloads()->downloadBook(bookId, url) != App::getBookReadZipPath(bookId))
            return false;
        return pumpUntil([&] { return eventSeen(event, end); });
    }
    std::vector<int> progressOf(int bookId) {
        return events(MRWDownload::bookProgressEvent(App::getBookReadZipPath(bookId)));
    }

    /// The page overlay of the running player page, or null.
    static PQ::PageLayer* overlay() {
        engine::Scene* scene = director()->getRunningScene();
        if (scene == nullptr || scene->isTransition())
            return nullptr;
        return dynamic_cast<PQ::PageLayer*>(scene->getChildByTag(PQ::PageLayer::kOverlayTag));
    }
    bool playerShowsPage() {
        return pumpUntil([] { return parser()->getIsReading() && overlay() != nullptr; });
    }
    bool turnDone() {
        return pumpUntil([] { return !parser()->isTurning() && overlay() != nullptr; });
    }

    /// Fen the tests spent since the service started (its state lives as long as it does).
    static int& spentFen() {
        static int spent = 0;
        return spent;
    }

    std::vector<std::string> finished_;

private:
    /// This run's own folder: the service's log (and the packages when no cache is set).
    struct RunFolder {
        apptest::TempDir dir;
    };
    static std::unique_ptr<LocalService>& service() {
        static std::unique_ptr<LocalService> instance;
        return instance;
    }
    static std::unique_ptr<RunFolder>& runFolder() {
        static std::unique_ptr<RunFolder> holder;
        return holder;
    }
    static std::string& setupError() {
        static std::string error;
        return error;
    }

    static void resetCaches() {
        BookCache::getInstance()->clear();
        BookCityCache::getInstance()->allClear();
        BookStoreCache::getInstance()->clear();
        MyBook::getInstance()->clearBook();
        DownloadBook::getInstance()->clearBook();
        BorrowBook::getInstance()->clearBook();
        ReadBook::getInstance()->clearBook();
        // The records BookCache::clear drops are released on the render thread.
        director()->getScheduler()->runQueuedFunctions();
    }

    std::map<std::string, std::vector<int>> events_;
    std::vector<std::string> listened_;
};

}  // namespace e2e
