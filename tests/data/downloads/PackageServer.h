#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace downloadtest {

/// How the server answers a path.
struct Behaviour {
    /// Status of the answer; anything but 200 answers with a small HTML error page.
    int status = 200;
    /// Answers a "Range: bytes=N-" request with 206 and the rest of the file (416 when N is at
    /// or past the end); false sends the whole file with 200 whatever was asked.
    bool honourRange = true;
    /// Sends Content-Length; false ends the body by closing the connection.
    bool sendLength = true;
    /// Closes the connection after this many body bytes of one answer (-1: never).
    long long dropAfter = -1;
    /// While `hold` is set, the body stops at this byte of the file and trickles one byte every
    /// few milliseconds (so the client's progress reports go on) until released.
    long long holdAt = -1;
};

/// A small HTTP/1.1 file server on 127.0.0.1 for fault injection, which cpp-httplib cannot do
/// (it applies ranges itself). Every connection gets one answer and is closed; each runs on its
/// own thread, so transfers run truly in parallel.
class PackageServer {
public:
    PackageServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        ::listen(listen_, 64);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~PackageServer() {
        stopping_ = true;
        release();
        acceptor_.join();
        std::vector<std::thread> handlers;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            handlers.swap(handlers_);
        }
        for (std::thread& handler : handlers)
            handler.join();
        ::close(listen_);
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    void serve(const std::string& path, const std::string& body, Behaviour behaviour = {}) {
        std::lock_guard<std::mutex> lock(mutex_);
        files_[path] = {body, behaviour};
    }
    void setBehaviour(const std::string& path, Behaviour behaviour) {
        std::lock_guard<std::mutex> lock(mutex_);
        files_[path].behaviour = behaviour;
    }

    /// Makes answers stop at their `holdAt` byte (see Behaviour).
    void hold() { held_ = true; }
    void release() {
        held_ = false;
        std::lock_guard<std::mutex> lock(mutex_);
        changed_.notify_all();
    }
    /// True once `count` answers in all have reached their hold point (bounded by `seconds` of
    /// real time).
    bool waitUntilHolding(int count = 1, double seconds = 5) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [this, count] { return holds_ >= count; });
    }

    /// The Range header of every request so far, in order ("" for none).
    std::vector<std::string> ranges() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return ranges_;
    }
    int requestCount() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(ranges_.size());
    }
    /// The most answers that were being sent at one time.
    int peakParallel() const { return peak_.load(); }

private:
    struct File {
        std::string body;
        Behaviour behaviour;
    };

    void acceptLoop() {
        while (!stopping_) {
            pollfd waiting = {listen_, POLLIN, 0};
            if (::poll(&waiting, 1, 10) <= 0)
                continue;
            int connection = ::accept(listen_, nullptr, nullptr);
            if (connection < 0)
                continue;
            std::lock_guard<std::mutex> lock(mutex_);
            handlers_.emplace_back([this, connection] {
                answer(connection);
                ::close(connection);
            });
        }
    }

    static std::string header(const std::string& request, const std::string& name) {
        std::string lower = request;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        size_t at = lower.find("\r\n" + name + ":");
        if (at == std::string::npos)
            return "";
        at += name.size() + 3;
        size_t end = request.find("\r\n", at);
        std::string value = request.substr(at, end - at);
        value.erase(0, value.find_first_not_of(' '));
        return value;
    }

    bool sendAll(int connection, const char* data, size_t size) {
        while (size > 0) {
            ssize_t sent = ::send(connection, data, size, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            data += sent;
            size -= static_cast<size_t>(sent);
        }
        return true;
    }

    void answer(int connection) {
        std::string request;
        char buffer[2048];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            request.append(buffer, static_cast<size_t>(got));
        }
        const size_t space = request.find(' ');
        const std::string path =
            request.substr(space + 1, request.find(' ', space + 1) - space - 1);
        const std::string range = header(request, "range");
        File file;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ranges_.push_back(range);
            auto it = files_.find(path);
            if (it == files_.end()) {
                file.behaviour.status = 404;
            } else {
                file = it->second;
            }
        }
        const Behaviour& b = file.behaviour;
        if (b.status != 200) {
            const std::string page =
                "<html><body>error " + std::to_string(b.status) + "</body></html>";
            const std::string head = "HTTP/1.1 " + std::to_string(b.status) +
                                     " Error\r\nContent-Type: text/html\r\nContent-Length: " +
                                     std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n";
            sendAll(connection, (head + page).data(), head.size() + page.size());
            return;
        }
        const long long size = static_cast<long long>(file.body.size());
        long long offset = 0;
        if (b.honourRange && range.rfind("bytes=", 0) == 0)
            offset = std::stoll(range.substr(6));
        std::string head;
        if (offset >= size && offset > 0) {
            head = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" +
                   std::to_string(size) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            sendAll(connection, head.data(), head.size());
            return;
        }
        if (offset > 0) {
            head = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " +
                   std::to_string(offset) + "-" + std::to_string(size - 1) + "/" +
                   std::to_string(size) + "\r\n";
        } else {
            head = "HTTP/1.1 200 OK\r\n";
        }
        head += "Content-Type: application/zip\r\n";
        if (b.sendLength)
            head += "Content-Length: " + std::to_string(size - offset) + "\r\n";
        head += "Connection: close\r\n\r\n";
        if (!sendAll(connection, head.data(), head.size()))
            return;
        const int now = ++parallel_;
        int peak = peak_.load();
        while (now > peak && !peak_.compare_exchange_weak(peak, now)) {
        }
        sendBody(connection, file.body, offset, b);
        --parallel_;
    }

    void sendBody(int connection, const std::string& body, long long offset, const Behaviour& b) {
        long long position = offset;
        long long sent = 0;
        const long long size = static_cast<long long>(body.size());
        while (position < size && !stopping_) {
            if (b.dropAfter >= 0 && sent >= b.dropAfter)
                return;
            long long chunk = std::min<long long>(4096, size - position);
            if (b.dropAfter >= 0)
                chunk = std::min(chunk, b.dropAfter - sent);
            if (held_ && b.holdAt >= 0 && position >= b.holdAt) {
                if (!trickle(connection, body, position))
                    return;
                continue;
            }
            if (b.holdAt >= position)
                chunk = std::min(chunk, std::max<long long>(1, b.holdAt - position));
            if (!sendAll(connection, body.data() + position, static_cast<size_t>(chunk)))
                return;
            position += chunk;
            sent += chunk;
        }
    }

    // One byte every few milliseconds while held; false when the client closed meanwhile.
    bool trickle(int connection, const std::string& body, long long& position) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++holds_;
            changed_.notify_all();
        }
        while (held_ && !stopping_ && position < static_cast<long long>(body.size())) {
            if (!sendAll(connection, body.data() + position, 1))
                return false;
            ++position;
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        return !stopping_;
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> held_{false};
    std::atomic<int> parallel_{0};
    std::atomic<int> peak_{0};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int holds_ = 0;
    std::map<std::string, File> files_;
    std::vector<std::string> ranges_;
    std::vector<std::thread> handlers_;
};

}  // namespace downloadtest
