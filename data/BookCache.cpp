/*
 * Keeps one Book per id in memory, backed by one JSON file per id. addBook merges an incoming
 * record into both the file text and the held record; getBook turns to the file only when nothing
 * is held, and getBookFromLocation reads it regardless and swaps the held record. The mutex covers
 * the map, the retired list and the file access of these three. Pointers handed out are borrowed,
 * as the cache keeps its own reference and takes none for the caller.
 */
#include "data/BookCache.h"
#include "app/AppFiles.h"
#include "app/JsonRead.h"

#include <map>
#include <string>
#include <utility>

#include "app/App.h"
#include "data/Book.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"

namespace {

engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

void makeDir(const std::string& dir) {
    if (!files()->isDirectoryExist(dir))
        files()->createDirectory(dir);
}

// A record file that is missing, empty or does not hold a JSON object with members counts as
// no file at all; the caller then starts from the answer alone.
bool readRecordText(const std::string& path, std::string& text) {
    if (!files()->isFileExist(path))
        return false;
    text = AppFiles::readFile(path);
    std::map<std::string, std::string> values;
    JsonRead::TraversingJson(text, values);
    if (values.empty()) {
        App::log("BookCache: unreadable record file ignored: " + path);
        return false;
    }
    return true;
}

// The new-book flag lives only in memory and is not part of a merge; the latest list that says
// anything about it is the one to show.
void takeNewFlag(Book* held, const Book* from) {
    // A negative flag means the answer is silent on it; 0 is an answer and overwrites an earlier
    // 1.
    if (from->m_isNew >= 0)
        held->m_isNew = from->m_isNew;
}

}  // namespace

BookCache* BookCache::getInstance() {
    static BookCache instance;
    return &instance;
}

std::string BookCache::bookDir() {
    return files()->getWritablePath() + "book";
}

std::string BookCache::coverDir() {
    return files()->getWritablePath() + "bookCover";
}

void BookCache::initDir() {
    makeDir(bookDir());
    makeDir(coverDir());
}

std::string BookCache::getBookPath(int bookId) {
    return bookDir() + "/" + std::to_string(bookId) + ".json";
}

std::string BookCache::getBookCoverPath(int bookId) {
    return coverDir() + "/" + std::to_string(bookId) + ".png";
}

std::string BookCache::getBookCoverDir() {
    return coverDir();
}

// Gives the caller a new record that is not yet in books_, so the caller has to hold it or release
// it with Book::del.
Book* BookCache::readFromFile(int bookId) {
    std::string text;
    if (!readRecordText(getBookPath(bookId), text))
        return nullptr;
    Book* book = Book::create()->getBook(text);
    // The file name says whose record it is, whatever the text claims.
    book->m_bookId = bookId;
    return book;
}

// Expects mutex_ to be locked by the caller. The pointer comparison keeps a record that is held
// again out of retired_; listed there and in the map, it would be released twice by clear().
void BookCache::hold(int bookId, Book* book) {
    auto found = books_.find(bookId);
    if (found != books_.end() && found->second != book)
        retired_.push_back(found->second);
    books_[bookId] = book;
}

void BookCache::addBook(Book* book) {
    if (!book)
        return;
    const int bookId = book->m_bookId;
    if (bookId < 1) {
        App::log("BookCache::addBook: record without a book id dropped", bookId);
        Book::del(book);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Read even when the id is held, because the text to be written builds on the file's values.
    // With a price of 1200 in the file and -999 in the answer, 1200 is written back.
    Book* saved = readFromFile(bookId);
    std::string text = book->getJson();
    if (saved) {
        // Values the new answer lacks survive from the file.
        saved->copy(book);
        text = saved->getJson();
    }

    Book* released = nullptr;
    auto found = books_.find(bookId);
    if (found != books_.end()) {
        Book* held = found->second;
        // Handing in the record that is already held must not release it, since the map still
        // points to it; in that case only the file is updated.
        if (held != book) {
            held->copy(book);
            takeNewFlag(held, book);
            released = book;
        }
    } else if (saved) {
        // Held from the merged file record, so memory shows what the file keeps.
        takeNewFlag(saved, book);
        // The map now owns this record, so the pointer is emptied to keep the release at the end
        // from ending it.
        books_[bookId] = saved;
        saved = nullptr;
        released = book;
    } else {
        // With neither a held record nor a file, the incoming record itself is kept and `released`
        // stays null.
        books_[bookId] = book;
    }

    makeDir(bookDir());
    if (!AppFiles::writeFile(text, getBookPath(bookId)))
        App::log("BookCache::addBook: record file not written", bookId);
    // Still set only when another record was held already and this one served just to build the
    // text. Either pointer may be null, which del ignores.
    Book::del(saved);
    Book::del(released);
}

// A failed read is not remembered, so an id without a usable file goes to the disk again on each
// call.
Book* BookCache::getBook(int bookId) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = books_.find(bookId);
    if (found != books_.end())
        return found->second;
    Book* book = readFromFile(bookId);
    if (book)
        books_[bookId] = book;
    return book;
}

Book* BookCache::getBookFromLocation(int bookId) {
    std::lock_guard<std::mutex> lock(mutex_);
    Book* book = readFromFile(bookId);
    if (book)
        hold(bookId, book);
    return book;
}

// The pointers are moved out under the lock and released later, so a getBook in between finds an
// empty map and reads a new record from the file instead of returning one about to go.
void BookCache::clear() {
    std::vector<Book*> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.reserve(books_.size() + retired_.size());
        for (auto& entry : books_)
            dropped.push_back(entry.second);
        dropped.insert(dropped.end(), retired_.begin(), retired_.end());
        books_.clear();
        retired_.clear();
    }
    if (dropped.empty())
        return;
    engine::Director::getInstance()->getScheduler()->runOnRenderThread(
        [dropped = std::move(dropped)] {
            for (Book* book : dropped)
                Book::del(book);
        });
}

void BookCache::delBook(int bookId) {
    Book* book = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = books_.find(bookId);
        if (found == books_.end())
            return;
        book = found->second;
        books_.erase(found);
    }
    // Released at once on the calling thread, without the delay that clear() gives, so a pointer
    // from getBook outlives this call only if its holder retained it. The file stays, and the next
    // getBook loads the id again.
    Book::del(book);
}

size_t BookCache::size() {
    std::lock_guard<std::mutex> lock(mutex_);
    return books_.size();
}
