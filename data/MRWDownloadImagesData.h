#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

/// One picture task of the picture download queue: where to fetch it from, where it goes and whom
/// to tell. The queue and the task's transfer thread share it (std::shared_ptr), so a task that
/// the queue has already forgotten stays valid until its transfer has returned.
///
/// Threads: the texts and callbacks are set once by `MRWDownloadImages::newDownloadImage` before
/// the task is shared and only read afterwards; the fields that the transfer thread and the
/// manage thread both touch are atomic.
class MRWDownloadImagesData {
public:
    /// A new task with every field at its starting value.
    static std::shared_ptr<MRWDownloadImagesData> create();

    /// A compact JSON object of "m_task", "m_url", "m_path", "m_dir" and "m_fileName".
    std::string ToString() const;

    /// The task's tag in the queue: equal to `m_path`.
    std::string m_task;
    /// Address to fetch.
    std::string m_url;
    /// Local file: `m_dir` + "/" + `m_fileName`.
    std::string m_path;
    std::string m_dir;
    std::string m_fileName;
    /// When the transfer began (or the scheduling pass first saw it running), in seconds of the
    /// app clock; -1 before.
    std::atomic<long long> startTime{-1};
    /// Byte total of the transfer as libcurl reports it.
    std::atomic<double> totalSize{0};
    /// The priority given with the request; not read.
    int priority = 0;
    /// Wait of the transfer thread before it starts, in ms.
    int delay = 0;
    /// Receive the local path; run on the transfer thread.
    std::function<void(std::string)> onSuccess;
    std::function<void(std::string)> onFailure;
    /// Set when the transfer begins; a started task is not started again.
    std::atomic<bool> started{false};
    /// Set when the scheduling pass dropped the task for running too long: its transfer stops at
    /// the next progress report and reports a failure.
    std::atomic<bool> dropped{false};
    /// Set when the queue forgot the task (a reset): its transfer stops at the next progress
    /// report and reports nothing.
    std::atomic<bool> cancelled{false};
};
