#pragma once

#include <jni.h>

#include <string>
#include <string_view>

#include "host/LocalRef.h"

namespace host {

/// Text conversions between UTF-8 and Java strings. They go through UTF-16 (`NewString`,
/// `GetStringRegion`) rather than JNI's "modified UTF-8", which encodes characters outside the
/// Basic Multilingual Plane as two 3-byte halves and NUL as two bytes, so emoji and rare CJK
/// characters and embedded NULs round-trip exactly. Invalid input becomes U+FFFD.
class JniString {
public:
    /// A new Java string made from UTF-8 bytes; empty on failure (out of memory, no env).
    static LocalRef<jstring> toJava(JNIEnv* env, const std::string& utf8);
    /// The UTF-8 text of a Java string; "" for null.
    static std::string toUtf8(JNIEnv* env, jstring text);

    static std::u16string utf8ToUtf16(const std::string& utf8);
    /// Appends the UTF-8 bytes of one code point (at most U+10FFFF).
    static void appendUtf8(std::string& out, char32_t codePoint);
    static std::string utf16ToUtf8(std::u16string_view utf16);
};

}  // namespace host
