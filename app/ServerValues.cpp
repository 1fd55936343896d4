#include "app/ServerValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const char* const kMask = "******";

// Names whose values never reach a log: passwords, the gateway's key and the verification codes
// that the account calls send.
const char* const kSecretNames[] = {"password",         "memberPasswd", "app_key",   "verifyCode",
                                    "verificationCode", "smsCode",      "checkCode", "captcha"};

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

size_t skipSpaces(const std::string& text, size_t at) {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        ++at;
    return at;
}

// The end of a JSON string whose opening quote is at `open`: the index of the closing quote, or
// the text's size when it is cut off.
size_t jsonStringEnd(const std::string& text, size_t open) {
    size_t at = open + 1;
    while (at < text.size() && text[at] != '"')
        at += text[at] == '\\' ? 2 : 1;
    return at < text.size() ? at : text.size();
}

// Masks the value that follows one occurrence of a secret name ending just before `after`;
// returns where scanning goes on.
size_t maskValueAfter(std::string& text, size_t after, bool quotedName) {
    if (!quotedName) {
        // name=value in a query or a form body.
        if (after >= text.size() || text[after] != '=')
            return after;
        size_t start = after + 1;
        size_t end = text.find_first_of("&# \r\n", start);
        if (end == std::string::npos)
            end = text.size();
        text.replace(start, end - start, kMask);
        return start + std::char_traits<char>::length(kMask);
    }
    // "name": value in JSON.
    size_t colon = skipSpaces(text, after + 1);
    if (colon >= text.size() || text[colon] != ':')
        return after;
    size_t start = skipSpaces(text, colon + 1);
    if (start >= text.size())
        return start;
    if (text[start] == '"') {
        size_t close = jsonStringEnd(text, start);
        text.replace(start + 1, close - start - 1, kMask);
        return start + 1 + std::char_traits<char>::length(kMask);
    }
    size_t end = text.find_first_of(",}] \r\n", start);
    if (end == std::string::npos)
        end = text.size();
    text.replace(start, end - start, std::string("\"") + kMask + "\"");
    return start;
}

void maskName(std::string& text, const std::string& name) {
    size_t at = 0;
    while ((at = text.find(name, at)) != std::string::npos) {
        size_t after = at + name.size();
        bool startsName = at == 0 || !isNameChar(text[at - 1]);
        bool endsName = after >= text.size() || !isNameChar(text[after]);
        if (!startsName || !endsName) {
            at = after;
            continue;
        }
        bool quoted = at > 0 && text[at - 1] == '"' && after < text.size() && text[after] == '"';
        at = std::max(after, maskValueAfter(text, after, quoted));
    }
}

}  // namespace

namespace ServerApi {

std::string maskSecrets(const std::string& text) {
    std::string masked = text;
    for (const char* name : kSecretNames)
        maskName(masked, name);
    return masked;
}

int yuanToFen(double yuan) {
    double fen = std::round(yuan * 100.0);
    if (std::isnan(fen))
        return 0;
    if (fen >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (fen <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(fen);
}

}  // namespace ServerApi
