#include "engine/base/JsonParse.h"

#include <rapidjson/encodedstream.h>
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

template <unsigned flags>
rapidjson::ParseResult read(rapidjson::Document& doc, const char* text, size_t size,
                            bool& tooDeep) {
    rapidjson::ParseResult result;
    auto generate = [&](rapidjson::Document& target) {
        rapidjson::MemoryStream bytes(text, size);
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> input(bytes);
        DepthLimit handler(target, kJsonMaxDepth);
        rapidjson::Reader reader;
        result = reader.Parse<flags | rapidjson::kParseIterativeFlag>(input, handler);
        tooDeep = handler.tooDeep();
        return !result.IsError();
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
