/*
 * Keeps the pages and book count of one current store in memory, backed by a folder per store on
 * disk. `setStoreId` comes before any lookup, because lookups build their paths from the folder it
 * sets. Server answers carry their own store id, so one that arrives after a switch is still saved
 * under its own store and leaves the current count and pages alone.
 */
#include "data/BookStoreCache.h"
#include "app/AppFiles.h"
#include "app/FileValues.h"

#include <string>

#include "app/App.h"
#include "data/StorePage.h"
#include "engine/platform/FileUtils.h"

namespace {

engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

void makeDir(const std::string& dir) {
    if (!files()->isDirectoryExist(dir))
        files()->createDirectory(dir);
}

}  // namespace

BookStoreCache::BookStoreCache() = default;
BookStoreCache::~BookStoreCache() = default;

BookStoreCache* BookStoreCache::getInstance() {
    static BookStoreCache instance;
    return &instance;
}

std::string BookStoreCache::rootDir() {
    return files()->getWritablePath() + "bookStore";
}

std::string BookStoreCache::storeDir(int storeId) {
    return rootDir() + "/" + std::to_string(storeId);
}

void BookStoreCache::initDir() {
    makeDir(rootDir());
}

void BookStoreCache::setStoreId(int storeId) {
    storeId_ = storeId;
    answered_.clear();
    storeDir_ = storeDir(storeId);
    makeDir(storeDir_);
    total_ = stringTo<int>(FileValues::getFileValue("m_total", "0", storeDir_));
}

int BookStoreCache::getTotal() {
    if (total_ < 1 && !storeDir_.empty())
        total_ = stringTo<int>(FileValues::getFileValue("m_total", "0", storeDir_));
    return total_;
}

void BookStoreCache::netCallback(int storeId, int total) {
    if (storeId == storeId_)
        total_ = total;
    // The folder comes from the answer's id, not from `storeDir_`, which may by now belong to
    // another store.
    FileValues::setFileValue("m_total", std::to_string(total), storeDir(storeId));
}

void BookStoreCache::netCallBack(int storeId, int pageIndex, StorePage* page) {
    if (!page)
        return;
    const std::string dir = storeDir(storeId);
    makeDir(dir);
    // A failed write is logged and nothing more: the page still goes on to memory below.
    if (!AppFiles::writeFile(page->getJson(), dir + "/" + std::to_string(pageIndex) + ".json"))
        App::log("BookStoreCache: page file not written", pageIndex);
    if (storeId != storeId_ || storeDir_.empty()) {
        delete page;
        return;
    }
    auto found = pages_.find(pageIndex);
    if (found != pages_.end())
        found->second->copy(page);
    else
        pages_[pageIndex].reset(page);
}

int BookStoreCache::getBookId(int pageIndex, int place) {
    auto found = pages_.find(pageIndex);
    if (found != pages_.end())
        return found->second->getBook(place);
    // Without a current store there is no folder to read from.
    if (storeDir_.empty())
        return -999;
    // With store 7 current, page 2 is read from bookStore/7/2.json.
    auto page = std::make_unique<StorePage>(storeId_, pageIndex);
    const std::string path = getBookStorePagePath(pageIndex);
    if (files()->isFileExist(path))
        page->readJson(AppFiles::readFile(path));
    // The id is taken before the move, which leaves `page` null.
    const int bookId = page->getBook(place);
    pages_[pageIndex] = std::move(page);
    return bookId;
}

std::string BookStoreCache::getBookStorePagePath(int pageIndex) const {
    return storeDir_ + "/" + std::to_string(pageIndex) + ".json";
}

void BookStoreCache::markAnswered(int storeId, int pageIndex) {
    // The set holds bare page indexes, so an answer for another store would mark the wrong page
    // here.
    if (storeId == storeId_)
        answered_.insert(pageIndex);
}

// With the folder name empty, `getBookId` returns -999 and `getTotal` leaves the disk alone until
// the next `setStoreId`.
void BookStoreCache::clear() {
    storeId_ = -999;
    answered_.clear();
    total_ = 0;
    storeDir_.clear();
    pages_.clear();
}
