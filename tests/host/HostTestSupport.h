#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/Log.h"
#include "host/NativeCallbacks.h"

namespace hosttest {

using namespace std::chrono_literals;

/// The folder the stand-in host works in for this test process (set by the environment).
const std::string& hostDir();

/// Log lines captured for the process from before the VM started (the start-up hook's line).
std::vector<std::string> startupLogLines();

/// One call of an exported native callback as the native side received it.
struct ReceivedCall {
    std::string name;
    std::vector<std::string> args;
    std::thread::id thread;
};

/// Handlers for every exported callback that record what arrives, on whichever thread.
class CallbackRecorder {
public:
    host::NativeCallbackHandlers handlers();
    std::vector<ReceivedCall> calls() const;
    /// Waits until `count` calls in all have arrived.
    bool waitForCount(size_t count, std::chrono::milliseconds timeout = 60000ms) const;
    /// Waits for the n-th (from 0) call of the callback named `name`.
    std::optional<ReceivedCall> waitFor(const std::string& name, size_t nth = 0,
                                        std::chrono::milliseconds timeout = 60000ms) const;
    void record(ReceivedCall call);

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<ReceivedCall> calls_;
};

/// Engine log lines captured while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> lines() const;
    bool contains(const std::string& text) const;
    size_t count(const std::string& text) const;

private:
    struct Shared {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<Shared> shared_;
    engine::LogSink previous_;
};

/// A test with the stand-in host reset, the recorder installed and the log captured.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    JNIEnv* env() const;
    rapidjson::Document parse(const std::string& json) const;

    CallbackRecorder recorder_;
    std::unique_ptr<LogCapture> log_;

private:
    std::shared_ptr<const host::NativeCallbackHandlers> previous_;
};

}  // namespace hosttest
