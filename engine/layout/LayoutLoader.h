#pragma once

#include <optional>
#include <string>

#include "engine/layout/LayoutDocument.h"

namespace engine {

class Data;
class LayoutTimeline;
class Node;

/// Builds node trees from layout files (the JSON format of docs/layout-format.md, kept under
/// ".csb" names) and makes the timelines that animate them.
///
/// Names are looked up through FileUtils' search paths, nested layout references included. A
/// file that is missing, empty or malformed, a nested reference to such a file, or a reference
/// that leads back to a file being built gives null and one log line naming the file and what
/// failed; nothing is built halfway. A picture that cannot be loaded is logged and its node is
/// kept without it.
///
/// Render thread only (the nodes and textures it makes belong there).
class LayoutLoader {
public:
    /// References nested deeper than this are refused, whatever the files.
    static constexpr int kMaxNesting = 16;

    /// The root of the layout in the file `path`, autoreleased; null on failure.
    static Node* createNode(const std::string& path);
    /// As above from the file's bytes already in memory; `name` is the file's name, used in log
    /// lines and to catch a nested reference back to it.
    static Node* createNode(const Data& bytes, const std::string& name);

    /// The timeline of the layout in `path`, autoreleased and paused on frame 0; null when the
    /// file has none (silently) or cannot be read (logged).
    static LayoutTimeline* createTimeline(const std::string& path);
    static LayoutTimeline* createTimeline(const Data& bytes, const std::string& name);

    /// The validated contents of the file `path` alone (its nested references are not followed);
    /// nothing on failure, with `error` saying why (not logged).
    static std::optional<LayoutDocument> readDocument(const std::string& path, std::string* error);
    static std::optional<LayoutDocument> readDocument(const Data& bytes, std::string* error);
};

}  // namespace engine
