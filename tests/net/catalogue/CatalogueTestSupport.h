#pragma once

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/Toast.h"
#include "data/BookCache.h"
#include "data/BookCityCache.h"
#include "data/BookStoreCache.h"
#include "engine/events/Event.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "net/ServerApi.h"
#include "scenes/start/Load.h"
#include "support/LoopbackServers.h"

namespace cattest {

/// What the server saw of one request.
struct Seen {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> params;
    std::string body;

    std::string param(const std::string& name) const {
        auto found = params.find(name);
        return found == params.end() ? std::string("<none>") : found->second;
    }
};

/// A canned answer for one path.
struct Reply {
    int status = 200;
    std::string body;
};

/// Every test gets the application fixture (own writable directory, fast clock, running scene),
/// empty catalogue caches, an empty toast queue, and a loopback server that answers each path
/// with what the test put under it (404 for anything else) and records every request.
class CatalogueTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Load::initDir();
        resetCaches();
        Toast::GetInstance()->dropNode();
        auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            Reply reply{404, "no such path"};
            {
                std::lock_guard<std::mutex> lock(mutex_);
                Seen seen{request.method, request.path, {}, request.body};
                for (const auto& param : request.params)
                    seen.params.insert(param);
                seen_.push_back(seen);
                auto found = replies_.find(request.path);
                if (found != replies_.end())
                    reply = found->second;
            }
            response.status = reply.status;
            // Closed after each answer, so that stopping the server never waits for an idle
            // keep-alive connection of the client.
            response.set_header("Connection", "close");
            response.set_content(reply.body, "application/json");
        };
        server_.server.Get(".*", handler);
        server_.server.Post(".*", handler);
        ASSERT_TRUE(server_.start());
        previousBase_ = ServerApi::baseUrl();
        ServerApi::setBaseUrl(server_.url(""));
    }

    void TearDown() override {
        ServerApi::setBaseUrl(previousBase_);
        resetCaches();
        AppTest::TearDown();
    }

    static void resetCaches() {
        BookCache::getInstance()->clear();
        BookCityCache::getInstance()->allClear();
        BookStoreCache::getInstance()->clear();
        // The records dropped by BookCache::clear go on the render thread.
        director()->getScheduler()->runQueuedFunctions();
    }

    /// Answers `path` (under "/tarnwick-server/") with `body` and `status`.
    void answer(const std::string& path, const std::string& body, int status = 200) {
        std::lock_guard<std::mutex> lock(mutex_);
        replies_["/tarnwick-server/" + path] = Reply{status, body};
    }

    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

    /// Counts the custom events named `name` from now on.
    void listen(const std::string& name) {
        director()->getEventDispatcher()->addCustomEventListener(
            name, [this, name](engine::EventCustom*) { events_.push_back(name); });
    }
    int eventCount(const std::string& name) const {
        int count = 0;
        for (const auto& event : events_)
            count += event == name ? 1 : 0;
        return count;
    }

    /// The texts that the toast queue holds, front (on screen) first.
    static std::string currentToast() { return Toast::GetInstance()->getCurrentText(); }

    static long long cacheNumber(const std::string& key) {
        std::lock_guard<std::mutex> lock(App::getDataMutex());
        return MRWStruct::getMapInt64(App::GetInstance()->myData, key, -12345);
    }
    static std::string cacheText(const std::string& key) {
        std::lock_guard<std::mutex> lock(App::getDataMutex());
        return MRWStruct::getMapString(App::GetInstance()->myData, key, "<absent>");
    }
    static long long cacheRefNumber(const std::string& key) {
        std::lock_guard<std::mutex> lock(App::getDataMutex());
        return static_cast<long long>(reinterpret_cast<intptr_t>(
            MRWStruct::getMapRef(App::GetInstance()->myData, key, nullptr)));
    }
    static bool cacheHas(const std::string& key) {
        std::lock_guard<std::mutex> lock(App::getDataMutex());
        return App::GetInstance()->myData.count(key) > 0;
    }

    nettest::HttpServer server_;
    std::string previousBase_;
    std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<Seen> seen_;
    std::vector<std::string> events_;
};

}  // namespace cattest
