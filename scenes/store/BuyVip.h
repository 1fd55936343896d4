#pragma once

/// The VIP-card purchase singleton. This is its minimal form: made on first use and dropped by
/// the log-out reset; the offers and the purchase come with the VIP cards.
///
/// Threads: any thread.
class BuyVip {
public:
    static BuyVip* getInstance();
    /// Deletes the singleton; the next getInstance makes a fresh one.
    static void destoryInstance();
};
