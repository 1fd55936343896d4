#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "app/AppTestSupport.h"
#include "data/BorrowBook.h"
#include "data/DownloadBook.h"
#include "data/MyBook.h"
#include "data/ReadBook.h"
#include "engine/events/EventListener.h"
#include "engine/scene/EventDispatcher.h"
#include "net/AppHttp.h"
#include "net/ServerApi.h"
#include "scenes/start/Load.h"
#include "support/AnsweringService.h"

namespace librarytest {

using Request = nettest::ServiceRequest;
using FakeService = nettest::AnsweringService;

/// A member logged in, the writable folders made as at launch, the service on loopback, and the
/// library event counted. The manage thread is kept from starting: `settle` runs the queue's
/// scheduling passes itself, so normal-priority calls go out without waiting 2 s. One server
/// serves the whole suite: stopping it waits out the client's kept-alive connections.
class LibraryTest : public apptest::AppTest {
protected:
    static constexpr int kMember = 77;

    static void SetUpTestSuite() {
        server_ = new FakeService();
        serverStarted_ = server_->start();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        AppTest::SetUp();
        App::threadRuning.store(true);
        Load::initDir();
        User::getInstance()->setMemberId(kMember);
        ASSERT_TRUE(serverStarted_);
        server_->reset();
        ServerApi::setBaseUrl(server_->base());
        director()->getEventDispatcher()->addCustomEventListener(
            "BookDeleteOrDownloadInBookRoom", [this](engine::EventCustom*) { ++reloaded_; });
    }

    void TearDown() override {
        director()->getEventDispatcher()->removeCustomEventListeners(
            "BookDeleteOrDownloadInBookRoom");
        settleQueue();
        App::threadRuning.store(false);
        AppTest::TearDown();
    }

    static AppHttp* http() { return AppHttp::getInstance(); }

    /// Steps frames (and scheduling passes) until the service saw `requests` requests to `path`
    /// and every task has been answered and handled.
    bool settle(const std::string& path, size_t requests = 1) {
        return pumpUntil([&] {
            http()->httpListControl();
            return service_.count(path) >= requests && queueEmpty();
        });
    }

    /// Steps frames until one more failed request has been handled than `before` (see
    /// `failuresHandled`).
    bool settleFailure(size_t before) {
        return pumpUntil([&] {
            http()->httpListControl();
            return failuresHandled() > before && queueEmpty();
        });
    }

    /// How many error dispatches the queue has finished, as its own log file tells.
    size_t failuresHandled() const {
        std::string text = apptest::readAll(writable_ + "temp/log.txt");
        size_t count = 0;
        for (size_t at = text.find("CALLBACKERROR END"); at != std::string::npos;
             at = text.find("CALLBACKERROR END", at + 1))
            ++count;
        return count;
    }

    /// Steps frames until no task is left (for calls whose server cannot be reached).
    bool settleQueue() {
        return pumpUntil([&] {
            http()->httpListControl();
            return queueEmpty();
        });
    }

    /// Points the calls at a port that refuses connections.
    void unreachable() {
        refusing_ =
            std::make_unique<nettest::RawSocketServer>(nettest::RawSocketServer::Mode::Refuse);
        ServerApi::setBaseUrl(refusing_->url(""));
    }

    std::string path(const std::string& relative) const { return writable_ + relative; }
    std::string fileText(const std::string& relative) const {
        return apptest::readAll(path(relative));
    }
    void writeFile(const std::string& relative, const std::string& text) const {
        apptest::writeAll(path(relative), text);
    }
    /// Makes the book look unpacked: its json.txt exists.
    static void unpack(int bookId) {
        apptest::writeAll(App::getBookRead4Json_txtPath(bookId), "{}");
    }

    /// The gateway envelope's "content" of the latest request to the gateway, parsed.
    std::map<std::string, std::string> gatewayContent() {
        std::map<std::string, std::string> content;
        Request request = service_.last("rest/api/service");
        rapidjson::Document doc;
        doc.Parse(request.params["content"].c_str());
        if (!doc.IsObject())
            return content;
        for (const auto& member : doc.GetObject()) {
            content[member.name.GetString()] =
                member.value.IsString() ? member.value.GetString() : "<not a text>";
        }
        return content;
    }

    /// The four operations as the bookshelf runs them on showing a tab.
    template <typename List>
    static std::vector<int> show(List* list) {
        BorrowBook::getInstance()->initData();
        list->initData();
        list->filtrate();
        list->sort();
        return list->getResultData();
    }

    static inline FakeService* server_ = nullptr;
    static inline bool serverStarted_ = false;
    FakeService& service_ = *server_;
    std::unique_ptr<nettest::RawSocketServer> refusing_;
    int reloaded_ = 0;

private:
    bool queueEmpty() {
        return http()->getTaskSize() == 0 && director()->getScheduler()->queuedFunctionCount() == 0;
    }
};

}  // namespace librarytest
