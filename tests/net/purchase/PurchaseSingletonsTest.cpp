/*
 * Checks how long the purchase singletons live and who frees the objects handed to them. The
 * process-end check runs in a child process that makes the singleton and exits; an exit handler
 * then turns the log it finds into the exit code the test compares. The other tests work on
 * instances shared within one process, so they destroy an instance or use a position of their own
 * where earlier state would matter.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/BuyVip.h"
#include "data/Charger.h"
#include "data/MRWBuyBook.h"
#include "data/VipNotify.h"
#include "engine/platform/FileUtils.h"

namespace {

// The folder the exit check reads the log from; a plain array, which outlives every destructor.
char g_writable[4096];

// Registered before the purchase singleton is made, so it runs after the singleton's destructor:
// the process's end code says whether both of its lines were written, in order.
void checkTheEndWasLogged() {
    namespace fs = std::filesystem;
    bool logged = false;
    std::error_code error;
    // With the error code passed in, a log folder that can't be opened gives an empty loop and no
    // exception; `logged` stays false and the process ends with 1.
    for (const auto& entry : fs::directory_iterator(fs::path(g_writable) / "temp/Log", error)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        // The line break keeps this from matching the END line, and the second search starts at
        // this position, so the two lines count just in that order.
        const size_t first = text.find("~MRWBuyBook()\r\n");
        logged = logged || (first != std::string::npos &&
                            text.find("~MRWBuyBook()---END", first) != std::string::npos);
    }
    fs::remove_all(g_writable, error);
    // _Exit ends the process at once with this code; calling std::exit again from an exit handler
    // would be undefined.
    std::_Exit(logged ? 0 : 1);
}

TEST(MRWBuyBookTest, TheProcessEndLogsTheSingletonsEnd) {
    // This style runs the test program anew for the child, so the singleton can't already exist
    // there from another test, and the handler is sure to be registered before it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child ends with 0 when both lines were logged, 1 when they were not, and 2 when it got
    // no folder. copy() writes no terminator, but g_writable starts zeroed and at most 4095
    // characters go in, so a zero byte remains at the end.
    EXPECT_EXIT(
        {
            std::string dir = (std::filesystem::temp_directory_path() / "buybookXXXXXX").string();
            if (mkdtemp(dir.data()) == nullptr)
                std::_Exit(2);
            engine::FileUtils::getInstance()->setWritablePath(dir);
            const std::string writable = engine::FileUtils::getInstance()->getWritablePath();
            writable.copy(g_writable, sizeof g_writable - 1);
            std::atexit(checkTheEndWasLogged);
            MRWBuyBook::GetInstance();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// Ownership mistakes here are double frees or leaks, which the sanitizer build reports.
TEST(ChargerTest, HoldsOneOfferPerPositionAndFreesOnlyReplacedOnes) {
    Charger* charger = Charger::getInstance();
    ChargeData* first = ChargeData::create();
    first->position = 40;
    charger->addData(first);
    // The offer already held is added again: treating it as a replacement would free the very
    // object that stays in place.
    charger->addData(first);
    charger->addData(nullptr);
    EXPECT_EQ(first, charger->getData(40));

    ChargeData* second = ChargeData::create();
    second->position = 40;
    second->realPrice = 600;
    // Takes the place of `first`, which the charger frees, so `first` must not be used from here
    // on.
    charger->addData(second);
    EXPECT_EQ(second, charger->getData(40));

    // An offer moved to another position is held there only.
    second->position = 41;
    // The old entry at 40 has to be dropped without freeing the offer, because position 41 now
    // holds the same pointer.
    charger->addData(second);
    EXPECT_EQ(nullptr, charger->getData(40));
    EXPECT_EQ(second, charger->getData(41));
}

TEST(ChargerTest, NewOfferIsAllUnset) {
    ChargeData* offer = ChargeData::create();
    for (int field :
         {offer->couponAmount, offer->couponId, offer->realPrice, offer->id, offer->position})
        EXPECT_EQ(-999, field);
    // This offer was not handed to the charger, so the test frees it; del also has to accept null.
    ChargeData::del(offer);
    ChargeData::del(nullptr);
}

TEST(BuyVipTest, OwnsItsCardsUntilClearedOrDestroyed) {
    // Starts from a new instance, so cards left by other tests don't enter the counts.
    BuyVip::destoryInstance();
    BuyVip* buyVip = BuyVip::getInstance();
    EXPECT_EQ(0u, buyVip->getCardCount());
    VipTypeData* card = VipTypeData::create();
    EXPECT_EQ(-999, card->price);
    EXPECT_EQ(0, card->badge);
    EXPECT_EQ(-999, card->abelType);
    EXPECT_EQ(-999, card->cardType);
    buyVip->addData(card);
    buyVip->addData(nullptr);
    buyVip->addData(VipTypeData::create());
    ASSERT_EQ(2u, buyVip->getCardCount());
    EXPECT_EQ(card, buyVip->getCards()[0]);
    // clear frees the cards, so `card` is dangling after this.
    buyVip->clear();
    EXPECT_EQ(0u, buyVip->getCardCount());
    buyVip->addData(VipTypeData::create());
    // Destroyed while it still holds a card, which the instance has to free itself; the next
    // getInstance makes an empty one.
    BuyVip::destoryInstance();
    EXPECT_EQ(0u, BuyVip::getInstance()->getCardCount());
}

TEST(VipNotifyTest, AFreshNoticeAfterDestroyStartsUnset) {
    VipNotify::getInstance()->saveMoney = 5;
    VipNotify::getInstance()->buyAfterLogin = true;
    VipNotify::destoryInstance();
    // Fetched again, because a pointer taken before the destroy would refer to the freed instance.
    VipNotify* notify = VipNotify::getInstance();
    EXPECT_EQ(-999, notify->saveMoney);
    EXPECT_EQ(-999, notify->daysLeft);
    EXPECT_FALSE(notify->buyAfterLogin);
    EXPECT_EQ(MRWBuyBook::GetInstance(), MRWBuyBook::GetInstance());
}

}  // namespace
