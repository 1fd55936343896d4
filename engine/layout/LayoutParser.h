#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/layout/LayoutDocument.h"

namespace engine {

/// Reads the JSON layout format (docs/layout-format.md) into a LayoutDocument, strictly: a JSON
/// error, an unknown kind or property, a value of the wrong type or range, a repeated property or
/// a timeline track whose target is not in the file all reject the whole file. It only reads the
/// bytes: nested files and pictures are the loader's and the checker's business.
///
/// Pure function of its input; any thread may call it.
class LayoutParser {
public:
    /// The document held by `size` bytes of JSON, or nothing on failure; then `error` (when given)
    /// says what failed and where, as in `root.children[1].kind: unknown kind "buton"`.
    static std::optional<LayoutDocument> parse(const void* bytes, size_t size, std::string* error);
};

}  // namespace engine
