/*
 * Builds form bodies: formBody walks the map in key order and passes names and values through
 * percentEncode, so a literal "=" or "&" in them cannot be taken for a separator.
 */
#include "engine/network/FormEncoding.h"

namespace engine {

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
            // The high four bits come first: "/" is 0x2F, giving "%2F".
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string formBody(const std::map<std::string, std::string>& params) {
    std::string body;
    for (const auto& param : params) {
        if (!body.empty())
            body += '&';
        body += percentEncode(param.first) + "=" + percentEncode(param.second);
    }
    return body;
}

}  // namespace engine
