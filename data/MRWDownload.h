#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "data/DownLoadFileData.h"
#include "engine/base/Ref.h"

/// The process-wide manager of large downloads: book packages (zip files) and the update package.
///
/// A caller fills a DownLoadFileData record and hands it over with `newDownloadFile`. Records wait
/// under their tag (the local path) in a ready list; at most `getDownloadMaxCount()` workers
/// (a soft limit) each take a tag and run one libcurl transfer on their own detached thread,
/// appending to the local file so that a paused or broken transfer goes on from the bytes already
/// there (an HTTP Range request). The begin, progress and end callbacks of the record run on that
/// worker. The end callback sees status 3 only for a complete file: an HTTP error answer, a
/// short or over-long body, a Range answer for other bytes or a write failure (full disk) end
/// with -1, and nothing of an error answer is written to the file; the record's `m_storageFull`
/// then says whether the failure was for lack of space. A server that ignores the range sends
/// the whole file again, which then replaces the partial one. Besides 3 and -1 the end callback
/// may see 2 (paused: the record and its partial file stay) or 1 (asked for again while it
/// stopped: another transfer of the record follows).
///
/// `uncompress` unpacks a zip into a fresh folder beside its target and only a complete, checked
/// unpacking replaces what was there; entries that would land outside the target (absolute
/// names, "..", links) fail the whole package.
///
/// Book packages (`downloadBook`): <writable>bookZip/<id>.zip, unpacked into
/// <writable>bookUNZip/<id>/. Their state reaches the screens only as the custom event
/// `bookProgressEvent(tag)` with 0..99 (percent), 100 (unpacked and ready), 999 (failed) or
/// 8000 (paused).
///
/// Threads: every public function may be called from any thread. Four locks guard the task map,
/// the ready list, the running set and the callback registry; none is held while a callback or a
/// transfer runs. Lock order: running set, then task map, then registry.
class MRWDownload : public engine::Ref {
public:
    /// Values of the book progress event besides the percent.
    static constexpr int kBookReady = 100;
    static constexpr int kBookFailed = 999;
    static constexpr int kBookPaused = 8000;

    /// The singleton, made on first use and kept for the process.
    static MRWDownload* getInstance();

    /// Takes the record over and queues it; returns at once (the folder `m_dir` is created here,
    /// the rest happens on a short-lived thread). A request for a tag that is queued,
    /// downloading, or finished and still in its end callback (being unpacked) changes nothing;
    /// otherwise, when a stored record has the tag, that record is queued again. A new record
    /// that is not stored is deleted. A record from `getTask` may be handed back. Null is
    /// ignored.
    void newDownloadFile(DownLoadFileData* record);
    /// The record under `tag`, or null. The pointer may go stale once the record's transfer
    /// ends; prefer `shareTask` off the worker threads.
    DownLoadFileData* getTask(const std::string& tag);
    /// The record under `tag`, kept alive for as long as the caller holds it; null when none.
    std::shared_ptr<DownLoadFileData> shareTask(const std::string& tag);
    /// Status of the record under `tag`, or -999 when there is none.
    int getTaskStatus(const std::string& tag);

    /// The record's status becomes 2 and its tag leaves the running set; its transfer stops at
    /// its next progress report and keeps the partial file. A queued record is dropped by its
    /// worker. Unknown tags are ignored.
    void pause(const std::string& tag);
    /// Pauses every running transfer (status 2) and empties the running set.
    void pauseAll();
    /// Stops every transfer and drops every record; a record still inside its transfer is freed
    /// once that transfer has stopped. Partial files stay on disk.
    void deleteAll();

    /// The number of parallel transfers (1 until set; launch sets 3).
    void setDownloadMaxCount(int count);
    int getDownloadMaxCount() const;
    /// Number of running transfers (the running set's size).
    int getDownloadingCount();
    /// Number of tags in the ready list (stale tags included).
    int getReadyCount();

    /// Stores the record unless another has its tag, in which case `record` is deleted; either
    /// way the stored record is queued (status 1). Returns the stored record.
    std::shared_ptr<DownLoadFileData> addTask(DownLoadFileData* record);
    /// Removes the record from the task map; it is deleted once no worker holds it.
    void delTask(const std::string& tag);
    void addReadyList(const std::string& tag);
    /// The front tag, or "" when the list is empty.
    std::string popReadyList();
    /// Adds a non-empty tag to the running set.
    void addDownloadList(const std::string& tag);
    void delDownloadList(const std::string& tag);

    /// Callback registry: `addFunc` stores a non-empty function under an id > 0 (replacing an
    /// earlier one); `getFunc` gives a copy or an empty function; `delFunc` acts for ids > 0.
    void addFunc(int id, const DownLoadFileFunc& fn);
    DownLoadFileFunc getFunc(int id);
    void delFunc(int id);
    size_t getFuncCount();

    /// Starts a worker for each free slot while tags wait.
    void startAll();
    /// One transfer of the record, on the calling (worker) thread, unless another worker runs
    /// its tag.
    void curlDownloadFile(const std::shared_ptr<DownLoadFileData>& record);
    /// Size in bytes of an existing regular file, else 0.
    static long long getLocalFileSize(const std::string& path);
    /// libcurl's progress report for the transfer state `transfer`: raises the record's percent
    /// (of the whole file), runs its progress callback and asks libcurl to stop (non-zero) once
    /// the record is paused or finished. With an unknown total the percent stays.
    static int DownProgress(void* transfer, double dltotal, double dlnow, double ultotal,
                            double ulnow);
    /// libcurl's body data for the transfer state `transfer`: appended to the local file once
    /// the answer is known to be file data; the number of bytes written.
    static size_t pWriteCallback(char* data, size_t size, size_t count, void* transfer);

    /// Unpacks dir/name.zip into destDir/name/. Waits 1 s first (AppClock). The entries go into
    /// a fresh folder beside the target, which replaces the target only when every entry was
    /// written and checked; on success `onSuccess(zip)` runs and then the zip is deleted. Any
    /// failure (unreadable or damaged zip, an entry escaping the target, a link, a write error)
    /// logs why, keeps the zip and whatever was at the target, runs `onFailure(zip)` and gives
    /// false. Runs on the calling thread.
    static bool uncompress(const std::string& dir, const std::string& name,
                           const std::string& destDir,
                           const std::function<void(std::string)>& onSuccess,
                           const std::function<void(std::string)>& onFailure);

    /// After `uncompress` gave false on this thread: true when the failure was local (a folder
    /// or file could not be written, e.g. a full disk) rather than the zip's own.
    static bool lastUncompressFailedLocally();
    /// After `uncompress` gave false on this thread: true when a write failed for lack of space.
    static bool lastUncompressFailedForSpace();

    /// The book package flow of the bookshelf and the book detail: queues <writable>bookZip/
    /// <id>.zip from `url` with callbacks that post `bookProgressEvent` (percent below 100;
    /// 8000 when paused; 999 on a failed transfer or unpacking, with the download or unpacking
    /// error shown, or the storage-full notice when a write failed for lack of space), and after
    /// a complete transfer tell the server, unpack into <writable>bookUNZip/<id>/, record the
    /// book in DownloadBook and post 100 and "BookDeleteOrDownloadInBookRoom". A failed unpacking deletes the zip but
    /// never a good book unpacked before. `onReady`, when set, runs on the worker right after the
    /// 100 is posted (the detail page opens the book from there). Returns the tag (the zip path).
    std::string downloadBook(int bookId, const std::string& url,
                             std::function<void()> onReady = nullptr);
    /// The event name of a book package's progress: tag + "_BookProgressing".
    static std::string bookProgressEvent(const std::string& tag);

    /// Blocks until no thread of the manager runs (admission, workers, waiting deletions) or
    /// `timeoutMs` of real time passed; true when idle. For tests and shutdown.
    bool waitIdle(int timeoutMs);

private:
    MRWDownload();
    ~MRWDownload() override;

    void admit(const std::shared_ptr<DownLoadFileData>& record, const std::string& tag);
    void runWorker();
    void runTransfer(const std::shared_ptr<DownLoadFileData>& record, const std::string& tag,
                     int claim);
    void finishTransfer(const std::shared_ptr<DownLoadFileData>& record, const std::string& tag,
                        int claim);
    /// Puts the tag into the running set for one worker; 0 when another holds it.
    int claimTag(const std::string& tag);
    void releaseTag(const std::string& tag, int claim);
    void startThread(std::function<void()> body);

    std::mutex registryMutex_;
    std::unordered_map<int, DownLoadFileFunc> registry_;
    std::mutex taskMutex_;
    std::unordered_map<std::string, std::shared_ptr<DownLoadFileData>> tasks_;
    std::mutex readyMutex_;
    std::deque<std::string> ready_;
    std::mutex runningMutex_;
    std::unordered_map<std::string, int> running_;
    std::atomic<int> maxCount_{1};

    std::mutex threadsMutex_;
    std::condition_variable threadsDone_;
    int threads_ = 0;
};
