#pragma once

#include <string>

#include "engine/base/Ref.h"

/// One castle of the book city (the entrance to a store), as the castle list describes it and as
/// it is saved in <writable>bookCity/store_<id>.json.
///
/// Threads: a plain record for the render thread.
class CityButtonInfo : public engine::Ref {
public:
    /// A new record with the defaults, holding one reference for its owner.
    static CityButtonInfo* create();
    /// Drops the owner's reference (null allowed).
    static void del(CityButtonInfo* info);

    /// The castle file text: backgrondPath, storeId, storeName, type ("1"/"0"), url as JSON
    /// strings in this (byte) order.
    std::string writeToJson() const;
    /// Fills the fields present in a castle file text and returns this record; only "1" reads
    /// as a true `type`.
    CityButtonInfo* getFromJson(const std::string& text);

    int storeId = -999;
    /// The castle's background picture address.
    std::string url;
    /// A local picture path; nothing fills it.
    std::string backgrondPath;
    /// True for a castle with a border (drawn in a wide cell).
    bool type = true;
    std::string storeName;

protected:
    CityButtonInfo() = default;
    ~CityButtonInfo() override = default;
};
