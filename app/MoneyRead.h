#pragma once

#include <string>

#include <rapidjson/document.h>

/// Amounts of money read from server answers, range-checked before anything shows, confirms or
/// pays them. A server writes yuan; the app holds fen. A value is taken only when it is a JSON
/// number, finite, within the bounds the caller gives, and a whole number of fen once rounded as
/// money rounds (to the fen, half up, on the decimal digits the server wrote): 12.345 is 1235
/// fen, 0.005 is 1 fen, and 0.004, which would round to nothing although it is not nothing, is
/// refused. Only an amount written as exactly 0 is 0 fen.
///
/// Threads: pure; any thread.
namespace MoneyRead {

/// What a refused amount reads as: -999 yuan in fen, the unset price of the catalogue records.
constexpr int kUnreadable = -99900;

/// The dearest book, VIP card or red packet the app takes: 999.99 yuan, the most the price
/// displays can show.
constexpr int kMaxPriceFen = 99999;
/// The largest recharge the app offers: 10,000 yuan.
constexpr int kMaxRechargeFen = 1000000;

/// Yuan to fen as above; false (and `fen` untouched) for anything refused.
bool yuanToFen(double yuan, int minFen, int maxFen, int& fen);

/// The member `key` of `object` (a JSON number in yuan, with or without a fraction) in fen, or
/// kUnreadable: missing, a text, NaN spelt any way, negative, below `minFen` or above `maxFen`.
int yuanMember(const rapidjson::Value& object, const std::string& key, int minFen, int maxFen);

/// The member `key` of `object` when it is a JSON integer within [minValue, maxValue]; else
/// `fallback`. For amounts the server already writes in fen, ids and kinds.
long long integerMember(const rapidjson::Value& object, const std::string& key, long long minValue,
                        long long maxValue, long long fallback);

/// True for a price that can be shown and paid: 0 (free) up to kMaxPriceFen.
inline bool readablePrice(int fen) {
    return fen >= 0 && fen <= kMaxPriceFen;
}

/// Fen as yuan text with only the digits it needs: 900 -> "9", 999 -> "9.99", 1 -> "0.01",
/// 950 -> "9.5".
std::string shortYuan(long long fen);

}  // namespace MoneyRead
