#pragma once

#include <unordered_map>
#include <vector>

#include "data/MemberBookList.h"

/// The bookshelf's tab of downloaded books: the member's bought and VIP books whose unpacked
/// book description exists, newest download first. Download times (book id -> seconds) are kept
/// per member in <writable>downloadBook/downloadbook_<member id>.json.
///
/// `loadCache` (reads the member's file), `clearBook` (empties the list in memory; the file
/// stays), `markLoaded`, `getBooks`, `needSort`, `getResultData` and `m_needSort` are the shared
/// ones of MemberBookList and MemberBookStore.
///
/// Threads: any thread (one lock guards the list; the bookshelf uses it on the render thread,
/// the log-in reload and the log-out reset may run on the host's thread).
class DownloadBook : public MemberBookList {
public:
    /// The list, made on first use and kept for the whole process.
    static DownloadBook* getInstance();

    /// Creates <writable>downloadBook when it is missing.
    static void initDir();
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
};
