#pragma once

#include <map>
#include <string>
#include <vector>

class CityButtonInfo;

/// The castles of the book city in display order. Saved per castle as
/// <writable>bookCity/store_<id>.json plus the index <writable>bookCity/bookCity.json (display
/// position -> store id); the packaged "city/bookCity.json" and "city/store_<id>.json" are the
/// starting set until the server has answered once.
///
/// Threads: the render thread only.
class BookCityCache {
public:
    static BookCityCache* getInstance();

    /// Replaces the display order and castles from the saved index, else the packaged one; an
    /// empty or unreadable index changes nothing.
    void loadData();
    /// The held castle, else the one read from its saved or packaged file (defaults when neither
    /// exists) with the given id, which is then held. Never null.
    CityButtonInfo* getCityButtonInfo(int storeId);
    /// Appends the id to the display order and holds the record (the cache takes its reference;
    /// a record held under the id before is dropped). A null record is ignored.
    void addStore(int storeId, CityButtonInfo* info);
    /// Drops every castle and empties the display order.
    void allClear();
    /// Saves every held castle, in ascending id, and then the index of the display order.
    void writeFile();
    /// Forgets the castles without dropping their references (nothing calls it).
    void clearSequence();
    /// Creates <writable>bookCity when missing.
    void initDir();

    /// The display order: store ids.
    const std::vector<int>& getSequence() const { return sequence_; }
    /// Store id -> castle, as held (not owned by the caller).
    const std::map<int, CityButtonInfo*>& getStoreMap() const { return stores_; }

    /// The cache owns the castles it holds: they go with it.
    ~BookCityCache();
    BookCityCache(const BookCityCache&) = delete;
    BookCityCache& operator=(const BookCityCache&) = delete;

private:
    BookCityCache() = default;
    std::string folder() const;
    CityButtonInfo* readCastle(int storeId) const;
    void hold(int storeId, CityButtonInfo* info);

    std::vector<int> sequence_;
    std::map<int, CityButtonInfo*> stores_;
};
