// The purchase screens the account tab opens: the red-packet list, the recharge offers and the
// VIP cards (or, for a VIP, the statistics box). Their callbacks only post events, so a reply that
// comes after the tab has gone changes nothing on screen.

#include "app/App.h"
#include "app/HttpWaiting.h"
#include "app/MRWLayer.h"
#include "app/MRWTime.h"
#include "data/BuyVip.h"
#include "data/Charger.h"
#include "data/User.h"
#include "data/VipNotify.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "net/AppHttp.h"
#include "scenes/parents/Parent.h"
#include "scenes/purchase/RedPacketList.h"

namespace {

void postBalanceShown() {
    MRWLayer::sendNotify("ParentScenehttpGetUserBalanceReferBalance", "Parent", -999);
}

void addToRunningScene(engine::Node* node) {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (node != nullptr && running != nullptr)
        running->addChild(node, 100);
}

}  // namespace

void Parent::showRedPacket() {
    RedPacketList::showRedPacket(this);
}

void Parent::openRecharge() {
    Charger::getInstance()->show();
    Charger::getInstance()->afterRecharge = [] {
        AppHttp::getInstance()->httpUserBalance([](int) { postBalanceShown(); });
    };
}

void Parent::openVip() {
    if (User::getInstance()->getVip()) {
        const int wait = MRWTime::getInstance()->getIntNumber();
        AppHttp::getInstance()->httpVipHint_VipType(App::getMemberId(), wait);
        addToRunningScene(HttpWaiting::getInstance()->newWaitingLayer(
            wait, [] { addToRunningScene(VipNotify::getInstance()->VipTimeOutLayer()); }));
        return;
    }
    addToRunningScene(BuyVip::getInstance()->show());
    BuyVip::getInstance()->done = [](std::string) {
        postBalanceShown();
        AppHttp::getInstance()->httpCheckVIP(
            [] { MRWLayer::sendNotify("refershMemberIDVIP", "Parent", -999); });
    };
}
