/*
 * Checks buying a book with a red packet or from the balance, and renting one by a direct call,
 * silently in the background, or through the check made when a book is opened. Scripted answers go
 * in by path; the outcome is read from callbacks and toasts, and for silent rents also from the
 * VIP map, the bought books and a saved file. A purchase whose answer is unreadable or absent is
 * followed by a question on the relation path, so a test that expects a definite outcome scripts
 * that answer before buying. Request counters run on through the loops, and toasts are dropped
 * before each purchase so that a row sees its own.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "PurchaseTestSupport.h"
#include "data/MRWRentBook.h"
#include "data/MRWVisitor.h"
#include "data/MyBook.h"
#include "data/SetBook.h"
#include "data/User.h"
#include "scenes/start/Load.h"

namespace {

using purchasetest::PurchaseTest;

constexpr const char* kRedPacketPayPath = "coupon_corvin/pay";
constexpr const char* kBalancePayPath = "balancePay/pay";
constexpr const char* kRentPath = "annualcard/pay";

constexpr const char* kRelationPath = "member/newWhatIsTheRelationshipBetweenUserAndBook";

// One answer to a red-packet purchase and the toast it must raise. With a null `toastKey` the
// toast is compared with `toastText` literally, because the server's own errorMessage is then
// shown.
struct BuyCase {
    const char* answer;
    bool bought;
    const char* toastKey;  // null: a text of its own, see `toastText`
    const char* toastText;
    bool asksTheService = false;  // then "BUY_FAIL" follows, as the book is not the member's
};

TEST_F(PurchaseTest, BuyingWithARedPacketReportsTheServersVerdict) {
    const std::vector<BuyCase> cases = {
        {R"({"result":true,"code":0})", true, "BUY_SCEESSE", ""},
        {R"({"result":false,"errorMessage":"红包已过期"})", false, nullptr, "红包已过期"},
        {R"({"result":false,"errorMessage":""})", false, "BUY_FAIL", ""},
        {R"({"errorMessage":7})", false, "BUY_FAIL", ""},
        // An unreadable answer says nothing about the charge: the service is asked.
        {"[]", false, "ZHIFUJIEGUOCHAXUNZHONG", "", true},
    };
    // Code 32 does not contain bit 8, the bit for a bought book, so the follow-up question ends in
    // a failed purchase. It is set ahead of the loop because the "[]" row triggers the question by
    // itself.
    service_.answer(kRelationPath, R"({"result":true,"code":32})");
    size_t sent = 0;
    for (const BuyCase& c : cases) {
        SCOPED_TRACE(c.answer);
        // Without this the queue would still hold the toasts of the row before, and the count of
        // two awaited below could be reached too early.
        Toast::GetInstance()->dropNode();
        service_.answer(kRedPacketPayPath, c.answer);
        int bought = -1;
        http()->httpBuyBookWithRedPacket(31, 4002, [&](int bookId) { bought = bookId; });
        ASSERT_TRUE(settle(kRedPacketPayPath, ++sent));
        EXPECT_EQ(c.toastKey != nullptr ? text(c.toastKey) : std::string(c.toastText),
                  toastShown());
        if (c.asksTheService) {
            // The follow-up question is a second request whose verdict comes after the purchase is
            // settled, so the second toast has to be awaited before the order is compared.
            ASSERT_TRUE(pumpUntil([] { return Toast::GetInstance()->getQueueSize() >= 2; }));
            EXPECT_EQ(texts({"ZHIFUJIEGUOCHAXUNZHONG", "BUY_FAIL"}), toastsInOrder());
        }
        EXPECT_EQ(c.bought ? 4002 : -1, bought);
    }
    purchasetest::Request request = service_.last(kRedPacketPayPath);
    EXPECT_EQ("POST", request.method);
    // The whole map is compared, so an added, renamed or dropped parameter fails here. The request
    // id is taken out first, as it differs from purchase to purchase.
    EXPECT_EQ((std::map<std::string, std::string>{{"bookId", "4002"},
                                                  {"chargePlatformName", "android"},
                                                  {"chargePlatformType", "0"},
                                                  {"couponId", "31"},
                                                  {"memberId", "77"},
                                                  {"resource", App::m_resource}}),
              withoutRequestId(request));
}

TEST_F(PurchaseTest, BuyingWithTheBalanceSendsOnlyAnExplicitShortBalanceToTheRecharge) {
    struct Case {
        const char* answer;
        // Book id expected in the success callback; -1 means that the callback must not run.
        int bought;
        bool shortOfMoney;
        // Empty when no toast may appear; not null, since it is dereferenced below.
        const char* toastKey;
    };
    // A numeric 0 buys, and a numeric -1 is the one answer here that calls the recharge callback.
    // The text "-1" is not read as a code, so it ends as an ordinary failure.
    const std::vector<Case> cases = {
        {R"({"code":0})", 4003, false, ""},
        {R"({"code":-1})", -1, true, ""},
        {R"({"code":2})", -1, false, "BUY_FAIL"},
        // Without a readable code nothing is known about the balance: a failed purchase, not a
        // reason to ask the member for more money.
        {"{}", -1, false, "BUY_FAIL"},
        {R"({"code":"-1"})", -1, false, "BUY_FAIL"},
        // An unreadable answer says nothing about the charge: the service is asked, and here
        // the book is not the member's.
        {"not json", -1, false, "ZHIFUJIEGUOCHAXUNZHONG"},
    };
    service_.answer(kRelationPath, R"({"result":true,"code":32})");
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Toast::GetInstance()->dropNode();
        service_.answer(kBalancePayPath, c.answer);
        int bought = -1;
        bool shortOfMoney = false;
        http()->httpBuyBookWithOutRedPacket(
            4003, [&](int bookId) { bought = bookId; }, [&] { shortOfMoney = true; });
        ASSERT_TRUE(settle(kBalancePayPath, ++sent));
        EXPECT_EQ(c.bought, bought);
        EXPECT_EQ(c.shortOfMoney, shortOfMoney);
        EXPECT_EQ(*c.toastKey != '\0' ? text(c.toastKey) : std::string(), toastShown());
        // Turned into a std::string because == between two `const char*` would compare addresses
        // and not the characters.
        if (std::string(c.toastKey) == "ZHIFUJIEGUOCHAXUNZHONG") {
            ASSERT_TRUE(pumpUntil([] { return Toast::GetInstance()->getQueueSize() >= 2; }));
            EXPECT_EQ(texts({"ZHIFUJIEGUOCHAXUNZHONG", "BUY_FAIL"}), toastsInOrder());
        }
    }
    purchasetest::Request request = service_.last(kBalancePayPath);
    // Unlike the red-packet purchase, chargePlatformName carries the app's resource and not
    // "android", and orderMessage and promotionsId are sent although they are empty.
    EXPECT_EQ((std::map<std::string, std::string>{{"bookId", "4003"},
                                                  {"chargePlatformName", App::m_resource},
                                                  {"chargePlatformType", "0"},
                                                  {"goodsType", "1"},
                                                  {"memberId", "77"},
                                                  {"orderMessage", ""},
                                                  {"payType", "2"},
                                                  {"promotionsId", ""},
                                                  {"resource", App::m_resource}}),
              withoutRequestId(request));
}

// Without any answer a purchase may or may not have been charged: the member hears that the
// service is asked, and then, as it cannot be reached either, that nobody can tell yet.
TEST_F(PurchaseTest, UnreachablePurchaseSaysItAsksAndThatTheOutcomeIsUnknown) {
    unreachable();
    // One flag serves every callback of both purchases, the short-of-money one included: with the
    // outcome unknown none of them may run.
    bool called = false;
    for (bool withRedPacket : {true, false}) {
        SCOPED_TRACE(withRedPacket ? "red packet" : "balance");
        Toast::GetInstance()->dropNode();
        if (withRedPacket)
            http()->httpBuyBookWithRedPacket(1, 2, [&](int) { called = true; });
        else
            http()->httpBuyBookWithOutRedPacket(
                2, [&](int) { called = true; }, [&] { called = true; });
        // No request arrives that could be counted, so the two toasts mark the end: first that the
        // service is asked, then that the outcome is unknown.
        ASSERT_TRUE(pumpUntil([] { return Toast::GetInstance()->getQueueSize() >= 2; }));
        EXPECT_EQ(texts({"ZHIFUJIEGUOCHAXUNZHONG", "ZHIFUJIEGUOWEIZHI"}), toastsInOrder());
    }
    EXPECT_FALSE(called);
}

TEST_F(PurchaseTest, RentingSucceedsOnCodesZeroAndFourOnly) {
    // "{}" is the row that keeps an absent code from being read as 0, which would count as a
    // successful rent.
    const std::vector<std::pair<const char*, bool>> cases = {
        {R"({"code":0})", true}, {R"({"code":4})", true}, {R"({"code":1})", false},
        {"{}", false},           {"oops", false},
    };
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        service_.answer(kRentPath, c.first);
        bool rented = false;
        http()->httpRentBook(4004, [&] { rented = true; });
        ASSERT_TRUE(settle(kRentPath, ++sent));
        EXPECT_EQ(c.second, rented);
    }
    EXPECT_EQ((std::map<std::string, std::string>{{"bookId", "4004"},
                                                  {"memberId", "77"},
                                                  {"payType", "2"},
                                                  {"resource", App::m_resource}}),
              withoutRequestId(service_.last(kRentPath)));
}

TEST_F(PurchaseTest, GuestCannotRent) {
    // Takes the member's id away, leaving 9001 as the guest's id, so that the call can't go ahead
    // for a member.
    User::getInstance()->setMemberId(-999);
    MRWVisitor::getInstance()->setMemberId(9001);
    MRWVisitor::getInstance()->setVisitorMode(true);
    // Scripted as a success on purpose: if the call did get through, `rented` would turn true and
    // not be hidden by a refusal.
    service_.answer(kRentPath, R"({"code":0})");
    bool rented = false;
    http()->httpRentBook(4004, [&] { rented = true; });
    // A call that was made stays alive until its answer is handled: once none is, a rent call
    // would have reached the service.
    ASSERT_TRUE(
        pumpUntil([&] { return http()->getAdmittingCount() == 0 && http()->getTaskSize() == 0; }));
    EXPECT_EQ(0, service_.count(kRentPath));
    EXPECT_FALSE(rented);
    MRWVisitor::getInstance()->setVisitorMode(false);
}

// The second rent starts before the first is awaited, so both can be under way together. `bookId`
// then holds just the later one, 502; a handler that took the book from that field would record
// 502 for the first rent as well, which the checks on 501 would show.
TEST_F(PurchaseTest, SilentRentRecordsEachBookWithItsOwnCallback) {
    Load::initDir();
    service_.answer(kRentPath, R"({"code":0})");
    std::vector<int> done;
    MRWRentBook* rent = MRWRentBook::getInstance();
    rent->backgroundThreadRentBook(501, kMember, [&] { done.push_back(501); });
    rent->backgroundThreadRentBook(502, kMember, [&] { done.push_back(502); });
    EXPECT_EQ(502, rent->bookId);
    ASSERT_TRUE(settle(kRentPath, 2));
    // The two answers may be handled in either order, so the ids are sorted before they are
    // compared.
    std::sort(done.begin(), done.end());
    EXPECT_EQ((std::vector<int>{501, 502}), done);
    std::map<int, int> vipBooks = App::getVipBookMap();
    EXPECT_EQ(1u, vipBooks.count(501));
    EXPECT_EQ(1u, vipBooks.count(502));
    auto bought = MyBook::getInstance()->getBooks();
    ASSERT_EQ(1u, bought.count(501));
    // Recorded as bought at the rent, on the app's clock (which the test's threads move on).
    EXPECT_GT(bought[501], 0);
    EXPECT_LE(bought[501], MRWLayer::getCurrentTime4Second());
    EXPECT_EQ(1u, bought.count(502));
    // The record is saved per member, with 77 in the file name, and the quotes make the search
    // match the book id as a JSON string and not as digits inside another number.
    EXPECT_TRUE(apptest::readAll(writable_ + "vipBook/vipbook_77.json").find("\"501\"") !=
                std::string::npos);
}

TEST_F(PurchaseTest, SilentRentThatFailsRecordsNothing) {
    service_.answer(kRentPath, R"({"code":3})");
    bool done = false;
    // Book 503 is rented nowhere else here, so finding it in neither map shows that code 3
    // recorded nothing, whatever the shared maps hold from other tests.
    MRWRentBook::getInstance()->backgroundThreadRentBook(503, kMember, [&] { done = true; });
    ASSERT_TRUE(settle(kRentPath));
    EXPECT_FALSE(done);
    EXPECT_EQ(0u, App::getVipBookMap().count(503));
    EXPECT_EQ(0u, MyBook::getInstance()->getBooks().count(503));
}

// Opening a book may rent it silently with the VIP card: only when the relation says the book
// can be read with the card (bits 1, 2 and 16) and it is neither bought nor rented yet.
TEST_F(PurchaseTest, TheRentCheckRentsOnlyAVipReadableBookNotYetBoughtOrRented) {
    Load::initDir();
    const std::string relationPath = "member/newWhatIsTheRelationshipBetweenUserAndBook";
    service_.answer(kRentPath, R"({"code":0})");
    struct Case {
        const char* name;
        // Relation bits as the service sends them, added up to one number.
        int code;
        // The app's own map knows the purchase although the service's code lacks bit 8; either one
        // must be enough to prevent the rent.
        bool inBoughtMap;
        bool rents;
    };
    // Each case takes a new book, 601 to 606, so a rent recorded for one case can't make the next
    // book look already rented.
    int book = 600;
    size_t relations = 0;
    size_t rents = 0;
    // The codes are 19, 27, 19, 147, 403 and 17. 19 has bits 1, 2 and 16 and rents; 27 adds bit 8
    // and 147 adds bit 128, and neither rents. 403 also has bit 256, which cancels the effect of
    // bit 128, so the book is rented again. 17 lacks bit 2.
    for (const Case& c :
         {Case{"readable with the card", 1 | 2 | 16, false, true},
          Case{"bought (bit 8)", 1 | 2 | 16 | 8, false, false},
          Case{"bought on this device", 1 | 2 | 16, true, false},
          Case{"rented (bit 128)", 1 | 2 | 16 | 128, false, false},
          Case{"a rent that ran out (bits 128 and 256)", 1 | 2 | 16 | 128 | 256, false, true},
          Case{"not in the VIP library", 1 | 16, false, false}}) {
        SCOPED_TRACE(c.name);
        ++book;
        if (c.inBoughtMap)
            App::addBuyBook(book, 1);
        service_.answer(relationPath, "{\"result\":true,\"code\":" + std::to_string(c.code) + "}");
        SetBook::getInstance()->zushunet(book);
        ASSERT_TRUE(settle(relationPath, ++relations));
        // `rents` goes up just in the cases that must rent, so in the others the check below
        // compares with the total reached before. After all six cases it is 2.
        if (c.rents) {
            ASSERT_TRUE(settle(kRentPath, ++rents));
        }
        EXPECT_EQ(service_.count(kRentPath), rents);
        EXPECT_EQ(App::getVipBookMap().count(book), c.rents ? 1u : 0u);
    }
}

}  // namespace
