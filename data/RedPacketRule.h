#pragma once

#include <vector>

#include "app/MRWStruct.h"

/// Which of the member's red packets a book purchase takes by default, shared by the purchase
/// flow (MRWBuyBook::getOptimalRedPacket) and the book detail page's price hint, so that the hint
/// always names the red packet the pay dialog will apply.
///
/// The rule, over the packets in the server's order: the first packet is the candidate. Only when
/// it is worth more than the book is the rest searched, and a later packet replaces the candidate
/// when its excess over the price is at least 1 fen and strictly smaller than the candidate's; a
/// packet worth the price or less never replaces the first one, and of two with the same excess
/// the earlier one stays. Expiry times are not looked at (the list holds only active packets).
///
/// Threads: pure; any thread.
namespace RedPacketRule {

/// The packet chosen: its id and amount in fen; `found` is false (id -999, amount 0) for an empty
/// list.
struct Pick {
    bool found = false;
    int couponId = -999;
    int couponAmount = 0;
};

/// The best packet for a book of `price` fen among `packets` (records with "coupon_id" and
/// "coupon_amount", as App::getRedPackets gives them).
Pick best(const std::vector<MRWStructMap>& packets, int price);

}  // namespace RedPacketRule
