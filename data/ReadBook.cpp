/*
 * Keeps the reading history and orders it for its tab. Unlike a list built from candidates, it
 * sorts the held books directly, so `sort` does the whole display work and the two steps before it
 * have nothing to prepare. A history over the limit is also shortened in the file during that
 * sort.
 */
#include "data/ReadBook.h"

#include "app/App.h"
#include "data/MemberBookFile.h"

namespace {

const char* const kFolder = "readBook";
const char* const kPrefix = "readBook_";
const char* const kOwner = "ReadBook";

}  // namespace

ReadBook* ReadBook::getInstance() {
    // Never destroyed: other objects' destructors may still reach the list at process exit.
    static ReadBook* const instance = new ReadBook();
    return instance;
}

ReadBook::ReadBook() : MemberBookList(kFolder, kPrefix, kOwner) {
    App::log("ReadBook()");
}

ReadBook::~ReadBook() {
    App::log("~ReadBook()");
}

void ReadBook::initDir() {
    MemberBookFile::createFolder(kFolder);
}

void ReadBook::addBook(int bookId, int time) {
    recordAndSave(bookId, time);
}

void ReadBook::deleteBook(int bookId) {
    App::log("ReadBook::deleteBook()", bookId);
    std::lock_guard<std::mutex> lock(mutex_);
    // The mark is not set here; the smaller count makes the next `needSortLocked` ask for a new
    // order.
    m_books.erase(bookId);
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
    // With 144 books all are shown and the file is left alone; with 145 the newest 108 remain and
    // 37 drop out.
    if (ordered.size() <= kMaxShown) {
        for (const auto& entry : ordered) {
            m_sorted.push_back(entry.first);
        }
        return;
    }
    // Cutting the tail drops the oldest books because the vector is ordered newest first, so this
    // must follow the sort.
    ordered.resize(kKeptAfterCut);
    std::unordered_map<int, int> kept;
    for (const auto& entry : ordered) {
        m_sorted.push_back(entry.first);
        kept.emplace(entry.first, entry.second);
    }
    writeFileLocked(path, kept);
}
