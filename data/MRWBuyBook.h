#pragma once

#include <functional>
#include <string>

#include "app/SceneLife.h"

class MRWLayer;
namespace engine {
class Node;
namespace ui {
class ListView;
}
}  // namespace engine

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

    // ---- The purchase: its flow and dialogs are screens (scenes/purchase/MRWBuyBookScreens.cpp)
    // ----

    void init(int bookId, int memberId);
    /// Buys a book for the member in use: balance, red packets and the book's information, the
    /// pay dialog, the last confirmation, the purchase; a short balance offers a recharge, after
    /// which the purchase starts again once. `onBought` runs with the book id after the purchase
    /// (the book is added to the bought-book list first), `outScene` when a guest chooses to log
    /// in instead of recharging. `life` is the opening screen's: once it has ended, the purchase
    /// records what its replies bring but opens no dialog and skips both callbacks.
    void newBuyBook(int bookId, int memberId, std::function<void(int)> onBought,
                    std::function<void()> outScene, SceneLife::Watch life = SceneLife::Watch());
    /// Starts a purchase of `bookId` as it stands (newBuyBook without its set-up).
    void buyBook(std::function<void(int)> onBought, std::function<void()> outScene);
    void setOutScene(std::function<void()> outScene);
    /// Takes a free book at once: no dialog, no red packet; `onBought` runs with the book id
    /// (the book is not added to the bought-book list here).
    void newBuyFreeBook(int bookId, int memberId, std::function<void(int)> onBought,
                        SceneLife::Watch life = SceneLife::Watch());
    void httpMoney();
    void httpRedPacket();
    void httpBookInfo();
    /// Sends the purchase with the red packet in use (none when its amount is 0); a purchase is
    /// sent once however often it is confirmed.
    void httpBuyBook();
    /// The recharge offer (a guest is asked to log in first).
    void feeCharging();
    /// Starts again, once, the purchase that ran short and waits on the recharge it opened, with
    /// the red packet the member chose in it; nothing when no purchase waits or a later recharge
    /// (a VIP card's, the parents' centre's) took the recharge layer over. The recharge's own
    /// callback and every paid result end here, so one top-up restarts one purchase.
    void resumeAfterRecharge();
    void gotoLogin();
    /// Chooses the best red packet (data/RedPacketRule.h) and makes it the one in use; its
    /// amount, or -1 (none in use, id -999) when the member has none.
    int getOptimalRedPacket();
    /// The pay dialog (null while one is open); the last confirmation; the red-packet choice.
    MRWLayer* buyBookFirst();
    MRWLayer* buyBookSecond();
    MRWLayer* selectRedPacke();
    void listViewShowRedPacket(engine::ui::ListView* listView);
    void loadRedPacketData(engine::Node* node, int index);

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

    // The purchase under way. Replies of an earlier purchase change nothing of this one.
    int flow = 0;
    /// The member picked or declined a red packet in this purchase.
    bool choiceMade = false;
    /// The purchase waiting on a recharge it started (0: none), and the recharge layer's opening
    /// that was its own.
    int rechargeFlow = 0;
    int rechargeOpening = 0;
    /// The purchase already sent.
    int sentFlow = 0;
    /// The opening screen's life and the caller's own completion.
    SceneLife::Watch life;
    std::function<void(int)> callerOnBought;

private:
    MRWBuyBook();
    /// A new purchase of `bookId`; a restart after a recharge keeps the member's red packet.
    void startFlow(std::function<void(int)> onBought, std::function<void()> outScene,
                   bool keepChoice);
    void sendPurchase(bool withRedPacket);
    ~MRWBuyBook();
};
