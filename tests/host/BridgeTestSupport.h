#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HostTestSupport.h"
#include "app/HostReplyCallback.h"
#include "bridge/HostCommands.h"

namespace hosttest {

/// What reached a host-command target or a reply callback, and on which thread.
struct Seen {
    std::string what;
    std::string arg;
    std::thread::id thread;
};

/// A thread-safe list of `Seen` with waiting.
class SeenLog {
public:
    void add(std::string what, std::string arg = "");
    std::vector<Seen> all() const;
    void clear();
    size_t count(const std::string& what) const;
    bool waitFor(const std::string& what, size_t count = 1,
                 std::chrono::milliseconds timeout = 60000ms) const;
    /// A reply callback that records under `what`.
    HostReplyCallback callback(const std::string& what);

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Seen> seen_;
};

/// The bridge's real handlers of the exported callbacks over the stand-in host, host-command
/// targets that record, and a writable directory of the test's own. The test thread plays the
/// render thread: `pump` runs what other threads queued for it.
class BridgeTest : public HostTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs the functions queued for the render thread; returns how many ran.
    size_t pump();
    /// Calls the exported CrossPlatformCallback through the VM, on the calling thread.
    void deliver(const std::string& json);
    /// Has a host worker thread deliver `json` through CrossPlatformCallback, and waits until
    /// the host is idle again (the handler has returned). Resets the host's scripts first.
    void deliverFromHost(const std::string& json);
    const std::string& writable() const { return writable_; }

    SeenLog seen_;

private:
    std::string dir_;
    std::string writable_;
    std::string previousWritable_;
};

}  // namespace hosttest
