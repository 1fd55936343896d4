#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"

class MRWStruct;

/// A key cache of variant records, ordered by key text.
using MRWStructMap = std::map<std::string, MRWStruct>;

/// The app's small all-purpose value: a 64-bit number, a text and an object, each of which may be
/// unset (-999, the empty text, null). Reference-counted so that a heap instance can travel as an
/// event's user data; instances kept by value in maps do not use the count. The record never
/// retains `refData`: whoever stores an object there keeps it alive.
///
/// Threads: a record is a plain value; the static helpers keep no state.
class MRWStruct : public engine::Ref {
public:
    MRWStruct();
    MRWStruct(long long int64Data, std::string stringData, engine::Ref* refData);
    /// Copies all three fields; the object pointer is copied, not retained.
    MRWStruct(const MRWStruct& other);
    MRWStruct& operator=(const MRWStruct& other);
    ~MRWStruct() override;

    static long long getInt64Data(MRWStruct record, long long defaultValue);
    static std::string getStringData(MRWStruct record, std::string defaultValue);
    static engine::Ref* getRefData(MRWStruct record, engine::Ref* defaultValue);
    static MRWStruct initMRWStruct(long long int64Data, std::string stringData,
                                   engine::Ref* refData);

    /// The number under `key`, or `defaultValue` when the key is absent (a stored -999 is returned
    /// as it is).
    static long long getMapInt64(const MRWStructMap& map, const std::string& key,
                                 long long defaultValue);
    static std::string getMapString(const MRWStructMap& map, const std::string& key,
                                    std::string defaultValue);
    static engine::Ref* getMapRef(const MRWStructMap& map, const std::string& key,
                                  engine::Ref* defaultValue);
    /// Upserts `key`: an absent key stores the three parts as given; for a present key each part is
    /// replaced only by a set value (not -999, not empty, not null). 0 for a null map, else 1.
    static int initMapMRWStruct(MRWStructMap* map, const std::string& key, long long int64Data,
                                std::string stringData, engine::Ref* refData);
    /// Erases `key`; 1 when it was present, 0 when absent or the map is null.
    static int deleteMapMRWStruct(MRWStructMap* map, const std::string& key);

    long long int64Data = 0;
    std::string stringData;
    engine::Ref* refData = nullptr;
};
