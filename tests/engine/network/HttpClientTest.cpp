// Sections, in order: the loopback server and the fixture; status and success; posting forms;
// transport failures and requests never sent twice; accepted schemes; callbacks on the render
// thread; many requests from many threads, the immediate send; oversized bodies; time-outs;
// destroying the client; the shared client.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/network/HttpClient.h"
#include "support/AnswerDroppingProxy.h"
#include "support/EngineTest.h"
#include "support/LoopbackServers.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// Filled on the render thread by the callback that makeRequest sets. The default code of -1
// differs from the 0 that a request without a status reports, so a lookup that found no answer
// can't pass for a transport failure.
struct Answer {
    bool succeeded = false;
    long code = -1;
    std::string body;
    std::string error;
    std::string tag;
    std::thread::id thread;
};

/// What the server saw of one request.
struct Seen {
    std::string method;
    std::string body;
    std::string contentType;
    // Kept as the text of the header, so that an empty post can be checked for an explicit "0".
    std::string contentLength;
    std::string custom;
};

class HttpClientTest : public testsupport::EngineTest {
protected:
    // Routes are registered before the server starts, and the client is made last. If the server
    // can't start, the fatal assertion leaves set-up early and the test body doesn't run.
    void SetUp() override {
        EngineTest::SetUp();
        auto& s = http_.server;
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        s.Get("/created", [](const httplib::Request&, httplib::Response& res) {
            res.status = 201;
            res.set_content("made", "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("server fault", "text/plain");
        });
        s.Get("/moved",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x'), "text/plain");
        });
        // Arrivals are split into sets by integer division: with a gateSize_ of 8, arrivals 0 to 7
        // form set 0 and wait for a total of 8, while arrivals 8 to 15 form set 1 and wait for 16.
        // Waiting gives up the mutex, which is what lets the other handlers come in and be
        // counted.
        s.Get("/gate", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(gateMutex_);
            // Counted under the lock on entry, so the peak is the largest number of requests that
            // were inside this handler at the same moment.
            gatePeak_ = std::max(gatePeak_, ++gateInFlight_);
            // Holds each request until its whole set of gateSize_ has arrived, so requests that
            // were sent one after another would show as a stall.
            int set = gateArrived_++ / gateSize_;
            gate_.notify_all();
            // Bounded, so that a client sending one request after another fails on the peak
            // below instead of hanging; the tear-down releases it too.
            gate_.wait_for(lock, 10s,
                           [&] { return gateArrived_ >= (set + 1) * gateSize_ || holdReleased_; });
            // The wait has taken the lock again by now, whether it ended by a full set, a release
            // or the 10 s bound, so the count can be changed here.
            --gateInFlight_;
            res.set_content(req.get_param_value("n"), "text/plain");
        });
        s.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(gateMutex_);
            // The arrival is counted before the wake-up, because holdArrived() sleeps on the same
            // condition variable and tests this counter.
            ++holdArrived_;
            gate_.notify_all();
            // Until the test (or the tear-down) releases it; the bound only ends a hang.
            gate_.wait_for(lock, 60s, [&] { return holdReleased_; });
            // Set only once the wait is over, so a test that still reads false knows that no held
            // request had got past this point.
            holdAnswered_ = true;
            res.set_content("held", "text/plain");
        });
        // Each post is recorded under mutex_, apart from the gate's lock, so a handler waiting at
        // the gate or on hold doesn't stand in the way.
        s.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back({req.method, req.body, req.get_header_value("Content-Type"),
                             req.get_header_value("Content-Length"),
                             req.get_header_value("X-Custom")});
            res.set_content("got " + req.body, "text/plain");
        });
        ASSERT_TRUE(http_.start());
        client_ = std::make_unique<HttpClient>();
    }

    void TearDown() override {
        // Must come before the rest of the tear-down: a handler still waiting in "/hold" would
        // otherwise keep its server thread for up to 60 s.
        releaseHold();
        // The client first: closing its connections lets the server's threads finish at once.
        client_.reset();
        EngineTest::TearDown();
    }

    // The release lasts for the rest of the test: later requests of "/hold" and "/gate" no longer
    // wait either. Calling it twice is harmless, as the tear-down does after a test that released
    // the hold itself.
    void releaseHold() {
        {
            // The flag changes under the mutex the waiters use, so a handler can't test it, miss
            // the notification and then sleep on. The lock is dropped before the wake-up so that
            // woken threads can take it.
            std::lock_guard<std::mutex> lock(gateMutex_);
            holdReleased_ = true;
        }
        gate_.notify_all();
    }

    /// Waits until the server holds a request of "/hold".
    bool holdArrived() {
        // The predicate is tested before sleeping, so a request that arrived earlier counts too.
        // False means that none came within 60 s.
        std::unique_lock<std::mutex> lock(gateMutex_);
        return gate_.wait_for(lock, 60s, [&] { return holdArrived_ > 0; });
    }

    /// A request whose answer lands in `answers_` under its tag.
    HttpRequest* makeRequest(HttpRequest::Type type, const std::string& url,
                             const std::string& tag) {
        // The caller owns the reference that new gives and must release it after sending. The
        // callback reads the tag back through the response, so the request has to outlive that
        // release until it is answered.
        auto* request = new HttpRequest();
        request->setRequestType(type);
        request->setUrl(url);
        request->setTag(tag);
        request->setResponseCallback([this](HttpResponse* response) {
            Answer answer;
            answer.succeeded = response->isSucceed();
            answer.code = response->getResponseCode();
            answer.body = response->getResponseDataString();
            answer.error = response->getErrorBuffer();
            answer.tag = response->getHttpRequest()->getTag();
            answer.thread = std::this_thread::get_id();
            // No lock is taken, because callbacks run inside stepFrames on the test's own thread,
            // even when the request was made on another one.
            answers_.push_back(answer);
        });
        return request;
    }

    // Makes, sends and gives up its reference in one go. It touches no answers itself, so sender
    // threads may call it while the test thread steps frames.
    void get(const std::string& url, const std::string& tag, bool immediate = false) {
        HttpRequest* request = makeRequest(HttpRequest::Type::GET, url, tag);
        immediate ? client_->sendImmediate(request) : client_->send(request);
        request->release();
    }

    /// Steps frames until `count` answers arrived or `limit` passed; true when they did.
    bool pumpUntil(size_t count, std::chrono::milliseconds limit = 60s) {
        // The count is the total held in answers_, not the number of new ones: a test that already
        // has answers must add them or clear the list first.
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (answers_.size() < count && std::chrono::steady_clock::now() < deadline) {
            // Stepping frames is what runs the queued callbacks; sleeping alone would never make
            // answers_ grow.
            stepFrames(1);
            std::this_thread::sleep_for(1ms);
        }
        // Tested once more after the loop, so an answer delivered by the last frame before the
        // deadline still counts.
        return answers_.size() >= count;
    }

    // Returns the first answer with the tag, so tags should be unique among the answers held. An
    // unknown tag gives a default Answer, whose code is -1. The reference points into answers_ and
    // is good only until the next answer is added or the list is cleared.
    const Answer& answer(const std::string& tag) const {
        for (const Answer& a : answers_) {
            if (a.tag == tag)
                return a;
        }
        static const Answer none;
        return none;
    }

    // What the server's handlers share; declared before the server, which therefore stops first.
    std::mutex mutex_;
    // Guarded by mutex_; in order of arrival, which need not be the order of sending.
    std::vector<Seen> seen_;
    // Guards the gate's counters and the hold's flags below, which share one condition variable;
    // hence notify_all, since waiters with different conditions may be asleep on it.
    std::mutex gateMutex_;
    std::condition_variable gate_;
    // Equal to the client's default limit, so a set fills only when the client really runs that
    // many requests at once.
    int gateSize_ = HttpClient::kDefaultMaxConcurrentRequests;
    int gateArrived_ = 0;
    int gateInFlight_ = 0;
    int gatePeak_ = 0;
    bool holdReleased_ = false;
    int holdArrived_ = 0;
    bool holdAnswered_ = false;

    nettest::HttpServer http_;
    std::unique_ptr<HttpClient> client_;
    // Filled in the order in which the callbacks ran.
    std::vector<Answer> answers_;  // render thread only
};

TEST_F(HttpClientTest, OnlyA2xxStatusIsSuccess) {
    struct Case {
        const char* path;
        bool succeeded;
        long code;
        const char* body;
    };
    const Case cases[] = {
        {"/ok", true, 200, "hello"},
        {"/created", true, 201, "made"},
        {"/moved", true, 200, "hello"},  // the redirect is followed
        {"/missing", false, 404, "no such page"},
        {"/broken", false, 500, "server fault"},
    };
    // All are sent before any frame is stepped, and their answers may come in any order, so the
    // path doubles as the tag for looking them up.
    for (const Case& c : cases)
        get(http_.url(c.path), c.path);
    ASSERT_TRUE(pumpUntil(std::size(cases)));
    for (const Case& c : cases) {
        const Answer& a = answer(c.path);
        EXPECT_EQ(a.succeeded, c.succeeded) << c.path;
        EXPECT_EQ(a.code, c.code) << c.path;
        EXPECT_EQ(a.body, c.body) << c.path;
        if (c.succeeded) {
            EXPECT_EQ(a.error, "") << c.path;
        } else {
            // A status outside 2xx still delivers its body, and the error text names the status,
            // such as "404".
            EXPECT_NE(a.error.find(std::to_string(c.code)), std::string::npos) << a.error;
        }
    }
}

TEST_F(HttpClientTest, PostSendsItsBodyAsAFormUnlessToldOtherwise) {
    HttpRequest* form = makeRequest(HttpRequest::Type::POST, http_.url("/echo"), "form");
    form->setRequestData("a=1&name=%E4%B8%AD");
    HttpRequest* json = makeRequest(HttpRequest::Type::POST, http_.url("/echo"), "json");
    json->setRequestData(std::string("{\"k\":\"v\"}"));
    // The content type given here takes the place of the form type that a post has by default.
    json->setHeaders({"Content-Type: application/json", "X-Custom: seven"});
    HttpRequest* empty = makeRequest(HttpRequest::Type::POST, http_.url("/echo"), "empty");
    for (HttpRequest* request : {form, json, empty}) {
        client_->send(request);
        request->release();
    }
    ASSERT_TRUE(pumpUntil(3));
    EXPECT_TRUE(answer("form").succeeded);
    EXPECT_EQ(answer("form").body, "got a=1&name=%E4%B8%AD");
    // The server's threads write seen_, so it is read under their mutex even though all three
    // answers are in.
    std::lock_guard<std::mutex> lock(mutex_);
    ASSERT_EQ(seen_.size(), 3u);
    // The posts may arrive in any order, so each record is recognised by its body.
    for (const Seen& seen : seen_) {
        EXPECT_EQ(seen.method, "POST");
        if (seen.body == "a=1&name=%E4%B8%AD") {
            EXPECT_EQ(seen.contentType, "application/x-www-form-urlencoded");
        } else if (seen.body.empty()) {
            EXPECT_EQ(seen.contentType, "application/x-www-form-urlencoded");
            // A post without data must still announce a length of zero.
            EXPECT_EQ(seen.contentLength, "0");
        } else {
            EXPECT_EQ(seen.body, "{\"k\":\"v\"}");
            EXPECT_EQ(seen.contentType, "application/json");
            EXPECT_EQ(seen.custom, "seven");
        }
    }
}

TEST_F(HttpClientTest, TransportFailuresCarryAnErrorAndNoStatus) {
    nettest::RawSocketServer refusing(nettest::RawSocketServer::Mode::Refuse);
    nettest::RawSocketServer dropping(nettest::RawSocketServer::Mode::Drop);
    // Set before the requests go out, and kept short because the third one can end only by running
    // out of time.
    client_->setTotalTimeout(150ms);
    get(refusing.url("/x"), "refused");
    get(dropping.url("/x"), "dropped");
    // The server holds this one until the test ends: only the time-out can answer it.
    get(http_.url("/hold"), "timeout");
    ASSERT_TRUE(pumpUntil(3));
    for (const char* tag : {"refused", "dropped", "timeout"}) {
        EXPECT_FALSE(answer(tag).succeeded) << tag;
        // 0 shows that the callback ran and had no status to report; an answer that never came
        // would give -1.
        EXPECT_EQ(answer(tag).code, 0) << tag;
        EXPECT_FALSE(answer(tag).error.empty()) << tag;
    }
    EXPECT_NE(answer("timeout").error.find("timed out"), std::string::npos)
        << answer("timeout").error;
}

// A kept-alive connection that dies after the request went out: libcurl sends the request
// again on a fresh connection, so a server that applied the first copy applies it twice. A
// single-attempt request goes out once whatever the connection does.
TEST_F(HttpClientTest, SingleAttemptRequestIsNeverSentAgain) {
    nettest::AnswerDroppingProxy proxy(http_.url(""));
    struct Case {
        const char* tag;
        bool singleAttempt;
        int copiesSeen;
    };
    // The plain request reaches the proxy twice, the first copy and the resend; the single-attempt
    // one reaches it once.
    const Case cases[] = {{"plain", false, 2}, {"single", true, 1}};
    for (const Case& c : cases) {
        // Starts each round from nothing, so that the counts of 1 and then 2 below hold in both
        // rounds.
        answers_.clear();
        // A first answered request leaves a connection to reuse.
        get(proxy.base() + "/ok", "warm");
        ASSERT_TRUE(pumpUntil(1)) << c.tag;
        // The tag in the query gives each case a path of its own, so the proxy counts its copies
        // apart.
        const std::string path = std::string("/echo?") + c.tag;
        // Two answers are lost, so the plain request's second copy fails as well and both cases
        // end without success.
        proxy.loseAnswersTo(path, 2);
        HttpRequest* pay = makeRequest(HttpRequest::Type::POST, proxy.base() + path, c.tag);
        pay->setRequestData(std::string("amount=290"));
        pay->setSingleAttempt(c.singleAttempt);
        client_->send(pay);
        pay->release();
        ASSERT_TRUE(pumpUntil(2)) << c.tag;
        EXPECT_FALSE(answer(c.tag).succeeded) << c.tag;
        EXPECT_EQ(proxy.received(path), c.copiesSeen) << c.tag;
    }
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreAccepted) {
    const char* refused[] = {"ftp://127.0.0.1/file", "file:///etc/passwd", "gopher://x/", "",
                             "127.0.0.1/ok",         "httpx://127.0.0.1/"};
    std::vector<std::string> logged;
    // The sink writes to a local list, so the previous sink must be back before this test returns.
    LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });
    for (const char* url : refused)
        get(url, url);
    setLogSink(previous);
    // Checked before a frame is stepped: each refusal logs one line while it is being sent, not
    // when its callback runs.
    EXPECT_EQ(logged.size(), std::size(refused));
    // Refusals need no network: they are answered in the very next frame.
    stepFrames(1);
    ASSERT_EQ(answers_.size(), std::size(refused));
    for (const Answer& a : answers_) {
        EXPECT_FALSE(a.succeeded) << a.tag;
        EXPECT_EQ(a.code, 0) << a.tag;
        EXPECT_FALSE(a.error.empty()) << a.tag;
    }
    // The scheme is not case-sensitive.
    std::string upper = http_.url("/ok");
    // Replaces the four letters of "http" and leaves the rest of the address as it was.
    upper.replace(0, 4, "HTTP");
    get(upper, "upper");
    // The refused answers are still in the list, so one more than its present size is awaited.
    ASSERT_TRUE(pumpUntil(answers_.size() + 1));
    EXPECT_TRUE(answer("upper").succeeded);
}

TEST_F(HttpClientTest, CallbacksWaitForTheRenderThread) {
    std::thread sender([this] { get(http_.url("/ok"), "from another thread"); });
    // Joining means only that the request was handed over, not that it has been answered.
    sender.join();
    // The answer comes back as a function queued for the render thread, and waits there.
    Scheduler* scheduler = director()->getScheduler();
    auto deadline = std::chrono::steady_clock::now() + 60s;
    // Polls without stepping a frame, since a frame would run the queued function and hide whether
    // it waited.
    while (scheduler->queuedFunctionCount() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(scheduler->queuedFunctionCount(), 1u);
    EXPECT_TRUE(answers_.empty());
    stepFrames(1);
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_TRUE(answers_[0].succeeded);
    // The request was made on another thread, yet its callback ran on the one that steps the
    // frames.
    EXPECT_EQ(answers_[0].thread, std::this_thread::get_id());
}

TEST_F(HttpClientTest, ManyRequestsFromManyThreadsRunTogether) {
    // Split evenly over four senders, eight requests each.
    constexpr int kRequests = 32;
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
        senders.emplace_back([this, t] {
            for (int i = 0; i < kRequests / 4; ++i) {
                // Unique per request, as i stays below 100: thread 2 with i = 3 gives 203. It
                // serves as both tag and query, and the server sends it back, so a mixed-up answer
                // shows as a body that differs from its tag.
                std::string n = std::to_string(t * 100 + i);
                get(http_.url("/gate?n=" + n), n);
            }
        });
    }
    for (auto& sender : senders)
        sender.join();
    ASSERT_TRUE(pumpUntil(kRequests));
    for (const Answer& a : answers_) {
        EXPECT_TRUE(a.succeeded) << a.tag << ": " << a.error;
        EXPECT_EQ(a.body, a.tag);
    }
    std::lock_guard<std::mutex> lock(gateMutex_);
    // Equality checks both sides: a lower peak means that the client held requests back, a higher
    // one that it went over its limit.
    EXPECT_EQ(gatePeak_, HttpClient::kDefaultMaxConcurrentRequests)
        << "queued requests run up to the limit and no further";
}

TEST_F(HttpClientTest, ImmediateSendPassesTheQueue) {
    // With one slot, the held request takes it and the queued one can't start until the hold is
    // released.
    client_->setMaxConcurrentRequests(1);
    get(http_.url("/hold"), "hold");
    get(http_.url("/ok"), "queued");
    get(http_.url("/ok"), "immediate", true);
    ASSERT_TRUE(pumpUntil(1));
    EXPECT_EQ(answers_[0].tag, "immediate");
    // Gives a wrongly started request some frames in which to deliver its answer.
    stepFrames(5);
    EXPECT_EQ(answers_.size(), 1u) << "the queued request waits for the slot";
    releaseHold();
    ASSERT_TRUE(pumpUntil(3));
    // With a single slot, the held request must finish before the queued one starts, so this order
    // is certain.
    EXPECT_EQ(answers_[1].tag, "hold");
    EXPECT_EQ(answers_[2].tag, "queued");
}

TEST_F(HttpClientTest, OversizedBodyFails) {
    // The big body has 5000 bytes and fails; "hello" has 5 and passes under the same limit.
    client_->setMaxResponseSize(1000);
    get(http_.url("/big"), "big");
    get(http_.url("/ok"), "small");
    ASSERT_TRUE(pumpUntil(2));
    EXPECT_FALSE(answer("big").succeeded);
    EXPECT_NE(answer("big").error.find("larger than 1000"), std::string::npos);
    EXPECT_TRUE(answer("small").succeeded);
}

TEST_F(HttpClientTest, TimeOutSettingsDefaultToAMinute) {
    // A client of its own, so the fixture's client keeps its settings.
    HttpClient client;
    EXPECT_EQ(client.getConnectTimeout(), 60s);
    EXPECT_EQ(client.getTotalTimeout(), 60s);
    client.setConnectTimeout(5s);
    client.setTotalTimeout(250ms);
    EXPECT_EQ(client.getConnectTimeout(), 5s);
    EXPECT_EQ(client.getTotalTimeout(), 250ms);
    // Zero and negative times bring back the default of 60 s and don't mean "no limit".
    client.setConnectTimeout(0ms);
    client.setTotalTimeout(-1ms);
    EXPECT_EQ(client.getConnectTimeout(), 60s) << "no request may wait forever";
    EXPECT_EQ(client.getTotalTimeout(), 60s);
    // The limit is raised to at least 1, as with no slots a queued request could never start.
    client.setMaxConcurrentRequests(0);
    EXPECT_EQ(client.getMaxConcurrentRequests(), 1);
}

TEST_F(HttpClientTest, DestroyingTheClientAbandonsOpenRequests) {
    get(http_.url("/hold"), "held");
    // Makes sure that the request is open on the server before the client goes; otherwise it might
    // be dropped before it was ever sent.
    ASSERT_TRUE(holdArrived());
    client_.reset();
    {
        std::lock_guard<std::mutex> lock(gateMutex_);
        EXPECT_FALSE(holdAnswered_) << "the client waited for the open request's answer";
    }
    // Steps frames so that a callback still queued by the destroyed client would show up.
    stepFrames(3);
    EXPECT_TRUE(answers_.empty());
}

TEST_F(HttpClientTest, SharedClientIsMadeOnceUntilDestroyed) {
    // Separate from the fixture's client_, and made on first use; a second call returns the same
    // pointer.
    HttpClient* shared = HttpClient::getInstance();
    EXPECT_EQ(HttpClient::getInstance(), shared);
    HttpRequest* request = makeRequest(HttpRequest::Type::GET, http_.url("/ok"), "shared");
    shared->send(request);
    request->release();
    ASSERT_TRUE(pumpUntil(1));
    EXPECT_TRUE(answer("shared").succeeded);
    // Destroyed here, so that it doesn't live on past this test's server and fixture.
    HttpClient::destroyInstance();
}

}  // namespace
