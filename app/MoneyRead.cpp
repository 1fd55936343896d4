#include "app/MoneyRead.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace MoneyRead {

namespace {

// Up to this many yuan a double holds the nine decimals printed below, so the text is the
// number the server wrote.
constexpr double kLargestYuan = 1e6;

}  // namespace

bool yuanToFen(double yuan, int minFen, int maxFen, int& fen) {
    if (!std::isfinite(yuan) || yuan < 0 || yuan > kLargestYuan)
        return false;
    // Printed to nine decimals the double reads as the server wrote it; its third decimal decides
    // the rounding, so 12.345 (a little under that as a double) is 1235 fen.
    char text[64];
    std::snprintf(text, sizeof text, "%.9f", yuan);
    const char* point = std::strchr(text, '.');
    if (point == nullptr)
        return false;
    long long whole = std::strtoll(text, nullptr, 10);
    auto digit = [point](int place) { return point[place] - '0'; };
    long long found = whole * 100 + digit(1) * 10 + digit(2) + (digit(3) >= 5 ? 1 : 0);
    if (found == 0 && yuan != 0)
        return false;  // a price under half a fen is not free
    if (found < minFen || found > maxFen)
        return false;
    fen = static_cast<int>(found);
    return true;
}

int yuanMember(const rapidjson::Value& object, const std::string& key, int minFen, int maxFen) {
    if (!object.IsObject())
        return kUnreadable;
    auto member = object.FindMember(key.c_str());
    if (member == object.MemberEnd() || !member->value.IsNumber())
        return kUnreadable;
    int fen = kUnreadable;
    if (!yuanToFen(member->value.GetDouble(), minFen, maxFen, fen))
        return kUnreadable;
    return fen;
}

long long integerMember(const rapidjson::Value& object, const std::string& key, long long minValue,
                        long long maxValue, long long fallback) {
    if (!object.IsObject())
        return fallback;
    auto member = object.FindMember(key.c_str());
    if (member == object.MemberEnd() || !member->value.IsInt64())
        return fallback;
    long long value = member->value.GetInt64();
    return value >= minValue && value <= maxValue ? value : fallback;
}

std::string shortYuan(long long fen) {
    const char* sign = fen < 0 ? "-" : "";
    long long size = fen < 0 ? -fen : fen;
    char text[64];
    if (size % 100 == 0)
        std::snprintf(text, sizeof text, "%s%lld", sign, size / 100);
    else if (size % 10 == 0)
        std::snprintf(text, sizeof text, "%s%lld.%lld", sign, size / 100, (size % 100) / 10);
    else
        std::snprintf(text, sizeof text, "%s%lld.%02lld", sign, size / 100, size % 100);
    return text;
}

}  // namespace MoneyRead
