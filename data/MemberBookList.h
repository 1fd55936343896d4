#pragma once

#include <atomic>
#include <unordered_map>
#include <vector>

#include "data/BookRoomSelectPage.h"
#include "data/MemberBookStore.h"

/// What the bookshelf tabs kept in a member's file share: the member's books with their times
/// (book id -> seconds) of MemberBookStore, the candidates and kept books of a display, and the
/// test whether the shown order must be recomputed.
///
/// Threads: any thread; `mutex_` guards every member but `m_needSort`, and the protected helpers
/// named ...Locked expect the caller to hold it.
class MemberBookList : public BookRoomSelectPage, public MemberBookStore {
public:
    /// True when the next display must recompute: the list was marked, or books were added or
    /// removed since the last result.
    bool needSort();
    /// The ordered book ids of the last sort (a copy); the list counts as up to date afterwards.
    std::vector<int> getResultData() override;
    /// Set to force the next display to recompute.
    std::atomic<bool> m_needSort{false};

protected:
    /// `owner` names the list in log lines and file errors.
    MemberBookList(const char* folder, const char* prefix, const char* owner);
    ~MemberBookList() = default;

    bool needSortLocked();
    /// Empties the books, the candidates, the kept books and the order and marks the list for
    /// recomputing: the shown order is gone with the lists, so the next display must rebuild it
    /// even when the refilled list happens to have the old size.
    void clearLocked() override;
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

    /// The books a display considers, and those it keeps with their times.
    std::unordered_map<int, int> m_candidates;
    std::unordered_map<int, int> m_filtered;
    std::vector<int> m_sorted;
    int m_lastCount = -999;
};
