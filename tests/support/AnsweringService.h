#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/LoopbackServers.h"

namespace nettest {

/// One request as the answering service saw it (form and query parameters together).
struct ServiceRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> params;
    std::string body;
};

/// The service on loopback: each path under "/tarnwick-server/" answers with the body a test
/// sets, or 500 when none is set; every request is recorded.
///
/// Threads: the server's threads record and answer; a test may call everything from its own.
class AnsweringService {
public:
    /// With `oneRequestPerConnection` the server closes every connection after its answer, so
    /// that stopping it never waits for an idle kept-alive one.
    explicit AnsweringService(bool oneRequestPerConnection = false) {
        auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            std::string body;
            bool known = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ServiceRequest seen{req.method, req.path, {}, req.body};
                for (const auto& param : req.params)
                    seen.params[param.first] = param.second;
                requests_.push_back(std::move(seen));
                auto found = answers_.find(req.path);
                if (found != answers_.end()) {
                    body = found->second;
                    known = true;
                }
            }
            waitWhileHeld(req.path);
            if (!known) {
                res.status = 500;
                return;
            }
            res.set_content(body, "application/json");
        };
        if (oneRequestPerConnection)
            server_.server.set_keep_alive_max_count(1);
        server_.server.Get(".*", handle);
        server_.server.Post(".*", handle);
    }

    bool start() { return server_.start(); }
    /// Base address for ServerApi::setBaseUrl.
    std::string base() const { return server_.url(""); }

    /// Forgets every answer and request (the server keeps running).
    void reset() {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_.clear();
        requests_.clear();
    }

    /// Sets the answer of a path under "/tarnwick-server/".
    void answer(const std::string& path, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_["/tarnwick-server/" + path] = body;
    }

    /// Answers to a path under "/tarnwick-server/" wait (a minute at most) until `release`, so
    /// that a test can look at a screen while its request is on its way.
    void hold(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.insert("/tarnwick-server/" + path);
    }
    void release(const std::string& path) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            held_.erase("/tarnwick-server/" + path);
        }
        released_.notify_all();
    }

    /// Every request so far, in order of arrival.
    std::vector<ServiceRequest> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

    /// How many requests went to a path under "/tarnwick-server/".
    size_t count(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t n = 0;
        for (const ServiceRequest& request : requests_)
            n += request.path == "/tarnwick-server/" + path ? 1 : 0;
        return n;
    }

    /// The latest request to a path; an empty one when there was none.
    ServiceRequest last(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = requests_.rbegin(); it != requests_.rend(); ++it) {
            if (it->path == "/tarnwick-server/" + path)
                return *it;
        }
        return {};
    }

private:
    void waitWhileHeld(const std::string& path) {
        std::unique_lock<std::mutex> lock(mutex_);
        released_.wait_for(lock, std::chrono::minutes(1), [&] { return held_.count(path) == 0; });
    }

    HttpServer server_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::set<std::string> held_;
    std::map<std::string, std::string> answers_;
    std::vector<ServiceRequest> requests_;
};

}  // namespace nettest
