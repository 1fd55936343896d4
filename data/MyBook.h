#pragma once

#include <unordered_map>
#include <vector>

#include "data/MemberBookFile.h"
#include "data/MemberBookList.h"

/// The bookshelf's tab of bought books: the member's bought and VIP books, newest purchase
/// first. Purchase times (book id -> seconds) are kept per member in
/// <writable>myBook/mybook_<member id>.json.
///
/// `loadCache` (reads the member's file), `clearBook` (empties the list in memory; the file
/// stays), `markLoaded`, `getBooks`, `needSort`, `getResultData` and `m_needSort` are the shared
/// ones of MemberBookList and MemberBookStore.
///
/// Threads: any thread (one lock guards the list; the bookshelf uses it on the render thread,
/// the log-in reload and the log-out reset may run on the host's thread).
class MyBook : public MemberBookList {
public:
    /// The list, made on first use and kept for the whole process.
    static MyBook* getInstance();

    /// Creates <writable>myBook when it is missing.
    static void initDir();
    /// Adds a bought book; the later of the held and the given time is kept. With `save` the
    /// member's file is rewritten.
    void addBook(int bookId, int time, bool save);
    /// Rewrites the member's file from the purchase times.
    void writeDownXml();
    /// The member's file text as it stands now, for a writer on another thread.
    MemberBookFile::Snapshot snapshot();
    /// Forgets a book in memory (the file is not rewritten).
    void deleteBook(int bookId);

    /// Adds the application's bought and VIP books to the candidates and, unless the list is
    /// already in memory, reads the member's file.
    void initData() override;
    /// Keeps every candidate with its purchase time (0 if none).
    void filtrate() override;
    /// Orders the kept books by purchase time, newest first.
    void sort() override;

private:
    MyBook();
    ~MyBook();
};
