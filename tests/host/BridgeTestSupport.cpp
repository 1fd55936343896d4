/*
 * Sets up each bridge test and records what reaches it. SetUp installs the bridge's native
 * handlers and points every host command at a lambda that writes to the shared seen_ log. Host
 * threads may write to that log while the test thread reads or waits on it, so each access takes
 * its mutex. TearDown has to quiet the host and drain the queue before it replaces the targets,
 * because those lambdas hold the fixture's address.
 */
#include "BridgeTestSupport.h"

#include <cstdlib>

#include "app/CrossPlatform.h"
#include "app/WeixinPay.h"
#include "bridge/NativeHandlers.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "host/HostActivity.h"
#include "host/HostScript.h"
#include "host/StaticMethod.h"

namespace hosttest {

void SeenLog::add(std::string what, std::string arg) {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back({std::move(what), std::move(arg), std::this_thread::get_id()});
    changed_.notify_all();
}

std::vector<Seen> SeenLog::all() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
}

void SeenLog::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.clear();
}

size_t SeenLog::count(const std::string& what) const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const Seen& s : seen_)
        n += s.what == what ? 1 : 0;
    return n;
}

bool SeenLog::waitFor(const std::string& what, size_t wanted,
                      std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate recounts from the start under the lock, so entries added before the wait count
    // too; the result is false when the timeout ends with too few.
    return changed_.wait_for(lock, timeout, [&] {
        size_t n = 0;
        for (const Seen& s : seen_)
            n += s.what == what ? 1 : 0;
        return n >= wanted;
    });
}

HostReplyCallback SeenLog::callback(const std::string& what) {
    return [this, what](std::string text) { add(what, std::move(text)); };
}

void BridgeTest::SetUp() {
    HostTest::SetUp();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zandu-bridge-test-XXXXXX").string();
    // mkdtemp writes the unique name over the XXXXXX in place, so pattern holds the real directory
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    auto* files = engine::FileUtils::getInstance();
    previousWritable_ = files->getWritablePath();
    files->setWritablePath(dir_);
    writable_ = files->getWritablePath();

    host::NativeCallbacks::install(bridge::nativeHandlers());
    bridge::HostCommandTargets targets;
    targets.showBookRoom = [this] { seen_.add("showBookRoom"); };
    targets.showBookInfo = [this](const std::string& id) { seen_.add("showBookInfo", id); };
    targets.signOutToGuest = [this] { seen_.add("signOutToGuest"); };
    targets.showParentScene = [this] { seen_.add("showParentScene"); };
    targets.loginResult = [this](const std::string& json) { seen_.add("loginResult", json); };
    targets.openBook = [this](int id) { seen_.add("openBook", std::to_string(id)); };
    bridge::HostCommands::setTargets(targets);
    pump();
}

void BridgeTest::TearDown() {
    host::HostScript::awaitIdle(60000);
    // Runs what the host's last callbacks queued while the recording targets are still in place.
    pump();
    // A payment a test left waiting must not hold up the next test's.
    WeixinPay::destoryInstance();
    bridge::HostCommands::setTargets({});
    engine::FileUtils::getInstance()->setWritablePath(previousWritable_);
    HostTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

size_t BridgeTest::pump() {
    return engine::Director::getInstance()->getScheduler()->runQueuedFunctions();
}

// A failed ASSERT here leaves only this helper, so the calling test goes on.
void BridgeTest::deliver(const std::string& json) {
    ASSERT_TRUE(host::StaticMethod::callVoid(host::kHostActivityClass, "CrossPlatformCallback",
                                             "(Ljava/lang/String;)V", {json}));
}

void BridgeTest::deliverFromHost(const std::string& json) {
    ASSERT_TRUE(host::HostScript::reset());
    // The deletequdao call serves only as a trigger: its scripted reply carries the JSON to
    // CrossPlatformCallback.
    ASSERT_TRUE(host::HostScript::scriptReply("deletequdao", "CrossPlatformCallback", json, "", 0));
    CrossPlatform::getInstance()->deletequdao();
    // Idleness alone proves nothing, as a host that has not started the call is idle too.
    ASSERT_TRUE(host::HostScript::awaitCalls("deletequdao", 1, 60000));
    ASSERT_TRUE(host::HostScript::awaitIdle(60000));
}

}  // namespace hosttest
