// The parents' centre's frame: the back button, the tab row and its switching, the guest's log-in
// card, the balance refresh and the background count of the cache size.

#include "scenes/parents/Parent.h"

#include "app/App.h"
#include "app/ControlScene.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "app/MySceneName.h"
#include "app/SceneInfo.h"
#include "app/Toast.h"
#include "data/LoginControl.h"
#include "data/MRWVisitor.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "net/AppHttp.h"
#include "scenes/kit/SceneFactory.h"
#include "scenes/kit/ScreenKit.h"

namespace {

using engine::ui::TextureResType;

constexpr const char* kLayout = "ParentScene/csb/Parent.csb";
constexpr const char* kLoginLayout = "ParentScene/csb/loginButton.csb";
constexpr const char* kRes = "ParentScene/res/";

struct TabLook {
    const char* button;
    const char* picture;
};
// By tab number - 1: the button's name and its picture's stem.
const TabLook kTabs[3] = {{"zhanghaoxinxi", "Parents_Account_information"},
                          {"shezhi", "Parents_Set_up"},
                          {"lianxiwomen", "Parents_Contact_us"}};

std::string tabPicture(int tab, bool selected) {
    return std::string(kRes) + kTabs[tab - 1].picture + (selected ? "_Selected" : "") +
           "_ipad@2x.png";
}

}  // namespace

engine::Scene* Parent::createScene(SceneInfo* info) {
    return ScreenKit::makeLayerScene<Parent>(info, -1);
}

Parent* Parent::create(SceneInfo* info) {
    return ScreenKit::createSceneLayer<Parent>(info);
}

bool Parent::init(SceneInfo* info) {
    if (!engine::Layer::init())
        return false;
    if (info != nullptr) {
        // Taken out of the info once read, so a centre rebuilt from the same info gets -1 and does
        // not repeat the request. The account tab acts on the value 1.
        show = info->getData("show", engine::Value(-1)).asInt();
        info->delData("show");
    }
    rootNode = ScreenKit::loadLayout(kLayout);
    // Without its layout the centre stays empty but valid; the cache count and the balance
    // listener are skipped as well.
    if (rootNode == nullptr)
        return true;
    addChild(ScreenKit::centreInView(rootNode));

    auto* home = ScreenKit::find<engine::ui::Widget>(rootNode, "home");
    if (home != nullptr) {
        // Must come before the shift is worked out, because the tabs are placed relative to the
        // button's new position.
        home->setPositionX(ScreenKit::leftEdgeX());
        ScreenKit::onTap(home, [] { ControlScene::getInstance()->backFromScene(); });
    }
    auto* first = ScreenKit::find<engine::ui::Widget>(rootNode, kTabs[0].button);
    // One shift for the whole row keeps the spacing of the layout and puts the first tab 183.6 to
    // the right of the back button. With home at 20 and the first tab at 150, the shift is 20 +
    // 183.6 - 150 = 53.6. If either is missing the row stays where it is.
    const float shift = home != nullptr && first != nullptr
                            ? home->getPositionX() + 183.6f - first->getPositionX()
                            : 0;
    for (int tab = AccountTab; tab <= ContactTab; ++tab) {
        auto* button = ScreenKit::find<engine::ui::Widget>(rootNode, kTabs[tab - 1].button);
        if (button == nullptr)
            continue;
        button->setPositionX(button->getPositionX() + shift);
        button->setTag(tab);
        ScreenKit::onTap(button, [this, tab] { switchTab(tab); });
        // An untouchable button marks the chosen tab, here the account at the start. switchTab
        // relies on this to tell which tab it is leaving.
        button->setTouchEnabled(tab != AccountTab);
    }

    // Navigation by member state: the first callback builds the guest's card, the second the
    // account. tabNode is read right after the call, so the content is added only if a callback
    // has run by then.
    MRWVisitor::getInstance()->parentSceneInit([this] { tabNode = initNode_Login(); },
                                               [this] { tabNode = initNode_Account(); });
    if (tabNode != nullptr)
        rootNode->addChild(tabNode);

    startCacheCount();
    // Fetches the balance, then posts the event on which the account tab's money label redraws
    // itself. The centre needs no pointer to that label, which may not exist on other tabs.
    ScreenKit::listen(this, "refershBalanceAndShowRedPacket", [](int) {
        AppHttp::getInstance()->httpUserBalance([](int) {
            MRWLayer::sendNotify("ParentScenehttpGetUserBalanceReferBalance", "Parent", -999);
        });
    });
    return true;
}

void Parent::onEnterTransitionDidFinish() {
    App::log("Parent::onEnterTransitionDidFinish");
    engine::Layer::onEnterTransitionDidFinish();
    Toast::SceneInitToast();
    App::log("Parent::onEnterTransitionDidFinish---END");
}

Parent::~Parent() {
    ControlScene::end();
    App::log("Parent::~Parent()");
}

// Resets every tab button, replaces the content and then marks the new tab. The buttons' touch
// state is the only record of the chosen tab, so both parts must stay in step.
void Parent::switchTab(int tab) {
    MRWSound::getInstance()->playButtonSound();
    bool leavingAccount = false;
    for (int other = AccountTab; other <= ContactTab; ++other) {
        auto* button = ScreenKit::find<engine::ui::ImageView>(rootNode, kTabs[other - 1].button);
        if (button == nullptr)
            continue;
        // Has to be read before the button is made touchable again below, which wipes the mark. It
        // is also true when the guest's card fills the account tab.
        if (other == AccountTab && !button->isTouchEnabled())
            leavingAccount = true;
        button->loadTexture(tabPicture(other, false), TextureResType::PLIST);
        button->setTouchEnabled(true);
    }
    if (leavingAccount) {
        // The handlers of these events capture the account node, so they are dropped before that
        // node is removed.
        ScreenKit::forget("REFRESH_USER_INFO_OVER");
        ScreenKit::forget("MODIFY_USER_INFO_SUCCESS");
        ScreenKit::forget("MODIFY_USER_INFO_FAILED");
    }
    ScreenKit::removeNode(tabNode);
    // A tab builder returns null when its layout is missing; tabNode is then null instead of
    // pointing at the removed content.
    tabNode = nullptr;
    switch (tab) {
        case SettingsTab:
            tabNode = initNode_Set();
            break;
        case ContactTab:
            tabNode = initNode_Contact();
            break;
        default:
            // Asked anew on each switch, so the tab follows a guest who has become a member, or
            // the reverse, since the centre was built.
            tabNode =
                MRWVisitor::getInstance()->getVisitorMode() ? initNode_Login() : initNode_Account();
            break;
    }
    if (auto* button = ScreenKit::find<engine::ui::ImageView>(rootNode, kTabs[tab - 1].button)) {
        button->loadTexture(tabPicture(tab, true), TextureResType::PLIST);
        button->setTouchEnabled(false);
    }
    if (tabNode != nullptr)
        rootNode->addChild(tabNode);
}

engine::Node* Parent::initNode_Login() {
    engine::Node* node = ScreenKit::loadLayout(kLoginLayout);
    if (node == nullptr)
        return nullptr;
    ScreenKit::onTap(ScreenKit::find<engine::ui::Widget>(node, "Button_1"), [] {
        LoginControl::getInstance()->Login(LoginControl::sceneLoginCallback(),
                                           std::function<void(std::string)>());
    });
    // The event can also arrive while the user is still a guest, and is then ignored. For a member
    // the whole scene is replaced, not just the card, so that init builds the account tab from the
    // start.
    ScreenKit::listen(node, "everySceneRefresh", [](int) {
        if (MRWVisitor::getInstance()->getVisitorMode())
            return;
        ControlScene* navigation = ControlScene::getInstance();
        navigation->replaceScene(navigation->getCurrentScene(),
                                 navigation->getSceneInfo(ParentScene), false);
    });
    return node;
}
