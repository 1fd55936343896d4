#pragma once

#include <atomic>
#include <functional>

/// The server-call queue. This is its minimal form: the calls the application object makes, with
/// no queue behind them (the scheduling pass only counts its runs, the VIP and red-packet calls
/// send nothing); the queue and the server calls come with the HTTP request queue.
///
/// Threads: any thread.
class AppHttp {
public:
    static AppHttp* getInstance();

    /// One scheduling pass (the manage thread runs it every 2 s while work is pending).
    void httpListControl();
    /// Drops the waiting normal and low tasks.
    void clearAllReadyTask();
    void httpCheckVIP(const std::function<void()>& onChecked);
    void httpUserRedPackets(const std::function<void()>& onPackets);

    long long getListControlCount() const { return passes_.load(); }

private:
    AppHttp() = default;

    std::atomic<long long> passes_{0};
};
