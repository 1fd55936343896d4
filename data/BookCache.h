#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class Book;

/// The catalogue's book records: one `Book` per id in memory, each also saved as
/// <writable>book/<id>.json so that later runs and scenes find it without the server. Covers live
/// beside them as <writable>bookCover/<id>.png.
///
/// A record handed out stays valid until the render thread's next frame after a `clear()`; a
/// record that `getBookFromLocation` replaces stays valid as long. A holder that must keep one
/// longer retains it.
///
/// Threads: the render thread, except `clear` and `initDir`, which any thread may call (the
/// log-out reset runs on the host's thread); the map is guarded by a lock, and the records that
/// `clear` drops are released on the render thread, so a scene never sees its record vanish in
/// the middle of a frame.
class BookCache {
public:
    static BookCache* getInstance();

    /// Creates <writable>book and <writable>bookCover when missing. The paths always follow the
    /// current writable directory, so records are never written elsewhere before this ran.
    void initDir();
    /// Takes the record over (the caller must not use it afterwards): merges it into the held
    /// record of its id, or holds it, and saves it merged into the record file's values, so that
    /// values a newer answer lacks survive. With nothing held but a file, the merged file record
    /// is what is held. A record without an id (below 1) is logged and released.
    void addBook(Book* book);
    /// The held record, else the one read from its file (then held), else null.
    Book* getBook(int bookId);
    /// Reads the record file again into a new record that replaces the held one; null (the held
    /// record stays) when there is no file.
    Book* getBookFromLocation(int bookId);
    /// Drops every held record from memory; the files stay.
    void clear();
    /// Removes the id from memory and releases its record.
    void delBook(int bookId);
    /// <writable>book/<id>.json.
    std::string getBookPath(int bookId);
    /// <writable>bookCover/<id>.png.
    std::string getBookCoverPath(int bookId);
    /// <writable>bookCover (no trailing "/").
    std::string getBookCoverDir();

    /// Number of records held in memory.
    size_t size();

    BookCache(const BookCache&) = delete;
    BookCache& operator=(const BookCache&) = delete;

private:
    BookCache() = default;
    static std::string bookDir();
    static std::string coverDir();
    Book* readFromFile(int bookId);
    void hold(int bookId, Book* book);

    std::mutex mutex_;
    std::unordered_map<int, Book*> books_;
    // Records replaced by a re-read from file; scenes may still hold them until the next clear.
    std::vector<Book*> retired_;
};
