#pragma once

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "data/BookRoomSelectPage.h"

/// The bookshelf's tab of downloaded books: the member's bought and VIP books whose unpacked
/// book description exists, newest download first. Download times (book id -> seconds) are kept
/// per member in <writable>downloadBook/downloadbook_<member id>.json.
///
/// Threads: any thread (one lock guards the list; the bookshelf uses it on the render thread,
/// the log-in reload and the log-out reset may run on the host's thread).
class DownloadBook : public BookRoomSelectPage {
public:
    /// The list, made on first use and kept for the whole process.
    static DownloadBook* getInstance();

    /// Creates <writable>downloadBook when it is missing.
    static void initDir();
    /// Reads the member's file into the download times (file values replace held ones).
    void loadCache();
    /// Empties the list in memory; the file stays.
    void clearBook();
    /// Records the download time of a book and rewrites the member's file.
    void addBook(int bookId, int time);
    /// Forgets a book in memory (the file is not rewritten).
    void deleteBook(int bookId);
    /// True when the next display must recompute: the list was marked, or books were added or
    /// removed since the last result.
    bool needSort();

    /// Adds the application's bought and VIP books to the candidates.
    void initData() override;
    /// Keeps the candidates whose unpacked json.txt exists, with their download time (0 if none).
    void filtrate() override;
    /// Orders the kept books by download time, newest first.
    void sort() override;
    std::vector<int> getResultData() override;

    /// A copy of the download times (book id -> seconds).
    std::unordered_map<int, int> getBooks();

    /// Set to force the next display to recompute.
    std::atomic<bool> m_needSort{false};

private:
    DownloadBook();
    ~DownloadBook();
    bool needSortLocked();

    std::mutex mutex_;
    std::unordered_map<int, int> m_books;
    std::unordered_map<int, int> m_candidates;
    std::unordered_map<int, int> m_filtered;
    std::vector<int> m_sorted;
    int m_lastCount = -999;
};
