// The VIP notices' two boxes: the daily promotion and the VIP statistics. When they are due is
// decided in data/VipNotifyChecks.cpp.

#include <string>

#include "app/MRWLayer.h"
#include "data/BuyVip.h"
#include "data/LoginControl.h"
#include "data/MRWVisitor.h"
#include "data/VipNotify.h"
#include "engine/actions/Actions.h"
#include "engine/ui/Widget.h"
#include "net/AppHttp.h"
#include "scenes/kit/ScreenPopups.h"

namespace {

constexpr float kShrinkTime = 0.3f;

// Opens the VIP cards; after a payment the member's VIP state is fetched again.
void openCards(std::function<void(std::string)> done) {
    BuyVip* buyVip = BuyVip::getInstance();
    ScreenKit::addToScene(buyVip->show());
    // The callback sits on the shared BuyVip object, so each call replaces the one set before it.
    BuyVip::getInstance()->done = std::move(done);
}

// The string is ignored and is there to fit the signature of BuyVip's done callback. Nothing is
// redrawn from here, as the request is given no callback.
void checkVip(std::string) {
    AppHttp::getInstance()->httpCheckVIP(nullptr);
}

}  // namespace

// Returns the promotion box without adding it. Null means there is nothing to add, either because
// the cards were opened here instead or because the layout did not load, so the caller must check.
engine::Node* VipNotify::VipNotifyLayer() {
    if (buyAfterLogin) {
        // Cleared before the cards open, so one log-in leads to them once and the next call builds
        // the promotion again.
        buyAfterLogin = false;
        openCards(checkVip);
        return nullptr;  // the cards (or their wait overlay) are on the running scene already
    }
    engine::Node* box = ScreenKit::loadLayout("Notification/csb/zhongbanglaixi.csb");
    if (box == nullptr)
        return nullptr;
    ScreenKit::centre(box, box);
    if (auto* picture = dynamic_cast<engine::ui::Widget*>(box->getChildByName("Image_1")))
        picture->setTouchEnabled(true);
    ScreenKit::onTap(dynamic_cast<engine::ui::Widget*>(box->getChildByName("Button_1")), [box]() {
        VipNotify::getInstance()->markPromotionClosed();
        ScreenKit::removeNode(box);
    });
    ScreenKit::onTap(dynamic_cast<engine::ui::Widget*>(box->getChildByName("Button_2")), [box]() {
        // The box stays tappable while it shrinks for 0.3 seconds. Without this check a second tap
        // would start another sequence and run the log-in or the cards twice.
        if (box->getNumberOfRunningActions() > 0)
            return;
        // The steps run in order: shrink, act, remove. The promotion is therefore marked closed
        // when the shrinking ends, not at the tap, and the middle step does not use the box.
        box->runAction(engine::Sequence::create(
            engine::ScaleTo::create(kShrinkTime, 0.0f), engine::CallFunc::create([]() {
                VipNotify::getInstance()->markPromotionClosed();
                // A guest has to log in before buying, so the wish is kept in buyAfterLogin and
                // the next VipNotifyLayer call opens the cards. A member gets them at once.
                if (MRWVisitor::getInstance()->getVisitorMode()) {
                    LoginControl::getInstance()->Login(LoginControl::sceneLoginCallback(), nullptr);
                    VipNotify::getInstance()->buyAfterLogin = true;
                } else {
                    openCards(checkVip);
                }
            }),
            engine::RemoveSelf::create(true)));
    });
    return box;
}

// Builds the statistics box from the object's counters, which must be filled in beforehand: they
// are read once here, and later changes do not reach the box.
engine::Node* VipNotify::VipTimeOutLayer() {
    engine::Node* box = ScreenKit::loadLayout("Notification/csb/viptimeout.csb");
    if (box == nullptr)
        return nullptr;
    ScreenKit::centre(box, box);
    if (auto* background = dynamic_cast<engine::ui::Widget*>(box->getChildByName("bg")))
        background->setTouchEnabled(true);
    ScreenKit::setText(box, "Text_48_1", std::to_string(daysLeft));
    ScreenKit::setText(box, "Text_78_1_2_0_0", std::to_string(readBookNum));
    ScreenKit::setText(box, "Text_78_1_2_0_1", std::to_string(hours));
    ScreenKit::setText(box, "Text_78_1_2_0_2", std::to_string(minute));
    // With a saving below 1 the three lines about money are hidden together, so a saving of 0 is
    // not advertised. The reading counts and times above are shown either way.
    if (saveMoney < 1) {
        for (const char* line : {"Text_78_1_2", "Text_78_1_2_0", "Text_78_1_2_0_3"})
            ScreenKit::setVisible(box, line, false);
    } else {
        ScreenKit::setText(box, "Text_78_1_2_0", std::to_string(booksPrice));
        ScreenKit::setText(box, "Text_78_1_2_0_3", std::to_string(saveMoney));
    }
    ScreenKit::onTap(dynamic_cast<engine::ui::Widget*>(box->getChildByName("Button_1")),
                     [box]() { ScreenKit::removeNode(box); });
    ScreenKit::onTap(dynamic_cast<engine::ui::Widget*>(box->getChildByName("Button_7")), [box]() {
        // The box goes first, so the cards do not open on top of it. The payment callback captures
        // nothing and can run long after the box is gone.
        ScreenKit::removeNode(box);
        openCards([](std::string) {
            // Both events are heard by the parents' account tab. The first makes it redraw the
            // balance held in User; the second waits for the VIP check, so that the end date is
            // read after the reply.
            MRWLayer::sendNotify("ParentScenehttpGetUserBalanceReferBalance", "", -999);
            AppHttp::getInstance()->httpCheckVIP(
                []() { MRWLayer::sendNotify("refershMemberIDVIP", "", -999); });
        });
    });
    return box;
}
