#include "data/MyBook.h"

#include "app/App.h"

namespace {

const char* const kFolder = "myBook";
const char* const kPrefix = "mybook_";
const char* const kOwner = "BuyBook";

std::string memberPath() {
    return MemberBookFile::pathFor(kFolder, kPrefix);
}

}  // namespace

MyBook* MyBook::getInstance() {
    // Never destroyed: other objects' destructors may still reach the list at process exit.
    static MyBook* const instance = new MyBook();
    return instance;
}

MyBook::MyBook() {
    App::log("BuyBook()");
}

MyBook::~MyBook() {
    App::log("~BuyBook()");
}

void MyBook::initDir() {
    MemberBookFile::createFolder(kFolder);
}

void MyBook::loadCache() {
    std::lock_guard<std::mutex> lock(mutex_);
    loadLocked();
}

void MyBook::loadLocked() {
    MemberBookFile::read(memberPath(), kOwner, m_books);
    loaded_ = true;
}

void MyBook::clearBook() {
    std::lock_guard<std::mutex> lock(mutex_);
    m_candidates.clear();
    m_books.clear();
    m_sorted.clear();
    m_filtered.clear();
    loaded_ = false;
    // The shown order is gone with the lists, so the next display must rebuild it even when the
    // refilled list happens to have the old size.
    m_needSort = true;
}

void MyBook::addBook(int bookId, int time, bool save) {
    std::string path = save ? memberPath() : std::string();
    std::lock_guard<std::mutex> lock(mutex_);
    m_candidates[bookId] = time;
    auto held = m_books.find(bookId);
    if (held == m_books.end() || held->second < time) {
        m_books[bookId] = time;
        // A later purchase time of a book already held moves it up the tab.
        m_needSort = true;
    }
    if (save)
        MemberBookFile::write(MemberBookFile::snapshot(path, m_books), kOwner);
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

bool MyBook::needSort() {
    std::lock_guard<std::mutex> lock(mutex_);
    return needSortLocked();
}

bool MyBook::needSortLocked() {
    if (!m_needSort && static_cast<int>(m_books.size()) != m_lastCount)
        m_needSort = true;
    return m_needSort;
}

void MyBook::markLoaded() {
    std::lock_guard<std::mutex> lock(mutex_);
    loaded_ = true;
}

void MyBook::initData() {
    App::log("BuyBook::initData()");
    std::lock_guard<std::mutex> lock(mutex_);
    if (!needSortLocked())
        return;
    for (const auto& entry : App::getBuyBookMap()) {
        m_candidates.emplace(entry.first, entry.second);
    }
    for (const auto& entry : App::getVipBookMap()) {
        m_candidates.emplace(entry.first, entry.second);
    }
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
    m_filtered.clear();
    for (const auto& candidate : m_candidates) {
        auto held = m_books.find(candidate.first);
        m_filtered[candidate.first] = held == m_books.end() ? 0 : held->second;
    }
}

void MyBook::sort() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!needSortLocked())
        return;
    App::log("BuyBook::sort()");
    m_sorted.clear();
    for (const auto& entry : App::sortMapToVector(m_filtered)) {
        m_sorted.push_back(entry.first);
    }
}

std::vector<int> MyBook::getResultData() {
    std::lock_guard<std::mutex> lock(mutex_);
    m_needSort = false;
    m_lastCount = static_cast<int>(m_books.size());
    return m_sorted;
}

std::unordered_map<int, int> MyBook::getBooks() {
    std::lock_guard<std::mutex> lock(mutex_);
    return m_books;
}
