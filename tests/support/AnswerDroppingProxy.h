#pragma once

#include <httplib.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackServers.h"

namespace nettest {

/// A loopback HTTP/1.1 proxy in front of one upstream server that can lose answers: a request
/// whose target contains a chosen text is forwarded, the upstream applies it, and the answer is
/// then broken on the way back as the test chose (`Break`). Other requests are forwarded and
/// answered on kept-alive connections, so a client's next request reuses the connection, the way a
/// phone's requests do.
///
/// Threads: its own accept and connection threads; a test may call everything from its own.
class AnswerDroppingProxy {
public:
    /// In front of the loopback server at `upstreamBase` ("http://127.0.0.1:PORT").
    explicit AnswerDroppingProxy(const std::string& upstreamBase)
        : upstreamPort_(std::atoi(upstreamBase.substr(upstreamBase.rfind(':') + 1).c_str())) {
        fd_ = bindLoopback(port_);
        ::listen(fd_, 64);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~AnswerDroppingProxy() {
        stopping_ = true;
        if (acceptor_.joinable())
            acceptor_.join();
        std::vector<std::thread> connections;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            connections.swap(connections_);
        }
        for (std::thread& connection : connections)
            connection.join();
        ::close(fd_);
    }
    AnswerDroppingProxy(const AnswerDroppingProxy&) = delete;
    AnswerDroppingProxy& operator=(const AnswerDroppingProxy&) = delete;

    /// The proxy's address (scheme, host and port, no trailing '/').
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    /// How an answer is broken after the upstream applied its request.
    enum class Break {
        kLose,          ///< the connection closes before a byte of the answer
        kCutMidAnswer,  ///< the head and half the body, then the connection closes
        kHalfJson,      ///< a whole HTTP answer whose body is the first half of the upstream's
        kStall,         ///< nothing, with the connection held open until the proxy ends
    };

    /// The answers of the next `count` requests whose target contains `text` are lost.
    void loseAnswersTo(const std::string& text, int count = 1) {
        breakAnswersTo(text, count, Break::kLose);
    }
    /// The answers of the next `count` requests whose target contains `text` are broken so.
    void breakAnswersTo(const std::string& text, int count, Break how) {
        std::lock_guard<std::mutex> lock(mutex_);
        loseText_ = text;
        loseCount_ = count;
        break_ = how;
    }

    /// How many requests whose target contains `text` reached the proxy (and the upstream).
    int received(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(std::count_if(
            targets_.begin(), targets_.end(),
            [&](const std::string& target) { return target.find(text) != std::string::npos; }));
    }

private:
    struct Request {
        std::string method;
        std::string target;
        std::string contentType;
        std::string body;
    };

    void acceptLoop() {
        while (!stopping_) {
            int connection = acceptWithin(fd_, 10);
            if (connection < 0)
                continue;
            std::lock_guard<std::mutex> lock(mutex_);
            connections_.emplace_back([this, connection] { serve(connection); });
        }
    }

    // False when the connection ended or the proxy stops before `wanted` bytes are buffered.
    bool fill(int connection, std::string& buffer, size_t wanted) {
        char chunk[4096];
        while (buffer.size() < wanted) {
            pollfd waiting = {connection, POLLIN, 0};
            if (stopping_)
                return false;
            if (::poll(&waiting, 1, 10) <= 0)
                continue;
            ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
            if (got <= 0)
                return false;
            buffer.append(chunk, static_cast<size_t>(got));
        }
        return true;
    }

    static std::string header(const std::string& head, const std::string& name) {
        std::string lower = head;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        size_t at = lower.find("\r\n" + name + ":");
        if (at == std::string::npos)
            return "";
        size_t start = at + name.size() + 3;
        size_t end = head.find("\r\n", start);
        std::string value = head.substr(start, end - start);
        value.erase(0, value.find_first_not_of(' '));
        return value;
    }

    bool readRequest(int connection, std::string& buffer, Request& request) {
        size_t headEnd;
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!fill(connection, buffer, buffer.size() + 1))
                return false;
        }
        std::string head = buffer.substr(0, headEnd);
        size_t space = head.find(' ');
        request.method = head.substr(0, space);
        request.target = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
        request.contentType = header(head, "content-type");
        size_t length = std::strtoul(header(head, "content-length").c_str(), nullptr, 10);
        if (!fill(connection, buffer, headEnd + 4 + length))
            return false;
        request.body = buffer.substr(headEnd + 4, length);
        buffer.erase(0, headEnd + 4 + length);
        return true;
    }

    // Counts the request and tells whether (and how) its answer is to be broken.
    bool record(const Request& request, Break& how) {
        std::lock_guard<std::mutex> lock(mutex_);
        targets_.push_back(request.target);
        if (loseCount_ > 0 && request.target.find(loseText_) != std::string::npos) {
            --loseCount_;
            how = break_;
            return true;
        }
        return false;
    }

    static std::string answerText(const httplib::Response& answer, const std::string& body,
                                  size_t declaredLength) {
        return "HTTP/1.1 " + std::to_string(answer.status) +
               " Answer\r\nContent-Type: " + answer.get_header_value("Content-Type") +
               "\r\nContent-Length: " + std::to_string(declaredLength) + "\r\n\r\n" + body;
    }

    // Sends the broken form of the answer; the connection is not used again afterwards.
    void sendBroken(int connection, const httplib::Response& answer, Break how) {
        const std::string half = answer.body.substr(0, answer.body.size() / 2);
        std::string reply;
        if (how == Break::kCutMidAnswer)
            reply = answerText(answer, half, answer.body.size());
        else if (how == Break::kHalfJson)
            reply = answerText(answer, half, half.size());
        if (!reply.empty())
            ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
        while (how == Break::kStall && !stopping_) {
            pollfd waiting = {connection, POLLIN, 0};
            ::poll(&waiting, 1, 10);
        }
    }

    void serve(int connection) {
        std::string buffer;
        Request request;
        while (readRequest(connection, buffer, request)) {
            Break how = Break::kLose;
            bool broken = record(request, how);
            httplib::Client upstream("127.0.0.1", upstreamPort_);
            httplib::Result answer =
                request.method == "POST"
                    ? upstream.Post(request.target, request.body, request.contentType)
                    : upstream.Get(request.target);
            if (!answer)
                break;
            if (broken) {
                sendBroken(connection, *answer, how);
                break;
            }
            std::string reply = answerText(*answer, answer->body, answer->body.size());
            if (::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL) < 0)
                break;
        }
        ::close(connection);
    }

    int upstreamPort_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::vector<std::string> targets_;
    std::string loseText_;
    int loseCount_ = 0;
    Break break_ = Break::kLose;
};

}  // namespace nettest
