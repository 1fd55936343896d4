#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "data/ChargeData.h"

namespace engine {
class Node;
}

/// The recharge singleton: the recharge offers of the server under their list positions, and the
/// choice the recharge layer makes from them. This is its data-only form; the recharge layer and
/// the payment come with the recharge screens. It lives for the whole process.
///
/// Threads: any thread may call `getInstance`; the offers are filled and read on the render
/// thread, under one lock. A pointer from `getData` stays valid until an `addData` replaces that
/// offer.
class Charger {
public:
    /// The singleton, made on first use with no offers.
    static Charger* getInstance();

    /// The offer held under the list position, or null.
    ChargeData* getData(int position);
    /// Holds the offer under its position, deleting an earlier, different offer held there; null
    /// is ignored. The offers held belong to the charger.
    void addData(ChargeData* offer);
    /// True when the six offers of a full list are held.
    bool haveData();
    size_t getDataCount();

    // ---- The recharge layer (scenes/purchase/ChargerScreens.cpp; render thread) ----

    /// Opens the recharge layer over the running scene: at once with six offers held, else
    /// after the server's offers. The opener then sets `afterRecharge`.
    void show();
    void httpCallChargeLayer();
    /// The recharge layer, for the caller to add.
    engine::Node* newChargeLayer();
    /// Fills one offer node; a place without an offer is hidden.
    void setNode(engine::Node* node, ChargeData* offer);

    /// Payment channel: 0 WeChat Pay, 1 Alipay.
    int payChannel = 0;
    /// List position of the chosen offer.
    int selectedPosition = -999;
    /// The opener's callback, run after each successful payment.
    std::function<void()> afterRecharge;
    /// How often the recharge layer was asked for; an opener that keeps the count it saw knows
    /// whether the latest recharge is still its own.
    int openings = 0;

private:
    Charger() = default;

    std::mutex mutex_;
    std::unordered_map<int, std::unique_ptr<ChargeData>> offers_;
};
