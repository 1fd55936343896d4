#pragma once

/// One recharge offer of the server: what the member pays and the red packet given with it.
///
/// Threads: a plain record; whoever holds it decides.
class ChargeData {
public:
    /// A new offer with every field at -999; the caller owns it (Charger::addData takes it over).
    static ChargeData* create();
    /// Deletes an offer; null is allowed.
    static void del(ChargeData* offer);

    /// The red packet given with the recharge, in fen.
    int couponAmount = -999;
    int couponId = -999;
    /// The amount paid, in fen.
    int realPrice = -999;
    /// The offer's id, sent with the payment.
    int id = -999;
    /// The offer's place in the server's lists, and its key in Charger.
    int position = -999;
};
