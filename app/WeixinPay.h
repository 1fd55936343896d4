#pragma once

#include <deque>
#include <mutex>
#include <string>

#include "app/HostReplyCallback.h"

/// A WeChat Pay payment through the host activity. It sends no task number: one payment waits at
/// a time, and the host's replies "call" 3 (paid) and 4 (failed) of CrossPlatformCallback are
/// addressed to it. "call" 5 stores the host's order record as file value "payinfo" and names
/// the waiting payment's order id. A reply settles only the payment whose order id it carries
/// ("orderid"): a reply for another order (a late answer of an earlier payment, one crossed with
/// another screen's) or without one is logged and runs nothing. A payment has one outcome, so
/// the first reply for its order takes both callbacks: a repeated or contradictory one runs
/// nothing (the caller asks the service when a failure may be wrong).
///
/// Threads: `newPay` on the render thread, the replies on the host's threads; one lock guards the
/// waiting payment, whose callbacks run outside it on the replying thread.
class WeixinPay {
public:
    static WeixinPay* getInstance();
    static void destoryInstance();

    /// Keeps the callbacks and calls the host's "newWeixinPay" with {"contenttpye","memberid",
    /// "paytype","resource","version"} as texts. While another payment waits for its answer,
    /// nothing is sent and the failure callback runs at once with {"call":"4","error":<the
    /// text of "ZHIFUWEIWANCHENG">}. A host without the method fails the payment at once: the
    /// failure callback runs with {"call":"4","error":"host method missing: newWeixinPay"}.
    void newPay(int memberId, int payType, const std::string& contentType,
                const HostReplyCallback& success, const HostReplyCallback& failure);
    /// Stores every member of the reply (as text) with "paytype" = "wxpay" as file value
    /// "payinfo" in the default folder; a reply that does not parse stores only "paytype". Its
    /// "orderid" becomes the waiting payment's order id when that has none yet.
    void writeOrderId(const std::string& replyJson);
    /// Runs the waiting payment's success (true) or failure (false) callback with the whole
    /// reply, once, when the reply's "orderid" is that payment's; returns whether one ran.
    bool settle(bool paid, const std::string& replyJson);
    /// Whether a payment waits for its answer.
    bool isWaiting();
    /// Ends the waiting payment, if any, through its failure callback with {"call":"4"}: the host
    /// sent a reply that can be matched to nothing, and no answer for this payment is expected.
    void endUnanswered();

private:
    WeixinPay() = default;
    // Ends the waiting payment with its success or failure callback.
    bool finish(bool paid, const std::string& replyJson);
    // Ends the wait and hands out the callback of the outcome. Called with the lock held.
    HostReplyCallback takeWaiting(bool paid);
    // Whether the reply's order id names the waiting payment (taking it as its id when the
    // payment has none and the order was not settled before). Called with the lock held.
    bool isWaitingOrder(const std::string& orderId);

    std::mutex mutex_;
    bool waiting_ = false;
    std::string orderId_;
    std::deque<std::string> settledOrders_;
    HostReplyCallback success_;
    HostReplyCallback failure_;
};
