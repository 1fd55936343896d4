#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/AppTestSupport.h"
#include "engine/network/HttpClient.h"
#include "net/AppHttp.h"
#include "net/HttpData.h"
#include "net/ServerApi.h"
#include "support/LoopbackServers.h"
#include "support/WaitFor.h"

namespace queuetest {

/// What the server saw of one request.
struct Seen {
    std::string method;
    std::string path;
    std::string body;
    std::string contentType;
    std::map<std::string, std::string> params;
    size_t paramCount = 0;
};

/// What one task's callbacks saw.
struct Outcome {
    int successes = 0;
    int errors = 0;
    std::string response;
    int userInt = 0;
    std::string userValue;
    std::thread::id thread;
};

/// The queue against a loopback server under "/tarnwick-server/": "ok" answers {"code":0} and
/// echoes "n", "empty" answers 200 without a body, "broken" answers 500, "hold" waits until the
/// test releases it, "note/send.do" answers like the code request. The manage thread is kept
/// from starting, so each test drives the scheduling passes itself; at the end every task is
/// answered or dropped, so the process-wide queue is empty for the next test.
class QueueTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        App::threadRuning.store(true);
        auto& s = http_.server;
        // One request per connection: no idle keep-alive connection delays the server's stop.
        s.set_keep_alive_max_count(1);
        s.Get("/tarnwick-server/ok", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("{\"code\":0,\"n\":\"" + req.get_param_value("n") + "\"}",
                            "application/json");
        });
        s.Post("/tarnwick-server/ok", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("{\"code\":0}", "application/json");
        });
        s.Get("/tarnwick-server/empty",
              [this](const httplib::Request& req, httplib::Response&) { record(req); });
        s.Get("/tarnwick-server/broken",
              [this](const httplib::Request& req, httplib::Response& res) {
                  record(req);
                  res.status = 500;
                  res.set_content("{\"code\":0}", "application/json");
              });
        s.Get("/tarnwick-server/hold", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            std::unique_lock<std::mutex> lock(mutex_);
            ++held_;
            changed_.notify_all();
            changed_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; });
            res.set_content("{\"late\":\"" + req.get_param_value("n") + "\"}", "application/json");
        });
        s.Post("/tarnwick-server/note/send.do", [this](const httplib::Request& req,
                                                       httplib::Response& res) {
            record(req);
            res.set_content("{\"code\":0,\"desc\":\"sent\",\"data\":{\"checkNum\":\"482913\"}}",
                            "application/json");
        });
        ASSERT_TRUE(http_.start());
        ServerApi::setBaseUrl(http_.url(""));
    }

    void TearDown() override {
        release();
        AppHttp* queue = AppHttp::getInstance();
        queue->clearAllReadyTask();
        for (int id = queue->popHighList(); id >= 0; id = queue->popHighList())
            queue->deleteTask(id, true);
        EXPECT_TRUE(pumpUntil([queue] { return queue->getTaskSize() == 0; }))
            << "tasks left: " << queue->getTaskSize();
        EXPECT_TRUE(pumpUntil([queue] { return queue->getHttpListSize() == 0; }));
        engine::HttpClient::getInstance()->setMaxConcurrentRequests(
            engine::HttpClient::kDefaultMaxConcurrentRequests);
        App::threadRuning.store(false);
        AppTest::TearDown();
    }

    static AppHttp* queue() { return AppHttp::getInstance(); }

    /// A record for callbacks that may still run in TearDown, after the test's own locals are
    /// gone.
    Outcome& newOutcome() {
        outcomes_.emplace_back();
        return outcomes_.back();
    }

    /// A task for `path` under the service whose callbacks write into `outcome`.
    HttpData* makeTask(const std::string& path, int priority, Outcome* outcome,
                       bool withError = true) {
        HttpData* task = HttpData::create();
        task->m_url = ServerApi::url(path);
        task->m_priority = priority;
        task->setCallback([outcome](HttpData* done) { note(outcome, done, true); });
        if (withError)
            task->setCallbackerror([outcome](HttpData* done) { note(outcome, done, false); });
        return task;
    }

    /// Hands the task over and waits until the admission thread has placed it: in flight or in
    /// a waiting list (answers are dispatched only while this thread steps frames, so nothing
    /// leaves meanwhile).
    void admit(HttpData* task) {
        int tasks = queue()->getTaskSize();
        int placed = placedCount();
        queue()->newHttp(task);
        ASSERT_TRUE(waitFor(
            [&] { return queue()->getTaskSize() == tasks + 1 && placedCount() == placed + 1; }));
    }

    static int placedCount() {
        return queue()->getHttpListSize() + queue()->getHighListSize() +
               queue()->getNormalListSize() + queue()->getLowListSize();
    }

    static bool waitFor(const std::function<bool()>& done, double seconds = 60.0) {
        return testsupport::waitFor(done, seconds);
    }

    /// Waits until `count` requests wait in the "hold" route.
    bool heldAtLeast(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return held_ >= count; });
    }

    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

    std::string logFileText() const { return apptest::readAll(writable_ + "temp/log.txt"); }

    nettest::HttpServer http_;

private:
    static void note(Outcome* outcome, HttpData* task, bool success) {
        (success ? outcome->successes : outcome->errors) += 1;
        outcome->response = task->m_response;
        outcome->userInt = task->m_userInt;
        outcome->userValue = task->m_userValue.asString();
        outcome->thread = std::this_thread::get_id();
    }

    void record(const httplib::Request& req) {
        Seen one;
        one.method = req.method;
        one.path = req.path;
        one.body = req.body;
        one.contentType = req.get_header_value("Content-Type");
        for (const auto& param : req.params)
            one.params[param.first] = param.second;
        one.paramCount = req.params.size();
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back(one);
    }

    std::deque<Outcome> outcomes_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Seen> seen_;
    int held_ = 0;
    bool released_ = false;
};

}  // namespace queuetest
