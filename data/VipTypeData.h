#pragma once

#include <string>

/// One VIP card offer of the server, as the VIP card pop-up shows and pays it.
///
/// Threads: a plain record; whoever holds it decides.
class VipTypeData {
public:
    /// A new offer with every field unset; the caller owns it (BuyVip::addData takes it over).
    static VipTypeData* create();
    /// Deletes an offer; null is allowed.
    static void del(VipTypeData* card);

    /// The card's price in fen.
    int price = -999;
    std::string cardName;
    std::string cardTypeName;
    /// 1 special-offer badge, 2 trial badge, 0 none.
    int badge = 0;
    /// 1 shows the extra label.
    int abelType = -999;
    /// The card's type, sent with the payment.
    int cardType = -999;
};
