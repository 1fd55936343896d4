/*
 * Implements a record of a number, a text and an object pointer, with static helpers that read,
 * merge and erase such records in a map by key. Reading falls back to a default only when the key
 * is absent, whereas merging treats -999, empty text and null as "leave this part alone".
 */
#include "app/MRWStruct.h"

#include <utility>

namespace {
constexpr long long kUnset = -999;
}

MRWStruct::MRWStruct() = default;

MRWStruct::MRWStruct(long long int64Data, std::string stringData, engine::Ref* refData)
    : int64Data(int64Data), stringData(std::move(stringData)), refData(refData) {}

// The base is built afresh, so the copy starts with its own reference count instead of taking over
// the source's.
MRWStruct::MRWStruct(const MRWStruct& other)
    : engine::Ref(),
      int64Data(other.int64Data),
      stringData(other.stringData),
      refData(other.refData) {}

// Only the three fields are assigned; the target's reference count belongs to its existing holders
// and stays as it is.
MRWStruct& MRWStruct::operator=(const MRWStruct& other) {
    int64Data = other.int64Data;
    stringData = other.stringData;
    refData = other.refData;
    return *this;
}

MRWStruct::~MRWStruct() = default;

// The second argument is ignored: a record holding -999 returns -999. The text and object getters
// work likewise.
long long MRWStruct::getInt64Data(MRWStruct record, long long) {
    return record.int64Data;
}

std::string MRWStruct::getStringData(MRWStruct record, std::string) {
    return record.stringData;
}

engine::Ref* MRWStruct::getRefData(MRWStruct record, engine::Ref*) {
    return record.refData;
}

MRWStruct MRWStruct::initMRWStruct(long long int64Data, std::string stringData,
                                   engine::Ref* refData) {
    return MRWStruct(int64Data, std::move(stringData), refData);
}

long long MRWStruct::getMapInt64(const MRWStructMap& map, const std::string& key,
                                 long long defaultValue) {
    auto found = map.find(key);
    return found == map.end() ? defaultValue : found->second.int64Data;
}

std::string MRWStruct::getMapString(const MRWStructMap& map, const std::string& key,
                                    std::string defaultValue) {
    auto found = map.find(key);
    return found == map.end() ? defaultValue : found->second.stringData;
}

engine::Ref* MRWStruct::getMapRef(const MRWStructMap& map, const std::string& key,
                                  engine::Ref* defaultValue) {
    auto found = map.find(key);
    return found == map.end() ? defaultValue : found->second.refData;
}

// Merging (-999, "b", null) into a stored (5, "a", null) gives (5, "b", null). Zero counts as set
// and would replace the 5. To return a part to its unset value, erase the key first.
int MRWStruct::initMapMRWStruct(MRWStructMap* map, const std::string& key, long long int64Data,
                                std::string stringData, engine::Ref* refData) {
    if (map == nullptr)
        return 0;
    auto found = map->find(key);
    if (found == map->end()) {
        map->emplace(key, MRWStruct(int64Data, std::move(stringData), refData));
        return 1;
    }
    MRWStruct& record = found->second;
    if (int64Data != kUnset)
        record.int64Data = int64Data;
    if (!stringData.empty())
        record.stringData = std::move(stringData);
    if (refData != nullptr)
        record.refData = refData;
    return 1;
}

// Erasing a record does not release its refData, because the record never held a reference to it.
int MRWStruct::deleteMapMRWStruct(MRWStructMap* map, const std::string& key) {
    if (map == nullptr)
        return 0;
    return map->erase(key) > 0 ? 1 : 0;
}
