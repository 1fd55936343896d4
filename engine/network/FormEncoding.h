#pragma once

#include <map>
#include <string>

namespace engine {

/// Percent-encodes everything but the unreserved characters of RFC 3986.
std::string percentEncode(const std::string& text);

/// An "application/x-www-form-urlencoded" body: name=value pairs in the map's (ascending) order,
/// joined by "&", every name and value percent-encoded; "" for no pairs.
std::string formBody(const std::map<std::string, std::string>& params);

}  // namespace engine
