#include "data/LoginControl.h"
#include "app/Events.h"
#include "app/JsonRead.h"

#include <chrono>
#include <thread>

#include <rapidjson/document.h>

#include "app/App.h"
#include "app/AppClock.h"
#include "app/CrossPlatform.h"
#include "app/ServerValues.h"
#include "app/Toast.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"

namespace {

constexpr int kReferDelayMs = 1000;

std::string bindingOrZero(const std::string& id) {
    return id.empty() ? "0" : id;
}

// The member id must be a whole JSON number above 0 that fits the id's 32 bits; the host writes
// it as a number, so a text, a fraction or anything larger is a broken reply.
int memberIdOf(const rapidjson::Document& doc) {
    auto found = doc.FindMember("memberId");
    if (found == doc.MemberEnd() || !found->value.IsInt() || found->value.GetInt() <= 0)
        return 0;
    return found->value.GetInt();
}

void refuse(const std::string& why, const std::string& reply) {
    App::log("LoginControl: log-in result not taken (" + why +
             "): " + ServerApi::maskSecrets(reply));
    Toast::create(App::getString("DENGLUSHIBAI"), true, 3);
}

}  // namespace

LoginControl* LoginControl::getInstance() {
    static LoginControl instance;
    return &instance;
}

void LoginControl::Login(std::function<void(std::string)> onSuccess,
                         std::function<void(std::string)> onFailure) {
    CrossPlatform::getInstance()->newTask("loginActivity", {}, onSuccess, onFailure);
}

std::function<void(std::string)> LoginControl::sceneLoginCallback() {
    return [](std::string result) {
        App::log(
            "-----------------------------------LoginControl call1          "
            "vvvv-----------------------------------------");
        App::log(ServerApi::maskSecrets(result));
        // The member's lists and caches belong to the render thread; the result is applied there.
        engine::Director::getInstance()->getScheduler()->runOnRenderThread(
            [result] { LoginControl::getInstance()->LoginCallback(result); });
        App::log(
            "-----------------------------------LoginControl call1          "
            "^^^-----------------------------------------");
    };
}

void LoginControl::LoginCallback(std::string json) {
    rapidjson::Document doc;
    if (!JsonRead::getJsonObject4Json(doc, json)) {
        refuse("not a JSON object", json);
        return;
    }
    const int memberId = memberIdOf(doc);
    if (memberId <= 0) {
        refuse("no readable member id", json);
        return;
    }
    int balance = ServerApi::kBalanceUnknown;
    if (!ServerApi::readBalanceFen(doc, "balanceAmount", balance)) {
        // The member is who the service says; only the amount is unknown until the service
        // states it again (the parents' centre and the pay dialogs ask for it).
        App::log("LoginControl: the log-in result's balance is unreadable; no amount is held");
        Toast::create(App::getString("YUEZANSHIWUFADUQU"), true, 3);
    }
    const std::string beijing = App::getString("BEIJING");
    MRWVisitor::getInstance()->setVisitorMode(false);
    User* user = User::getInstance();
    user->setMemberId(memberId)
        ->setUserCity(JsonRead::getStringForJson(beijing, doc, "memberCity"))
        ->setUserProvince(JsonRead::getStringForJson(beijing, doc, "memberProvince"))
        ->setSex(JsonRead::getIntForJson(0, doc, "memberSex"))
        ->setUserAccount(JsonRead::getStringForJson("", doc, "memberName"))
        ->setMoney(balance)
        ->setQqBind(bindingOrZero(JsonRead::getStringForJson("", doc, "qq")))
        ->setWeixinBind(bindingOrZero(JsonRead::getStringForJson("", doc, "weixin")))
        ->setSinaBind(bindingOrZero(JsonRead::getStringForJson("", doc, "sina")));
    App::loginCallback(true, std::function<void()>());
    std::thread([] {
        AppClock::sleepMilliseconds(kReferDelayMs);
        Events::sendNotify("referBookOver", "", -999);
    }).detach();
}

void LoginControl::Logout() {
    App::cancelData();
    MRWVisitor::getInstance()->loginVisitor();
}
