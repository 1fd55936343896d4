#pragma once

#include <httplib.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "app/Toast.h"
#include "app/UiTestSupport.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "engine/scene/EventDispatcher.h"
#include "net/AppHttp.h"
#include "net/ServerApi.h"
#include "support/LoopbackServers.h"

namespace accounttest {

/// One request as the loopback server saw it.
struct SeenRequest {
    std::string method;
    std::string path;
    std::string target;  // path and query as sent
    std::string body;
    httplib::Params params;  // query and form body together

    std::string param(const std::string& name) const {
        auto found = params.find(name);
        return found == params.end() ? std::string() : found->second;
    }
    bool has(const std::string& name) const { return params.count(name) > 0; }
};

/// A loopback service whose answers the test sets per path (after "/tarnwick-server/", or the
/// whole path for other files); every request is recorded. Unknown paths answer 404.
class FakeService {
public:
    using Answer = std::function<std::pair<int, std::string>(const SeenRequest&)>;

    bool start() {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            SeenRequest seen;
            seen.method = req.method;
            seen.path = req.path;
            seen.body = req.body;
            seen.params = req.params;
            seen.target = req.target;
            if (req.method == "POST" && req.params.empty()) {
                httplib::detail::parse_query_text(req.body, seen.params);
            } else if (req.method == "POST") {
                httplib::Params form;
                httplib::detail::parse_query_text(req.body, form);
                for (const auto& entry : form) {
                    if (!seen.params.count(entry.first))
                        seen.params.insert(entry);
                }
            }
            Answer answer;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                seen_.push_back(seen);
                auto found = answers_.find(keyOf(req.path));
                if (found != answers_.end())
                    answer = found->second;
            }
            if (!answer) {
                res.status = 404;
                return;
            }
            auto [status, body] = answer(seen);
            res.status = status;
            res.set_content(body, "application/json");
        };
        server_.server.Get(".*", handler);
        server_.server.Post(".*", handler);
        return server_.start();
    }

    /// Base address for ServerApi::setBaseUrl.
    std::string base() const { return server_.url(""); }
    std::string url(const std::string& path) const { return server_.url(path); }

    void answer(const std::string& path, Answer answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[path] = std::move(answer);
    }
    void answerJson(const std::string& path, const std::string& json) {
        answer(path, [json](const SeenRequest&) { return std::make_pair(200, json); });
    }
    void answerBytes(const std::string& path, std::string bytes) {
        answer(path, [bytes](const SeenRequest&) { return std::make_pair(200, bytes); });
    }
    /// Answers a path with a fixed status and body.
    void answerStatus(const std::string& path, int status, std::string body) {
        answer(path, [status, body](const SeenRequest&) { return std::make_pair(status, body); });
    }

    /// Forgets the answers and the requests seen (between tests).
    void reset() {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.clear();
        seen_.clear();
    }

    /// One service for the whole program: stopping a server waits for its keep-alive
    /// connections, which would cost every test a second.
    static FakeService& shared() {
        static FakeService service;
        static const bool started = service.start();
        EXPECT_TRUE(started);
        return service;
    }

    std::vector<SeenRequest> requests(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<SeenRequest> found;
        for (const auto& seen : seen_) {
            if (keyOf(seen.path) == path)
                found.push_back(seen);
        }
        return found;
    }
    size_t count(const std::string& path) { return requests(path).size(); }

private:
    static std::string keyOf(const std::string& path) {
        static const std::string prefix = "/tarnwick-server/";
        return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
    }

    nettest::HttpServer server_;
    std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<SeenRequest> seen_;
};

/// The app fixture with a headless view, a fake service that the server calls reach, and a
/// recorder of the account events.
class AccountTest : public apptest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        service_.reset();
        ServerApi::setBaseUrl(service_.base());
        for (const char* name : kEvents) {
            dispatcher()->addCustomEventListener(
                name, [this, name](engine::EventCustom*) { events_.push_back(name); });
        }
    }

    void TearDown() override {
        for (const char* name : kEvents)
            dispatcher()->removeCustomEventListeners(name);
        MRWVisitor::setDeviceIdSource(nullptr);
        // Answers still on their way must not reach the next test's records.
        settle();
        UiTest::TearDown();
    }

    static engine::EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }

    static void pumpFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            director()->stepFrame(1.0f / 60);
    }

    /// Steps frames until the event has been posted `times` times.
    bool waitForEvent(const std::string& name, int times = 1) {
        return pumpUntil([&] { return countOf(name) >= times; });
    }
    int countOf(const std::string& name) const {
        int n = 0;
        for (const auto& seen : events_)
            n += seen == name ? 1 : 0;
        return n;
    }
    /// Waits until the service has seen `n` requests for the path.
    bool waitForRequests(const std::string& path, size_t n = 1) {
        return pumpUntil([&] { return service_.count(path) >= n; });
    }
    /// Steps frames until every queued server call has been answered and handled, then a few
    /// more for the events those handlers posted.
    void settle() {
        EXPECT_TRUE(pumpUntil([] { return AppHttp::getInstance()->getTaskSize() == 0; }));
        pumpFrames(5);
    }

    static std::string toastNow() { return Toast::GetInstance()->getCurrentText(); }
    static size_t toastCount() { return Toast::GetInstance()->getQueueSize(); }
    static std::string text(const char* key) { return App::getString(key); }

    static constexpr const char* kEvents[] = {
        "BabyCenterSceneShowChild",
        "BaByCenterSceneChildInfoReferHeadPortrait",
        "IndexSceneDownloadHead",
        "BabyCenterSceneChangeChildren",
        "BabyCenterSceneAmendBabyInfo",
        "BabyCenterSceneAmendBabyInfoFail",
        "removeHttpWaitingLayer",
        "LoginScenehttpAccountRegisteOver",
        "MODIFY_USER_INFO_SUCCESS",
        "REFRESH_USER_INFO_OVER",
        "MODIFY_USER_INFO_FAILED",
        "USER_LOGIN_SUCCESS",
        "USER_LOGIN_FAILED",
        "referBookOver",
    };

    FakeService& service_ = FakeService::shared();
    std::vector<std::string> events_;
};

}  // namespace accounttest
