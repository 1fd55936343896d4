// The stand-in host's JSON reader, called over JNI in the embedded VM: it takes what the standard
// writes and refuses the rest with its own parse error, whatever the service sends, and a deep
// nesting is refused rather than running the thread out of stack.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>

#include "HostTestSupport.h"
#include "host/JniString.h"
#include "host/LocalRef.h"

namespace hosttest {
namespace {

// Each test passes JSON text through one helper, which parses it in Java, writes the value back
// with stringify and returns that text, so tests compare strings instead of walking Java objects.
// An exception also comes back as a string carrying its class name, so acceptance and refusal are
// checked alike. The cases cover malformed input, the written form of accepted input, and nesting
// on both sides of 256 levels.
class HostJsonTest : public HostTest {
protected:
    // The text the host writes back for what it read, or "refused: <exception class>".
    std::string reread(const std::string& text) {
        using host::LocalRef;
        JNIEnv* e = env();
        LocalRef<jclass> json(e, e->FindClass("org/zandu2dx/cpp/Json"));
        if (!json) {
            e->ExceptionClear();
            return "no Json class";
        }
        jmethodID parse =
            e->GetStaticMethodID(json.get(), "parse", "(Ljava/lang/String;)Ljava/lang/Object;");
        jmethodID stringify =
            e->GetStaticMethodID(json.get(), "stringify", "(Ljava/lang/Object;)Ljava/lang/String;");
        LocalRef<jstring> input = host::JniString::toJava(e, text);
        LocalRef<jobject> value(e, e->CallStaticObjectMethod(json.get(), parse, input.get()));
        LocalRef<jthrowable> thrown(e, e->ExceptionOccurred());
        if (thrown) {
            // JNI allows very few calls while an exception is pending, so it is cleared before the
            // lookups below; thrown still holds the object.
            e->ExceptionClear();
            LocalRef<jclass> kind(e, e->GetObjectClass(thrown.get()));
            LocalRef<jclass> classClass(e, e->FindClass("java/lang/Class"));
            jmethodID getName = e->GetMethodID(classClass.get(), "getName", "()Ljava/lang/String;");
            LocalRef<jstring> name(e,
                                   static_cast<jstring>(e->CallObjectMethod(kind.get(), getName)));
            return "refused: " + host::JniString::toUtf8(e, name.get());
        }
        LocalRef<jstring> written(
            e, static_cast<jstring>(e->CallStaticObjectMethod(json.get(), stringify, value.get())));
        return host::JniString::toUtf8(e, written.get());
    }
};

// Class.getName joins a nested class to its outer one with a dollar sign. The match is exact, so
// any other exception fails the test.
constexpr const char* kRefused = "refused: org.zandu2dx.cpp.Json$ParseError";

TEST_F(HostJsonTest, WhatTheStandardForbidsIsRefused) {
    // Vertical tab (\x0b) and form feed (\x0c) are here because JSON does not count them as
    // whitespace.
    const char* const cases[] = {
        "01",          "-01",         "[00]",       "2.",
        "[2.e3]",      ".5",          "[1e]",       "[1e+]",
        "+1",          "[-]",         "[1.5.2]",    "0x10",
        "[\"a\x01\"]", "[\"a\tb\"]",  "[\"a\nb\"]", "[\"\\u+123\"]",
        "[\"\\u12\"]", "[\"\\x41\"]", "{} x",       "[1] [2]",
        "{\"a\":1}}",  "[1,]",        "{\"a\":1,}", "[1 2]",
        "\x0b[]",      "[]\x0c",      "truex",      "nul",
        "'a'",         "{a:1}",       "",           "   ",
        "[",           "{\"a\"",      "[\"open",    "NaN",
    };
    for (const char* text : cases)
        EXPECT_EQ(reread(text), kRefused) << "\"" << text << "\"";
}

TEST_F(HostJsonTest, WhatTheStandardWritesIsRead) {
    struct Case {
        const char* text;
        const char* written;
    };
    // Numbers come back normalised: -0 as 0, 1e2 as 100, 2E-1 as 0.2. An integer beyond the signed
    // 64-bit range returns as a rounded double, and an escaped slash returns bare.
    const Case cases[] = {
        {" {\"a\" : [0, -0, 12, -3.5, 1e2, 2E-1, 0.5e+1, true, false, null]}\r\n\t",
         "{\"a\":[0,0,12,-3.5,100,0.2,5,true,false,null]}"},
        {"\"\\u4e66\\u00e9\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"书é\\\"\\\\/\\b\\f\\n\\r\\t\""},
        {"[\"\\uABCD\"]", "[\"\xea\xaf\x8d\"]"},
        {"12345678901234567890", "1.2345678901234567E19"},
        {"{\"balanceAmount\":\"50.00\",\"memberId\":7}",
         "{\"balanceAmount\":\"50.00\",\"memberId\":7}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reread(c.text), c.written) << c.text;
}

TEST_F(HostJsonTest, DeepNestingIsRefusedNotOverflowed) {
    // The text is never closed, so it is malformed anyway; what counts is getting the parse error,
    // since a StackOverflowError would give a different string.
    for (const std::string& open : {std::string("["), std::string("{\"a\":")}) {
        std::string deep;
        for (int i = 0; i < 100000; ++i)
            deep += open;
        EXPECT_EQ(reread(deep), kRefused) << open;
    }
    std::string limit = std::string(256, '[') + std::string(256, ']');
    EXPECT_EQ(reread(limit), limit) << "as deep as the native side reads";
    // One more pair makes 257 levels, well formed but over the limit.
    EXPECT_EQ(reread("[" + limit + "]"), kRefused);
}

}  // namespace
}  // namespace hosttest
