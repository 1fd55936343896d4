#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/BookRoomSelectPage.h"

/// What the bookshelf tabs kept in a member's file share: the books with their times (book id
/// -> seconds), the file <writable><folder>/<prefix><member id>.json they are kept in, and the
/// test whether the shown order must be recomputed.
///
/// Threads: any thread; `mutex_` guards every member but `m_needSort`, and the protected helpers
/// named ...Locked expect the caller to hold it.
class MemberBookList : public BookRoomSelectPage {
public:
    /// True when the next display must recompute: the list was marked, or books were added or
    /// removed since the last result.
    bool needSort();
    /// The ordered book ids of the last sort (a copy); the list counts as up to date afterwards.
    std::vector<int> getResultData() override;
    /// A copy of the books with their times (book id -> seconds).
    std::unordered_map<int, int> getBooks();

    /// Set to force the next display to recompute.
    std::atomic<bool> m_needSort{false};

protected:
    /// `owner` names the list in log lines and file errors.
    MemberBookList(const char* folder, const char* prefix, const char* owner);
    ~MemberBookList() = default;

    /// The member's file of this list.
    std::string memberPath() const;
    bool needSortLocked();
    /// Reads the member's file at `path` into the books (file values replace held ones).
    void readFileLocked(const std::string& path);
    /// Rewrites the member's file at `path` from `books`.
    void writeFileLocked(const std::string& path, const std::unordered_map<int, int>& books);
    /// Empties the books and the order and marks the list for recomputing: the shown order is
    /// gone with the lists, so the next display must rebuild it even when the refilled list
    /// happens to have the old size.
    void clearLocked();
    /// Sets a book's time, marks the list and rewrites the member's file.
    void recordAndSave(int bookId, int time);
    /// Adds the application's bought and VIP books to `candidates` (held entries stay).
    static void addAppBooks(std::unordered_map<int, int>& candidates);
    /// The candidates `keep` accepts, each with its time in the books (0 if none).
    template <typename Keep>
    std::unordered_map<int, int> timesOfLocked(const std::unordered_map<int, int>& candidates,
                                               Keep keep) const {
        std::unordered_map<int, int> times;
        for (const auto& candidate : candidates) {
            if (!keep(candidate.first))
                continue;
            auto held = m_books.find(candidate.first);
            times[candidate.first] = held == m_books.end() ? 0 : held->second;
        }
        return times;
    }
    /// Fills the order with the ids of `times`, newest first.
    void sortByTimeLocked(const std::unordered_map<int, int>& times);

    const char* const folder_;
    const char* const prefix_;
    const char* const owner_;
    std::mutex mutex_;
    std::unordered_map<int, int> m_books;
    std::vector<int> m_sorted;
    int m_lastCount = -999;
};
