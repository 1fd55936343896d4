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
#include "engine/events/EventListener.h"
#include "engine/scene/EventDispatcher.h"
#include "net/AppHttp.h"
#include "net/ServerApi.h"
#include "support/AnsweringService.h"

namespace purchasetest {

using Request = nettest::ServiceRequest;
using FakeService = nettest::AnsweringService;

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

    /// Every toast waiting, in the order shown, each moved off the screen in turn.
    static std::vector<std::string> toastsInOrder() {
        std::vector<std::string> seen;
        Toast* toast = Toast::GetInstance();
        while (toast->getQueueSize() > 0 && seen.size() < 8) {
            seen.push_back(toast->getCurrentText());
            size_t before = toast->getQueueSize();
            toast->handOver(nullptr);
            pumpUntil([&] { return toast->getQueueSize() < before; });
        }
        return seen;
    }

    /// The display texts of some keys.
    static std::vector<std::string> texts(const std::vector<std::string>& keys) {
        std::vector<std::string> shown;
        for (const std::string& key : keys)
            shown.push_back(App::getString(key.c_str()));
        return shown;
    }

    /// The parameters of a money call without its request id (new on every call), which must
    /// be there.
    static std::map<std::string, std::string> withoutRequestId(Request request) {
        EXPECT_EQ(32u, request.params["requestId"].size());
        request.params.erase("requestId");
        return request.params;
    }
    static std::string text(const char* key) { return App::getString(key); }

    static void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            director()->stepFrame(1.0f / 60);
    }

    // One request per connection, so that stopping the server never waits for an idle one.
    FakeService service_{true};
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
