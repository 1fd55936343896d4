#include "data/DownloadBook.h"

#include "app/App.h"
#include "data/MemberBookFile.h"
#include "engine/platform/FileUtils.h"

namespace {

const char* const kFolder = "downloadBook";
const char* const kPrefix = "downloadbook_";
const char* const kOwner = "DownloadBook";

std::string memberPath() {
    return MemberBookFile::pathFor(kFolder, kPrefix);
}

}  // namespace

DownloadBook* DownloadBook::getInstance() {
    // Never destroyed: other objects' destructors may still reach the list at process exit.
    static DownloadBook* const instance = new DownloadBook();
    return instance;
}

DownloadBook::DownloadBook() {
    App::log("DownloadBook()");
}

DownloadBook::~DownloadBook() {
    App::log("~DownloadBook()");
}

void DownloadBook::initDir() {
    MemberBookFile::createFolder(kFolder);
}

void DownloadBook::loadCache() {
    std::string path = memberPath();
    std::lock_guard<std::mutex> lock(mutex_);
    MemberBookFile::read(path, kOwner, m_books);
}

void DownloadBook::clearBook() {
    std::lock_guard<std::mutex> lock(mutex_);
    m_candidates.clear();
    m_books.clear();
    m_sorted.clear();
    m_filtered.clear();
    // The shown order is gone with the lists, so the next display must rebuild it even when the
    // refilled list happens to have the old size.
    m_needSort = true;
}

void DownloadBook::addBook(int bookId, int time) {
    App::log("DownloadBook::addBook()", bookId);
    std::string path = memberPath();
    std::lock_guard<std::mutex> lock(mutex_);
    m_books[bookId] = time;
    m_needSort = true;
    MemberBookFile::write(MemberBookFile::snapshot(path, m_books), kOwner);
}

void DownloadBook::deleteBook(int bookId) {
    App::log("DownloadBook::deleteBook()", bookId);
    std::lock_guard<std::mutex> lock(mutex_);
    m_candidates.erase(bookId);
    m_books.erase(bookId);
}

bool DownloadBook::needSort() {
    std::lock_guard<std::mutex> lock(mutex_);
    return needSortLocked();
}

bool DownloadBook::needSortLocked() {
    if (!m_needSort && static_cast<int>(m_books.size()) != m_lastCount)
        m_needSort = true;
    return m_needSort;
}

void DownloadBook::initData() {
    App::log("DownloadBook::initData()");
    std::lock_guard<std::mutex> lock(mutex_);
    if (!needSortLocked())
        return;
    for (const auto& entry : App::getBuyBookMap()) {
        m_candidates.emplace(entry.first, entry.second);
    }
    for (const auto& entry : App::getVipBookMap()) {
        m_candidates.emplace(entry.first, entry.second);
    }
}

void DownloadBook::filtrate() {
    App::log("DownloadBook::filtrate()");
    std::lock_guard<std::mutex> lock(mutex_);
    if (!needSortLocked())
        return;
    m_filtered.clear();
    auto* files = engine::FileUtils::getInstance();
    for (const auto& candidate : m_candidates) {
        int bookId = candidate.first;
        if (!files->isFileExist(App::getBookRead4Json_txtPath(bookId)))
            continue;
        auto held = m_books.find(bookId);
        m_filtered[bookId] = held == m_books.end() ? 0 : held->second;
    }
}

void DownloadBook::sort() {
    App::log("DownloadBook::sort()");
    std::lock_guard<std::mutex> lock(mutex_);
    if (!needSortLocked())
        return;
    m_sorted.clear();
    for (const auto& entry : App::sortMapToVector(m_filtered)) {
        m_sorted.push_back(entry.first);
    }
}

std::vector<int> DownloadBook::getResultData() {
    std::lock_guard<std::mutex> lock(mutex_);
    m_needSort = false;
    m_lastCount = static_cast<int>(m_books.size());
    return m_sorted;
}

std::unordered_map<int, int> DownloadBook::getBooks() {
    std::lock_guard<std::mutex> lock(mutex_);
    return m_books;
}
