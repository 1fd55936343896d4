#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/VipTypeData.h"

namespace engine {
class Node;
}

/// The VIP-card purchase singleton: the card offers of the server's VIP information, in the
/// server's order, and the choice the card pop-up makes from them. This is its data-only form;
/// the offer pop-up and the payment come with the VIP card screens.
///
/// Threads: `getInstance` and `destoryInstance` may be called from any thread (the log-out reset
/// runs on the host's thread). The offers are filled and read on the render thread; the list is
/// guarded by its own lock so that a reset on another thread never tears it. A pointer from
/// `getCards` stays valid until the next `clear` or `destoryInstance`.
class BuyVip {
public:
    /// The singleton, made on first use with no offers.
    static BuyVip* getInstance();
    /// Deletes every offer and the singleton; the next getInstance makes a fresh one.
    static void destoryInstance();

    /// Deletes every offer and empties the list.
    void clear();
    /// Appends an offer, which the list then owns; null is ignored.
    void addData(VipTypeData* offer);
    /// The offers in server order (owned by the list).
    std::vector<VipTypeData*> getCards();
    size_t getCardCount();

    // ---- The card offer and its payment (scenes/purchase/BuyVipScreens.cpp; render thread) ----

    /// Opens the card offer: at once with the cards held, else after the server's VIP
    /// information (behind a wait overlay it puts up itself). Empties `done` and `failed`; the
    /// opener sets `done` right after. Returns null: everything is on the running scene.
    engine::Node* show();
    /// The offer for two or three cards on the running scene; nothing for another number.
    void controlShow();
    engine::Node* BuyVipLayer();
    engine::Node* BuyVip7DayLayer();
    void initNode(engine::Node* node, VipTypeData* card);
    void addAnimation(engine::Node* layer);
    /// The payment layer for the chosen card: the balance, Alipay or WeChat Pay.
    engine::Node* payLayer();
    void initPayNode_MyMoney(engine::Node* node);
    void initPayNode_otherPay(engine::Node* node, int type);

    /// Price (fen) and type of the card chosen for payment.
    int price = -999;
    int cardType = -999;
    /// Payment channel: 0 account balance, 1 Alipay, 2 WeChat Pay.
    int payType = 2;
    /// The opener's callbacks after a payment made or failed.
    std::function<void(std::string)> done;
    std::function<void(std::string)> failed;

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<VipTypeData>> cards_;
};
