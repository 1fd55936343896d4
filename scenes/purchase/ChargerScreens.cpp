// The recharge layer: six offers from the server, the payment channel and the host's payment.
// The recharge's data lives in data/Charger.h.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/App.h"
#include "app/CrossPlatform.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "app/Toast.h"
#include "data/ChargeData.h"
#include "data/Charger.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "engine/render/LabelAtlas.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "net/AppHttp.h"
#include "scenes/kit/ScreenPopups.h"
#include "scenes/purchase/PurchaseRules.h"
#include "scenes/purchase/XZLayer.h"

namespace {

constexpr int kOfferWaitTag = 1009;
constexpr int kOfferCount = 6;
const char* const kDigits = "Pay/res/charge_number.png";
constexpr int kDigitWidth = 34;
constexpr int kDigitHeight = 50;
constexpr float kUnitGap = 4;

// The recharge layer while it is open.
engine::Node* g_layer = nullptr;
// The latest request for the offers; only its answer opens the layer.
int g_offerRequest = 0;

void playButton() {
    MRWSound::getInstance()->playButtonSound();
}

void closeLayer() {
    ScreenKit::removeNode(g_layer);
    g_layer = nullptr;
}

void showChannel(engine::Node* root, int channel) {
    ScreenKit::setPicture(
        root, "Image_11",
        channel == 0 ? "Pay/res/ApplePay_weixin_sel_667h.png" : "Pay/res/ApplePay_weixin_667h.png");
    ScreenKit::setPicture(root, "Image_12",
                          channel == 0 ? "Pay/res/ApplePay_zhifubao_667h.png"
                                       : "Pay/res/ApplePay_zhifubao_sel_667h.png");
}

// The offer's amount in the number atlas, centred with its currency word beside it.
void showAmount(engine::Node* node, int yuan) {
    engine::Node* holder = ScreenKit::child(node, "AtlasLabel_1");
    if (holder == nullptr)
        return;
    auto* digits = dynamic_cast<engine::LabelAtlas*>(holder->getChildByName("digits"));
    if (digits == nullptr) {
        digits = engine::LabelAtlas::create("", kDigits, kDigitWidth, kDigitHeight, '0');
        if (digits == nullptr)
            return;
        digits->setName("digits");
        holder->addChild(digits);
    }
    digits->setString(std::to_string(yuan));
    engine::Node* unit = ScreenKit::child(node, "yuan");
    float unitWidth = unit != nullptr ? unit->getContentSize().width + kUnitGap : 0;
    engine::Size area = holder->getContentSize();
    float width = digits->getContentSize().width;
    float left = (area.width - width - unitWidth) / 2;
    digits->setAnchorPoint(engine::Vec2::ZERO);
    digits->setPosition(engine::Vec2(left, (area.height - kDigitHeight) / 2));
    if (unit != nullptr) {
        engine::Vec2 corner =
            holder->getPosition() - engine::Vec2(area.width * holder->getAnchorPoint().x,
                                                 area.height * holder->getAnchorPoint().y);
        unit->setAnchorPoint(engine::Vec2(0, 0.5f));
        unit->setPosition(corner + engine::Vec2(left + width + kUnitGap, area.height / 2 - 4));
    }
}

// The recharge went through: the balance, the book waiting for it and the red packet won.
void recharged(int bonus, bool sayIt) {
    if (sayIt)
        Toast::create(App::getString("CHONGZHICHENGGONG"), true, 3);
    MRWLayer::sendNotify("refershBalanceAndShowRedPacket", "", -999);
    MRWLayer::sendNotify("CallBackPaySuccessGoToBuyBook", "", -999);
    std::function<void()> after = Charger::getInstance()->afterRecharge;
    if (after)
        after();
    if (bonus > 0)
        XZLayer::safe_ShowShareRedPacket(PurchaseRules::wonText(bonus));
}

int heldBalance() {
    return MRWVisitor::getInstance()->getVisitorMode() ? MRWVisitor::getInstance()->getMoney()
                                                       : User::getInstance()->getMoney();
}

// A host's failure is not the last word: its answer may contradict a later one, or the host may
// have lost the settlement's own answer. The service's balance tells whether the money came.
void rechargeFailed(const std::string& reply, int bonus, int balanceBefore) {
    std::map<std::string, std::string> fields;
    MRWLayer::TraversingJson(reply, fields);
    const std::string error = fields["error"];
    if (!error.empty()) {
        // Refused on this side (no host, another payment waiting): nothing was paid.
        Toast::create(error.c_str(), true, 3);
        return;
    }
    AppHttp::getInstance()->askRechargeCredited(
        balanceBefore, [bonus](AppHttp::PaymentOutcome outcome) {
            if (outcome == AppHttp::PaymentOutcome::Paid)
                recharged(bonus, true);
            else
                Toast::create(App::getString(outcome == AppHttp::PaymentOutcome::NotPaid
                                                 ? "QUXIAOCAOZUO"
                                                 : "ZHIFUJIEGUOWEIZHI"),
                              true, 3);
        });
}

void pay() {
    playButton();
    closeLayer();
    Charger* charger = Charger::getInstance();
    ChargeData* offer = charger->getData(charger->selectedPosition);
    if (offer == nullptr || !PurchaseRules::offerPayable(offer->id, offer->realPrice)) {
        Toast::create(App::getString("XUANZHECHONGZHIJINE"), true, 3);
        return;
    }
    int bonus = offer->couponAmount;
    int balanceBefore = heldBalance();
    const std::string channel = PurchaseRules::chargeChannelText(charger->payChannel);
    // A host that answers one payment twice gets one answer taken.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    CrossPlatform::getInstance()->pay(
        App::getMemberId(), offer->id, "recharge", channel,
        [answered, bonus, channel](const std::string&) {
            if (answered->exchange(true))
                return;
            // Alipay's own answer says "充值成功" (getPayResult); WeChat's says nothing.
            ScreenKit::later([bonus, channel]() { recharged(bonus, channel == "wxpay"); });
        },
        [answered, bonus, balanceBefore](const std::string& reply) {
            if (answered->exchange(true))
                return;
            ScreenKit::later(
                [reply, bonus, balanceBefore]() { rechargeFailed(reply, bonus, balanceBefore); });
        });
}

}  // namespace

void Charger::show() {
    ++openings;
    if (haveData()) {
        ScreenKit::addToScene(newChargeLayer());
        return;
    }
    httpCallChargeLayer();
}

void Charger::httpCallChargeLayer() {
    // The layer opens on this request's own answer ("setNodePrice"), whatever closes the overlay
    // meanwhile; the member's tap on the overlay gives it up.
    int request = ++g_offerRequest;
    std::shared_ptr<ScreenKit::WaitPicture> wait = ScreenKit::WaitPicture::show();
    ScreenKit::listenOnce(ScreenKit::runningScene(), "setNodePrice", [request, wait](int) {
        wait->done();
        if (request != g_offerRequest || wait->tappedAway() || g_layer != nullptr)
            return;
        ScreenKit::addToScene(Charger::getInstance()->newChargeLayer());
    });
    AppHttp::getInstance()->httpChargerInfo(kOfferWaitTag);
}

engine::Node* Charger::newChargeLayer() {
    engine::Node* root = ScreenKit::loadLayout("Pay/csb/paylayer.csb");
    if (root == nullptr)
        return nullptr;
    ScreenKit::centre(root, root);
    closeLayer();
    g_layer = root;
    ScreenKit::whenGone(root, [root]() {
        if (g_layer == root)
            g_layer = nullptr;
    });
    if (auto* mask = dynamic_cast<engine::ui::Widget*>(root->getChildByName("bg_Imgview")))
        mask->setTouchEnabled(true);
    for (int k = 0; k < kOfferCount; ++k) {
        ChargeData* offer = getData(k);
        if (offer == nullptr) {
            // An empty place is held, so that a built layer counts six and later openings use
            // the offers held without asking again.
            offer = ChargeData::create();
            offer->position = k;
            addData(offer);
        }
        setNode(root->getChildByName("FileNode_" + std::to_string(k)), offer);
    }
    showChannel(root, payChannel);
    ScreenKit::onTap(dynamic_cast<engine::ui::Widget*>(root->getChildByName("Image_11")), [root]() {
        playButton();
        showChannel(root, 0);
        Charger::getInstance()->payChannel = 0;
    });
    ScreenKit::onTap(dynamic_cast<engine::ui::Widget*>(root->getChildByName("Image_12")), [root]() {
        playButton();
        showChannel(root, 1);
        Charger::getInstance()->payChannel = 1;
    });
    ScreenKit::onTap(dynamic_cast<engine::ui::Widget*>(root->getChildByName("close_btn")), []() {
        playButton();
        closeLayer();
    });
    ScreenKit::onGuardedTap(dynamic_cast<engine::ui::Widget*>(root->getChildByName("pay_btn")),
                            "zhifuTime", pay);
    return root;
}

void Charger::setNode(engine::Node* node, ChargeData* offer) {
    if (node == nullptr || offer == nullptr)
        return;
    // A place the server left empty is neither shown nor chosen.
    bool payable = PurchaseRules::offerPayable(offer->id, offer->realPrice);
    node->setVisible(payable);
    if (!payable)
        return;
    int position = offer->position;
    ScreenKit::setVisible(node, "sel", selectedPosition == position);
    showAmount(node, offer->realPrice / 100);
    engine::Node* ribbon = ScreenKit::child(node, "Image_1");
    engine::Node* dimRibbon = ScreenKit::child(node, "Image_2");
    engine::Node* bonus = ScreenKit::child(node, "Text_1");
    if (ribbon == nullptr || dimRibbon == nullptr || bonus == nullptr)
        return;
    bool hasBonus = offer->couponAmount > 0;
    ribbon->setVisible(hasBonus);
    dimRibbon->setVisible(hasBonus && selectedPosition != position);
    bonus->setVisible(hasBonus);
    if (hasBonus)
        ScreenKit::setText(node, "Text_1", PurchaseRules::bonusText(offer->couponAmount));
    ScreenKit::setText(node, "Text_2", PurchaseRules::offerPriceText(offer->realPrice));
    ScreenKit::onTap(dynamic_cast<engine::ui::Widget*>(ScreenKit::child(node, "Image_58")),
                     [position]() {
                         playButton();
                         Charger::getInstance()->selectedPosition = position;
                         MRWLayer::sendNotify("ChargerLayerSelectNode", "", -999);
                     });
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(node);
    ScreenKit::listen(node, "ChargerLayerSelectNode", [node, position](int) {
        Charger* charger = Charger::getInstance();
        charger->setNode(node, charger->getData(position));
    });
}
