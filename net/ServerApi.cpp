#include "net/ServerApi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "app/Toast.h"

namespace {

constexpr float kToastSeconds = 3;
const char* const kMask = "******";

// Names whose values never reach a log: passwords, the gateway's key and the verification codes
// that the account calls send.
const char* const kSecretNames[] = {"password",         "memberPasswd", "app_key",   "verifyCode",
                                    "verificationCode", "smsCode",      "checkCode", "captcha"};

struct Settings {
    std::mutex mutex;
    std::string baseUrl;
    std::string gatewayKey;
    std::string gatewaySign;
};

std::string fromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

std::string withoutTrailingSlash(std::string base) {
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

Settings& settings() {
    static Settings* instance = [] {
        auto* made = new Settings();
        made->baseUrl =
            withoutTrailingSlash(fromEnvironment("ZANDU_SERVICE_URL", "http://127.0.0.1:8470"));
        made->gatewayKey = fromEnvironment("ZANDU_GATEWAY_KEY", "tarnwk");
        made->gatewaySign = fromEnvironment("ZANDU_GATEWAY_SIGN", "523");
        return made;
    }();
    return *instance;
}

std::string read(std::string Settings::*field) {
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.*field;
}

void write(std::string Settings::*field, const std::string& value) {
    Settings& s = settings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.*field = value;
}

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

std::string baseUrl() {
    return read(&Settings::baseUrl);
}

void setBaseUrl(const std::string& base) {
    write(&Settings::baseUrl, withoutTrailingSlash(base));
}

std::string gatewayKey() {
    return read(&Settings::gatewayKey);
}

void setGatewayKey(const std::string& key) {
    write(&Settings::gatewayKey, key);
}

std::string gatewaySign() {
    return read(&Settings::gatewaySign);
}

void setGatewaySign(const std::string& sign) {
    write(&Settings::gatewaySign, sign);
}

std::string url(const std::string& path) {
    size_t skip = 0;
    while (skip < path.size() && path[skip] == '/')
        ++skip;
    return baseUrl() + "/tarnwick-server/" + path.substr(skip);
}

std::string getUrl(const std::string& path, const QueryParams& params) {
    std::string text = url(path);
    bool first = true;
    for (const auto& param : params) {
        text += first ? "?" : "&";
        text += percentEncode(param.first) + "=" + percentEncode(param.second);
        first = false;
    }
    return text;
}

std::string percentEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string maskSecrets(const std::string& text) {
    std::string masked = text;
    for (const char* name : kSecretNames)
        maskName(masked, name);
    return masked;
}

void toast(const std::string& textKey, bool queued) {
    Toast::create(App::getString(textKey.c_str()), queued, kToastSeconds);
}

void toastText(const std::string& text) {
    Toast::create(text.c_str(), true, kToastSeconds);
}

void notify(const std::string& eventName) {
    MRWLayer::sendNotify(eventName, "", -999);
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
