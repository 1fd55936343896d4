#include "data/LoginControl.h"
#include "app/Events.h"
#include "app/JsonRead.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <rapidjson/document.h>

#include "app/App.h"
#include "app/AppClock.h"
#include "app/CrossPlatform.h"
#include "app/ServerValues.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"

namespace {

constexpr int kReferDelayMs = 1000;

std::string bindingOrZero(const std::string& id) {
    return id.empty() ? "0" : id;
}

// The balance comes as a decimal yuan text; a JSON number is taken as well.
int balanceInFen(const rapidjson::Document& doc) {
    auto found = doc.FindMember("balanceAmount");
    if (found != doc.MemberEnd() && found->value.IsNumber())
        return ServerApi::yuanToFen(found->value.GetDouble());
    const std::string text = JsonRead::getStringForJson("0", doc, "balanceAmount");
    return ServerApi::yuanToFen(std::strtod(text.c_str(), nullptr));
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
    if (!JsonRead::getJsonObject4Json(doc, json))
        return;
    const int memberId = JsonRead::getIntForJson(-999, doc, "memberId");
    if (memberId <= 0)
        return;
    const std::string beijing = App::getString("BEIJING");
    MRWVisitor::getInstance()->setVisitorMode(false);
    User* user = User::getInstance();
    user->setMemberId(memberId)
        ->setUserCity(JsonRead::getStringForJson(beijing, doc, "memberCity"))
        ->setUserProvince(JsonRead::getStringForJson(beijing, doc, "memberProvince"))
        ->setSex(JsonRead::getIntForJson(0, doc, "memberSex"))
        ->setUserAccount(JsonRead::getStringForJson("", doc, "memberName"))
        ->setMoney(balanceInFen(doc))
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
