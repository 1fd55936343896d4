/*
 * Merges book records and converts them to and from a flat JSON object of texts. getJson and
 * getBook share one set of keys, and getBook overwrites a field whenever its key is present. copy
 * judges by value instead: empty texts and negative amounts count as missing and leave the target
 * alone. That difference matters because getJson writes unset fields too, as "-999" or an empty
 * text.
 */
#include "data/Book.h"
#include "app/JsonRead.h"

#include <map>
#include <string>

#include "app/App.h"

namespace {

using TextMap = std::map<std::string, std::string>;

void readText(const TextMap& values, const char* key, std::string& field) {
    auto found = values.find(key);
    if (found != values.end())
        field = found->second;
}

void readInt(const TextMap& values, const char* key, int& field) {
    auto found = values.find(key);
    if (found != values.end())
        field = stringTo<int>(found->second);
}

void mergeText(std::string& field, const std::string& from) {
    if (!from.empty())
        field = from;
}

// Zero is a real amount: a `from` of 0 replaces a held 1200, while -999 leaves the 1200 in place.
void mergeAmount(int& field, int from) {
    if (from >= 0)
        field = from;
}

}  // namespace

Book* Book::create() {
    return new Book();
}

void Book::del(Book* book) {
    if (book)
        book->release();
}

Book::Book(int bookId) : m_bookId(bookId) {}

void Book::copy(const Book* from) {
    // Two records whose ids are both still -999 count as the same book and are merged.
    if (!from || from->m_bookId != m_bookId)
        return;
    mergeText(m_coverURL, from->m_coverURL);
    mergeText(m_author, from->m_author);
    mergeText(m_bookPlayUrl, from->m_bookPlayUrl);
    mergeText(m_bookPress, from->m_bookPress);
    mergeText(m_content, from->m_content);
    mergeText(m_name, from->m_name);
    mergeAmount(m_bookmarketPrice, from->m_bookmarketPrice);
    mergeAmount(m_bookPrice, from->m_bookPrice);
    mergeAmount(m_hashBuy, from->m_hashBuy);
    // A book whose page count is missing is taken to have the usual 16 pages.
    m_bookPage = from->m_bookPage < 0 ? 16 : from->m_bookPage;
    // Scores 0 and 5 are taken over; 6 or the unset -999 keeps the present score.
    if (from->m_score >= 0 && from->m_score <= 5)
        m_score = from->m_score;
}

// A further saved field needs a line here and one in getBook under the same key, otherwise it is
// lost on the way through the file.
std::string Book::getJson() const {
    TextMap values;
    values["m_bookId"] = std::to_string(m_bookId);
    values["m_coverURL"] = m_coverURL;
    values["m_name"] = m_name;
    values["m_content"] = m_content;
    values["m_bookPrice"] = std::to_string(m_bookPrice);
    values["m_bookmarketPrice"] = std::to_string(m_bookmarketPrice);
    values["m_hashBuy"] = std::to_string(m_hashBuy);
    values["m_bookPlayUrl"] = m_bookPlayUrl;
    values["m_bookPress"] = m_bookPress;
    values["m_bookPage"] = std::to_string(m_bookPage);
    values["m_score"] = std::to_string(m_score);
    return JsonRead::getStringFormMap(values);
}

// Works on this record and returns it without taking a reference, so that it can be chained onto
// create(). A key present with an empty text empties its field, unlike in copy.
Book* Book::getBook(const std::string& text) {
    TextMap values;
    JsonRead::TraversingJson(text, values);
    readInt(values, "m_bookId", m_bookId);
    readText(values, "m_coverURL", m_coverURL);
    readText(values, "m_name", m_name);
    readText(values, "m_content", m_content);
    readInt(values, "m_bookPrice", m_bookPrice);
    readInt(values, "m_bookmarketPrice", m_bookmarketPrice);
    readInt(values, "m_hashBuy", m_hashBuy);
    readText(values, "m_bookPlayUrl", m_bookPlayUrl);
    readText(values, "m_bookPress", m_bookPress);
    readInt(values, "m_bookPage", m_bookPage);
    readInt(values, "m_score", m_score);
    return this;
}
