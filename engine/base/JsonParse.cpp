#include "engine/base/JsonParse.h"

#include <cstring>

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace engine {

namespace {

// Hands every event on to the document being built and stops the reader once arrays and objects
// nest deeper than the limit.
class DepthLimit {
public:
    DepthLimit(rapidjson::Document& target, unsigned limit) : target_(target), limit_(limit) {}

    bool Null() { return target_.Null(); }
    bool Bool(bool b) { return target_.Bool(b); }
    bool Int(int i) { return target_.Int(i); }
    bool Uint(unsigned u) { return target_.Uint(u); }
    bool Int64(int64_t i) { return target_.Int64(i); }
    bool Uint64(uint64_t u) { return target_.Uint64(u); }
    bool Double(double d) { return target_.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
        return target_.RawNumber(s, n, copy);
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) {
        return target_.String(s, n, copy);
    }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return target_.Key(s, n, copy); }
    bool StartObject() { return enter() && target_.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --depth_;
        return target_.EndObject(members);
    }
    bool StartArray() { return enter() && target_.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --depth_;
        return target_.EndArray(elements);
    }

    bool tooDeep() const { return tooDeep_; }

private:
    bool enter() {
        if (depth_ >= limit_) {
            tooDeep_ = true;
            return false;
        }
        ++depth_;
        return true;
    }

    rapidjson::Document& target_;
    unsigned limit_;
    unsigned depth_ = 0;
    bool tooDeep_ = false;
};

bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A whole UTF-8 byte-order mark is skipped; a part of one is left for the reader to refuse.
size_t byteOrderMarkLength(const char* text, size_t size) {
    return size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

// Reads one value from the buffer's whole length: the reader stops after the root value and the
// rest must be white space only. RapidJSON's own end test reads a NUL byte as the end of the
// text, which would let "1\0garbage" through.
template <unsigned flags>
rapidjson::ParseResult read(rapidjson::Document& doc, const char* text, size_t size,
                            bool& tooDeep) {
    rapidjson::ParseResult result;
    const size_t start = byteOrderMarkLength(text, size);
    auto generate = [&](rapidjson::Document& target) {
        rapidjson::MemoryStream bytes(text + start, size - start);
        DepthLimit handler(target, kJsonMaxDepth);
        rapidjson::Reader reader;
        result =
            reader
                .Parse<flags | rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag>(
                    bytes, handler);
        tooDeep = handler.tooDeep();
        if (result.IsError()) {
            result.Set(result.Code(), result.Offset() + start);
            return false;
        }
        size_t end = start + bytes.Tell();
        while (end < size && isJsonSpace(text[end]))
            ++end;
        if (end != size) {
            result.Set(rapidjson::kParseErrorDocumentRootNotSingular, end);
            return false;
        }
        return true;
    };
    doc.Populate(generate);
    return result;
}

}  // namespace

std::string JsonError::text() const {
    return reason + " at offset " + std::to_string(offset);
}

bool parseJson(rapidjson::Document& doc, const char* text, size_t size, JsonError* error,
               bool validateUtf8) {
    doc.SetNull();
    bool tooDeep = false;
    const rapidjson::ParseResult result =
        validateUtf8 ? read<rapidjson::kParseValidateEncodingFlag>(doc, text, size, tooDeep)
                     : read<rapidjson::kParseDefaultFlags>(doc, text, size, tooDeep);
    if (!result.IsError())
        return true;
    doc.SetNull();
    if (error != nullptr) {
        error->offset = result.Offset();
        error->reason = tooDeep ? "nested deeper than " + std::to_string(kJsonMaxDepth) + " levels"
                                : rapidjson::GetParseError_En(result.Code());
    }
    return false;
}

}  // namespace engine
