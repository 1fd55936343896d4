#pragma once

#include <unordered_map>
#include <vector>

#include "data/MemberBookList.h"

/// The bookshelf's tab of downloaded books: the member's bought and VIP books whose unpacked
/// book description exists, newest download first. Download times (book id -> seconds) are kept
/// per member in <writable>downloadBook/downloadbook_<member id>.json.
///
/// `needSort`, `getResultData`, `getBooks` and `m_needSort` are the shared ones of
/// MemberBookList.
///
/// Threads: any thread (one lock guards the list; the bookshelf uses it on the render thread,
/// the log-in reload and the log-out reset may run on the host's thread).
class DownloadBook : public MemberBookList {
public:
    /// The list, made on first use and kept for the whole process.
    static DownloadBook* getInstance();

    /// Creates <writable>downloadBook when it is missing.
    static void initDir();
    /// Reads the member's file into the download times (file values replace held ones).
    void loadCache();
    /// Empties the list in memory; the file stays, and the next use reads it back.
    void clearBook();
    /// Records the download time of a book and rewrites the member's file (read back first when
    /// memory was emptied, so no earlier record is lost).
    void addBook(int bookId, int time);
    /// Forgets a book in memory (the file is not rewritten).
    void deleteBook(int bookId);

    /// Reads the member's file when memory was emptied; adds the application's bought and VIP
    /// books to the candidates.
    void initData() override;
    /// Keeps the candidates whose unpacked json.txt exists, with their download time (0 if none).
    void filtrate() override;
    /// Orders the kept books by download time, newest first.
    void sort() override;

private:
    DownloadBook();
    ~DownloadBook();
    void loadLocked();

    std::unordered_map<int, int> m_candidates;
    std::unordered_map<int, int> m_filtered;
    bool loaded_ = false;
};
