#include "data/MyBook.h"

#include "app/App.h"

namespace {

const char* const kFolder = "myBook";
const char* const kPrefix = "mybook_";
const char* const kOwner = "BuyBook";

}  // namespace

MyBook* MyBook::getInstance() {
    // Never destroyed: other objects' destructors may still reach the list at process exit.
    static MyBook* const instance = new MyBook();
    return instance;
}

MyBook::MyBook() : MemberBookList(kFolder, kPrefix, kOwner) {
    App::log("BuyBook()");
}

MyBook::~MyBook() {
    App::log("~BuyBook()");
}

void MyBook::initDir() {
    MemberBookFile::createFolder(kFolder);
}

void MyBook::addBook(int bookId, int time, bool save) {
    std::string path = save ? memberPath() : std::string();
    std::lock_guard<std::mutex> lock(mutex_);
    // Rewriting the file from a list emptied in memory would drop the books stored before.
    if (save && !loaded_)
        loadLocked();
    m_candidates[bookId] = time;
    auto held = m_books.find(bookId);
    if (held == m_books.end() || held->second < time) {
        m_books[bookId] = time;
        // A later purchase time of a book already held moves it up the tab.
        m_needSort = true;
    }
    if (save)
        writeFileLocked(path, m_books);
}

void MyBook::writeDownXml() {
    MemberBookFile::write(snapshot(), kOwner);
}

MemberBookFile::Snapshot MyBook::snapshot() {
    std::string path = memberPath();
    std::lock_guard<std::mutex> lock(mutex_);
    return MemberBookFile::snapshot(path, m_books);
}

void MyBook::deleteBook(int bookId) {
    App::log("BuyBook::deleteBook()", bookId);
    std::lock_guard<std::mutex> lock(mutex_);
    m_candidates.erase(bookId);
    m_books.erase(bookId);
}

void MyBook::initData() {
    App::log("BuyBook::initData()");
    std::lock_guard<std::mutex> lock(mutex_);
    if (!needSortLocked())
        return;
    addAppBooks(m_candidates);
    // Once memory holds the member's list, the file can only be as new or older (its writer may
    // still be on its way), so it is read only when the list is not in memory.
    if (!loaded_)
        loadLocked();
}

void MyBook::filtrate() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!needSortLocked())
        return;
    App::log("BuyBook::filtrate()");
    m_filtered = timesOfLocked(m_candidates, [](int) { return true; });
}

void MyBook::sort() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!needSortLocked())
        return;
    App::log("BuyBook::sort()");
    sortByTimeLocked(m_filtered);
}
