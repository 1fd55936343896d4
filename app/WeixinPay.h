#pragma once

#include <mutex>
#include <string>

#include "app/HostReplyCallback.h"

/// A WeChat Pay payment through the host activity. It sends no task number: it keeps the two
/// callbacks of the last payment, and the host's replies "call" 3 (paid) and 4 (failed) of
/// CrossPlatformCallback are addressed to it. A payment has one outcome, so the first of those
/// replies takes both callbacks: a repeated or late reply runs nothing. "call" 5 stores the
/// host's order record as file value "payinfo".
///
/// Threads: `newPay` on the render thread, the replies on the host's threads; one lock guards the
/// callbacks, which run outside it on the replying thread.
class WeixinPay {
public:
    static WeixinPay* getInstance();
    static void destoryInstance();

    /// Keeps the callbacks (replacing an earlier payment's) and calls the host's "newWeixinPay"
    /// with {"contenttpye","memberid","paytype","resource","version"} as texts. A host without
    /// the method fails the payment at once: the failure callback runs with
    /// {"call":"4","error":"host method missing: newWeixinPay"}.
    void newPay(int memberId, int payType, const std::string& contentType,
                const HostReplyCallback& success, const HostReplyCallback& failure);
    /// Stores every member of the reply (as text) with "paytype" = "wxpay" as file value
    /// "payinfo" in the default folder; a reply that does not parse stores only "paytype".
    void writeOrderId(const std::string& replyJson);
    /// Runs the kept success (true) or failure (false) callback with the whole reply, once;
    /// returns whether one ran.
    bool settle(bool paid, const std::string& replyJson);

private:
    WeixinPay() = default;

    std::mutex mutex_;
    HostReplyCallback success_;
    HostReplyCallback failure_;
};
