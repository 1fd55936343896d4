#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace nettest {

/// Debian's cpp-httplib listens with a backlog of 5: a burst of more connections than that loses
/// SYNs, which the kernel only retries after a second. This finds the listening socket on `port`
/// among the process's descriptors and listens again with room for a burst.
inline void widenBacklog(int port) {
    for (int fd = 3; fd < 4096; ++fd) {
        int listening = 0;
        socklen_t size = sizeof listening;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening)
            continue;
        sockaddr_in address = {};
        socklen_t length = sizeof address;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
            address.sin_family == AF_INET && ntohs(address.sin_port) == port) {
            ::listen(fd, 256);
            return;
        }
    }
}

/// A TCP socket bound to 127.0.0.1 at a free port (not listening yet); `port` receives the port.
inline int bindLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

/// The next connection on a listening socket, or -1 when none came within `ms` milliseconds (so
/// that an accept loop can look at its stop flag).
inline int acceptWithin(int listening, int ms) {
    pollfd waiting = {listening, POLLIN, 0};
    if (::poll(&waiting, 1, ms) <= 0)
        return -1;
    return ::accept(listening, nullptr, nullptr);
}

/// A cpp-httplib server on 127.0.0.1 with a free port, serving from its own threads. Add the
/// handlers to `server` before `start`.
class HttpServer {
public:
    HttpServer() {
        // More threads than the client's concurrency, so the server never serialises requests.
        server.new_task_queue = [] { return new httplib::ThreadPool(48); };
        server.set_keep_alive_timeout(1);
    }
    ~HttpServer() {
        server.stop();
        if (thread_.joinable())
            thread_.join();
    }

    bool start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        if (port_ <= 0)
            return false;
        widenBacklog(port_);
        thread_ = std::thread([this] { server.listen_after_bind(); });
        // stop() only works once the accept loop runs.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!server.is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return server.is_running();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    httplib::Server server;

private:
    int port_ = 0;
    std::thread thread_;
};

/// A loopback TCP socket that is either not listening (connections are refused) or accepts
/// connections, reads the request and closes without a word (a dropped connection).
class RawSocketServer {
public:
    enum class Mode { Refuse, Drop };

    explicit RawSocketServer(Mode mode) {
        fd_ = bindLoopback(port_);
        if (mode == Mode::Drop) {
            ::listen(fd_, 16);
            thread_ = std::thread([this] { acceptAndDrop(); });
        }
    }
    ~RawSocketServer() {
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
        ::close(fd_);
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    void acceptAndDrop() {
        while (!stopping_) {
            int connection = acceptWithin(fd_, 10);
            if (connection < 0)
                continue;
            std::string request;
            char buffer[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(got));
            }
            ::close(connection);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace nettest
