#pragma once

#include <deque>
#include <mutex>
#include <string>

/// Short messages shown one at a time. This is its minimal form: the queue, the running flag and
/// the times that the application's timing thread reads, without the on-screen node, which comes
/// with the toast layout.
///
/// Threads: `create` and the getters may be called from any thread (one lock guards the fields);
/// `showNext` and `unvisiable` may too, and do their step on the render thread.
class Toast {
public:
    static Toast* GetInstance();

    /// Queues `text` to be shown for `seconds` (the time of every text).
    static void create(const char* text, bool queued, float seconds);
    /// Prepares the toast node; run once at launch.
    void showToast();
    bool isLoaded();
    /// Hands the show step of the front text to the render thread.
    void showNext();
    /// Hands the hide step (the front text leaves the queue) to the render thread.
    void unvisiable();

    bool getRuning();
    void setRuning(bool running);
    int getShowTime();
    void setShowTime(int seconds);
    /// When the current text appeared, in seconds.
    long long getLastShowTime();
    size_t getQueueSize();
    std::string getCurrentText();

private:
    Toast() = default;

    std::mutex mutex_;
    long long lastShowTime = 0;
    bool running = false;
    int showTime = 3;
    bool loaded_ = false;
    std::deque<std::string> m_dataQueue;
};
