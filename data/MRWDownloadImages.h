#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/MRWDownloadImagesData.h"
#include "engine/base/Ref.h"

/// The priority argument of a picture request; callers pass 0 or 1 and the queue does not read it.
using MRWDownloadImagesPriority = int;

/// The queue of the small pictures the screens show (covers, castles, avatars, notice pictures).
/// A request names an address, a folder and a file name and two callbacks; a request for a file
/// that is already queued or loading is dropped. The manage thread's scheduling pass (every 2 s
/// while it has work; a request starts that thread when it is idle) starts waiting transfers,
/// newest request first, each on a detached thread of its own with libcurl. A finished file is
/// checked (complete, HTTP success, decodes as a picture) before the callbacks hear of it. A
/// finished transfer hands its slot to the next waiting picture at once.
///
/// Every accepted request ends in exactly one callback with the local path, run on its transfer
/// thread: onSuccess once the picture is in place under its final name, onFailure otherwise
/// (transfer error, HTTP error status, short or undecodable file, a transfer dropped for running
/// longer than the time-out, a target outside the writable directory). A picture is written to a
/// temporary name beside the target and renamed only when it passed the checks, so a failed or
/// partial transfer never leaves a broken file under the final name, and an older good file stays
/// until a new good one replaces it. Callbacks must hand screen work to the render thread (custom
/// events, the scheduler's queue).
///
/// Each finished transfer appends a line to the diagnostic list <writable>temp/OOM.txt, which
/// starts over once it passes 1 MB.
///
/// The number of parallel transfers adapts: no practical limit at first, at most 6 once pictures
/// arrive within the time-out, 3 after a failure or a time-out.
///
/// Threads: every function may be called from any thread. The task lock guards the task map and
/// the running map, the queue lock the waiting stacks (taken first when both are needed), the
/// thread lock the count of live transfer threads (taken after the task lock); no lock is held
/// while a transfer or a callback runs.
class MRWDownloadImages : public engine::Ref {
public:
    using Callback = std::function<void(std::string)>;

    /// The process-wide queue, created on first use and never destroyed.
    static MRWDownloadImages* GetInstance();

    /// Queues the picture `url` into `dir` + "/" + `fileName`, making `dir` when it is missing,
    /// and wakes the manage thread. `priority` and `delay` are not used. Returns false when the
    /// request was not queued: a request for a path already queued or loading is dropped and
    /// its callbacks never run; a target that would lie outside the writable directory (a
    /// `fileName` with a folder in it, a `dir` that leaves the writable directory) is refused and
    /// reported to `onFailure` on a thread of its own. Static, so that both
    /// `MRWDownloadImages::newDownloadImage(...)` and `GetInstance()->newDownloadImage(...)` work.
    static bool newDownloadImage(const std::string& url, const std::string& dir,
                                 const std::string& fileName, MRWDownloadImagesPriority priority,
                                 int delay, Callback onSuccess, Callback onFailure);

    /// One scheduling pass (run by the manage thread): drops transfers running longer than the
    /// time-out, then starts waiting ones while fewer than `getConcurrence()` run.
    static void startTask();
    /// How many scheduling passes have run in this process.
    static long long getStartTaskCount();

    /// The tag of a local path: the path itself.
    static std::string getTaskTag(const std::string& path);
    /// The task queued or loading under `tag`, or null.
    std::shared_ptr<MRWDownloadImagesData> getData(const std::string& tag);
    /// Forgets the task of `tag` (task map and running map); its callbacks no longer run from the
    /// queue's success or failure paths.
    void deleteTask(const std::string& tag);
    /// Puts `tag` on the high stack (taken newest first).
    void addHighList(const std::string& tag);
    /// Start waiting transfers from one stack into the free slots; the first two return true when
    /// the running map has reached the limit.
    bool addDownloadListFormHighList();
    bool addDownloadListFormNormalList();
    void addDownloadListFormLowList();
    /// Starts the transfer thread of `task`, unless it is null or already started; false only
    /// when no thread could be started.
    bool downloadImage(std::shared_ptr<MRWDownloadImagesData> task);
    /// The transfer with its checks and callbacks; runs on the task's transfer thread.
    void downloadImage_Curl(const std::shared_ptr<MRWDownloadImagesData>& task);
    /// Forgets every task of the normal and low stacks and empties both.
    void clearAllReadyTask();

    /// Concurrency steps: +1 up to 6 (a quick success); 3 (a failure); 3 and the normal and low
    /// stacks dropped (a time-out).
    void addMaxTask();
    void change4GoodTime();
    void decreaseMaxTask();
    void change4OutTime();
    /// Time-out steps: doubled (at most 120; below 15 gives 40); halved (at least 5; above 100
    /// gives 40).
    void addOutTime();
    void decreaseOutTime();

    /// Size in bytes of an existing file, else 0.
    static long long getLocalFileSize(const std::string& path);
    /// Logs each running entry as tag + "===>>" + path.
    void getList();

    /// libcurl progress function (`data` is the task): records the byte total; stops the transfer
    /// only when the task was dropped for running too long.
    static int DownProgresss(void* data, long long dltotal, long long dlnow, long long ultotal,
                             long long ulnow);
    /// libcurl write function (`file` is the open temporary file); refuses a body larger than
    /// `kMaxPictureBytes`.
    static size_t pWriteCallback(void* data, size_t size, size_t count, void* file);

    /// Largest picture accepted, in bytes.
    static constexpr long long kMaxPictureBytes = 32LL * 1024 * 1024;

    int getConcurrence() const { return m_concurrence.load(); }
    float getOutTime() const { return outTime.load(); }
    /// Tasks known to the queue (waiting or loading).
    size_t getTaskCount();
    /// Pictures not yet through: tasks known to the queue plus transfer threads that have not
    /// run their last callback. A finished task leaves the task count before its rename and its
    /// callback; this count holds it to the end, so "0" means no callback is still to come.
    size_t getUnfinishedCount();
    size_t getRunningCount();
    /// Tags waiting on the high stack, oldest first.
    std::vector<std::string> getHighList();

    /// Waits up to `realMilliseconds` of real time until no transfer thread is alive; true when
    /// none is. For shutdown and tests.
    bool waitForTransfers(int realMilliseconds);
    /// Forgets every task (running transfers stop and report nothing) and restores the starting
    /// limit and time-out. For tests and a fresh start; also run at process exit.
    void reset();

private:
    MRWDownloadImages() = default;

    using TaskMap = std::map<std::string, std::shared_ptr<MRWDownloadImagesData>>;

    void runPass();
    /// Step 3 of the pass: start waiting transfers from the high, normal and low stacks in turn
    /// while slots are free. Also run when a transfer ends, so a freed slot does not sit idle
    /// until the next pass.
    void fillFreeSlots();
    void sweepOverdue();
    /// Moves up to the free slots from `stack` to the running map, starting each; the caller
    /// holds the queue lock.
    void fillFrom(std::vector<std::string>& stack, const char* logName);
    /// Moves the checked picture at `temp` into place and reports it.
    void succeed(const std::shared_ptr<MRWDownloadImagesData>& task, const std::string& temp);
    void fail(const std::shared_ptr<MRWDownloadImagesData>& task, bool lowerConcurrency);
    /// Removes `task` from the maps when it is still the one queued under its tag; true when it
    /// was (its callbacks are then due).
    bool takeTask(const std::shared_ptr<MRWDownloadImagesData>& task);
    /// Runs `body` on a detached thread that `waitForTransfers` knows of; false when no thread
    /// could be started.
    bool startThread(std::function<void()> body);

    std::mutex taskMutex_;
    TaskMap taskMap_;
    TaskMap runningMap_;

    std::mutex queueMutex_;
    std::vector<std::string> highList_;
    std::vector<std::string> normalList_;
    std::vector<std::string> lowList_;

    std::atomic<float> outTime{60.0f};
    std::atomic<int> m_concurrence{10000};

    std::mutex threadsMutex_;
    std::condition_variable threadsDone_;
    int liveThreads_ = 0;
};
