/*
 * Exercises the JSON helpers of MRWLayer against literal texts: getters that fall back to a
 * default, a mover that takes an array out of a document, conversion between flat records and JSON
 * text, and the checked parse of an object. Most tests parse a literal into a local document, call
 * a helper on it and compare the result with the default or the stored value. What the helpers log
 * is read back through logText().
 */
#include "AppTestSupport.h"
#include "support/SmallStack.h"

namespace {

using apptest::AppTest;

class JsonTest : public AppTest {
protected:
    // A parse error is recorded as a non-fatal failure, so the caller carries on with the document
    // it gets back.
    rapidjson::Document parse(const std::string& text) {
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        EXPECT_FALSE(doc.HasParseError()) << text;
        return doc;
    }
};

enum class Kind { Text, Int, Int64, Bool, Double };

struct TypeCase {
    const char* member;  // the JSON value of member "a"
    Kind kind;
    bool accepted;
};

// Reads member "a" as `kind` with a default that no case holds, and says whether the value came
// back instead of the default.
bool readsBack(const rapidjson::Document& doc, Kind kind) {
    switch (kind) {
        case Kind::Text:
            return MRWLayer::getStringForJson("<default>", doc, "a") != "<default>";
        case Kind::Int:
            return MRWLayer::getIntForJson(-12345, doc, "a") != -12345;
        case Kind::Int64:
            return MRWLayer::getInt644Json(-12345, doc, "a") != -12345;
        // Neither bool can serve as a default that no case holds, so the member is read with both.
        // A stored value gives the same answer twice; a refused one echoes the defaults, so 1
        // reads as true, then false, and counts as not accepted.
        case Kind::Bool: {
            bool asTrue = MRWLayer::getBoolForJson(true, doc, "a");
            bool asFalse = MRWLayer::getBoolForJson(false, doc, "a");
            return asTrue == asFalse;
        }
        // -0.125 is exact in binary, so the comparison with the default needs no tolerance.
        case Kind::Double:
            return MRWLayer::getDouble4Json(-0.125, doc, "a") != -0.125;
    }
    return false;
}

TEST_F(JsonTest, EachGetterAcceptsExactlyItsOwnKind) {
    // The spelling decides the kind: 12.0 and 1e3 are doubles to RapidJSON although they are
    // whole. 2147483648 is one past the int range, so only the 64-bit getter takes it.
    // 18446744073709551615 still fits an unsigned 64-bit integer and is refused as a double; one
    // more no longer fits, is parsed as a double and is accepted.
    const TypeCase cases[] = {
        {"\"x\"", Kind::Text, true},
        {"\"12\"", Kind::Text, true},
        {"12", Kind::Text, false},
        {"true", Kind::Text, false},
        {"null", Kind::Text, false},
        {"{}", Kind::Text, false},
        {"12", Kind::Int, true},
        {"12.0", Kind::Int, false},
        {"1e3", Kind::Int, false},
        {"\"12\"", Kind::Int, false},
        {"2147483647", Kind::Int, true},
        {"2147483648", Kind::Int, false},
        {"-2147483648", Kind::Int, true},
        {"true", Kind::Int, false},
        {"2147483648", Kind::Int64, true},
        {"9223372036854775807", Kind::Int64, true},
        {"9223372036854775808", Kind::Int64, false},
        {"12.5", Kind::Int64, false},
        {"\"7\"", Kind::Int64, false},
        {"true", Kind::Bool, true},
        {"false", Kind::Bool, true},
        {"1", Kind::Bool, false},
        {"\"true\"", Kind::Bool, false},
        {"12.0", Kind::Double, true},
        {"1e3", Kind::Double, true},
        {"12", Kind::Double, false},
        {"-5", Kind::Double, false},
        {"18446744073709551615", Kind::Double, false},
        {"18446744073709551616", Kind::Double, true},
        {"\"1.5\"", Kind::Double, false},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.member);
        SCOPED_TRACE(static_cast<int>(c.kind));
        // The member is spliced in as raw JSON, which is why text cases carry their own quotes.
        rapidjson::Document doc = parse(std::string("{\"a\":") + c.member + "}");
        EXPECT_EQ(c.accepted, readsBack(doc, c.kind));
    }
}

TEST_F(JsonTest, PathsOfOneToThreeNames) {
    rapidjson::Document doc =
        parse(R"({"a":{"b":{"c":true,"n":5},"s":"t\u0000rest"},"arr":[1,2],"top":7})");
    EXPECT_TRUE(MRWLayer::getBoolForJson(false, doc, "a", "b", "c"));
    EXPECT_FALSE(MRWLayer::getBoolForJson(false, doc, "a", "missing", "c"));
    EXPECT_EQ(5, MRWLayer::getInt4Json(0, doc, "a", "b", "n"));
    EXPECT_EQ(7, MRWLayer::getIntForJson(0, doc, "top"));
    EXPECT_EQ("t", MRWLayer::getString4Json("d", doc["a"], "s"));  // up to the NUL
    EXPECT_EQ(-1, MRWLayer::getIntForJson(-1, doc, "arr", "b"));   // not an object on the way
    EXPECT_EQ(-1, MRWLayer::getIntForJson(-1, doc, "top", "b"));
    rapidjson::Document array = parse("[1]");
    EXPECT_EQ(-1, MRWLayer::getIntForJson(-1, array, "a"));  // the root is no object
}

TEST_F(JsonTest, DoubleReadLogsTheValueInHundredths) {
    rapidjson::Document doc = parse(R"({"i":5,"d":12.345})");
    EXPECT_EQ(0.5, MRWLayer::getDoubleForJson(0.5, doc, "i"));
    EXPECT_EQ(12.345, MRWLayer::getDoubleForJson(0.5, doc, "d"));
    std::string log = logText();
    EXPECT_NE(std::string::npos, log.find("(50)json =>Double * 100 = "));
    EXPECT_NE(std::string::npos, log.find("(1234)json =>Double * 100 = "));
}

TEST_F(JsonTest, ArrayMoverTakesTheArrayOnce) {
    rapidjson::Document doc = parse(R"({"data":{"list":[1,2,3]},"n":1})");
    // The moved array still uses memory of doc's allocator, so doc has to outlive out.
    rapidjson::Value out;
    ASSERT_TRUE(MRWLayer::getJsonArray4Json(out, doc, "data", "list"));
    ASSERT_TRUE(out.IsArray());
    EXPECT_EQ(3u, out.Size());
    // Moving left a null behind, so the same path no longer leads to an array.
    EXPECT_FALSE(MRWLayer::getJsonArray4Json(out, doc, "data", "list"));
    EXPECT_TRUE(doc["data"]["list"].IsNull());
    EXPECT_FALSE(MRWLayer::getJsonArray4Json(out, doc, "n", "list"));
    EXPECT_EQ(3u, out.Size());  // unchanged by the failed calls

    std::vector<int> seen;
    MRWLayer::getDataForJsonArray(out, [&](rapidjson::Value& v, int i) {
        // The index has to match the number of elements already seen: it starts at 0 and follows
        // array order.
        EXPECT_EQ(static_cast<int>(seen.size()), i);
        seen.push_back(v.GetInt());
    });
    EXPECT_EQ((std::vector<int>{1, 2, 3}), seen);
    // The root is an object, so the callback must not run at all.
    MRWLayer::getDataForJsonArray(doc, [&](rapidjson::Value&, int) { FAIL(); });
}

TEST_F(JsonTest, FlatRecordsRoundTrip) {
    // The explicit length 6 keeps the bytes after the NUL; built from the bare literal, the string
    // would end at "nul".
    std::map<std::string, std::string> record{
        {"b", "2"}, {"a", "say \"hi\"\\\n"}, {"z", std::string("nul\0in", 6)}, {"中", "文"}};
    std::string text = MRWLayer::getStringFormMap(record);
    // std::map sorts its keys, so "a" comes first although "b" is listed before it. Only the start
    // of the text is compared; the other entries are proved by the round trip.
    EXPECT_EQ(0u, text.find(R"({"a":"say \"hi\"\\\n","b":"2",)"));
    EXPECT_EQ("{}", MRWLayer::getStringFormMap({}));
    std::map<std::string, std::string> back;
    MRWLayer::TraversingJson(text, back);
    EXPECT_EQ(record, back);
}

TEST_F(JsonTest, TraversingJsonNeverFailsOnOtherShapes) {
    std::map<std::string, std::string> record{{"keep", "1"}};
    MRWLayer::TraversingJson("not json", record);
    MRWLayer::TraversingJson("[1,2]", record);
    MRWLayer::TraversingJson("\"text\"", record);
    EXPECT_EQ((std::map<std::string, std::string>{{"keep", "1"}}), record);
    EXPECT_NE(std::string::npos, logText().find("json TraversingJson Error: not json"));

    // Results are merged into the record, so "keep" survives. Numbers and booleans become text,
    // while null, objects and arrays add no entry.
    MRWLayer::TraversingJson(
        R"({"s":"x","i":12,"d":1.5,"t":true,"f":false,"n":null,"o":{"a":"b"},"l":["c"]})", record);
    EXPECT_EQ(
        (std::map<std::string, std::string>{
            {"keep", "1"}, {"s", "x"}, {"i", "12"}, {"d", "1.5"}, {"t", "true"}, {"f", "false"}}),
        record);
}

TEST_F(JsonTest, ObjectParseReportsWhatWentWrong) {
    rapidjson::Document doc;
    EXPECT_TRUE(MRWLayer::getJsonObject4Json(doc, R"({"a":1})"));
    // Valid JSON with another root and broken JSON both return false; only the log tells them
    // apart.
    EXPECT_FALSE(MRWLayer::getJsonObject4Json(doc, "[]"));
    EXPECT_FALSE(MRWLayer::getJsonObject4Json(doc, "{"));
    std::string log = logText();
    EXPECT_NE(std::string::npos, log.find("doc Is not Object"));
    EXPECT_NE(std::string::npos, log.find("doc HasParseError"));
}

// Server answers, host messages and stored records nested deep are refused, not a stack overflow,
// even on a thread with a small stack.
TEST_F(JsonTest, DeepDocumentsAreRefusedOnASmallStack) {
    // The text before the nested part is 22 characters long and already opens one level. With one
    // character for each further level, 255 more fit within 256, and the one too many stands at
    // offset 22 + 255 = 277.
    const std::string deep = "{\"result\":true,\"data\":" + testsupport::deepJson(1000000) + "}";
    apptest::writeAll(writable_ + "record.json", deep);
    // Starts as true so that the false expected below can only come from the call on the small
    // stack.
    bool object = true;
    std::map<std::string, std::string> traversed{{"keep", "1"}};
    std::map<std::string, std::string> stored;
    ASSERT_TRUE(testsupport::runOnSmallStack([&] {
        rapidjson::Document doc;
        object = MRWLayer::getJsonObject4Json(doc, deep);
        MRWLayer::TraversingJson(deep, traversed);
        App::getMapFromFile(writable_ + "record.json", stored);
    }));
    EXPECT_FALSE(object);
    EXPECT_EQ(traversed, (std::map<std::string, std::string>{{"keep", "1"}}));
    EXPECT_TRUE(stored.empty());
    EXPECT_NE(std::string::npos,
              logText().find("doc HasParseError: nested deeper than 256 levels at offset 277"));
}

}  // namespace
