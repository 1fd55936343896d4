#pragma once

#include <unordered_map>
#include <vector>

#include "data/MemberBookList.h"

/// The bookshelf's tab of recently read books: the reading history (book id -> seconds of the
/// last reading), newest first, at most 144 books: a longer history is cut to the newest 108,
/// in the result and in the member's file <writable>readBook/readBook_<member id>.json.
///
/// `loadCache` (reads the member's file), `clearBook` (empties the list in memory; the file
/// stays), `markLoaded`, `getBooks`, `needSort`, `getResultData` and `m_needSort` are the shared
/// ones of MemberBookList and MemberBookStore.
///
/// Threads: any thread (one lock guards the list; the bookshelf uses it on the render thread,
/// the log-in reload and the log-out reset may run on the host's thread).
class ReadBook : public MemberBookList {
public:
    /// The most books the tab shows, and the number a longer history is cut to.
    static constexpr size_t kMaxShown = 144;
    static constexpr size_t kKeptAfterCut = 108;

    /// The list, made on first use and kept for the whole process.
    static ReadBook* getInstance();

    /// Creates <writable>readBook when it is missing.
    static void initDir();
    /// Records the reading time of a book and rewrites the member's file.
    void addBook(int bookId, int time);
    /// Forgets a book in memory (the file is not rewritten).
    void deleteBook(int bookId);

    /// Every book of the history belongs on the tab: only logs.
    void initData() override;
    /// Only logs.
    void filtrate() override;
    /// Orders the history newest first and applies the 144/108 cut.
    void sort() override;

private:
    ReadBook();
    ~ReadBook();
};
