#pragma once

/// The member's list of the downloaded books. This is its minimal form: its folder and the two
/// calls of the log-in reload and the log-out reset, with an empty list; the list comes with the
/// member book lists.
///
/// Threads: any thread.
class DownloadBook {
public:
    static DownloadBook* getInstance();

    /// Creates <writable>downloadBook.
    void initDir();
    /// Empties the list in memory.
    void clearBook();
    /// Reads the member's list file.
    void loadCache();

private:
    DownloadBook() = default;
};
