#pragma once

#include <mutex>
#include <unordered_map>

#include "data/MemberBookFile.h"
#include "data/MemberBookStore.h"

/// The member's rented books: book id -> the server's rent state (0: the rent is in force), kept
/// per member in <writable>BorrowBook/BorrowBook_<member id>.json. The bookshelf asks it whether
/// a book is rented.
///
/// `destoryInstance` empties and forgets the object in place rather than freeing it, so a pointer
/// another thread took a moment earlier stays valid; the next `getInstance` gives it back empty.
///
/// `loadCache`, `clearBook` (empties the map; the file stays), `markLoaded` and `getBooks` are the
/// shared ones of MemberBookStore.
///
/// Threads: any thread (one lock guards the map).
class BorrowBook : public MemberBookStore {
public:
    /// The list, made (or made anew after `destoryInstance`) on first use.
    static BorrowBook* getInstance();
    /// Drops the list; the next `getInstance` starts empty. The file stays.
    static void destoryInstance();

    /// Creates <writable>BorrowBook when it is missing.
    static void initDir();
    /// Reads the member's file unless memory already holds the list (since the last `clearBook`).
    void initData();
    /// Stores the rent state of a book (a later call wins); with `save` rewrites the file.
    void addBook(int bookId, int state, bool save);
    /// Rewrites the member's file from the map.
    void writeDownXml();
    /// The member's file text as it stands now, for a writer on another thread.
    MemberBookFile::Snapshot snapshot();
    /// Forgets a book in memory (the file is not rewritten).
    void deleteBook(int bookId);

    /// Whether the book is in the map.
    bool hasBook(int bookId);
    /// The book's rent state, or `defaultState` when the book is not in the map.
    int getState(int bookId, int defaultState);

private:
    BorrowBook();
    ~BorrowBook() = default;
    static BorrowBook& storage();

    bool live_ = false;
};
