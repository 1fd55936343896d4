// The parents' centre's contact tab: the service's QR picture, rating, feedback and the three QQ
// contacts, each handed to the host.

#include "app/App.h"
#include "app/CrossPlatform.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "app/ZanduAndroidJni.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "scenes/kit/ScreenKit.h"
#include "scenes/parents/Parent.h"

namespace {

// Builds the tab's node from its layout and wires the buttons. Most taps go straight to a host
// singleton; the three QQ contacts go first through showContactBox, which offers to open the
// number or copy it. The finished node goes back to the caller, and the handlers keep no reference
// to the Parent that built it.
constexpr const char* kLayout = "ParentScene/csb/lianxiwomen.csb";

/// The two-button box of one contact: open the number in QQ, or copy it.
void showContactBox(const char* textKey, const std::string& number) {
    // Both handlers capture the number by value, because they run on a later tap, when this
    // function's reference argument may be gone.
    MRWLayer* box = MRWLayer::MyMessageBox(
        App::getString(textKey), App::getString("TIAOZHUANQQ"),
        [number] { CrossPlatform::getInstance()->gotoQQ(number); }, App::getString("FUZHI"),
        [number] { CrossPlatform::getInstance()->CtrlC(number); });
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // With no running scene there is nothing to attach the box to, so it is not shown; order 100
    // puts it above children of lower order.
    if (box != nullptr && running != nullptr)
        running->addChild(box, 100);
}

}  // namespace

const char* const Parent::kServiceQQ = "800018588";
const char* const Parent::kEditionQQ = "3257751209";
const char* const Parent::kBusinessQQ = "2851927436";

engine::Node* Parent::initNode_Contact() {
    engine::Node* node = ScreenKit::loadLayout(kLayout);
    // A layout that does not load gives the caller null, before any button is wired.
    if (node == nullptr)
        return nullptr;
    if (auto* scroll = ScreenKit::find<engine::ui::ScrollView>(node, "ScrollView"))
        scroll->setScrollBarEnabled(false);
    auto button = [node](const char* name) {
        return ScreenKit::find<engine::ui::Widget>(node, name);
    };
    ScreenKit::onTap(button("Button_3"), [] {
        MRWSound::getInstance()->playButtonSound();
        ZanduAndroidJni::getInstance()->saveQRcode();
    });
    ScreenKit::onTap(button("Button_4_0"), [] { CrossPlatform::getInstance()->pinglunApp(""); });
    ScreenKit::onTap(button("Button_4"), [] { CrossPlatform::getInstance()->yijianfankui(""); });
    ScreenKit::onTap(button("Button_6"), [] {
        MRWSound::getInstance()->playButtonSound();
        showContactBox("QQKEFU", kServiceQQ);
    });
    ScreenKit::onTap(button("Button_1"), [] { showContactBox("BANBENHEZUO", kEditionQQ); });
    ScreenKit::onTap(button("Button_5"), [] { showContactBox("SHAGNWUHEZUO", kBusinessQQ); });
    return node;
}
