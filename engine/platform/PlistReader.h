#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Value.h"

namespace engine {

/// Reads XML property lists (the <plist> format) into Values.
///
/// Elements map as: dict -> ValueMap, array -> ValueVector, string -> STRING, integer -> INTEGER
/// (INT64 when it does not fit an int), real -> DOUBLE, true/false -> BOOLEAN, date -> its text as
/// a STRING, data -> its base64 text with white space removed, as a STRING (not decoded). Numbers
/// read by their leading digits, as Value does for text.
///
/// A document that does not parse, whose root is not of the asked kind, or that nests deeper than
/// kMaxDepth gives an empty result and one log line naming `sourceName`. Inside a dict an entry
/// without a key, a key without a value, or an unknown element is logged and skipped; the rest is
/// kept. Every function is pure and may be called from any thread.
class PlistReader {
public:
    /// Containers nested deeper than this reject the document, so a hostile file cannot exhaust
    /// the stack.
    static constexpr int kMaxDepth = 256;

    /// Reads a document whose root is a dict.
    static ValueMap readValueMap(const void* bytes, size_t size, const std::string& sourceName);
    /// Reads a document whose root is a dict, keeping the root's keys in file order (nested dicts
    /// are ValueMaps and so unordered).
    static OrderedValueMap readOrderedValueMap(const void* bytes, size_t size,
                                               const std::string& sourceName);
    /// Reads a document whose root is an array.
    static ValueVector readValueVector(const void* bytes, size_t size,
                                       const std::string& sourceName);
};

}  // namespace engine
