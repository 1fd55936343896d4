/*
 * Holds the service's address and the gateway texts for the process and builds request URLs from
 * them. The first access reads the environment; after that the getters copy a value out and the
 * setters replace one, under the same mutex. The toast and notify helpers pass results on to the
 * user interface and touch none of these settings.
 */
#include "net/ServerApi.h"
#include "app/Events.h"

#include <cstdlib>
#include <mutex>

#include "app/App.h"
#include "app/Toast.h"
#include "engine/network/FormEncoding.h"

namespace {

constexpr float kToastSeconds = 3;

struct Settings {
    std::mutex mutex;
    std::string baseUrl;
    std::string gatewayKey;
    std::string gatewaySign;
};

// A variable that is set but empty counts as unset.
std::string fromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

std::string withoutTrailingSlash(std::string base) {
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

// Built once, even when threads race for the first call, and left undeleted, so it stays usable
// during static destruction at exit.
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

// The member pointer picks the field, so one function does the locking for three texts; the copy
// is made before the lock goes.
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

// Leading slashes are skipped since the joint supplies its own: "/a/b" and "a/b" give the same
// URL.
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
        // The pairs (a, 1) and (b, x y) end up as "?a=1&b=x%20y"; an empty list adds no "?".
        text += first ? "?" : "&";
        text += percentEncode(param.first) + "=" + percentEncode(param.second);
        first = false;
    }
    return text;
}

std::string percentEncode(const std::string& text) {
    return engine::percentEncode(text);
}

void toast(const std::string& textKey, bool queued) {
    Toast::create(App::getString(textKey.c_str()), queued, kToastSeconds);
}

void toastText(const std::string& text) {
    Toast::create(text.c_str(), true, kToastSeconds);
}

void notify(const std::string& eventName) {
    Events::sendNotify(eventName, "", -999);
}

}  // namespace ServerApi
