/*
 * Keeps the display side of a bookshelf tab: when its order is stale, and the order itself. A
 * change marks the list, the display steps of the derived lists do their work while the mark
 * stands, and `getResultData` ends the round by clearing it.
 */
#include "data/MemberBookList.h"

#include "app/App.h"

MemberBookList::MemberBookList(const char* folder, const char* prefix, const char* owner)
    : MemberBookStore(folder, prefix, owner) {}

bool MemberBookList::needSort() {
    std::lock_guard<std::mutex> lock(mutex_);
    return needSortLocked();
}

bool MemberBookList::needSortLocked() {
    // A book erased without setting the mark is noticed here, as when 5 books become 4. The
    // starting count of -999 matches no size, so even an empty list is sorted once.
    if (!m_needSort && static_cast<int>(m_books.size()) != m_lastCount)
        m_needSort = true;
    return m_needSort;
}

std::vector<int> MemberBookList::getResultData() {
    std::lock_guard<std::mutex> lock(mutex_);
    m_needSort = false;
    m_lastCount = static_cast<int>(m_books.size());
    return m_sorted;
}

void MemberBookList::clearLocked() {
    MemberBookStore::clearLocked();
    m_candidates.clear();
    m_filtered.clear();
    m_sorted.clear();
    m_needSort = true;
}

void MemberBookList::recordAndSave(int bookId, int time) {
    App::log(std::string(owner_) + "::addBook()", bookId);
    std::string path = memberPath();
    std::lock_guard<std::mutex> lock(mutex_);
    m_books[bookId] = time;
    m_needSort = true;
    writeFileLocked(path, m_books);
}

void MemberBookList::addAppBooks(std::unordered_map<int, int>& candidates) {
    for (const auto& entry : App::getBuyBookMap()) {
        // `emplace` leaves a held id alone, so a book both bought and VIP keeps its bought entry.
        candidates.emplace(entry.first, entry.second);
    }
    for (const auto& entry : App::getVipBookMap()) {
        candidates.emplace(entry.first, entry.second);
    }
}

void MemberBookList::sortByTimeLocked(const std::unordered_map<int, int>& times) {
    m_sorted.clear();
    for (const auto& entry : App::sortMapToVector(times)) {
        m_sorted.push_back(entry.first);
    }
}
