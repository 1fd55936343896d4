#pragma once

#include <string>

#include "engine/base/Ref.h"

/// One book of the catalogue, as the store list, the book information and the member's library
/// answers describe it. Saved per book by BookCache as a flat JSON object of texts (the author and
/// the new-book flag stay in memory only). Prices are in fen; -999 and the empty text mean unset.
///
/// Ownership: plain allocation through `create`, ended by `del` (which drops the creator's
/// reference, so a holder that retained the record keeps it alive).
///
/// Threads: a record is a plain value; whoever holds it decides the thread (the cache's records
/// belong to the render thread).
class Book : public engine::Ref {
public:
    /// A new record with every field unset, owned by the caller.
    static Book* create();
    /// Ends a record made by `create` (null allowed).
    static void del(Book* book);

    Book() = default;
    /// A record with only the id set.
    explicit Book(int bookId);

    void setCoverURL(const std::string& url) { m_coverURL = url; }

    /// Merges `from` into this record when both have the same id: texts that `from` has, prices
    /// and hashBuy that are 0 or more, the page count always (16 for a missing one), a score in
    /// 0..5. The new-book flag is not merged.
    void copy(const Book* from);
    /// The record's file text: the eleven saved fields as JSON strings, keys in byte order.
    std::string getJson() const;
    /// Fills the fields present in a file text (integers as their leading decimal number) and
    /// returns this record; a text that does not parse changes nothing.
    Book* getBook(const std::string& text);

    int m_bookId = -999;
    std::string m_coverURL;
    std::string m_name;
    std::string m_content;
    int m_bookPrice = -999;
    int m_bookmarketPrice = -999;
    int m_hashBuy = -999;
    std::string m_bookPlayUrl;
    std::string m_author;
    std::string m_bookPress;
    int m_bookPage = -999;
    int m_score = -999;
    int m_isNew = -999;

protected:
    ~Book() override = default;
};
