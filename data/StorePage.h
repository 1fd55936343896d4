#pragma once

#include <map>
#include <string>

/// One page of a store: which book stands at each of its (up to 8) places, in the order of the
/// server's list. Saved as a JSON object of texts, place -> book id.
///
/// Threads: a plain value for the render thread.
class StorePage {
public:
    StorePage() = default;
    StorePage(int storeId, int pageIndex) : m_storeId(storeId), m_pageIndex(pageIndex) {}

    /// The book id at a place, or -999.
    int getBook(int place) const;
    void addBook(int place, int bookId);
    /// Reads the places 0 .. n-1 of a page text with n members (missing places are skipped).
    void readJson(const std::string& text);
    /// The page text: every held place and its book id, as decimal texts.
    std::string getJson() const;
    /// Takes over every place of `from` (store id and page index stay) and deletes `from`;
    /// null does nothing.
    void copy(StorePage* from);

    int m_storeId = -999;
    /// Counts from 0.
    int m_pageIndex = -999;
    std::map<int, int> m_books;
};
