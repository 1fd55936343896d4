/*
 * Shows one pushed notice as a layer, its content read from the app's shared data map. The layer
 * takes one of three forms when it is created: a new-version notice if the caller asks for it, a
 * picture notice if the map holds an image address, and a text notice otherwise. A picture that is
 * not yet on disk is downloaded, and a custom event brings its path back to the view. Taps lead to
 * the new-books scene, the browser or the update layer, depending on the push type. In the picture
 * and text forms a tick can be set, and the push id is then stored when the user acts on the
 * notice.
 */
#include "scenes/notices/ShowNotification.h"

#include <cstdio>
#include <new>

#include "app/App.h"
#include "app/ControlScene.h"
#include "app/MRWLayer.h"
#include "app/MRWStruct.h"
#include "app/MySceneName.h"
#include "app/Toast.h"
#include "app/ZanduAndroidJni.h"
#include "data/MRWDownloadImages.h"
#include "engine/events/EventListener.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "net/ServerApi.h"
#include "scenes/notices/UpdateVersion.h"

namespace {

constexpr const char* kActivityLayout = "Notification/csb/activity.csb";
// Used by both the text notice and the new-version notice, so a change to this layout affects
// both.
constexpr const char* kVersionLayout = "Notification/csb/version.csb";

const MRWStructMap& cache() {
    return App::GetInstance()->myData;
}

// These readers go to the shared map at each call. A tap handler therefore sees the values present
// when the user taps, not those from when the notice was built.
long long pushId() {
    return MRWStruct::getMapInt64(cache(), "pushId", -999);
}

long long pushType() {
    return MRWStruct::getMapInt64(cache(), "pushType", -999);
}

std::string cached(const char* key, const std::string& fallback = "") {
    return MRWStruct::getMapString(cache(), key, fallback);
}

// A null root gives null, and the callers test the result, so a control that the layout lacks is
// simply left without its behaviour.
engine::ui::Widget* child(engine::Node* root, const char* name) {
    return root != nullptr ? root->getChildByName<engine::ui::Widget*>(name) : nullptr;
}

void centre(engine::Node* node) {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setPosition(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
}

bool fileExists(const std::string& path) {
    return !path.empty() && engine::FileUtils::getInstance()->isFileExist(path);
}

/// Shows a local picture in the notice's picture view, keeping the view's laid-out size.
void showPicture(engine::ui::ImageView* view, const std::string& path) {
    // The size is read before loading because the new texture may change it. Adapting to the
    // texture is then switched off, and only after that is the old size put back.
    const engine::Size size = view->getContentSize();
    view->loadTexture(path);
    view->ignoreContentAdaptWithSize(false);
    view->setContentSize(size);
}

// The tick's visibility is the whole state of the choice: it is flipped here and read by
// rememberIfTicked().
void toggle(engine::ui::Widget* tick) {
    if (tick != nullptr)
        tick->setVisible(!tick->isVisible());
}

}  // namespace

ShowNotification* ShowNotification::create(bool isVersion) {
    ShowNotification* layer = new (std::nothrow) ShowNotification();
    if (layer == nullptr)
        return nullptr;
    // Must be set before init(), which chooses the form of the notice by it.
    layer->m_isVersion = isVersion;
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool ShowNotification::init() {
    if (!engine::Layer::init())
        return false;
    if (m_isVersion)
        initVersion();
    else if (!cached("imageUrl").empty())
        initActivity();
    else
        initWord();
    // A layout that fails to load does not fail init(), so create() can return a layer with
    // nothing on it.
    return true;
}

// The push id names the file, so a notice shown again finds its picture on disk: id 42 gives
// tempimage/notification_42.png. The longest 64-bit id takes 20 characters, which makes 37 in all
// and fits the buffer.
std::string ShowNotification::picturePath(long long id) {
    char name[64];
    std::snprintf(name, sizeof name, "notification_%lld.png", id);
    return engine::FileUtils::getInstance()->getWritablePath() + "tempimage/" + name;
}

bool ShowNotification::isBrowsable(const std::string& address) {
    return address.empty() || address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

void ShowNotification::rememberIfTicked(engine::ui::Widget* tick) {
    // Does nothing unless the tick is shown, so closing a notice without it leaves the stored id
    // as it was.
    if (tick != nullptr && tick->isVisible())
        MRWLayer::setFileValue(kPushIdKey, std::to_string(static_cast<int>(pushId())));
}

void ShowNotification::openNewBooks() {
    ControlScene* navigation = ControlScene::getInstance();
    navigation->replaceScene(navigation->getCurrentScene(), navigation->getSceneInfo(NewBook),
                             true);
}

void ShowNotification::openAddress(const std::string& address) {
    // The address comes from the server; only web addresses reach the browser.
    if (!isBrowsable(address)) {
        App::log("ShowNotification: not a web address, not opened: " + address);
        return;
    }
    ZanduAndroidJni::getInstance()->GotoUrl(address.c_str());
}

// The picture notice ------------------------------------------------------------------------------

void ShowNotification::initActivity() {
    App::log("------------initActivity");
    engine::Node* root = engine::LayoutLoader::createNode(kActivityLayout);
    if (root == nullptr)
        return;
    centre(root);
    addChild(root);
    notice_ = root;
    if (engine::ui::Widget* background = child(root, "bg_ImgView"))
        background->setTouchEnabled(true);
    // The handlers below capture this pointer, which may be null; toggle() and rememberIfTicked()
    // both accept that.
    engine::ui::Widget* tick = child(root, "selected");
    if (tick != nullptr)
        tick->setVisible(false);
    if (engine::ui::Widget* label = child(root, "Text_1")) {
        label->setTouchEnabled(true);
        label->addClickEventListener([tick](engine::Ref*) { toggle(tick); });
    }
    auto* picture = dynamic_cast<engine::ui::ImageView*>(child(root, "imgView"));
    if (picture != nullptr) {
        const std::string path = picturePath(pushId());
        if (fileExists(path)) {
            showPicture(picture, path);
        } else {
            // The listener is in place before downloadPic() starts, so even a download that
            // finishes at once is noticed. It is bound to the picture view, the node whose pointer
            // it holds.
            engine::Director::getInstance()
                ->getEventDispatcher()
                ->addEventListenerWithSceneGraphPriority(
                    engine::EventListenerCustom::create(
                        kPictureEvent,
                        [picture](engine::EventCustom* event) {
                            // The record belongs to the dispatch, which frees it afterwards.
                            auto* record = static_cast<MRWStruct*>(event->getUserData());
                            // The path is checked again on arrival, and an event without a record
                            // or without a file on disk changes nothing.
                            if (record != nullptr && fileExists(record->stringData))
                                showPicture(picture, record->stringData);
                        }),
                    picture);
            downloadPic();
        }
        picture->setTouchEnabled(true);
        picture->addClickEventListener([this, tick](engine::Ref*) {
            rememberIfTicked(tick);
            // Type 2 replaces the whole scene and so returns without hiding the layer. The other
            // types go to the browser and hide it, even when openAddress() refuses the address.
            if (pushType() == 2) {
                openNewBooks();
                return;
            }
            openAddress(cached("pushUrl"));
            setVisible(false);
        });
    }
    if (engine::ui::Widget* close = child(root, "close_btn")) {
        close->setTouchEnabled(true);
        close->addClickEventListener([this, tick, root](engine::Ref*) {
            rememberIfTicked(tick);
            // Cleared before the removal so that the member does not point to a node that may be
            // freed.
            notice_ = nullptr;
            root->removeFromParentAndCleanup(true);
        });
    }
}

void ShowNotification::downloadPic() {
    const std::string url = cached("imageUrl");
    if (url.empty())
        return;
    const std::string path = picturePath(pushId());
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath() + "tempimage";
    // The file name is cut out of the full path: with a folder ending in /tempimage, skipping its
    // length and one slash leaves notification_42.png. Folder and name must keep matching
    // picturePath(), or the next notice will not find the file.
    MRWDownloadImages::newDownloadImage(
        url, dir, path.substr(dir.size() + 1), 0, 0,
        [](std::string done) { MRWLayer::sendNotify4MRWStruct(kPictureEvent, -999, done, ""); },
        MRWDownloadImages::Callback());
}

// The text notice ---------------------------------------------------------------------------------

void ShowNotification::initWord() {
    MRWParamMap params;
    MRWLayer::insertMap4ParaType(params, "className", -999, "ShowNotification::initWord");
    MRWLayer::insertMap4ParaType(params, "csb", -999, kVersionLayout);
    MRWLayer* popup = MRWLayer::create(params);
    if (popup == nullptr || popup->getParentNode() == nullptr)
        return;
    // The popup itself joins this layer only at the end of the method, so this is the node that
    // came with it, and it is the one to centre.
    engine::Node* root = popup->getParentNode();
    centre(root);
    if (engine::ui::Widget* background = popup->findControl("bg_ImgView"))
        background->setTouchEnabled(true);
    engine::ui::Widget* tick = popup->findControl("selected");
    if (tick != nullptr)
        tick->setVisible(false);
    if (engine::ui::Widget* next = popup->findControl("isNextTip")) {
        next->setTouchEnabled(true);
        next->addClickEventListener([tick](engine::Ref*) { toggle(tick); });
    }
    const std::string title = cached("pushTitle");
    if (auto* text = dynamic_cast<engine::ui::Text*>(popup->findControl("title"))) {
        // Without a pushed title the layout's own title stays.
        if (!title.empty())
            text->setString(title);
    }
    // The layout's text control is hidden in any case; the pushed text goes into the scrolling
    // list below.
    if (engine::ui::Widget* info = popup->findControl("text_info"))
        info->setVisible(false);
    const std::string body = cached("pushString");
    if (!body.empty()) {
        const float width = engine::Director::getInstance()->getVisibleSize().width;
        engine::ui::ListView* scroll = engine::ui::ListView::create();
        scroll->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
        scroll->setBounceEnabled(true);
        scroll->setScrollBarEnabled(false);
        // Keeps the list at a fixed distance from the middle of the screen, as centring does for
        // the layout: at a width of 1094 x is 275, at 1280 it is 275 + 93 = 368. The list is a
        // child of the popup and not of the centred node, so it has to be shifted by hand.
        scroll->setPosition(engine::Vec2(275 - (1094 - width) * 0.5f, 155));
        scroll->setContentSize(engine::Size(545, 310));
        engine::Label* label = engine::Label::createWithTTF(body, "hkhb.TTF", 25);
        // The line width has to be set before the height is read below, so that the wrapped lines
        // are counted. A text higher than 310 can then be scrolled.
        label->setMaxLineWidth(545);
        label->setAnchorPoint(engine::Vec2(0, 0));
        label->setTextColor(engine::Color4B(92, 183, 92, 255));
        engine::ui::Layout* item = engine::ui::Layout::create();
        item->setContentSize(engine::Size(545, label->getContentSize().height));
        item->addChild(label);
        scroll->pushBackCustomItem(item);
        popup->addChild(scroll);
    }
    if (engine::ui::Widget* close = popup->findControl("close_btn")) {
        close->setTouchEnabled(true);
        close->addClickEventListener([this, tick, popup](engine::Ref*) {
            rememberIfTicked(tick);
            notice_ = nullptr;
            popup->removeFromParent();
        });
    }
    // Type 3 shows "update_btn" and the other types show "button", so the two are not offered
    // together.
    const bool offersUpdate = pushType() == 3;
    engine::ui::Widget* update = popup->findControl("update_btn");
    engine::ui::Widget* button = popup->findControl("button");
    if (update != nullptr) {
        update->setVisible(offersUpdate);
        update->setTouchEnabled(offersUpdate);
        update->addClickEventListener([this, tick](engine::Ref*) {
            rememberIfTicked(tick);
            // Added to the running scene and not to this layer, because this layer is hidden right
            // afterwards and its children with it.
            if (UpdateVersion* layer = UpdateVersion::create())
                engine::Director::getInstance()->getRunningScene()->addChild(layer);
            setVisible(false);
        });
    }
    if (button != nullptr) {
        button->setVisible(!offersUpdate);
        button->setTouchEnabled(!offersUpdate);
        button->addClickEventListener([this, tick](engine::Ref*) {
            rememberIfTicked(tick);
            if (pushType() == 2) {
                openNewBooks();
                return;
            }
            // If the push brought no address, the server's base address is opened instead.
            const std::string address = cached("pushUrl", ServerApi::baseUrl());
            if (!address.empty()) {
                openAddress(address);
                setVisible(false);
            }
        });
    }
    addChild(popup);
    notice_ = popup;
}

// The new-version notice --------------------------------------------------------------------------

void ShowNotification::initVersion() {
    MRWLayer::logb("ShowNotification::initVersion()");
    MRWParamMap params;
    MRWLayer::insertMap4ParaType(params, "className", -999, "upversion");
    MRWLayer::insertMap4ParaType(params, "csb", -999, kVersionLayout);
    MRWLayer* popup = MRWLayer::create(params);
    if (popup == nullptr || popup->getParentNode() == nullptr) {
        MRWLayer::loge("ShowNotification::initVersion()");
        return;
    }
    centre(popup->getParentNode());
    if (engine::ui::Widget* background = popup->findControl("bg_ImgView"))
        background->setTouchEnabled(true);
    // There is no choice to remember in this form, so the tick and its labels are hidden. The
    // handlers here do not call rememberIfTicked(), and closing stores no id.
    for (const char* hidden : {"selected", "noSelected", "Text_1"}) {
        if (engine::ui::Widget* widget = popup->findControl(hidden))
            widget->setVisible(false);
    }
    if (engine::ui::Widget* next = popup->findControl("isNextTip")) {
        next->setTouchEnabled(false);
        next->setVisible(false);
    }
    if (engine::ui::Widget* close = popup->findControl("close_btn")) {
        close->setTouchEnabled(true);
        close->addClickEventListener([this, popup](engine::Ref*) {
            notice_ = nullptr;
            popup->removeFromParent();
        });
    }
    // The layout's other button is taken out of use here whatever the push type, leaving the
    // update and close buttons.
    if (engine::ui::Widget* button = popup->findControl("button")) {
        button->setVisible(false);
        button->setEnabled(false);
    }
    if (engine::ui::Widget* update = popup->findControl("update_btn")) {
        update->setTouchEnabled(true);
        update->setPositionX(547);
        update->addClickEventListener([this](engine::Ref*) {
            // If the update layer cannot be made, a toast says so, and this notice is hidden all
            // the same.
            if (UpdateVersion* layer = UpdateVersion::create())
                engine::Director::getInstance()->getRunningScene()->addChild(layer);
            else
                Toast::create("UpdateVersion::create() ", true, 3);
            setVisible(false);
        });
    }
    addChild(popup);
    notice_ = popup;
    MRWLayer::loge("ShowNotification::initVersion()");
}
