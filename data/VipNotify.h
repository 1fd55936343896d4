#pragma once

namespace engine {
class Node;
}

/// The VIP-notice singleton: the six figures of the server's VIP reminder, which the home scene
/// and the parents' centre read to decide when to remind a parent and what to show. This is its
/// data-only form; the reminder boxes come with the home scenes.
///
/// Threads: `getInstance` and `destoryInstance` may be called from any thread (the log-out reset
/// runs on the host's thread); the figures are written and read on the render thread.
class VipNotify {
public:
    /// The singleton, made on first use with every figure at -999.
    static VipNotify* getInstance();
    /// Deletes the singleton; the next getInstance makes a fresh one.
    static void destoryInstance();

    /// The daily promotion is due: not closed or used today (the date is kept, so another
    /// month's same day counts as another day), for a guest or a member without VIP; after a
    /// guest chose to buy, as soon as a member is signed in.
    bool controlAdvertisement();
    /// Marks the promotion closed today.
    void markPromotionClosed();
    /// A renewal stage is due now (and is marked reported); see VipNotifyRules.
    bool controlVipxufei();
    /// The promotion box for the caller to add (data/VipNotifyChecks.cpp decides when);
    /// after a guest's buy-and-log-in the VIP cards instead, already on the running scene, and
    /// null. Screens: scenes/notices/VipNotifyBoxes.cpp.
    engine::Node* VipNotifyLayer();
    /// The VIP statistics box for the caller to add.
    engine::Node* VipTimeOutLayer();

    /// Days of VIP left.
    int daysLeft = -999;
    /// Books read with the VIP card.
    int readBookNum = -999;
    /// Reading time: hours and minutes.
    int hours = -999;
    int minute = -999;
    /// What the books read would have cost, in fen.
    int booksPrice = -999;
    /// The money the card saved, in fen.
    int saveMoney = -999;
    /// A guest chose to buy on the promotion box and is logging in; the server never sets it.
    bool buyAfterLogin = false;
};
