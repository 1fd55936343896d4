// The parents' centre's contact tab: the service's QR picture, rating, feedback and the three QQ
// contacts, each handed to the host.

#include "app/App.h"
#include "app/CrossPlatform.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "app/ZanduAndroidJni.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "scenes/kit/FamilyScreen.h"
#include "scenes/parents/Parent.h"

namespace {

namespace fs = FamilyScreen;

constexpr const char* kLayout = "ParentScene/csb/lianxiwomen.csb";

/// The two-button box of one contact: open the number in QQ, or copy it.
void showContactBox(const char* textKey, const std::string& number) {
    MRWLayer* box = MRWLayer::MyMessageBox(
        App::getString(textKey), App::getString("TIAOZHUANQQ"),
        [number] { CrossPlatform::getInstance()->gotoQQ(number); }, App::getString("FUZHI"),
        [number] { CrossPlatform::getInstance()->CtrlC(number); });
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (box != nullptr && running != nullptr)
        running->addChild(box, 100);
}

}  // namespace

const char* const Parent::kServiceQQ = "800018588";
const char* const Parent::kEditionQQ = "3257751209";
const char* const Parent::kBusinessQQ = "2851927436";

engine::Node* Parent::initNode_Contact() {
    engine::Node* node = fs::loadLayout(kLayout);
    if (node == nullptr)
        return nullptr;
    if (auto* scroll = fs::find<engine::ui::ScrollView>(node, "ScrollView"))
        scroll->setScrollBarEnabled(false);
    auto button = [node](const char* name) { return fs::find<engine::ui::Widget>(node, name); };
    fs::onTap(button("Button_3"), [] {
        MRWSound::getInstance()->playButtonSound();
        ZanduAndroidJni::getInstance()->saveQRcode();
    });
    fs::onTap(button("Button_4_0"), [] { CrossPlatform::getInstance()->pinglunApp(""); });
    fs::onTap(button("Button_4"), [] { CrossPlatform::getInstance()->yijianfankui(""); });
    fs::onTap(button("Button_6"), [] {
        MRWSound::getInstance()->playButtonSound();
        showContactBox("QQKEFU", kServiceQQ);
    });
    fs::onTap(button("Button_1"), [] { showContactBox("BANBENHEZUO", kEditionQQ); });
    fs::onTap(button("Button_5"), [] { showContactBox("SHAGNWUHEZUO", kBusinessQQ); });
    return node;
}
