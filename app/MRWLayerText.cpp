/*
 * Converts between wide and multibyte text. ws2s and s2ws go through the C library and so depend
 * on the process-wide LC_CTYPE locale, which they set before converting; WStrToUTF8 encodes code
 * point by code point and needs no locale.
 */
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "app/MRWLayer.h"
#include "host/JniString.h"

namespace {

// The platform's name of the Chinese locale, and what stands for it where that name is unknown.
constexpr const char* kChineseLocale = "chs";
constexpr const char* kChineseLocaleFallback = "zh_CN.UTF-8";

// Sets the Chinese multibyte locale; false when neither name is known here (the C library's own
// locale then converts plain ASCII only).
bool setChineseLocale() {
    // The names are tried in order and the first accepted one stays set, with C.UTF-8 as the last
    // resort.
    return std::setlocale(LC_CTYPE, kChineseLocale) != nullptr ||
           std::setlocale(LC_CTYPE, kChineseLocaleFallback) != nullptr ||
           std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
}

}  // namespace

std::string MRWLayer::ws2s(const std::wstring& text) {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string previous = current != nullptr ? current : "C";
    setChineseLocale();
    std::string out;
    std::mbstate_t state{};
    const wchar_t* from = text.c_str();
    // With a null destination this pass only counts the bytes, without the terminator. A character
    // the locale cannot express gives -1, and the result stays empty.
    const size_t size = std::wcsrtombs(nullptr, &from, 0, &state);
    if (size != static_cast<size_t>(-1)) {
        std::vector<char> buffer(size + 1);
        // The second pass starts again at the first character with a fresh conversion state.
        from = text.c_str();
        state = std::mbstate_t{};
        std::wcsrtombs(buffer.data(), &from, buffer.size(), &state);
        out.assign(buffer.data(), size);
    }
    std::setlocale(LC_CTYPE, previous.c_str());
    return out;
}

std::wstring MRWLayer::s2ws(const std::string& text) {
    setChineseLocale();
    std::wstring out;
    std::mbstate_t state{};
    const char* from = text.c_str();
    const size_t size = std::mbsrtowcs(nullptr, &from, 0, &state);
    if (size != static_cast<size_t>(-1)) {
        std::vector<wchar_t> buffer(size + 1);
        from = text.c_str();
        state = std::mbstate_t{};
        std::mbsrtowcs(buffer.data(), &from, buffer.size(), &state);
        // Only the counted characters are taken, leaving out the terminator for which the buffer
        // has one extra place.
        out.assign(buffer.data(), size);
    }
    std::setlocale(LC_CTYPE, "C");
    return out;
}

void MRWLayer::WStrToUTF8(std::string& out, const std::wstring& in) {
    out.clear();
    for (wchar_t wide : in) {
        // The unsigned type turns a negative wchar_t into a huge value, so it too ends as a
        // question mark.
        const auto c = static_cast<char32_t>(wide);
        if (c <= 0x10FFFF)
            host::JniString::appendUtf8(out, c);
        else
            out += '?';
    }
}
