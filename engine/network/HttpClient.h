#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>

#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace engine {

/// Runs HTTP requests over libcurl, many at once, and hands each outcome to its request's
/// callback on the render thread (through the scheduler's queue, so it runs at the start of a
/// frame).
///
/// Every request sent gets exactly one callback, unless the client is destroyed first (requests
/// still open then end without one). Success means the transfer completed with a 2xx status;
/// anything else (no connection, time-out, dropped connection, another status, a body above the
/// size limit, a scheme other than http or https) is a failure carrying the status received, if
/// any, and the error text. Redirects are followed (at most 5, http and https only); proxies from
/// the environment are used except for loopback addresses; https verifies the peer and host.
///
/// Threads: every function may be called from any thread. Transfers run on one worker thread of
/// the client's own that drives them all together with libcurl's multi interface.
class HttpClient {
public:
    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{60000};
    static constexpr std::chrono::milliseconds kDefaultTotalTimeout{60000};
    static constexpr int kDefaultMaxConcurrentRequests = 16;
    static constexpr size_t kDefaultMaxResponseSize = size_t{64} << 20;

    /// The shared client, made on first use.
    static HttpClient* getInstance();
    /// Destroys the shared client; the next `getInstance` makes a new one.
    static void destroyInstance();
    /// Initialises libcurl for the process. Call it once at start-up before other threads exist;
    /// every client calls it too, so later calls are harmless.
    static void globalInit();

    /// A client of its own (tests; most code uses getInstance). Starts its worker thread.
    HttpClient();
    /// Stops the worker and abandons open requests without callbacks.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Queues the request: it starts as soon as fewer than getMaxConcurrentRequests() queued
    /// requests run, in the order sent. Retains the request until its callback has run. A null
    /// request is ignored.
    void send(HttpRequest* request);
    /// Starts the request at once, past the queue and its limit.
    void sendImmediate(HttpRequest* request);

    /// The longest wait for a connection; applies to requests that start afterwards. A value of 0
    /// or less restores the default (60 s).
    void setConnectTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds getConnectTimeout() const;
    /// The longest a whole request may take, connection included (default 60 s); 0 or less
    /// restores the default, so no request can hang forever.
    void setTotalTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds getTotalTimeout() const;
    /// How many queued requests may run at once (at least 1).
    void setMaxConcurrentRequests(int count);
    int getMaxConcurrentRequests() const;
    /// A larger response body fails the request (default 64 MiB).
    void setMaxResponseSize(size_t bytes);
    size_t getMaxResponseSize() const;

private:
    class Worker;

    void submit(HttpRequest* request, bool immediate);

    std::atomic<long long> connectTimeoutMs_{kDefaultConnectTimeout.count()};
    std::atomic<long long> totalTimeoutMs_{kDefaultTotalTimeout.count()};
    std::atomic<int> maxConcurrent_{kDefaultMaxConcurrentRequests};
    std::atomic<size_t> maxResponseSize_{kDefaultMaxResponseSize};
    std::unique_ptr<Worker> worker_;
};

}  // namespace engine
