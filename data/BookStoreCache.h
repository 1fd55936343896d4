#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

class StorePage;

/// The pages of the store that is open and its book count. Every page the server sends is saved
/// as <writable>bookStore/<storeId>/<pageIndex>.json and the count as the file value "m_total"
/// in that folder, so a store shows its last pages at once on its next opening.
///
/// Threads: the render thread only.
class BookStoreCache {
public:
    static BookStoreCache* getInstance();

    /// Creates <writable>bookStore when missing.
    void initDir();
    /// Makes a store current: its folder is created and its saved count read. Pages held for
    /// an earlier store stay until `clear`.
    void setStoreId(int storeId);
    int getStoreId() const { return storeId_; }
    /// The current store's book count; while below 1 it is read again from its file value.
    int getTotal();
    void setTotal(int total) { total_ = total; }
    /// A count from the server: kept when it is the current store's, saved in any case.
    void netCallback(int storeId, int total);
    /// A page from the server (ownership passes): saved, and merged or held when it belongs to
    /// the current store, else deleted. A null page is ignored.
    void netCallBack(int storeId, int pageIndex, StorePage* page);
    /// The book id at a place of a page of the current store, from memory or the page file;
    /// -999 when absent. A page read this way is held even when its file was missing.
    int getBookId(int pageIndex, int place);
    /// The server answered a page request of the current store since it was made current, with a
    /// page or with a failure: waiting on that page is over, whatever the page holds.
    void markAnswered(int storeId, int pageIndex);
    bool wasAnswered(int pageIndex) const { return answered_.count(pageIndex) > 0; }
    /// <store folder>/<pageIndex>.json.
    std::string getBookStorePagePath(int pageIndex) const;
    /// Forgets the current store, its count and its pages.
    void clear();

    BookStoreCache(const BookStoreCache&) = delete;
    BookStoreCache& operator=(const BookStoreCache&) = delete;

private:
    BookStoreCache();
    ~BookStoreCache();
    static std::string rootDir();
    static std::string storeDir(int storeId);

    int storeId_ = -999;
    int total_ = 0;
    std::string storeDir_;
    std::unordered_map<int, std::unique_ptr<StorePage>> pages_;
    std::unordered_set<int> answered_;
};
