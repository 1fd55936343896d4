// The VIP cards' offer and their payment: two or three cards, then the balance or one of the
// host's two payment channels. The cards' data lives in data/BuyVip.h.

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/App.h"
#include "app/CrossPlatform.h"
#include "app/MRWLayer.h"
#include "app/MRWTime.h"
#include "app/Toast.h"
#include "data/BuyVip.h"
#include "data/Charger.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "data/VipNotifyRules.h"
#include "data/VipTypeData.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "net/AppHttp.h"
#include "scenes/kit/ScreenPopups.h"
#include "scenes/purchase/PurchaseRules.h"

namespace {

// Takes a purchase from the offer of cards to a settled payment, with the BuyVip singleton holding
// what the steps share: the cards, the chosen cardType and price, the payType and the opener's
// callbacks. show() opens the offer, after a request when no cards are held; tapping a card stores
// its values and swaps the offer for the payment layer. There the balance or a host channel pays.
// A purchase reports through done and then destroys the singleton, so later handlers fetch the
// instance afresh. show() clears the callbacks, so an opener sets them after calling it.
constexpr int kCardsWaitTag = 1100;
constexpr float kLeaveTime = 0.5f;
constexpr float kPopTime = 0.3f;

const char* const kChosenMark = "other/kwenhuiyuan_zhifufangshi_xuanzhong_736h.png";
const char* const kChosenFrame = "other/kwenhuiyuan_zhifufangshi_waikuang_pre_736h.png";
const char* const kOtherMark = "other/kwenhuiyuan_zhifufangshi_weixuanzhong_736h.png";
const char* const kOtherFrame = "other/kwenhuiyuan_zhifufangshi_waikuang_nor_736h.png";

// The latest request for the cards, and the latest recharge started from the payment layer: only
// their own answers go on.
int g_cardsRequest = 0;
// Requests count from 1 and the callback that goes on resets this to 0, so a second call for the
// same recharge no longer matches.
int g_rechargeRequest = 0;

// The balance of the account in use (the guest's in guest mode).
int balance() {
    MRWVisitor* visitor = MRWVisitor::getInstance();
    // Callers read a negative amount as unknown, which is different from an empty account's 0.
    return visitor->getVisitorMode() ? visitor->getMoney() : User::getInstance()->getMoney();
}

void showOption(engine::Node* node, bool chosen) {
    ScreenKit::setPicture(node, "Image_3", chosen ? kChosenMark : kOtherMark);
    ScreenKit::setPicture(node, "Image_1", chosen ? kChosenFrame : kOtherFrame);
}

// Both ways of paying come through here on success, so the stored marks of the stages do not
// outlive the purchase.
void forgetStageMarks() {
    for (const char* mark : VipNotifyRules::kStageMarks)
        MRWLayer::deleteFileValue(mark);
}

void toast(const std::string& text) {
    Toast::create(text.c_str(), true, 3);
}

void payByBalance(int cardType, std::function<void(std::string)> done) {
    std::shared_ptr<ScreenKit::WaitPicture> wait = ScreenKit::WaitPicture::show();
    AppHttp::getInstance()->httpMyMoneyPayVip(App::getMemberId(), cardType,
                                              MRWTime::getInstance()->getIntNumber(),
                                              [wait, done](bool paid, std::string message) {
                                                  wait->done();
                                                  if (!paid) {
                                                      // Refused or not answered: nothing was
                                                      // bought, and the member may try again.
                                                      if (!message.empty())
                                                          toast(message);
                                                      // The singleton stays, with its card and callbacks;
                                                      // done is not called.
                                                      return;
                                                  }
                                                  toast(App::getString("GOUMAIHUIYUANCHENGGONG"));
                                                  forgetStageMarks();
                                                  if (done)
                                                      done("");
                                                  BuyVip::destoryInstance();
                                              });
}

// The card is the member's: say so, take the new VIP state and let the opener go on.
void cardBought(const std::string& reply, std::function<void(std::string)> done) {
    Toast::create(App::getString("GOUMAIHUIYUANCHENGGONG"), true, 3);
    AppHttp::getInstance()->httpCheckVIP(
        []() { MRWLayer::sendNotify("refershMemberIDVIP", "", -999); });
    forgetStageMarks();
    // done runs before the singleton is destroyed, both in the one deferred step; the copies held
    // here do not depend on the instance.
    ScreenKit::later([done, reply]() {
        if (done)
            done(reply);
        BuyVip::destoryInstance();
    });
}

// A host's failure is not the last word (a contradictory answer, a settlement whose answer the
// host lost): the service's VIP state tells whether the card came.
void cardFailed(const std::string& reply, bool wasVip, const std::string& endBefore,
                std::function<void(std::string)> done, std::function<void(std::string)> failed) {
    std::map<std::string, std::string> fields;
    MRWLayer::TraversingJson(reply, fields);
    auto refused = [reply, failed](const std::string& text) {
        toast(text);
        if (failed)
            failed(reply);
    };
    // operator[] gives an empty string for a key that is not there, so a reply without "error"
    // goes on to ask the service.
    if (!fields["error"].empty()) {
        // Refused on this side (no host, another payment waiting): nothing was paid.
        refused(fields["error"]);
        return;
    }
    // For someone who was already VIP, being VIP now proves nothing, so the state and end time
    // from before the payment go along with the question.
    AppHttp::getInstance()->askVipPaid(
        wasVip, endBefore, [reply, done, refused](AppHttp::PaymentOutcome outcome) {
            // Paid joins the normal success path. NotPaid and an outcome that stays unknown both
            // call failed and differ only in the text shown.
            if (outcome == AppHttp::PaymentOutcome::Paid)
                cardBought(reply, done);
            else
                refused(App::getString(outcome == AppHttp::PaymentOutcome::NotPaid
                                           ? "GOUMAIHUIYUANSHIBAI"
                                           : "ZHIFUJIEGUOWEIZHI"));
        });
}

void payByHost(int cardType, const std::string& channel, std::function<void(std::string)> done,
               std::function<void(std::string)> failed) {
    User* user = User::getInstance();
    // Taken before pay(), since cardFailed needs the state as it was without this payment.
    bool wasVip = user->getVip();
    std::string endBefore = user->getEndTime();
    // A host that answers one payment twice gets one answer taken.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    CrossPlatform::getInstance()->pay(
        App::getMemberId(), cardType, "card", channel,
        [answered, channel, done](const std::string& reply) {
            // exchange returns the earlier value: the first answer reads false and goes on, later
            // ones read true and stop. Both callbacks share the flag, so whichever of them comes
            // first decides.
            if (answered->exchange(true))
                return;
            // Alipay's reply is stored with its channel under "payinfo" before cardBought runs;
            // for another channel nothing is stored.
            if (channel == "alipay") {
                std::map<std::string, std::string> record;
                MRWLayer::TraversingJson(reply, record);
                record["paytype"] = "alipay";
                MRWLayer::setFileValue("payinfo", MRWLayer::getStringFormMap(record));
            }
            cardBought(reply, done);
        },
        [answered, wasVip, endBefore, done, failed](const std::string& reply) {
            if (answered->exchange(true))
                return;
            ScreenKit::later([reply, wasVip, endBefore, done, failed]() {
                cardFailed(reply, wasVip, endBefore, done, failed);
            });
        });
}

}  // namespace

engine::Node* BuyVip::show() {
    // Callbacks of an earlier opener must not fire for this one. Whoever calls show() sets done
    // and failed afterwards; set before, they would be lost here.
    done = nullptr;
    failed = nullptr;
    if (getCardCount() > 0) {
        controlShow();
        return nullptr;
    }
    // The cards open on this request's own answer ("showVIPRenew"), whatever closes the overlay
    // meanwhile; the member's tap on the overlay gives it up. The overlay is put up here, so the
    // caller has nothing to add.
    int request = ++g_cardsRequest;
    std::shared_ptr<ScreenKit::WaitPicture> wait = ScreenKit::WaitPicture::show();
    // Listening starts before the request goes out, so even a quick answer is heard.
    ScreenKit::listenOnce(ScreenKit::runningScene(), "showVIPRenew", [request, wait](int) {
        wait->done();
        // With two requests open, 1 and 2, one notification reaches both listeners; both take
        // their wait picture down, but only 2 equals g_cardsRequest and opens the offer.
        if (request == g_cardsRequest && !wait->tappedAway())
            BuyVip::getInstance()->controlShow();
    });
    AppHttp::getInstance()->httpVipHint_VipType(App::getMemberId(), kCardsWaitTag);
    return nullptr;
}

void BuyVip::controlShow() {
    // Only two and three cards have a layout; with any other count, such as 0 or 4, layer stays
    // null.
    size_t count = getCardCount();
    engine::Node* layer = nullptr;
    if (count == 2)
        layer = BuyVipLayer();
    else if (count == 3)
        layer = BuyVip7DayLayer();
    ScreenKit::addToScene(layer);
}

namespace {

engine::Node* offerLayer(BuyVip* buyVip, const char* csb, std::vector<const char*> nodes) {
    engine::Node* root = ScreenKit::loadLayout(csb);
    if (root == nullptr)
        return nullptr;
    ScreenKit::centre(root, root);
    ScreenKit::onTap(dynamic_cast<engine::ui::Widget*>(root->getChildByName("Button_1")),
                     [root]() { ScreenKit::removeNode(root); });
    if (auto* mask = dynamic_cast<engine::ui::Widget*>(root->getChildByName("bg")))
        mask->setTouchEnabled(true);
    std::vector<VipTypeData*> cards = buyVip->getCards();
    // Cards fill the slots by position; with fewer cards than slots, the spare slots get null and
    // initNode hides them.
    for (size_t i = 0; i < nodes.size(); ++i)
        buyVip->initNode(root->getChildByName(nodes[i]), i < cards.size() ? cards[i] : nullptr);
    buyVip->addAnimation(root);
    return root;
}

}  // namespace

engine::Node* BuyVip::BuyVipLayer() {
    return offerLayer(this, "Notification/csb/kaitonghuiyuan.csb",
                      {"FileNode_1_0", "FileNode_1_1"});
}

engine::Node* BuyVip::BuyVip7DayLayer() {
    return offerLayer(this, "Notification/csb/kaitonghuiyuan7day.csb",
                      {"FileNode_1", "FileNode_1_0", "FileNode_1_1"});
}

void BuyVip::initNode(engine::Node* node, VipTypeData* card) {
    if (node == nullptr)
        return;
    if (card == nullptr) {
        node->setVisible(false);
        return;
    }
    node->setVisible(true);
    // The mark of a chosen card, hidden until the frame is tapped.
    ScreenKit::setVisible(node, "bg", false);
    // The card's own values: the list may be refreshed or dropped while the offer is open.
    int cardPrice = card->price;
    int type = card->cardType;
    if (auto* frame = dynamic_cast<engine::ui::Widget*>(node->getChildByName("kuang"))) {
        frame->setVisible(true);
        ScreenKit::onGuardedTap(frame, "selecetPayButtonTime", [node, cardPrice, type]() {
            ScreenKit::setVisible(node, "bg", true);
            BuyVip* buyVip = BuyVip::getInstance();
            // Both values are stored before payLayer() is called, which reads price at once; the
            // payment button reads cardType later.
            buyVip->cardType = type;
            buyVip->price = cardPrice;
            MRWLayer::sendNotify("BuyVipMessageBoxRemove", "", -999);
            engine::Node* pay = buyVip->payLayer();
            if (pay == nullptr || !ScreenKit::addToScene(pay))
                return;
            // The offer shrinks for 0.5 seconds while this layer waits 0.3 and then grows for 0.3,
            // so it reaches full size at 0.6, just after the offer has gone.
            pay->setScale(0.5f);
            pay->runAction(engine::Sequence::create(engine::DelayTime::create(kPopTime),
                                                    engine::ScaleTo::create(kPopTime, 1.0f)));
        });
    }
    // Three cases: hidden, a picture of its own, or kAsLaidOut, which passes both branches and
    // leaves the layout's badge untouched.
    PurchaseRules::BadgeLook look = PurchaseRules::badgeLook(card->badge);
    if (look == PurchaseRules::BadgeLook::kHidden) {
        ScreenKit::setVisible(node, "Image_1", false);
    } else if (look != PurchaseRules::BadgeLook::kAsLaidOut) {
        ScreenKit::setVisible(node, "Image_1", true);
        ScreenKit::setPicture(node, "Image_1", PurchaseRules::badgePicture(look));
    }
    ScreenKit::setText(node, "Text_1", card->cardName);
    ScreenKit::setText(node, "Text_2", card->cardTypeName);
    // Where the layout's price is kept, Text_3 and hengxian stay as laid out too; a price written
    // here hides both.
    if (!PurchaseRules::keepsLayoutPrice(card->price)) {
        ScreenKit::setText(node, "yuanjia", PurchaseRules::vipPriceText(card->price));
        ScreenKit::setVisible(node, "Text_3", false);
        ScreenKit::setVisible(node, "hengxian", false);
    }
    ScreenKit::setVisible(node, "Text_4", card->abelType == 1);
}

void BuyVip::addAnimation(engine::Node* layer) {
    ScreenKit::listen(layer, "BuyVipMessageBoxRemove", [layer](int) {
        // A second notification during the exit is ignored, so the shrink and its RemoveSelf are
        // not started twice.
        if (layer->getNumberOfRunningActions() > 0)
            return;
        layer->runAction(engine::Sequence::create(engine::ScaleTo::create(kLeaveTime, 0.0f),
                                                  engine::RemoveSelf::create(true)));
    });
}

// ---- The payment ------------------------------------------------------------------------------

engine::Node* BuyVip::payLayer() {
    engine::Node* root = ScreenKit::loadLayout("Notification/csb/pay.csb");
    if (root == nullptr)
        return nullptr;
    ScreenKit::centre(root, root);
    ScreenKit::onTap(dynamic_cast<engine::ui::Widget*>(root->getChildByName("Button_1")), [root]() {
        ScreenKit::removeNode(root);
        // Giving up the payment drops the chosen card and the opener's callbacks with the
        // instance.
        BuyVip::destoryInstance();
    });
    if (auto* mask = dynamic_cast<engine::ui::Widget*>(root->getChildByName("bg")))
        mask->setTouchEnabled(true);
    ScreenKit::setText(root, "Text_23_0", PurchaseRules::vipPriceText(price));
    ScreenKit::onGuardedTap(dynamic_cast<engine::ui::Widget*>(root->getChildByName("Button_3")),
                            "BuyVipButtonTime", [root]() {
                                // The layer goes first, so its button cannot start a second
                                // payment while one is in progress. payType is read at the tap,
                                // since the member may have changed it after the layer was built.
                                ScreenKit::removeNode(root);
                                BuyVip* buyVip = BuyVip::getInstance();
                                if (buyVip->payType == 0)
                                    payByBalance(buyVip->cardType, buyVip->done);
                                else
                                    payByHost(buyVip->cardType,
                                              PurchaseRules::vipChannelText(buyVip->payType),
                                              buyVip->done, buyVip->failed);
                            });
    // Settled before the three rows are built, since each compares payType with its own value to
    // draw its mark: 0 is the balance, 1 and 2 are the host's channels.
    payType = PurchaseRules::payTypeFor(balance(), price, payType);
    initPayNode_MyMoney(root->getChildByName("FileNode_1"));
    initPayNode_otherPay(root->getChildByName("FileNode_2"), 1);
    initPayNode_otherPay(root->getChildByName("FileNode_3"), 2);
    // Lets the recharge button take this layer down without destroying the singleton, whose
    // callbacks are needed again afterwards.
    ScreenKit::listen(root, "BuyVipPayLayerRemove", [root](int) { ScreenKit::removeNode(root); });
    return root;
}

void BuyVip::initPayNode_MyMoney(engine::Node* node) {
    if (node == nullptr)
        return;
    ScreenKit::onTap(dynamic_cast<engine::ui::Widget*>(node->getChildByName("Image_1")), []() {
        BuyVip* buyVip = BuyVip::getInstance();
        // Checked at the tap, because the balance may have changed since the layer was built. A
        // refused tap leaves payType and the marks of all rows as they were.
        if (balance() < 0) {
            // Unreadable: neither paid from nor called short.
            toast(App::getString("YUEZANSHIWUFADUQU"));
            return;
        }
        // Equal is enough: with a price of 1000, a balance of 1000 passes and 999 is refused.
        if (balance() < buyVip->price) {
            toast(App::getString("YUEBUZU"));
            return;
        }
        buyVip->payType = 0;
        MRWLayer::sendNotify("BuyVipSelectPayType", "", -999);
    });
    showOption(node, payType == 0);
    // The three rows each hear the broadcast and redraw themselves, which clears the old mark
    // without the rows knowing each other.
    ScreenKit::listen(node->getChildByName("Image_3"), "BuyVipSelectPayType",
                      [node](int) { showOption(node, BuyVip::getInstance()->payType == 0); });
    const bool known = balance() >= 0;
    ScreenKit::setText(node, "Text_2",
                       known ? PurchaseRules::yuanText(balance())
                             : std::string(App::getString("YUEZANSHIWUFADUQU")));
    // Needs both a readable balance and one below the price: at -1 the text stays hidden although
    // -1 is less than the price.
    ScreenKit::setVisible(node, "Text_3", known && balance() < price);
    ScreenKit::onGuardedTap(dynamic_cast<engine::ui::Widget*>(node->getChildByName("Button_1")),
                            "chongzhiButtonTime", []() {
                                MRWLayer::sendNotify("BuyVipPayLayerRemove", "", -999);
                                Charger* charger = Charger::getInstance();
                                charger->show();
                                // Only this recharge reopens the cards, once, with the opener's
                                // callbacks kept.
                                int request = ++g_rechargeRequest;
                                charger->afterRecharge = [request]() {
                                    if (request != g_rechargeRequest)
                                        return;
                                    g_rechargeRequest = 0;
                                    BuyVip* buyVip = BuyVip::getInstance();
                                    // Copied out because show() below sets both to null; they are
                                    // put back once it has returned.
                                    std::function<void(std::string)> done = buyVip->done;
                                    std::function<void(std::string)> failed = buyVip->failed;
                                    engine::Node* wait = buyVip->show();
                                    BuyVip* shown = BuyVip::getInstance();
                                    shown->done = done;
                                    shown->failed = failed;
                                    ScreenKit::addToScene(wait);
                                };
                            });
}

void BuyVip::initPayNode_otherPay(engine::Node* node, int type) {
    if (node == nullptr)
        return;
    ScreenKit::onTap(dynamic_cast<engine::ui::Widget*>(node->getChildByName("Image_1")), [type]() {
        BuyVip::getInstance()->payType = type;
        MRWLayer::sendNotify("BuyVipSelectPayType", "", -999);
    });
    showOption(node, payType == type);
    ScreenKit::listen(node->getChildByName("Image_3"), "BuyVipSelectPayType", [node, type](int) {
        showOption(node, BuyVip::getInstance()->payType == type);
    });
    // Type 1 is Alipay and the other one WeChat; vipChannelText turns the same numbers into the
    // channel for pay(), so the two must agree.
    bool alipay = type == 1;
    ScreenKit::setPicture(node, "Image_2",
                          alipay ? "other/kwenhuiyuan_icon_zhifubao_736h.png"
                                 : "other/kwenhuiyuan_icon_weixin_736h.png");
    ScreenKit::setText(node, "Text_1", App::getString(alipay ? "ZHIFUBAOZHIFU" : "WEIXINZHIFU"));
}
