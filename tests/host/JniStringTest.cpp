/*
 * Checks the conversion between UTF-8 and Java's UTF-16 strings in both directions. Valid texts go
 * through a real Java string and back, while malformed input is mostly fed to the pure converters,
 * which need no JNIEnv. Broken input must come out as replacement characters rather than be
 * dropped or fail.
 */
#include <gtest/gtest.h>

#include <string>

#include "HostTestSupport.h"
#include "host/JniString.h"
#include "host/LocalRef.h"

namespace hosttest {
namespace {

using host::JniString;
using host::LocalRef;

struct TextCase {
    const char* name;
    // A std::string, since the text with an embedded NUL needs its length given.
    std::string utf8;
    size_t javaLength;  // UTF-16 code units
};

// Texts that JNI's modified UTF-8 (NewStringUTF/GetStringUTFChars) would get wrong: characters
// outside the BMP and embedded NULs.
const TextCase kTexts[] = {
    {"ascii", "hello", 5},
    {"cjk", "小熊的故事", 5},
    {"quotes and backslash", "say \"hi\" \\ 'x'", 14},
    {"four-byte emoji", "\xF0\x9F\x90\xBB bear", 7},
    {"rare cjk outside the bmp", "\xF0\xA0\x80\x80", 2},
    {"embedded nul", std::string("a\0b", 3), 3},
    {"empty", "", 0},
};

class JniStringTest : public HostTest {};

TEST_F(JniStringTest, TextsRoundTripThroughJavaStringsExactly) {
    JNIEnv* jni = env();
    ASSERT_NE(jni, nullptr);
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(c.name);
        LocalRef<jstring> text = JniString::toJava(jni, c.utf8);
        ASSERT_TRUE(text);
        // Checked apart from the round trip, which two errors that cancel out could pass. The bear
        // emoji takes a surrogate pair, so with a space and four letters the length is 2 + 1 + 4 =
        // 7.
        EXPECT_EQ(static_cast<size_t>(jni->GetStringLength(text.get())), c.javaLength);
        EXPECT_EQ(JniString::toUtf8(jni, text.get()), c.utf8);
    }
}

// The replacement goes in per byte, not per broken sequence: the two bytes E5 B0 at the end of a
// text give two, an encoded surrogate three.
TEST_F(JniStringTest, InvalidUtf8BecomesReplacementCharacters) {
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"lone continuation byte", "a\x80z", "a" + replacement + "z"},
        {"truncated sequence", "a\xE5\xB0", "a" + replacement + replacement},
        {"overlong slash", "\xC0\xAF", replacement + replacement},
        {"encoded surrogate", "\xED\xA0\x80", replacement + replacement + replacement},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80",
         replacement + replacement + replacement + replacement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JniString::utf16ToUtf8(JniString::utf8ToUtf16(c.in)), c.out);
    }
}

TEST_F(JniStringTest, LoneSurrogatesFromJavaBecomeReplacementCharacters) {
    const std::u16string lone = {u'a', 0xD83D, u'b', 0xDC3B};
    // The literal is split because `b` is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_EQ(JniString::utf16ToUtf8(lone),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    EXPECT_EQ(JniString::toUtf8(env(), nullptr), "");
}

}  // namespace
}  // namespace hosttest
