#pragma once

/// The VIP-notice singleton. This is its minimal form: made on first use with its six figures
/// unset and dropped by the log-out reset; the notices come with the VIP notices.
///
/// Threads: any thread.
class VipNotify {
public:
    static VipNotify* getInstance();
    /// Deletes the singleton; the next getInstance makes a fresh one.
    static void destoryInstance();

    int daysLeft = -999;
    int booksRead = -999;
    int hours = -999;
    int minutes = -999;
    int booksPrice = -999;
    int moneySaved = -999;
};
