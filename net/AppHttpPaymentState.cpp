#include <functional>
#include <memory>
#include <string>

#include "app/App.h"
#include "data/User.h"
#include "net/AppHttp.h"

// A money call whose answer was lost may or may not have been applied: the service's state tells
// which, so these ask for it and never report an outcome they do not know.

namespace {

using Outcome = AppHttp::PaymentOutcome;

constexpr int kBoughtBit = 8;

}  // namespace

void AppHttp::askBookBought(int bookId, const OutcomeCallback& onOutcome) {
    App::log("AppHttp: asking the service whether book " + std::to_string(bookId) + " is bought");
    httpThe_relationship_between_human_and_books(
        bookId,
        [onOutcome](int relation) {
            if (onOutcome)
                onOutcome((relation & kBoughtBit) != 0 ? Outcome::Paid : Outcome::NotPaid);
        },
        [onOutcome]() {
            if (onOutcome)
                onOutcome(Outcome::Unknown);
        });
    // The charge, if any, came from the balance and perhaps a red packet.
    httpUserBalance(std::function<void(int)>(), []() {});
    httpUserRedPackets(std::function<void()>());
}

void AppHttp::askVipPaid(bool wasVip, const std::string& endBefore,
                         const OutcomeCallback& onOutcome) {
    App::log("AppHttp: asking the service whether the VIP card was added");
    httpCheckVIP(std::function<void()>(), [wasVip, endBefore, onOutcome](bool answered) {
        if (!onOutcome)
            return;
        if (!answered) {
            onOutcome(Outcome::Unknown);
            return;
        }
        User* user = User::getInstance();
        // Dates are "%Y-%m-%d", so their order is the text order; a card adds at least a day.
        bool added = user->getVip() && (!wasVip || user->getEndTime() > endBefore);
        onOutcome(added ? Outcome::Paid : Outcome::NotPaid);
    });
    httpUserBalance(std::function<void(int)>(), []() {});
}

void AppHttp::askRechargeCredited(int balanceBefore, const OutcomeCallback& onOutcome) {
    App::log("AppHttp: asking the service whether the recharge was credited");
    if (balanceBefore < 0) {
        // The balance before the payment was never read: no balance now can show a credit.
        App::log("AppHttp: the balance before the recharge is unknown; its outcome is too");
        httpUserBalance(std::function<void(int)>(), []() {});
        if (onOutcome)
            onOutcome(Outcome::Unknown);
        return;
    }
    httpUserBalance(
        [balanceBefore, onOutcome](int fen) {
            if (onOutcome)
                onOutcome(fen > balanceBefore ? Outcome::Paid : Outcome::NotPaid);
        },
        [onOutcome]() {
            if (onOutcome)
                onOutcome(Outcome::Unknown);
        });
}
