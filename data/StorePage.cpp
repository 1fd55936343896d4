/*
 * Holds a page's places as a map from place to book id and converts it to and from JSON text.
 */
#include "data/StorePage.h"
#include "app/JsonRead.h"

#include <string>

#include "app/App.h"

int StorePage::getBook(int place) const {
    auto found = m_books.find(place);
    return found == m_books.end() ? -999 : found->second;
}

void StorePage::addBook(int place, int bookId) {
    m_books[place] = bookId;
}

void StorePage::readJson(const std::string& text) {
    std::map<std::string, std::string> values;
    JsonRead::TraversingJson(text, values);
    const int count = static_cast<int>(values.size());
    // Two members make the loop look for "0" and "1". The map is not cleared first, so places the
    // text does not give keep their books.
    for (int place = 0; place < count; ++place) {
        auto found = values.find(std::to_string(place));
        if (found != values.end())
            m_books[place] = stringTo<int>(found->second);
    }
}

std::string StorePage::getJson() const {
    std::map<std::string, std::string> values;
    for (const auto& entry : m_books)
        values[std::to_string(entry.first)] = std::to_string(entry.second);
    return JsonRead::getStringFormMap(values);
}

void StorePage::copy(StorePage* from) {
    // Copying from itself must stop here, or the delete below would destroy this object.
    if (!from || from == this)
        return;
    m_books = from->m_books;
    delete from;
}
