#include <gtest/gtest.h>

#include "data/BuyVip.h"
#include "data/Charger.h"
#include "data/MRWBuyBook.h"
#include "data/VipNotify.h"

namespace {

// Ownership mistakes here are double frees or leaks, which the sanitizer build reports.
TEST(ChargerTest, HoldsOneOfferPerPositionAndFreesOnlyReplacedOnes) {
    Charger* charger = Charger::getInstance();
    ChargeData* first = ChargeData::create();
    first->position = 40;
    charger->addData(first);
    charger->addData(first);
    charger->addData(nullptr);
    EXPECT_EQ(first, charger->getData(40));

    ChargeData* second = ChargeData::create();
    second->position = 40;
    second->realPrice = 600;
    charger->addData(second);
    EXPECT_EQ(second, charger->getData(40));

    // An offer moved to another position is held there only.
    second->position = 41;
    charger->addData(second);
    EXPECT_EQ(nullptr, charger->getData(40));
    EXPECT_EQ(second, charger->getData(41));
}

TEST(ChargerTest, NewOfferIsAllUnset) {
    ChargeData* offer = ChargeData::create();
    for (int field :
         {offer->couponAmount, offer->couponId, offer->realPrice, offer->id, offer->position})
        EXPECT_EQ(-999, field);
    ChargeData::del(offer);
    ChargeData::del(nullptr);
}

TEST(BuyVipTest, OwnsItsCardsUntilClearedOrDestroyed) {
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
    buyVip->clear();
    EXPECT_EQ(0u, buyVip->getCardCount());
    buyVip->addData(VipTypeData::create());
    BuyVip::destoryInstance();
    EXPECT_EQ(0u, BuyVip::getInstance()->getCardCount());
}

TEST(VipNotifyTest, AFreshNoticeAfterDestroyStartsUnset) {
    VipNotify::getInstance()->saveMoney = 5;
    VipNotify::getInstance()->buyAfterLogin = true;
    VipNotify::destoryInstance();
    VipNotify* notify = VipNotify::getInstance();
    EXPECT_EQ(-999, notify->saveMoney);
    EXPECT_EQ(-999, notify->daysLeft);
    EXPECT_FALSE(notify->buyAfterLogin);
    EXPECT_EQ(MRWBuyBook::GetInstance(), MRWBuyBook::GetInstance());
}

}  // namespace
