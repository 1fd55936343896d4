/*
 * Converts text between native UTF-8 and Java strings, with UTF-16 as the middle form in both
 * directions. Towards Java, bytes are decoded to code points and written as UTF-16 units for
 * `NewString`; from Java, the units are copied out, surrogate pairs are joined and the code points
 * are written as UTF-8. Malformed text turns into replacement characters instead of failing the
 * conversion.
 */
#include "host/JniString.h"

#include "host/Jni.h"

namespace host {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code points from U+10000 up become a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
// bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// Decodes one code point at `i`, advancing `i`; a malformed sequence yields U+FFFD and skips
// only its first byte, so the bytes after it are read afresh.
char32_t decodeUtf8(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // The sequence is cut off by the end of the text. This test must come before the loop, which
    // reads `length - 1` bytes after the lead.
    if (i + length > s.size()) {
        ++i;
        return kReplacement;
    }
    for (size_t k = 1; k < length; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            // E2 41 42 gives U+FFFD, then A and B.
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // Rejects overlong forms, surrogates and values past the Unicode range: E0 80 AF decodes to
    // 0x2F, below the three-byte minimum of 0x800.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return cp;
}

}  // namespace

std::u16string JniString::utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    // Enough for every input: four bytes give at most two units, and a malformed byte gives one.
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        appendUtf16(out, decodeUtf8(utf8, i));
    }
    return out;
}

std::string JniString::utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size() * 3);
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t unit = utf16[i];
        // A high surrogate joins only with a low one right after it; `++i` below then consumes
        // both units.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            char32_t low = utf16[++i];
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form.
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

LocalRef<jstring> JniString::toJava(JNIEnv* env, const std::string& utf8) {
    if (env == nullptr) {
        return {};
    }
    std::u16string utf16 = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is a UTF-16 code unit");
    jstring text = env->NewString(reinterpret_cast<const jchar*>(utf16.data()),
                                  static_cast<jsize>(utf16.size()));
    // A failed `NewString` leaves an exception pending, which must be cleared before further JNI
    // calls.
    if (text == nullptr) {
        Jni::clearException(env, "NewString");
        return {};
    }
    return LocalRef<jstring>(env, text);
}

std::string JniString::toUtf8(JNIEnv* env, jstring text) {
    if (env == nullptr || text == nullptr) {
        return {};
    }
    jsize length = env->GetStringLength(text);
    std::u16string utf16(static_cast<size_t>(length), u'\0');
    if (length > 0) {
        // Copies the units into our own buffer, so there is nothing to release afterwards.
        env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(&utf16[0]));
    }
    if (Jni::clearException(env, "GetStringRegion")) {
        return {};
    }
    return utf16ToUtf8(utf16);
}

void JniString::appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace host
