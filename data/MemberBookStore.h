#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

/// What every member book list keeps: its books (book id -> a number: a time or a state), the
/// file <writable><folder>/<prefix><member id>.json they are kept in, and whether memory holds the
/// member's whole list since the last `clearBook`.
///
/// Threads: any thread; `mutex_` guards the books and `loaded_`, and the protected helpers named
/// ...Locked expect the caller to hold it.
class MemberBookStore {
public:
    /// Reads the member's file into the books (file values replace held ones).
    void loadCache();
    /// Empties the list in memory; the file stays, and the next use that needs it reads it back.
    void clearBook();
    /// Declares that memory holds the member's whole list (a server answer filled it), so the
    /// file is not read over it until the next `clearBook`.
    void markLoaded();
    /// A copy of the books.
    std::unordered_map<int, int> getBooks();

    MemberBookStore(const MemberBookStore&) = delete;
    MemberBookStore& operator=(const MemberBookStore&) = delete;

protected:
    /// `owner` names the list in log lines and file errors.
    MemberBookStore(const char* folder, const char* prefix, const char* owner);
    /// The lists are singletons, never deleted through this base.
    ~MemberBookStore() = default;

    /// The member's file of this list.
    std::string memberPath() const;
    /// Reads the member's file into the books and marks the list loaded.
    void loadLocked();
    /// Reads the member's file at `path` into the books (file values replace held ones).
    void readFileLocked(const std::string& path);
    /// Rewrites the member's file at `path` from `books`.
    void writeFileLocked(const std::string& path, const std::unordered_map<int, int>& books);
    /// Empties what memory holds of the list and marks it not loaded; a list with more state
    /// empties that as well.
    virtual void clearLocked();

    const char* const folder_;
    const char* const prefix_;
    const char* const owner_;
    std::mutex mutex_;
    std::unordered_map<int, int> m_books;
    bool loaded_ = false;
};
