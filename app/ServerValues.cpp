#include "app/ServerValues.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

// A plain decimal: digits, then at most one point followed by digits.
bool isPlainDecimal(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    if (at == 0)
        return false;
    if (at == text.size())
        return true;
    if (text[at] != '.' || at + 1 == text.size())
        return false;
    for (++at; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return false;
    }
    return true;
}

}  // namespace

namespace ServerApi {

std::string maskSecrets(const std::string& text) {
    std::string masked = text;
    for (const char* name : kSecretNames)
        maskName(masked, name);
    return masked;
}

bool readBalanceFen(const rapidjson::Value& value, const char* key, int& fen, bool numberOnly) {
    if (!value.IsObject())
        return false;
    auto found = value.FindMember(key);
    if (found == value.MemberEnd())
        return false;
    double yuan = -1;
    if (found->value.IsNumber()) {
        yuan = found->value.GetDouble();
    } else if (found->value.IsString() && !numberOnly) {
        const std::string text(found->value.GetString(), found->value.GetStringLength());
        if (!isPlainDecimal(text) || text.size() > 32)
            return false;
        yuan = std::strtod(text.c_str(), nullptr);
    }
    if (!std::isfinite(yuan) || yuan < 0 || yuan * 100 > kMaxBalanceFen + 0.5)
        return false;
    fen = yuanToFen(yuan);
    return true;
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
