#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "app/MRWStruct.h"
#include "engine/base/Data.h"

/// The application object's state, in small owners that each keep one lock (see Guarded). The
/// paths are computed from the writable path and keep no state; the log file has its own lock
/// (AppLog.cpp).

/// The member's records: tap-guard times, VIP, bought and borrowed books, play addresses, red
/// packets, the verification-code stamp.
struct MemberRecords {
    std::map<std::string, long long> times;
    std::map<int, int> vipBooks;
    std::map<int, int> buyBooks;
    std::map<int, int> borrowBooks;
    std::map<int, std::string> playUrls;
    std::vector<MRWStructMap> redPackets;
    long long verifyCodeTime = 0;
};

/// The display texts of "strings.xml", loaded once.
using AppTexts = std::unordered_map<std::string, std::string>;

/// The bytes of layout files, by the path they were asked for with.
using LayoutCache = std::map<std::string, engine::Data>;

/// What the timing thread works through: deferred releases and paths whose removal failed.
struct TimingLists {
    std::deque<MRWStruct> releaseQueue;
    std::map<std::string, std::string> filesToDelete;
};

/// The manage and timing threads (at most one of each).
struct BackgroundThreads {
    std::thread manage;
    std::thread timing;
};

/// Counts the short-lived detached threads, so that a shutdown can wait for them.
class ShortThreads {
public:
    void started() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++count_;
    }
    void finished() {
        std::lock_guard<std::mutex> lock(mutex_);
        --count_;
        none_.notify_all();
    }
    void waitUntilNone() {
        std::unique_lock<std::mutex> lock(mutex_);
        none_.wait(lock, [this] { return count_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable none_;
    int count_ = 0;
};
