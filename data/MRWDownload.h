#pragma once

#include <atomic>

/// The book-package download manager. This is its minimal form: the calls of the launch and the
/// log-out reset, with nothing to download yet; transfers and unpacking come with the download
/// manager.
///
/// Threads: any thread.
class MRWDownload {
public:
    static MRWDownload* getInstance();

    /// Pauses every running transfer.
    void pauseAll();
    /// Drops every download record.
    void deleteAll();
    void setDownloadMaxCount(int count);
    int getDownloadMaxCount() const;

private:
    MRWDownload() = default;

    std::atomic<int> maxCount_{1};
};
