#include "data/ReadBook.h"

#include "app/App.h"
#include "data/MemberBookFile.h"

namespace {

const char* const kFolder = "readBook";
const char* const kPrefix = "readBook_";
const char* const kOwner = "ReadBook";

std::string memberPath() {
    return MemberBookFile::pathFor(kFolder, kPrefix);
}

}  // namespace

ReadBook* ReadBook::getInstance() {
    // Never destroyed: other objects' destructors may still reach the list at process exit.
    static ReadBook* const instance = new ReadBook();
    return instance;
}

ReadBook::ReadBook() {
    App::log("ReadBook()");
}

ReadBook::~ReadBook() {
    App::log("~ReadBook()");
}

void ReadBook::initDir() {
    MemberBookFile::createFolder(kFolder);
}

void ReadBook::loadCache() {
    std::string path = memberPath();
    std::lock_guard<std::mutex> lock(mutex_);
    MemberBookFile::read(path, kOwner, m_books);
}

void ReadBook::clearBook() {
    std::lock_guard<std::mutex> lock(mutex_);
    m_books.clear();
    m_sorted.clear();
    // The shown order is gone with the list, so the next display must rebuild it even when the
    // refilled list happens to have the old size.
    m_needSort = true;
}

void ReadBook::addBook(int bookId, int time) {
    App::log("ReadBook::addBook()", bookId);
    std::string path = memberPath();
    std::lock_guard<std::mutex> lock(mutex_);
    m_books[bookId] = time;
    m_needSort = true;
    MemberBookFile::write(MemberBookFile::snapshot(path, m_books), kOwner);
}

void ReadBook::deleteBook(int bookId) {
    App::log("ReadBook::deleteBook()", bookId);
    std::lock_guard<std::mutex> lock(mutex_);
    m_books.erase(bookId);
}

bool ReadBook::needSort() {
    std::lock_guard<std::mutex> lock(mutex_);
    return needSortLocked();
}

bool ReadBook::needSortLocked() {
    if (!m_needSort && static_cast<int>(m_books.size()) != m_lastCount)
        m_needSort = true;
    return m_needSort;
}

void ReadBook::initData() {
    App::log("ReadBook::initData()");
}

void ReadBook::filtrate() {
    App::log("ReadBook::filtrate()");
}

void ReadBook::sort() {
    App::log("ReadBook::sort()");
    std::string path = memberPath();
    std::lock_guard<std::mutex> lock(mutex_);
    if (!needSortLocked())
        return;
    auto ordered = App::sortMapToVector(m_books);
    m_sorted.clear();
    if (ordered.size() <= kMaxShown) {
        for (const auto& entry : ordered) {
            m_sorted.push_back(entry.first);
        }
        return;
    }
    ordered.resize(kKeptAfterCut);
    std::unordered_map<int, int> kept;
    for (const auto& entry : ordered) {
        m_sorted.push_back(entry.first);
        kept.emplace(entry.first, entry.second);
    }
    MemberBookFile::write(MemberBookFile::snapshot(path, kept), kOwner);
}

std::vector<int> ReadBook::getResultData() {
    std::lock_guard<std::mutex> lock(mutex_);
    m_needSort = false;
    m_lastCount = static_cast<int>(m_books.size());
    return m_sorted;
}

std::unordered_map<int, int> ReadBook::getBooks() {
    std::lock_guard<std::mutex> lock(mutex_);
    return m_books;
}
