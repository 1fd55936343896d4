#pragma once

#include <cstddef>
#include <string>

#include <rapidjson/document.h>

namespace engine {

/// The deepest nesting of arrays and objects accepted from outside input. Real documents (books,
/// layouts, server answers, stored records) nest well under 20 levels.
constexpr unsigned kJsonMaxDepth = 256;

/// Why a parse failed: the byte offset where it stopped and RapidJSON's English reason, or
/// "nested deeper than 256 levels".
struct JsonError {
    size_t offset = 0;
    std::string reason;
    /// "<reason> at offset <offset>".
    std::string text() const;
};

/// Parses JSON that comes from outside (book files, layouts, server answers, stored records) into
/// `doc`. The parse is iterative and refuses nesting deeper than kJsonMaxDepth, so neither the
/// parse nor a recursive walk of what it gives (a writer, a copy) can overflow a thread's stack,
/// however small. `validateUtf8` also refuses invalid UTF-8. On failure `doc` is null and `error`
/// (when given) says what and where; `doc.HasParseError()` is not set by this call, so callers test
/// its result.
///
/// Threads: any thread, one document per call.
bool parseJson(rapidjson::Document& doc, const char* text, size_t size, JsonError* error = nullptr,
               bool validateUtf8 = false);
inline bool parseJson(rapidjson::Document& doc, const std::string& text,
                      JsonError* error = nullptr) {
    return parseJson(doc, text.data(), text.size(), error);
}

}  // namespace engine
