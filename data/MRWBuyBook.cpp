/*
 * Holds the purchase singleton and picks its red packet from the application's list for the
 * current price.
 */
#include "data/MRWBuyBook.h"

#include "app/App.h"
#include "data/RedPacketRule.h"

MRWBuyBook* MRWBuyBook::GetInstance() {
    static MRWBuyBook instance;
    return &instance;
}

MRWBuyBook::MRWBuyBook() {
    App::log("MRWBuyBook::MRWBuyBook()");
    App::log("MRWBuyBook::MRWBuyBook()---END");
}

MRWBuyBook::~MRWBuyBook() {
    App::log("~MRWBuyBook()");
    App::log("~MRWBuyBook()---END");
}

int MRWBuyBook::getOptimalRedPacket() {
    RedPacketRule::Pick pick = RedPacketRule::best(App::getRedPackets(), price);
    // Both fields are overwritten even when nothing was found, so no earlier pick stays in use.
    couponAmount = pick.couponAmount;
    couponId = pick.couponId;
    return pick.found ? pick.couponAmount : -1;
}
