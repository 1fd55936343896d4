// The parents' centre's account tab: the masked account, the parent's role and region (edited and
// saved on the server), the balance, the VIP end date, the three bindings, and the log-out and
// password change through the host.

#include <cstdio>
#include <string>

#include "app/App.h"
#include "app/ControlScene.h"
#include "app/CrossPlatform.h"
#include "app/DropBox.h"
#include "app/HttpWaiting.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "app/MySceneName.h"
#include "app/Toast.h"
#include "data/LoginControl.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "net/AppHttp.h"
#include "scenes/kit/ScreenKit.h"
#include "scenes/parents/Parent.h"

namespace {

using engine::ui::TextureResType;

constexpr const char* kLayout = "ParentScene/csb/zhanghaoxinxi.csb";
constexpr const char* kRes = "ParentScene/res/";
// Marks the region picker among the account node's children, so that event handlers can look it up
// again through pickerOf.
constexpr int kPickerTag = 7301;

std::string res(const char* name) {
    return std::string(kRes) + name;
}

/// Fen as yuan with two decimals and the currency word.
std::string yuan(int fen) {
    char text[48];
    // Divides as a double to keep the fen: 1250 gives "12.50" and 5 gives "0.05". The buffer is
    // large enough for any int.
    std::snprintf(text, sizeof text, "%.02f", static_cast<double>(fen) / 100);
    return text + std::string(App::getString("YUAN"));
}

// A balance the app could not read is never shown as an amount.
std::string balanceText(int fen) {
    // A negative amount stands for an unread balance and gives the message; 0 is a real balance
    // and gives "0.00".
    return fen < 0 ? std::string(App::getString("YUEZANSHIWUFADUQU")) : yuan(fen);
}

// Lets a server reply reach the money label by event. The reply holds no pointer into the tab, so
// it may arrive after the tab has been replaced.
void postBalanceShown() {
    MRWLayer::sendNotify("ParentScenehttpGetUserBalanceReferBalance", "Parent", -999);
}

void postVipShown() {
    MRWLayer::sendNotify("refershMemberIDVIP", "Parent", -999);
}

// Shows the list before asking for its contents; the event posted on the reply tells listeners
// that the data has arrived.
void openRedPacketsFrom(Parent* centre) {
    centre->showRedPacket();
    AppHttp::getInstance()->httpUserRedPackets(
        [] { MRWLayer::sendNotify("httpUserRedPacketSuccess", "Parent", -999); });
}

// Keeps the first three and last four characters: "12345678901" becomes "123****8901". The account
// must have at least 4 characters, or the subtraction wraps around and substr throws. The caller
// asks for more than 6, so the two kept parts do not overlap.
std::string maskedAccount(const std::string& account) {
    return account.substr(0, 3) + "****" + account.substr(account.size() - 4);
}

/// The two role images: the chosen one tagged 0 with its chosen picture, the other tagged 1.
void showRoleImages(engine::Node* account, bool mother) {
    auto* boy = ScreenKit::find<engine::ui::ImageView>(account, "Image_boy");
    auto* girl = ScreenKit::find<engine::ui::ImageView>(account, "Image_girl");
    // The pictures change as a pair or not at all, so that exactly one of them carries the chosen
    // tag 0.
    if (boy == nullptr || girl == nullptr)
        return;
    boy->setTag(mother ? 1 : 0);
    girl->setTag(mother ? 0 : 1);
    boy->loadTexture(res(mother ? "Parents_button_Not-selected_1_ipad@2x.png"
                                : "Parents_button_Selected_1_ipad@2x.png"),
                     TextureResType::PLIST);
    girl->loadTexture(res(mother ? "Parents_button_Selected_2_ipad@2x.png"
                                 : "Parents_button_Not-selected_2_ipad@2x.png"),
                      TextureResType::PLIST);
}

/// The VIP's end date, for a VIP only.
void showVipEnd(engine::Node* account) {
    User* me = User::getInstance();
    // For anyone who is not a VIP the label keeps the text it has.
    if (me->getVip())
        ScreenKit::setText(ScreenKit::find(account, "jibie_content"),
                           App::getString("VIPFUWUJIEZHI") + me->getEndTime());
}

// May return null, since the picker is added only when its creation succeeded; callers check for
// that.
DropBox* pickerOf(engine::Node* account) {
    return ScreenKit::childByTag<DropBox>(account, kPickerTag);
}

}  // namespace

// Builds the tab from the values already stored in User and returns it without adding it. The
// controls come first because the profile step fills the picker, and the listeners come last
// because that step also sends the requests whose replies refresh what is shown.
engine::Node* Parent::initNode_Account() {
    engine::Node* node = ScreenKit::loadLayout(kLayout);
    if (node == nullptr)
        return nullptr;
    DropBox* picker = initAccountControls(node);
    showAccountBindings(node);
    engine::ui::Widget* vipButton = showAccountMoneyAndVip(node);
    showAccountProfile(node, picker);
    listenAccountChanges(node, vipButton);
    return node;
}

DropBox* Parent::initAccountControls(engine::Node* node) {
    auto widget = [node](const char* name) {
        return ScreenKit::find<engine::ui::Widget>(node, name);
    };
    // On this label the tag is the role itself, 0 for father and 1 for mother. On the two pictures
    // 0 means chosen, so the two must not be mixed up.
    if (auto* role = widget("xingbie_content"))
        role->setTag(0);
    for (auto [name, tag] : {std::pair<const char*, int>{"Image_boy", 0}, {"Image_girl", 1}}) {
        if (auto* image = widget(name)) {
            image->setTag(tag);
            image->setTouchEnabled(false);
        }
    }
    engine::Node* drop = ScreenKit::find(node, "Sprite_Drop");
    // The picker takes the place of the layout's marker sprite, or a fixed position when the
    // layout has none.
    DropBox* picker = DropBox::create(
        drop != nullptr ? drop->getPosition() : engine::Vec2(450, 314), engine::Size(430, 25),
        "Address.plist", "wryh.TTF", engine::TextHAlignment::CENTER);
    if (picker != nullptr) {
        picker->setTag(kPickerTag);
        // Starts hidden and locked; setEditing opens it for as long as the profile is being
        // edited.
        picker->setVisible(false);
        picker->setDropEnable(false);
        node->addChild(picker, 10);
    }
    // Tag 0 means viewing and 1 means editing. The same button starts the editing and saves it,
    // and this tag decides which.
    if (auto* edit = widget("Button_4"))
        edit->setTag(0);
    return picker;
}

void Parent::showAccountBindings(engine::Node* node) {
    User* user = User::getInstance();
    auto widget = [node](const char* name) {
        return ScreenKit::find<engine::ui::Widget>(node, name);
    };
    auto text = [node](const char* name) { return ScreenKit::find<engine::ui::Text>(node, name); };
    const std::string account = user->getUserAccount();
    if (auto* bind = widget("bangding")) {
        // An account of exactly 11 characters hides the binding button; any other length shows it.
        bind->setVisible(account.size() != 11);
        ScreenKit::onTap(bind, [] {
            User* me = User::getInstance();
            // Picks the third-party id to send along with the phone binding, read at the tap so
            // that it is current. The first of WeChat, QQ and Sina with more than 5 characters
            // wins: an empty WeChat id and a QQ id of 12 characters give the QQ id and "QQ". If
            // none is long enough, the Sina id goes with an empty platform name. This limit is
            // separate from the one in setBindStatus.
            std::string id = me->getSinaBind();
            std::string platform;
            for (auto [bound, name] :
                 {std::pair<std::string, const char*>{me->getWeixinBind(), "WEIXIN"},
                  {me->getQqBind(), "QQ"},
                  {me->getSinaBind(), "SINA"}}) {
                if (bound.size() > 5) {
                    id = bound;
                    platform = name;
                    break;
                }
            }
            CrossPlatform::getInstance()->newBindPhone(
                id, platform, LoginControl::sceneLoginCallback(), HostReplyCallback());
        });
    }
    setBindStatus(text("weixin"), user->getWeixinBind(), "WEIXIN", widget("clickweixin"),
                  ScreenKit::find<engine::ui::ImageView>(node, "Image_1"),
                  res("umeng_socialize_wechat.png"), res("umeng_wechat.png"));
    setBindStatus(text("qq"), user->getQqBind(), "QQ", widget("clickqq"),
                  ScreenKit::find<engine::ui::ImageView>(node, "Image_2"),
                  res("umeng_socialize_qq.png"), res("umeng_qq.png"));
    setBindStatus(text("weibo"), user->getSinaBind(), "SINA", widget("clickweibo"),
                  ScreenKit::find<engine::ui::ImageView>(node, "Image_3"),
                  res("umeng_socialize_sina.png"), res("umeng_sina.png"));
}

engine::ui::Widget* Parent::showAccountMoneyAndVip(engine::Node* node) {
    User* user = User::getInstance();
    auto* vipButton = ScreenKit::find<engine::ui::Widget>(node, "Button_1_0");
    ScreenKit::setText(vipButton, App::getString("OPENVIP"));
    ScreenKit::onTap(vipButton, [this] { openVip(); });

    ScreenKit::setText(ScreenKit::find<engine::ui::Text>(node, "money_content"),
                       balanceText(user->getMoney()));
    showVipEnd(node);

    // Used up after one opening. The tab is built again at each return to it, and without the
    // reset the red-packet list would open every time.
    if (show == 1) {
        openRedPacketsFrom(this);
        show = -1;
    }
    ScreenKit::onTap(ScreenKit::find<engine::ui::Widget>(node, "Button_1"), [this] {
        MRWLayer::controlTouchTime(
            1, "ParentSceneClickmyRedPacketTime", [this] { openRedPacketsFrom(this); },
            std::function<void()>());
    });
    return vipButton;
}

void Parent::showAccountProfile(engine::Node* node, DropBox* picker) {
    User* user = User::getInstance();
    const std::string account = user->getUserAccount();
    if (auto* masked = ScreenKit::find<engine::ui::Text>(node, "zhanghao_content")) {
        // A shorter account leaves the layout's own text in place, as it cannot be masked without
        // the kept parts overlapping.
        if (account.size() > 6)
            masked->setString(maskedAccount(account));
    }
    const std::string province = user->getUserProvince();
    const std::string city = user->getUserCity();
    ScreenKit::setText(ScreenKit::find<engine::ui::Text>(node, "chengshi_content"),
                       province + city);
    // Starts the picker on the stored region, so saving a change of role alone sends the same
    // region back.
    if (picker != nullptr)
        picker->setSiteText(province, city);
    // A stored value of 1 means father; anything else, an unset one included, is shown as mother.
    // Saving uses the matching values 1 and 2.
    showRole(node, user->getSex() != 1);
    armAccountEditing(node, picker);
}

void Parent::listenAccountChanges(engine::Node* node, engine::ui::Widget* vipButton) {
    // The server has accepted the edit, so the label takes over what the controls hold. The role
    // comes from the boy picture's tag, where anything but 0 means that mother was chosen.
    ScreenKit::listen(node, "MODIFY_USER_INFO_SUCCESS", [this, node](int) {
        DropBox* box = pickerOf(node);
        setEditing(node, box, false);
        auto* boy = ScreenKit::find<engine::ui::Widget>(node, "Image_boy");
        showRole(node, boy != nullptr && boy->getTag() != 0);
        if (box != nullptr) {
            const std::vector<std::string> site = box->getSiteText();
            // The picker gives the province first and the city second, the order in which
            // setSiteText was given them.
            ScreenKit::setText(ScreenKit::find(node, "chengshi_content"), site[0] + site[1]);
        }
    });
    ScreenKit::listen(node, "MODIFY_USER_INFO_FAILED", [this, node](int) {
        DropBox* box = pickerOf(node);
        setEditing(node, box, false);
        // The label's tag still holds the role from before the edit, because taps change the
        // pictures alone. It is what the pictures are put back to.
        auto* role = ScreenKit::find<engine::ui::Widget>(node, "xingbie_content");
        showRole(node, role != nullptr && role->getTag() == 1);
        // The picker goes back to the stored region too, so the next edit starts from what the
        // server holds rather than from the refused pair.
        User* me = User::getInstance();
        if (box != nullptr)
            box->setSiteText(me->getUserProvince(), me->getUserCity());
        Toast::create(App::getString("MODIFY_INFO_FAILED"), true, 3);
    });
    ScreenKit::listen(node, "REFRESH_USER_INFO_OVER", [this, node](int) {
        User* me = User::getInstance();
        const std::string storedProvince = me->getUserProvince();
        const std::string storedCity = me->getUserCity();
        // The region is replaced only when both parts are known, so an incomplete reply does not
        // blank out the text on screen. The role is redrawn in either case.
        if (!storedProvince.empty() && !storedCity.empty()) {
            ScreenKit::setText(ScreenKit::find(node, "chengshi_content"),
                               storedProvince + storedCity);
            if (DropBox* box = pickerOf(node))
                box->setSiteText(storedProvince, storedCity);
        }
        showRole(node, me->getSex() != 1);
    });

    // Both requests go out each time the tab is built, so the stored balance and VIP date shown
    // first are soon replaced by the server's.
    AppHttp::getInstance()->httpUserBalance([](int) { postBalanceShown(); });
    AppHttp::getInstance()->httpCheckVIP(postVipShown);
    auto* moneyText = ScreenKit::find<engine::ui::Text>(node, "money_content");
    ScreenKit::listen(moneyText, "ParentScenehttpGetUserBalanceReferBalance", [moneyText](int) {
        // The event carries no amount: the handler reads User when it runs, so whoever posts it
        // must have updated User first.
        moneyText->setString(balanceText(User::getInstance()->getMoney()));
        App::log("展示余额END");
    });
    // Heard after the VIP check above and after a purchase from the VIP statistics box, which
    // posts the same event.
    ScreenKit::listen(vipButton, "refershMemberIDVIP", [node](int) { showVipEnd(node); });
}

// Sets the settled role: the label's text and tag together with the pictures. A choice still being
// edited goes through showRoleImages alone, which keeps the label as the value to fall back on.
void Parent::showRole(engine::Node* account, bool mother) {
    if (auto* role = ScreenKit::find<engine::ui::Text>(account, "xingbie_content")) {
        role->setString(App::getString(mother ? "SUPER_MOTHER" : "SUPER_FATHER"));
        role->setTag(mother ? 1 : 0);
    }
    showRoleImages(account, mother);
}

void Parent::armAccountEditing(engine::Node* account, DropBox* picker) {
    auto* boy = ScreenKit::find<engine::ui::ImageView>(account, "Image_boy");
    auto* girl = ScreenKit::find<engine::ui::ImageView>(account, "Image_girl");
    // Only the pictures and tags follow a tap; the role text changes when the save succeeds.
    if (boy != nullptr && girl != nullptr) {
        boy->addClickEventListener([account, boy](engine::Ref*) {
            MRWSound::getInstance()->playButtonSound();
            // Tag 0 means this role is chosen already, so a repeated tap plays the sound and
            // changes nothing.
            if (boy->getTag() != 0)
                showRoleImages(account, false);
        });
        girl->addClickEventListener([account, girl](engine::Ref*) {
            MRWSound::getInstance()->playButtonSound();
            if (girl->getTag() != 0)
                showRoleImages(account, true);
        });
    }
    ScreenKit::onTap(
        ScreenKit::find<engine::ui::Widget>(account, "Button_4"), [this, account, picker] {
            MRWSound::getInstance()->playButtonSound();
            auto* edit = ScreenKit::find<engine::ui::Widget>(account, "Button_4");
            // The first tap opens the editing and ends here; the next one saves. The tag stays at
            // 1 until the success or failure event calls setEditing, not when the request is sent.
            if (edit->getTag() == 0) {
                setEditing(account, picker, true);
                return;
            }
            engine::Node* wait = HttpWaiting::getInstance()->newWaitingLayer(-999, nullptr);
            if (wait != nullptr)
                addChild(wait, 1000);
            auto* girl = ScreenKit::find<engine::ui::Widget>(account, "Image_girl");
            // A chosen girl picture, tag 0, is sent as 2. The other choice, or a missing picture,
            // is sent as 1.
            const int sex = girl != nullptr && girl->getTag() == 0 ? 2 : 1;
            // Without a picker two empty strings take its place, because both entries are indexed
            // below.
            std::vector<std::string> site =
                picker != nullptr ? picker->getSiteText() : std::vector<std::string>{"", ""};
            // The request takes the city before the province, the reverse of the picker's order,
            // hence index 1 before index 0.
            AppHttp::getInstance()->httpAmendUserInfo(sex, site[1], site[0]);
        });
    ScreenKit::onTap(ScreenKit::find<engine::ui::Widget>(account, "Button_5"),
                     [this] { accountCancel(); });
    ScreenKit::onTap(ScreenKit::find<engine::ui::Widget>(account, "Button_6"),
                     [this] { changePassword(); });
    ScreenKit::onTap(ScreenKit::find<engine::ui::Widget>(account, "Button_recharge"),
                     [this] { openRecharge(); });
}

// Swaps the labels for the controls that edit them, or back, and sets the button's caption and tag
// to match. It does not touch the chosen values; restoring or accepting them is left to the event
// handlers.
void Parent::setEditing(engine::Node* account, DropBox* picker, bool editing) {
    if (auto* edit = ScreenKit::find<engine::ui::Widget>(account, "Button_4")) {
        ScreenKit::setText(edit, App::getString(editing ? "WANCHENG" : "BIANJI"));
        edit->setTag(editing ? 1 : 0);
    }
    for (const char* name : {"xingbie_content", "chengshi_content"}) {
        if (engine::Node* shown = ScreenKit::find(account, name))
            shown->setVisible(!editing);
    }
    for (const char* name : {"Image_boy", "Image_girl"}) {
        if (auto* image = ScreenKit::find<engine::ui::Widget>(account, name)) {
            image->setVisible(editing);
            // Visibility and touch change together, so the pictures react to taps only during
            // editing.
            image->setTouchEnabled(editing);
        }
    }
    if (engine::Node* drop = ScreenKit::find(account, "Sprite_Drop"))
        drop->setVisible(editing);
    if (picker != nullptr) {
        picker->setVisible(editing);
        picker->setDropEnable(editing);
    }
}

void Parent::setBindStatus(engine::ui::Text* text, const std::string& bindingId,
                           const std::string& platformName, engine::ui::Widget* bindButton,
                           engine::ui::ImageView* icon, const std::string& boundPicture,
                           const std::string& unboundPicture) {
    if (text == nullptr || bindButton == nullptr || icon == nullptr)
        return;
    // The limit lies between 3 and 4 characters: "abc" is shown as not bound, "abcd" as bound.
    const bool bound = bindingId.size() > 3;
    text->setString(App::getString(bound ? "YIBANGDING" : "WEIBANGDING"));
    text->setTextColor(bound ? engine::Color4B(110, 110, 114, 255)
                             : engine::Color4B(228, 133, 68, 255));
    icon->loadTexture(bound ? boundPicture : unboundPicture, TextureResType::PLIST);
    bindButton->setVisible(true);
    // The binding id is copied when the row is drawn, while the account and member id are read at
    // the tap. After a binding changes, the row must be set again for the button to send the new
    // id.
    ScreenKit::onTap(bindButton, [bindingId, platformName] {
        User* me = User::getInstance();
        CrossPlatform::getInstance()->newBindThird(
            me->getUserAccount(), bindingId, me->getMemberId(), platformName,
            LoginControl::sceneLoginCallback(), HostReplyCallback());
    });
}

// Static, because the centre that asked may be gone when the host answers. The order matters: the
// data is dropped and the visitor state changed before the rebuild, since the new centre picks its
// first tab by that state.
void Parent::signedOut() {
    App::cancelData();
    MRWVisitor::getInstance()->parentSceneLogout();
    // The centre on screen still shows the account that is gone: build it again for the guest.
    ControlScene* navigation = ControlScene::getInstance();
    // The user may have moved to another scene before the answer came; that scene is then left
    // alone.
    if (navigation->getCurrentScene()->getName() == ParentScene)
        navigation->replaceScene(navigation->getCurrentScene(),
                                 navigation->getSceneInfo(ParentScene), false);
}

namespace {

/// The host answers a log-out or password change on its own thread, while the render thread uses
/// what the reset destroys: the whole of it moves to the render thread.
HostReplyCallback onRenderThread(void (*step)()) {
    // Takes a plain function, not a method of a centre, so the wrapped step stays valid however
    // late the host answers. The host's text is ignored.
    return [step](std::string) {
        engine::Director::getInstance()->getScheduler()->runOnRenderThread(step);
    };
}

}  // namespace

void Parent::accountCancel() {
    MRWSound::getInstance()->playButtonSound();
    User* user = User::getInstance();
    // Nothing changes in the app at the tap; signedOut does the reset once the host reports
    // success. The second callback is empty, so another outcome has no effect here.
    CrossPlatform::getInstance()->newAccountCancel(user->getUserAccount(), user->getMemberId(),
                                                   onRenderThread(signedOut), HostReplyCallback());
}

void Parent::changePassword() {
    MRWSound::getInstance()->playButtonSound();
    // Success ends in the same signedOut as a log-out, so the user returns to the centre as a
    // guest after changing the password.
    CrossPlatform::getInstance()->newChangePassword(onRenderThread(signedOut), HostReplyCallback());
}
