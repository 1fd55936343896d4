// The purchase screens the account tab opens: the red-packet list, the recharge offers and the
// VIP cards (or, for a VIP, the renewal notice). The screens themselves belong to the purchase
// flows; until they stand, each entry here sets up what the account tab relies on (the callbacks
// that refresh the balance and the VIP text) and logs that the screen is missing.

#include "app/App.h"
#include "app/HttpWaiting.h"
#include "app/MRWLayer.h"
#include "app/MRWTime.h"
#include "data/BuyVip.h"
#include "data/Charger.h"
#include "data/User.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "net/AppHttp.h"
#include "scenes/home/Parent.h"

namespace {

void refreshBalanceShown() {
    AppHttp::getInstance()->httpUserBalance([](int) {
        MRWLayer::sendNotify("ParentScenehttpGetUserBalanceReferBalance", "Parent", -999);
    });
}

void addToRunningScene(engine::Node* node) {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (node != nullptr && running != nullptr)
        running->addChild(node, 100);
}

}  // namespace

void Parent::showRedPacket() {
    App::log("Parent::showRedPacket: the red-packet list is not built yet");
}

void Parent::openRecharge() {
    App::log("Parent::openRecharge: the recharge offers are not built yet");
    Charger::getInstance()->afterRecharge = refreshBalanceShown;
}

void Parent::openVip() {
    if (User::getInstance()->getVip()) {
        const int wait = MRWTime::getInstance()->getIntNumber();
        AppHttp::getInstance()->httpVipHint_VipType(App::getMemberId(), wait);
        addToRunningScene(HttpWaiting::getInstance()->newWaitingLayer(
            wait, [] { App::log("Parent::openVip: the renewal notice is not built yet"); }));
        return;
    }
    App::log("Parent::openVip: the VIP cards are not built yet");
    BuyVip::getInstance()->done = [](std::string) {
        MRWLayer::sendNotify("ParentScenehttpGetUserBalanceReferBalance", "Parent", -999);
        AppHttp::getInstance()->httpCheckVIP(
            [] { MRWLayer::sendNotify("refershMemberIDVIP", "Parent", -999); });
    };
}
