/*
 * Holds the book city in two parts: stores_ owns one castle record per id, and sequence_ lists the
 * ids in display order. loadData rebuilds the order from an index of positions to ids and loads
 * each castle it names; writeFile saves both parts again. Reads prefer the saved file and fall
 * back to the packaged one. Looking up a castle can add it to stores_ but not to sequence_, so the
 * map may hold castles that are not displayed. Nothing here locks, so all calls belong on one
 * thread.
 */
#include "data/BookCityCache.h"
#include "app/AppFiles.h"
#include "app/JsonRead.h"

#include <string>

#include "app/App.h"
#include "data/CityButtonInfo.h"
#include "engine/platform/FileUtils.h"

namespace {

using TextMap = std::map<std::string, std::string>;

engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

std::string castleFileName(int storeId) {
    return "store_" + std::to_string(storeId) + ".json";
}

// The saved file when it holds a readable object, else the packaged file of the same name under
// "city/": a damaged saved file costs the castle its newer values, never the castle itself.
bool readSavedOrPackaged(const std::string& savedPath, const std::string& fileName,
                         std::string& text, TextMap& values) {
    if (files()->isFileExist(savedPath)) {
        text = AppFiles::readFile(savedPath);
        JsonRead::TraversingJson(text, values);
        if (!values.empty())
            return true;
        App::log("BookCityCache: unreadable file, using the packaged one: " + savedPath);
    }
    std::string packaged = files()->fullPathForFilename("city/" + fileName);
    if (packaged.empty())
        return false;
    text = AppFiles::readFile(packaged);
    values.clear();
    JsonRead::TraversingJson(text, values);
    return !values.empty();
}

}  // namespace

BookCityCache* BookCityCache::getInstance() {
    static BookCityCache instance;
    return &instance;
}

BookCityCache::~BookCityCache() {
    allClear();
}

std::string BookCityCache::folder() const {
    return files()->getWritablePath() + "bookCity";
}

void BookCityCache::initDir() {
    if (!files()->isDirectoryExist(folder()))
        files()->createDirectory(folder());
}

// Returns a new record that the caller must put into stores_ or release. With no readable file it
// keeps the defaults from create().
CityButtonInfo* BookCityCache::readCastle(int storeId) const {
    CityButtonInfo* info = CityButtonInfo::create();
    std::string text;
    TextMap values;
    const std::string name = castleFileName(storeId);
    if (readSavedOrPackaged(folder() + "/" + name, name, text, values))
        info->getFromJson(text);
    // Set after the text is read, so that an id inside the JSON cannot differ from the key the
    // record is held under.
    info->storeId = storeId;
    return info;
}

// A replaced castle is released immediately, so pointers to it end here unless retained. The
// same-pointer check prevents releasing a record that the map would go on using.
void BookCityCache::hold(int storeId, CityButtonInfo* info) {
    auto found = stores_.find(storeId);
    if (found != stores_.end()) {
        if (found->second == info)
            return;
        CityButtonInfo::del(found->second);
    }
    stores_[storeId] = info;
}

void BookCityCache::loadData() {
    std::string text;
    TextMap index;
    if (!readSavedOrPackaged(folder() + "/bookCity.json", "bookCity.json", text, index))
        return;
    // Emptied only once an index has been read, so a failed load keeps the old order. Castles the
    // new index does not name stay in stores_.
    sequence_.clear();
    const int count = static_cast<int>(index.size());
    for (int position = 0; position < count; ++position) {
        // Looked up by number because the map sorts its keys as text, "10" before "2". Positions
        // have to run from 0 without gaps: with "0", "1" and "3" the count is 3, so "2" is skipped
        // and "3" is not reached.
        auto found = index.find(std::to_string(position));
        if (found == index.end())
            continue;
        const int storeId = stringTo<int>(found->second);
        hold(storeId, readCastle(storeId));
        sequence_.push_back(storeId);
    }
}

CityButtonInfo* BookCityCache::getCityButtonInfo(int storeId) {
    auto found = stores_.find(storeId);
    if (found != stores_.end())
        return found->second;
    CityButtonInfo* info = readCastle(storeId);
    stores_[storeId] = info;
    return info;
}

void BookCityCache::addStore(int storeId, CityButtonInfo* info) {
    if (!info)
        return;
    // The id is appended without a look at the existing order, so adding an id twice lists it
    // twice, with the later record behind both entries.
    sequence_.push_back(storeId);
    hold(storeId, info);
}

void BookCityCache::allClear() {
    for (auto& entry : stores_)
        CityButtonInfo::del(entry.second);
    stores_.clear();
    sequence_.clear();
}

void BookCityCache::clearSequence() {
    // Forgetting the records without dropping them would leak every one; nobody else owns them.
    allClear();
}

// A castle that cannot be written is logged and the rest are still saved. The index comes last,
// after the castle files it refers to.
void BookCityCache::writeFile() {
    initDir();
    for (const auto& entry : stores_) {
        const std::string path = folder() + "/" + castleFileName(entry.first);
        if (!AppFiles::writeFile(entry.second->writeToJson(), path))
            App::log("BookCityCache: castle file not written", entry.first);
    }
    TextMap index;
    // Positions are renumbered from 0, which gives loadData the gapless keys it needs: the order
    // 7, 3 becomes "0" -> "7" and "1" -> "3".
    for (size_t position = 0; position < sequence_.size(); ++position)
        index[std::to_string(position)] = std::to_string(sequence_[position]);
    if (!AppFiles::writeFile(JsonRead::getStringFormMap(index), folder() + "/bookCity.json"))
        App::log("BookCityCache: index file not written");
}
