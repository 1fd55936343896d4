#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "engine/base/Value.h"

class DownLoadFileData;

/// A callback of a download record; it receives the record and runs on the download worker.
using DownLoadFileFunc = std::function<void(DownLoadFileData*)>;

/// One large-file transfer handed to MRWDownload: where from (`m_url`), where to (`m_dir` /
/// `m_fileName`), how it stands and three callbacks (begin, progress, end). The callbacks live in
/// MRWDownload's registry under ids kept here; the destructor removes them.
///
/// Status (`m_status`): -1 none or failed, 0 downloading, 1 queued, 2 paused, 3 finished.
///
/// Threads: the caller fills the record on its own thread before handing it to
/// MRWDownload::newDownloadFile and must not change the texts or the user value afterwards. The
/// status, running flag, progress and total size are atomic, since the worker, the render thread
/// and the host's thread all touch them.
class DownLoadFileData {
public:
    /// A new record with the initial values (texts empty, status -1, progress 0, user value -999).
    static DownLoadFileData* create();
    /// Destroys a record that was never handed to MRWDownload (the manager owns the others).
    static void del(DownLoadFileData* record);

    DownLoadFileData(const DownLoadFileData&) = delete;
    DownLoadFileData& operator=(const DownLoadFileData&) = delete;
    ~DownLoadFileData();

    /// `m_dir` + "/" + `m_fileName`: the key of the record in MRWDownload.
    std::string getTag() const;
    /// The local file; the same text as the tag.
    std::string getPath() const;

    /// Registers the callback under a fresh id and keeps the id (an empty function clears it).
    void setBeginFunc(const DownLoadFileFunc& fn);
    void setDownloadingFunc(const DownLoadFileFunc& fn);
    void setEndFunc(const DownLoadFileFunc& fn);
    /// A copy of the registered callback, or an empty function when none is set.
    DownLoadFileFunc getBeginFunc() const;
    DownLoadFileFunc getDownloadingFunc() const;
    DownLoadFileFunc getEndFunc() const;

    /// Byte total of the current request as the transfer last reported it; -999 before any.
    double getTotalSize() const { return m_totalSize.load(); }
    void setTotalSize(double size) { m_totalSize.store(size); }

    std::string m_url;
    std::string m_dir;
    std::string m_fileName;
    int m_beginFuncId = -999;
    int m_downloadingFuncId = -999;
    int m_endFuncId = -999;
    std::atomic<int> m_status{-1};
    std::atomic<bool> m_running{false};
    /// Percent of the whole file, only ever raised; callers set 0 before queuing.
    std::atomic<int> m_progress{0};
    /// The caller's value; the book scenes keep the book id here.
    engine::Value m_userData{-999};
    /// The last transfer failed because the local file could not grow: the storage is full.
    /// Set before the end callback runs.
    std::atomic<bool> m_storageFull{false};

private:
    DownLoadFileData() = default;
    int registerFunc(int oldId, const DownLoadFileFunc& fn);

    std::atomic<double> m_totalSize{-999.0};
};
