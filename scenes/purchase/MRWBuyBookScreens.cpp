// The book purchase's flow and dialogs: the three requests, the pay dialog, the last
// confirmation, the red-packet choice with its rules, the recharge and log-in branches. The
// purchase's data lives in data/MRWBuyBook.h.
//
// Each step follows its own reply: the pay dialog opens when this purchase's book information
// arrives (the wait overlay is only a picture, whatever else closes it), a reply of an earlier
// purchase is ignored, and the steps that show something are skipped once the screen that
// started the purchase has gone.
//
// Sections, in order: the open pay dialog and the helpers (time, the red packet that applies, the
// figures, shrinking away); the entry points; the requests (balance, red packets, book information,
// the purchase); the pay dialog and the last confirmation; the red-packet choice, its rows and
// rules.

#include <memory>
#include <string>
#include <utility>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "app/MRWStruct.h"
#include "app/MoneyRead.h"
#include "app/ServerValues.h"
#include "app/Toast.h"
#include "data/Charger.h"
#include "data/MRWBuyBook.h"
#include "data/MRWVisitor.h"
#include "data/MyBook.h"
#include "engine/actions/Actions.h"
#include "engine/render/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "net/AppHttp.h"
#include "scenes/kit/ScreenPopups.h"
#include "scenes/purchase/PurchaseRules.h"
#include "scenes/purchase/RedPacketList.h"

namespace {

constexpr int kInfoWaitTag = 2001;
constexpr size_t kLongName = 25;
constexpr float kSmallerName = 8;
// Points kept between a book's name and the dialog's edges.
constexpr float kNameMargin = 10;
constexpr float kPopTime = 0.3f;

const char* const kDeclined = "Pay/res/HBSRedpacket_BSYHBXZ_736h.png";
const char* const kNotDeclined = "Pay/res/HBSRedpacket_BSYHB_736h.png";

// The pay dialog now open (null when none); cleared when it leaves the screen.
MRWLayer* g_payDialog = nullptr;

// A book whose price the app cannot read is neither shown in the pay dialog, confirmed nor paid:
// the member hears that it cannot be bought now.
bool priceReadable(const char* step) {
    MRWBuyBook* buy = MRWBuyBook::GetInstance();
    if (MoneyRead::readablePrice(buy->price))
        return true;
    App::log(std::string("MRWBuyBook::") + step + ": the book's price cannot be read; not sold",
             buy->bookId);
    Toast::create(App::getString("SHUJIZANSHIBUNENGGOUMAI"), true, 3);
    return false;
}

int nowSeconds() {
    return static_cast<int>(MRWLayer::getCurrentTime4Second());
}

// The member's pick or decline of this purchase, while it can still be applied: a restart after a
// recharge fetches the red packets again, and a picked one that is no longer held is dropped.
bool choiceStands() {
    MRWBuyBook* buy = MRWBuyBook::GetInstance();
    if (!buy->choiceMade)
        return false;
    if (buy->couponAmount <= 0)
        return true;
    for (const MRWStructMap& packet : App::getRedPackets()) {
        if (MRWStruct::getMapInt64(packet, "coupon_id", -999) == buy->couponId)
            return true;
    }
    buy->choiceMade = false;
    return false;
}

// The red packet the pay dialog applies: above 0 applied, 0 declined, below 0 none usable.
int appliedRedPacket(bool hasPackets) {
    MRWBuyBook* buy = MRWBuyBook::GetInstance();
    if (!hasPackets) {
        buy->couponAmount = 0;
        buy->couponId = -999;
        return -1;
    }
    if (buy->manualChoice) {
        buy->manualChoice = false;
        int chosen = buy->couponAmount;
        return chosen < 0 ? buy->getOptimalRedPacket() : chosen;
    }
    // A pick or a decline made earlier in this purchase stays until the member changes it.
    if (choiceStands())
        return buy->couponAmount;
    return buy->getOptimalRedPacket();
}

void showFigures(MRWLayer* dialog, bool hadPackets, int redPacket) {
    MRWBuyBook* buy = MRWBuyBook::GetInstance();
    PurchaseRules::PayFigures figures =
        PurchaseRules::payFigures(hadPackets, redPacket, buy->price, buy->balance);
    engine::Node* root = dialog->getParentNode();
    ScreenKit::setText(root, "Text_6_1", PurchaseRules::redPacketLine(redPacket));
    ScreenKit::setText(root, "Text_6_2", PurchaseRules::yuanText(figures.toPay));
    if (buy->balance < 0) {
        // A balance the app could not read is neither shown nor called short: the purchase goes
        // to the service, which takes it or says the balance is short.
        ScreenKit::setText(root, "Text_1", App::getString("YUEZANSHIWUFADUQU"));
        figures.action =
            hadPackets ? PurchaseRules::kBuyWithPackets : PurchaseRules::kBuyWithoutPackets;
        figures.titleKey = "GOUMAI";
    } else {
        ScreenKit::setText(root, "Text_1", PurchaseRules::yuanText(buy->balance));
    }
    if (auto* action = dynamic_cast<engine::ui::Button*>(dialog->findControl("Button_1"))) {
        action->setTitleText(App::getString(figures.titleKey));
        action->setTag(figures.action);
    }
}

// Shrinks `node` to nothing in 0.3 s, then runs `then` and removes it.
void shrinkAway(engine::Node* node, std::function<void()> then) {
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(kPopTime, 0.0f),
                                             engine::CallFunc::create([then = std::move(then)]() {
                                                 if (then)
                                                     then();
                                             }),
                                             engine::RemoveSelf::create(true)));
}

}  // namespace

// ---- Entry points -------------------------------------------------------------------------------

void MRWBuyBook::init(int bookId, int memberId) {
    this->bookId = bookId;
    this->memberId = memberId;
}

void MRWBuyBook::newBuyBook(int bookId, int memberId, std::function<void(int)> onBought,
                            std::function<void()> outScene, SceneLife::Watch life) {
    init(bookId, memberId);
    this->life = life;
    buyBook(std::move(onBought), std::move(outScene));
}

void MRWBuyBook::setOutScene(std::function<void()> outScene) {
    this->outScene = std::move(outScene);
}

void MRWBuyBook::buyBook(std::function<void(int)> onBought, std::function<void()> outScene) {
    startFlow(std::move(onBought), std::move(outScene), false);
}

void MRWBuyBook::startFlow(std::function<void(int)> onBought, std::function<void()> outScene,
                           bool keepChoice) {
    ++flow;
    if (!keepChoice) {
        choiceMade = false;
        manualChoice = false;
    }
    rechargeFlow = 0;
    callerOnBought = onBought;
    SceneLife::Watch watch = life;
    // The bought-book list is kept whatever became of the screen; the caller's step only while
    // its screen is there.
    this->onBought = [onBought = std::move(onBought), watch](int id) {
        MyBook::getInstance()->addBook(id, nowSeconds(), true);
        if (onBought && watch.alive())
            onBought(id);
    };
    setOutScene(outScene ? std::function<void()>([outScene, watch]() {
        if (watch.alive())
            outScene();
    })
                         : std::function<void()>());
    httpMoney();
    httpRedPacket();
    httpBookInfo();
}

void MRWBuyBook::newBuyFreeBook(int bookId, int memberId, std::function<void(int)> onBought,
                                SceneLife::Watch life) {
    init(bookId, memberId);
    this->life = life;
    ++flow;
    callerOnBought = nullptr;
    this->onBought = [onBought = std::move(onBought), life](int id) {
        if (onBought && life.alive())
            onBought(id);
    };
    sendPurchase(false);
}

// ---- The requests -------------------------------------------------------------------------------

void MRWBuyBook::httpMoney() {
    AppHttp::getInstance()->httpUserBalance(
        [](int fen) {
            MRWBuyBook::GetInstance()->balance = fen;
            MRWLayer::sendNotify("httpMoneyOver", "", -999);
        },
        [] {
            // No amount from an earlier purchase or a made-up one stands in for it.
            MRWBuyBook::GetInstance()->balance = ServerApi::kBalanceUnknown;
            MRWLayer::sendNotify("httpMoneyOver", "", -999);
        });
}

void MRWBuyBook::httpRedPacket() {
    AppHttp::getInstance()->httpUserRedPackets(
        []() { MRWLayer::sendNotify("httpRedPacketOver", "", -999); });
}

void MRWBuyBook::httpBookInfo() {
    int thisFlow = flow;
    std::shared_ptr<ScreenKit::WaitPicture> wait = ScreenKit::WaitPicture::show();
    AppHttp::getInstance()->httpBookInfo(bookId, [thisFlow, wait](std::string name) {
        wait->done();
        MRWBuyBook* buy = MRWBuyBook::GetInstance();
        if (thisFlow != buy->flow)
            return;  // another purchase began since
        buy->bookName = std::move(name);
        if (wait->tappedAway() || !buy->life.alive() || !priceReadable("httpBookInfo"))
            return;
        ScreenKit::later([thisFlow]() {
            MRWBuyBook* later = MRWBuyBook::GetInstance();
            if (thisFlow == later->flow && later->life.alive())
                later->buyBookFirst();
        });
    });
}

void MRWBuyBook::httpBuyBook() {
    if (!priceReadable("httpBuyBook"))
        return;
    sendPurchase(couponAmount > 0);
}

void MRWBuyBook::sendPurchase(bool withRedPacket) {
    // One purchase per confirmation: a second confirm of the same purchase sends nothing.
    if (sentFlow == flow)
        return;
    sentFlow = flow;
    std::function<void(int)> done = onBought;
    AppHttp* http = AppHttp::getInstance();
    if (withRedPacket) {
        http->httpBuyBookWithRedPacket(couponId, bookId, done);
        return;
    }
    int thisFlow = flow;
    http->httpBuyBookWithOutRedPacket(bookId, done, [thisFlow]() {
        ScreenKit::later([thisFlow]() {
            MRWBuyBook* buy = MRWBuyBook::GetInstance();
            if (thisFlow == buy->flow && buy->life.alive())
                buy->feeCharging();
        });
    });
}

void MRWBuyBook::feeCharging() {
    int thisFlow = flow;
    auto recharge = [thisFlow]() {
        MRWBuyBook* buy = MRWBuyBook::GetInstance();
        if (buy->flow != thisFlow)
            return;
        Charger* charger = Charger::getInstance();
        charger->show();
        buy->rechargeFlow = thisFlow;
        buy->rechargeOpening = charger->openings;
        charger->afterRecharge = []() { MRWBuyBook::GetInstance()->resumeAfterRecharge(); };
    };
    MRWVisitor::getInstance()->hintLogin(
        recharge, []() { MRWBuyBook::GetInstance()->gotoLogin(); }, recharge, "", true);
}

void MRWBuyBook::resumeAfterRecharge() {
    if (rechargeFlow == 0 || rechargeFlow != flow ||
        rechargeOpening != Charger::getInstance()->openings)
        return;
    rechargeFlow = 0;
    if (life.alive())
        startFlow(callerOnBought, nullptr, true);
}

void MRWBuyBook::gotoLogin() {
    if (outScene)
        outScene();
}

// ---- The pay dialog and the last confirmation ------------------------------------------------

MRWLayer* MRWBuyBook::buyBookFirst() {
    if (!canShowConfirm && g_payDialog != nullptr)
        return nullptr;
    if (!priceReadable("buyBookFirst"))
        return nullptr;
    MRWLayer* dialog = ScreenKit::popup("showpay", "Pay/csb/whetherToPay.csb");
    if (dialog == nullptr)
        return nullptr;
    engine::Node* root = dialog->getParentNode();
    ScreenKit::onEitherTap(dialog, "Image_3", "Image_2", [dialog]() {
        ScreenKit::removeNode(dialog);
        MRWBuyBook::GetInstance()->selectRedPacke();
    });
    if (auto* name = dynamic_cast<engine::ui::Text*>(dialog->findControl("Text_6"))) {
        if (bookName.size() > kLongName)
            name->setFontSize(name->getFontSize() - kSmallerName);
        ScreenKit::setTextWithin(name, bookName, ScreenKit::widthWithinParent(name, kNameMargin),
                                 name->getFontSize());
    }
    ScreenKit::setText(root, "Text_6_0", PurchaseRules::yuanText(price));
    ScreenKit::onGuardedTap(dialog->findControl("close"), "BookInfoSceneclose",
                            [dialog]() { ScreenKit::removeNode(dialog); });
    if (auto* action = dialog->findControl("Button_1")) {
        action->setTag(-999);
        ScreenKit::onGuardedTap(action, "BookInfoSceneclose", [dialog, action]() {
            int tag = action->getTag();
            ScreenKit::removeNode(dialog);
            if (tag == PurchaseRules::kRecharge)
                MRWBuyBook::GetInstance()->feeCharging();
            else if (tag == PurchaseRules::kBuyWithPackets ||
                     tag == PurchaseRules::kBuyWithoutPackets)
                MRWBuyBook::GetInstance()->buyBookSecond();
        });
    }
    bool hadPackets = !App::getRedPackets().empty();
    showFigures(dialog, hadPackets, appliedRedPacket(hadPackets));

    // The balance may arrive after the dialog: it updates the balance and the button for the red
    // packet in use (the best one only while the member has made no choice in this purchase).
    if (engine::Node* balanceText = dialog->findControl("Text_1")) {
        ScreenKit::listen(balanceText, "httpMoneyOver", [dialog, hadPackets](int) {
            MRWBuyBook* buy = MRWBuyBook::GetInstance();
            bool hasPackets = !App::getRedPackets().empty();
            int redPacket = -1;
            if (!hasPackets) {
                buy->couponAmount = 0;
                buy->couponId = -999;
            } else {
                redPacket = choiceStands() ? buy->couponAmount : buy->getOptimalRedPacket();
            }
            showFigures(dialog, hadPackets, redPacket);
        });
    }
    ScreenKit::centre(dialog, root);
    if (!ScreenKit::addToScene(dialog))
        return nullptr;
    canShowConfirm = false;
    g_payDialog = dialog;
    // Whatever takes the dialog away (its controls, another flow, its scene going), the next
    // purchase may show one again.
    ScreenKit::whenGone(dialog, [dialog]() {
        if (g_payDialog == dialog)
            g_payDialog = nullptr;
        MRWBuyBook::GetInstance()->canShowConfirm = true;
    });
    return dialog;
}

MRWLayer* MRWBuyBook::buyBookSecond() {
    if (!priceReadable("buyBookSecond"))
        return nullptr;
    MRWLayer* dialog = ScreenKit::popup("IsNotGoToPay", "Pay/csb/isPay.csb");
    if (dialog == nullptr)
        return nullptr;
    std::string sentence = PurchaseRules::confirmSentence(price, couponAmount, bookName);
    auto* templateText = dynamic_cast<engine::ui::Text*>(dialog->findControl("Text_10"));
    std::string font = templateText != nullptr ? templateText->getFontName() : "hkhb.TTF";
    if (engine::Label* label = engine::Label::createWithTTF(sentence, font, 50)) {
        label->setScale(0.5f);
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        label->setTextColor(engine::Color4B(92, 92, 92, 255));
        label->setMaxLineWidth(800);
        label->setLineHeight(label->getLineHeight() + 15);
        label->setAdditionalKerning(label->getAdditionalKerning() + 5);
        label->setName("message");
        ScreenKit::centre(dialog, dialog->getParentNode());
        dialog->addChild(label);
    } else {
        ScreenKit::centre(dialog, dialog->getParentNode());
    }
    if (templateText != nullptr)
        templateText->setVisible(false);
    ScreenKit::onGuardedTap(dialog->findControl("Button_7"), "BookInfoSceneyes", [dialog]() {
        ScreenKit::removeNode(dialog);
        MRWBuyBook::GetInstance()->httpBuyBook();
    });
    ScreenKit::onGuardedTap(dialog->findControl("Button_6"), "BookInfoSceneno",
                            [dialog]() { ScreenKit::removeNode(dialog); });
    if (!ScreenKit::addToScene(dialog))
        return nullptr;
    return dialog;
}

// ---- The red-packet choice ----------------------------------------------------------------------

MRWLayer* MRWBuyBook::selectRedPacke() {
    MRWLayer* dialog = ScreenKit::popup("selectRedPacket", "Pay/csb/selectredpacket.csb");
    if (dialog == nullptr)
        return nullptr;
    long long expiring = 0;
    {
        std::lock_guard<std::mutex> lock(App::getDataMutex());
        expiring = MRWStruct::getMapInt64(App::GetInstance()->myData, "expiring_coupon_count", 0);
    }
    if (engine::Node* notice = dialog->findControl("Text_1"))
        ScreenKit::setText(notice->getParent(), "Text_1", PurchaseRules::expiringText(expiring));
    auto* list = dynamic_cast<engine::ui::ListView*>(dialog->findControl("ListView_1"));
    if (list != nullptr) {
        list->setScrollBarEnabled(true);
        list->setScrollBarAutoHideEnabled(false);
    }
    ScreenKit::onGuardedTap(
        dialog->findControl("Image_5"), "BookInfoSceneREDPACKETMESSAGETime", [dialog]() {
            ScreenKit::removeNode(dialog);
            RedPacketList::showRules(ScreenKit::runningScene(),
                                     []() { MRWBuyBook::GetInstance()->selectRedPacke(); });
        });
    ScreenKit::onEitherTap(dialog, "Image_3", "Image_2", [dialog]() {
        ScreenKit::removeNode(dialog);
        MRWBuyBook::GetInstance()->buyBookFirst();
    });
    ScreenKit::onGuardedTap(dialog->findControl("Text_2"),
                            "bookInfoSceneSelectRedPacketReferRedPacketListviewTime",
                            []() { MRWBuyBook::GetInstance()->httpRedPacket(); });
    ScreenKit::centre(dialog, dialog->getParentNode());

    if (auto* decline = dialog->findControl("Image_4")) {
        bool inUse = couponAmount > 0;
        decline->setTag(inUse ? 1 : 0);
        if (!inUse)
            ScreenKit::setPicture(dialog->getParentNode(), "Image_4", kDeclined);
        ScreenKit::onGuardedTap(decline, "bookInfoSceneSelectRedPacketBUSHIYONGHONGBAOTime",
                                [dialog, decline]() {
                                    MRWBuyBook* buy = MRWBuyBook::GetInstance();
                                    engine::Node* root = dialog->getParentNode();
                                    if (decline->getTag() == 1) {
                                        decline->setTag(0);
                                        ScreenKit::setPicture(root, "Image_4", kDeclined);
                                        buy->couponAmount = 0;
                                        buy->couponId = 0;
                                    } else {
                                        decline->setTag(1);
                                        buy->getOptimalRedPacket();
                                        ScreenKit::setPicture(root, "Image_4", kNotDeclined);
                                    }
                                    buy->manualChoice = true;
                                    buy->choiceMade = true;
                                    MRWLayer::sendNotify("selectOver", "", -999);
                                });
    }
    ScreenKit::listen(dialog, "httpRedPacketOver", [list](int) {
        RedPacketList::fill(list, true);
        Toast::create(App::getString("SHUAXINHONGBAO"), true, 3);
    });
    listViewShowRedPacket(list);
    ScreenKit::listen(dialog, "selectOver", [dialog](int) {
        engine::Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(dialog,
                                                                                             true);
        if (dialog->getNumberOfRunningActions() > 0)
            return;  // already leaving
        shrinkAway(dialog, []() {
            MRWBuyBook* buy = MRWBuyBook::GetInstance();
            if (MRWLayer* pay = buy->buyBookFirst()) {
                pay->setScale(0.0f);
                pay->runAction(engine::ScaleTo::create(kPopTime, 1.0f));
            }
        });
    });
    if (!ScreenKit::addToScene(dialog))
        return nullptr;
    return dialog;
}

void MRWBuyBook::listViewShowRedPacket(engine::ui::ListView* listView) {
    RedPacketList::fill(listView, true);
}

void MRWBuyBook::loadRedPacketData(engine::Node* node, int index) {
    RedPacketList::fillSlot(node, index, true);
}
