#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/ServerValues.h"

/// What every server call shares: where the service lives, how a URL and its query are written,
/// the gateway's key and sign texts, and how a call tells the user and the scenes about a result.
///
/// Settings are read from the environment on first use and can be replaced at run time (tests
/// point the calls at a loopback server): ZANDU_SERVICE_URL, the API base address (scheme and
/// host, no trailing "/"); ZANDU_GATEWAY_KEY and ZANDU_GATEWAY_SIGN, the gateway's application
/// key and sign text.
///
/// Threads: any thread; the settings are guarded by a lock.
namespace ServerApi {

using QueryParams = std::vector<std::pair<std::string, std::string>>;

std::string baseUrl();
void setBaseUrl(const std::string& base);
std::string gatewayKey();
void setGatewayKey(const std::string& key);
std::string gatewaySign();
void setGatewaySign(const std::string& sign);

/// Base address + "/tarnwick-server/" + path.
std::string url(const std::string& path);
/// url(path) with the parameters as a query in the given order, every name and value
/// percent-encoded.
std::string getUrl(const std::string& path, const QueryParams& params);
/// Percent-encodes everything but unreserved characters (RFC 3986).
std::string percentEncode(const std::string& text);

/// Shows the display text of an upper-case key for 3 s, queued behind other toasts (or not).
void toast(const std::string& textKey, bool queued = true);
/// Shows a text as it stands (a server's own message), queued, for 3 s.
void toastText(const std::string& text);
/// Posts a custom event without a value.
void notify(const std::string& eventName);
}  // namespace ServerApi
