#include "data/DownloadBook.h"

#include "app/App.h"
#include "data/MemberBookFile.h"
#include "engine/platform/FileUtils.h"

namespace {

const char* const kFolder = "downloadBook";
const char* const kPrefix = "downloadbook_";
const char* const kOwner = "DownloadBook";

}  // namespace

DownloadBook* DownloadBook::getInstance() {
    // Never destroyed: other objects' destructors may still reach the list at process exit.
    static DownloadBook* const instance = new DownloadBook();
    return instance;
}

DownloadBook::DownloadBook() : MemberBookList(kFolder, kPrefix, kOwner) {
    App::log("DownloadBook()");
}

DownloadBook::~DownloadBook() {
    App::log("~DownloadBook()");
}

void DownloadBook::initDir() {
    MemberBookFile::createFolder(kFolder);
}

void DownloadBook::addBook(int bookId, int time) {
    {
        // A list emptied in memory (the shelf drops it as it goes) is read back first, so the
        // rewritten file keeps the books recorded before.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!loaded_)
            loadLocked();
    }
    recordAndSave(bookId, time);
}

void DownloadBook::deleteBook(int bookId) {
    App::log("DownloadBook::deleteBook()", bookId);
    std::lock_guard<std::mutex> lock(mutex_);
    m_candidates.erase(bookId);
    m_books.erase(bookId);
}

void DownloadBook::initData() {
    App::log("DownloadBook::initData()");
    std::lock_guard<std::mutex> lock(mutex_);
    if (!loaded_)
        loadLocked();
    if (!needSortLocked())
        return;
    addAppBooks(m_candidates);
}

void DownloadBook::filtrate() {
    App::log("DownloadBook::filtrate()");
    std::lock_guard<std::mutex> lock(mutex_);
    if (!needSortLocked())
        return;
    auto* files = engine::FileUtils::getInstance();
    m_filtered = timesOfLocked(m_candidates, [files](int bookId) {
        return files->isFileExist(App::getBookRead4Json_txtPath(bookId));
    });
}

void DownloadBook::sort() {
    App::log("DownloadBook::sort()");
    std::lock_guard<std::mutex> lock(mutex_);
    if (!needSortLocked())
        return;
    sortByTimeLocked(m_filtered);
}
