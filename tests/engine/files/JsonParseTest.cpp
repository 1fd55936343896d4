// JSON from outside: any nesting is read without recursion and refused past the limit, so a
// hostile document never overflows a thread's stack, even a small one.
#include <gtest/gtest.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

#include "engine/base/JsonParse.h"
#include "support/SmallStack.h"

namespace {

using engine::JsonError;
using engine::kJsonMaxDepth;
using engine::parseJson;
using testsupport::deepJson;
using testsupport::runOnSmallStack;

TEST(JsonParse, NestingPastTheLimitIsRefusedOnASmallStack) {
    struct Case {
        const char* name;
        std::string text;
        // Counted in bytes from the start of the text.
        size_t offset;  // where the first level too many opens
    };
    // In the object form six characters open two levels, so with a limit of 256 the first level
    // too many opens at 6 * 128 = 768. In the last case the prefix is 8 bytes long and its object
    // already uses one level, which leaves 255 arrays: 8 + 255 = 263.
    const Case cases[] = {
        {"a million arrays", deepJson(1000000), kJsonMaxDepth},
        {"half a million objects", deepJson(500000, true), 6 * (kJsonMaxDepth / 2)},
        {"one level too many", deepJson(kJsonMaxDepth + 1), kJsonMaxDepth},
        {"unclosed", std::string(300000, '['), kJsonMaxDepth},
        {"deep inside a member", "{\"data\":" + deepJson(100000) + "}", 8 + kJsonMaxDepth - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as true, so the false checked below has to come from the parser.
        bool parsed = true;
        bool null = false;
        JsonError error;
        // The lambda just stores its results; the comparisons follow outside, off the small stack.
        ASSERT_TRUE(runOnSmallStack([&] {
            rapidjson::Document doc;
            // Gives the document a value beforehand, so that finding it null shows the refusal
            // cleared it.
            doc.Parse("{\"held\":1}");
            parsed = parseJson(doc, c.text, &error);
            null = doc.IsNull();
        }));
        EXPECT_FALSE(parsed);
        EXPECT_TRUE(null) << "nothing of the refused document or of the one before is left";
        EXPECT_EQ(error.reason, "nested deeper than 256 levels");
        EXPECT_EQ(error.offset, c.offset);
    }
}

TEST(JsonParse, TheLimitItselfReadsAndWritesBackOnASmallStack) {
    for (bool objects : {false, true}) {
        // One repetition of the object form nests two levels, so half the count reaches the same
        // depth.
        const std::string text = deepJson(objects ? kJsonMaxDepth / 2 : kJsonMaxDepth, objects);
        std::string written;
        bool parsed = false;
        ASSERT_TRUE(runOnSmallStack([&] {
            rapidjson::Document doc;
            // The error argument may be left out.
            parsed = parseJson(doc, text);
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            doc.Accept(writer);  // recursive, but only as deep as the limit lets documents be
            written = buffer.GetString();
        }));
        EXPECT_TRUE(parsed) << objects;
        // The writer adds no white space, so an equal text means that every level was kept.
        EXPECT_EQ(written, text);
    }
}

TEST(JsonParse, MalformedTextSaysWhatAndWhere) {
    struct Case {
        std::string text;
        // Invalid UTF-8 is refused when this is set and accepted otherwise.
        bool validateUtf8;
        const char* reason;
        size_t offset;
    };
    // Offsets count from 0. In "[1,]" the value is missing at the bracket, offset 3, and a text
    // that breaks off reports its own length, 6 for the second case. In "01" the zero is already a
    // whole number, so the 1 is a second value at offset 1. A byte-order mark counts towards the
    // offset: its three bytes move the stray x from 3 to 6.
    const Case cases[] = {
        {"", false, "The document is empty.", 0},
        {"{\"a\":1", false, "Missing a comma or '}' after an object member.", 6},
        {"[1,]", false, "Invalid value.", 3},
        {"{} x", false, "The document root must not be followed by other values.", 3},
        {"[\"\xff\"]", true, "Invalid encoding in string.", 2},
        {"01", false, "The document root must not be followed by other values.", 1},
        {"[-01]", false, "Missing a comma or ']' after an array element.", 3},
        {"2.", false, "Miss fraction part in number.", 2},
        {"[1e]", false, "Miss exponent in number.", 3},
        {"[\"a\x01\"]", false, "Invalid escape character in string.", 3},
        {"[\"a\tb\"]", false, "Invalid escape character in string.", 3},
        {"{\"a\":1}}", false, "The document root must not be followed by other values.", 7},
        {"[1] [2]", false, "The document root must not be followed by other values.", 4},
        {"\xEF\xBB\xBF{} x", false, "The document root must not be followed by other values.", 6},
    };
    for (const Case& c : cases) {
        rapidjson::Document doc;
        JsonError error;
        // The overload taking a pointer and a length, unlike the string overload used elsewhere.
        EXPECT_FALSE(parseJson(doc, c.text.data(), c.text.size(), &error, c.validateUtf8))
            << c.text;
        EXPECT_EQ(error.reason, c.reason) << c.text;
        EXPECT_EQ(error.offset, c.offset) << c.text;
        EXPECT_EQ(error.text(), std::string(c.reason) + " at offset " + std::to_string(c.offset));
    }
    rapidjson::Document doc;
    ASSERT_TRUE(parseJson(doc, std::string("[\"\xff\"]"))) << "UTF-8 is checked only when asked";
    ASSERT_TRUE(parseJson(doc, std::string(R"({"a":[1,2.5,"x",true,null,{"b":-3}]})")));
    // Element 5 is the inner object. Reading it shows that a document can be parsed into again.
    EXPECT_EQ(doc["a"][5]["b"].GetInt(), -3);
    EXPECT_EQ(doc["a"][1].GetDouble(), 2.5);
}

// The reader takes the text's length, not its first NUL byte, and only a whole byte-order mark.
TEST(JsonParse, TheWholeBufferIsReadToItsLength) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
        size_t offset;
    };
    using namespace std::string_literals;
    // The s suffix keeps the bytes after a NUL, which a plain literal would lose on conversion. A
    // NUL after a complete value counts as a further value, while one at the very start makes the
    // text count as empty.
    const Case cases[] = {
        {"a number and a NUL", "1\0"s, "The document root must not be followed by other values.",
         1},
        {"an object, a NUL and more", "{}\0{\"a\":1}"s,
         "The document root must not be followed by other values.", 2},
        {"a NUL inside an array", "[1\0]"s, "Missing a comma or ']' after an array element.", 2},
        {"a NUL before the text", "\0{}"s, "The document is empty.", 0},
        {"one byte of a byte-order mark", "\xEF{}", "Invalid value.", 0},
        {"two bytes of a byte-order mark", "\xEF\xBB{}", "Invalid value.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document doc;
        JsonError error;
        EXPECT_FALSE(parseJson(doc, c.text, &error));
        // A refusal leaves the document null here too.
        EXPECT_TRUE(doc.IsNull());
        EXPECT_EQ(error.reason, c.reason);
        EXPECT_EQ(error.offset, c.offset);
    }
    rapidjson::Document doc;
    ASSERT_TRUE(parseJson(doc, std::string("\xEF\xBB\xBF{\"a\":2} \r\n\t")))
        << "a whole byte-order mark and white space after the value are taken";
    EXPECT_EQ(doc["a"].GetInt(), 2);
    ASSERT_TRUE(parseJson(doc, "[\"a\\u0000b\"]"s)) << "an escaped NUL is text";
    // The escape becomes one NUL character, so "a", NUL and "b" make three. The stored length is
    // checked because strlen would stop after the first.
    EXPECT_EQ(doc[0].GetStringLength(), 3u);
}

}  // namespace
