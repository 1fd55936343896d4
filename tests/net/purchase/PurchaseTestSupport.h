#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "app/AppTestSupport.h"
#include "app/Toast.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "net/AppHttp.h"
#include "net/ServerApi.h"
#include "support/LoopbackServers.h"

namespace purchasetest {

/// One request as the service saw it.
struct Request {
    std::string method;
    std::string path;
    std::map<std::string, std::string> params;
    std::string body;
};

/// The server side of the money calls on loopback: each path answers with the body a test sets
/// (or a 500 when none is set), and every request is recorded.
class FakeService {
public:
    FakeService() {
        auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            std::string body;
            bool known = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                Request seen{req.method, req.path, {}, req.body};
                for (const auto& param : req.params)
                    seen.params[param.first] = param.second;
                requests_.push_back(std::move(seen));
                auto found = answers_.find(req.path);
                if (found != answers_.end()) {
                    body = found->second;
                    known = true;
                }
            }
            if (!known) {
                res.status = 500;
                return;
            }
            res.set_content(body, "application/json");
        };
        // One request per connection, so that stopping the server never waits for an idle one.
        server_.server.set_keep_alive_max_count(1);
        server_.server.Get(".*", handle);
        server_.server.Post(".*", handle);
    }

    bool start() { return server_.start(); }
    std::string base() const { return server_.url(""); }

    /// Sets the answer of a path under "/tarnwick-server/".
    void answer(const std::string& path, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_["/tarnwick-server/" + path] = body;
    }

    std::vector<Request> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

    size_t count(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t n = 0;
        for (const Request& request : requests_)
            n += request.path == "/tarnwick-server/" + path ? 1 : 0;
        return n;
    }

    /// The latest request to a path; an empty one when there was none.
    Request last(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = requests_.rbegin(); it != requests_.rend(); ++it) {
            if (it->path == "/tarnwick-server/" + path)
                return *it;
        }
        return {};
    }

private:
    nettest::HttpServer server_;
    std::mutex mutex_;
    std::map<std::string, std::string> answers_;
    std::vector<Request> requests_;
};

/// The app with a member logged in, the service on loopback, no toast on screen and the events
/// that the money calls post recorded.
class PurchaseTest : public apptest::AppTest {
protected:
    static constexpr int kMember = 77;

    void SetUp() override {
        AppTest::SetUp();
        Toast::GetInstance()->dropNode();
        ASSERT_TRUE(service_.start());
        ServerApi::setBaseUrl(service_.base());
        User::getInstance()->setMemberId(kMember);
        for (const char* name : {"removeHttpWaitingLayer", "showVIPRenew", "setNodePrice"}) {
            std::string event = name;
            director()->getEventDispatcher()->addCustomEventListener(
                event, [this, event](engine::EventCustom* custom) {
                    events_.emplace_back(
                        event, static_cast<int>(reinterpret_cast<intptr_t>(custom->getUserData())));
                });
        }
    }

    void TearDown() override {
        for (const char* name : {"removeHttpWaitingLayer", "showVIPRenew", "setNodePrice"})
            director()->getEventDispatcher()->removeCustomEventListeners(name);
        Toast::GetInstance()->dropNode();
        AppTest::TearDown();
    }

    static AppHttp* http() { return AppHttp::getInstance(); }

    /// Steps frames until the service saw `requests` requests to `path` and the queue holds no
    /// task any more, so their answers have been handled.
    bool settle(const std::string& path, size_t requests = 1) {
        return pumpUntil([&] {
            return service_.count(path) >= requests && http()->getTaskSize() == 0 &&
                   director()->getScheduler()->queuedFunctionCount() == 0;
        });
    }

    /// Points the calls at a port that refuses connections.
    void unreachable() {
        refusing_ =
            std::make_unique<nettest::RawSocketServer>(nettest::RawSocketServer::Mode::Refuse);
        ServerApi::setBaseUrl(refusing_->url(""));
    }

    static std::string toastShown() { return Toast::GetInstance()->getCurrentText(); }
    static std::string text(const char* key) { return App::getString(key); }

    static void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            director()->stepFrame(1.0f / 60);
    }

    FakeService service_;
    std::unique_ptr<nettest::RawSocketServer> refusing_;
    std::vector<std::pair<std::string, int>> events_;
};

/// The same for the calls that put a pop-up on the running scene. The engine builds layouts
/// without a GL context, which is all these tests look at (the boxes, their texts and taps).
class PurchasePopUpTest : public PurchaseTest {
protected:
    static engine::Scene* running() { return director()->getRunningScene(); }
};

}  // namespace purchasetest
