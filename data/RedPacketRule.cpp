/*
 * Picks one red packet in a single pass, holding the index and excess of the best so far.
 */
#include "data/RedPacketRule.h"

namespace RedPacketRule {

Pick best(const std::vector<MRWStructMap>& packets, int price) {
    Pick pick;
    if (packets.empty())
        return pick;
    auto amountOf = [](const MRWStructMap& packet) {
        return MRWStruct::getMapInt64(packet, "coupon_amount", -999);
    };
    auto idOf = [](const MRWStructMap& packet) {
        return MRWStruct::getMapInt64(packet, "coupon_id", -999);
    };
    size_t chosen = 0;
    long long excess = amountOf(packets[0]) - price;
    if (excess > 0) {
        for (size_t i = 1; i < packets.size(); ++i) {
            long long candidate = amountOf(packets[i]) - static_cast<long long>(price);
            // At price 1000, amounts 1500, 900, 1200, 1200 give excesses 500, -100, 200, 200:
            // index 2 replaces index 0, and index 3 fails the strict comparison.
            if (candidate >= 1 && candidate < excess) {
                chosen = i;
                excess = candidate;
            }
        }
    }
    pick.found = true;
    pick.couponAmount = static_cast<int>(amountOf(packets[chosen]));
    pick.couponId = static_cast<int>(idOf(packets[chosen]));
    return pick;
}

}  // namespace RedPacketRule
