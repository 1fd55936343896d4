#pragma once

#include <functional>
#include <string>

/// The single-book purchase singleton: the book being bought, its price, the balance and the red
/// packet in use. This is its data-only form; the purchase dialogs come with the purchase
/// screens. It lives for the whole process (the log-out reset keeps it).
///
/// Threads: `GetInstance` may be called from any thread; the fields are written and read on the
/// render thread (the book information answer writes `price` there).
class MRWBuyBook {
public:
    /// The singleton, made on first use.
    static MRWBuyBook* GetInstance();

    MRWBuyBook(const MRWBuyBook&) = delete;
    MRWBuyBook& operator=(const MRWBuyBook&) = delete;

    int bookId = 0;
    /// The member id the caller passed; the server calls take the member id themselves.
    int memberId = 0;
    /// The book's price in fen, written by every book information answer.
    int price = 0;
    std::string bookName;
    /// The account balance in fen.
    int balance = 0;
    /// The red packet in use: -999 when the member has none, 0 when declined.
    int couponId = 0;
    /// Its amount in fen; 0 when none is in use.
    int couponAmount = 0;
    /// The member picked (or declined) a red packet; the next pay dialog takes that choice.
    bool manualChoice = false;
    /// A touch on a red-packet row began and has not moved.
    bool touchArmed = true;
    /// False while the pay dialog is open.
    bool canShowConfirm = true;
    /// Run with the book id after a successful purchase.
    std::function<void(int)> onBought;
    /// Run when a guest chooses to log in instead of recharging.
    std::function<void()> outScene;

private:
    MRWBuyBook();
    ~MRWBuyBook();
};
