/*
 * Keeps a map from book id to rent state in step with one file per member. `initData` fills the
 * map from the file, lookups use the map alone, and saving turns the whole map into a snapshot
 * that is handed to the file writer. One static object serves the whole process; `live_` and
 * `loaded_` record whether it is in use and whether its map stands for the file.
 */
#include "data/BorrowBook.h"

#include "app/App.h"

namespace {

const char* const kFolder = "BorrowBook";
const char* const kPrefix = "BorrowBook_";
const char* const kOwner = "BorrowBook";

}  // namespace

BorrowBook::BorrowBook() : MemberBookStore(kFolder, kPrefix, kOwner) {}

BorrowBook& BorrowBook::storage() {
    static BorrowBook instance;
    return instance;
}

BorrowBook* BorrowBook::getInstance() {
    BorrowBook& list = storage();
    std::lock_guard<std::mutex> lock(list.mutex_);
    if (!list.live_) {
        list.live_ = true;
        App::log("BorrowBookinstance()");
    }
    return &list;
}

void BorrowBook::destoryInstance() {
    BorrowBook& list = storage();
    std::lock_guard<std::mutex> lock(list.mutex_);
    if (!list.live_)
        return;
    list.m_books.clear();
    // Without this reset the next `initData` would take the emptied map for the member's list and
    // skip the file.
    list.loaded_ = false;
    list.live_ = false;
    App::log("~BorrowBookinstance()");
}

void BorrowBook::initDir() {
    MemberBookFile::createFolder(kFolder);
}

void BorrowBook::initData() {
    App::log("BorrowBook::initData()");
    std::lock_guard<std::mutex> lock(mutex_);
    // Once memory holds the member's list, the file can only be as new or older (its writer may
    // still be on its way), so it is read only when the list is not in memory.
    if (!loaded_)
        loadLocked();
}

void BorrowBook::addBook(int bookId, int state, bool save) {
    std::string path = save ? memberPath() : std::string();
    std::lock_guard<std::mutex> lock(mutex_);
    m_books[bookId] = state;
    // Snapshot and hand-over happen under the same lock as the change, so concurrent saving calls
    // hand over their texts in the order they changed the map.
    if (save)
        MemberBookFile::write(MemberBookFile::snapshot(path, m_books), kOwner);
}

void BorrowBook::writeDownXml() {
    MemberBookFile::write(snapshot(), kOwner);
}

MemberBookFile::Snapshot BorrowBook::snapshot() {
    std::string path = memberPath();
    std::lock_guard<std::mutex> lock(mutex_);
    return MemberBookFile::snapshot(path, m_books);
}

void BorrowBook::deleteBook(int bookId) {
    App::log("BorrowBook::deleteBook()", bookId);
    std::lock_guard<std::mutex> lock(mutex_);
    m_books.erase(bookId);
}

bool BorrowBook::hasBook(int bookId) {
    std::lock_guard<std::mutex> lock(mutex_);
    return m_books.count(bookId) != 0;
}

int BorrowBook::getState(int bookId, int defaultState) {
    std::lock_guard<std::mutex> lock(mutex_);
    // `find` adds nothing; `operator[]` would insert the book and make `hasBook` true.
    auto found = m_books.find(bookId);
    return found == m_books.end() ? defaultState : found->second;
}
