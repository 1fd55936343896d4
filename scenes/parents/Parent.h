#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/scene/Layer.h"

namespace engine {
class Node;
class Scene;
namespace ui {
class ImageView;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine
class DropBox;
class SceneInfo;

/// The parents' centre (scene 2): a back button, three tabs (account, settings, contact) and the
/// content of the chosen tab. A guest sees a log-in card instead of the account; once a member
/// has signed in through the host, "everySceneRefresh" rebuilds the centre for them. Built in
/// four files: Parent.cpp (the frame, the tabs, the guest's card), ParentAccount.cpp,
/// ParentSettings.cpp (with the cache count and wipe) and ParentContact.cpp; the purchase screens
/// it opens are reached through ParentPurchases.cpp.
///
/// Threads: render thread, except the static cache functions (any thread) and the host's
/// answers to log-out and password change, which hop to the render thread before they touch
/// anything.
class Parent : public engine::Layer {
public:
    /// Tab numbers, carried in the tab buttons' tags.
    enum Tab { AccountTab = 1, SettingsTab = 2, ContactTab = 3 };
    /// The rest-time choices, in minutes, in the order of their images.
    static constexpr int kRestMinutes[5] = {0, 20, 30, 40, 60};

    /// A new scene holding `create(info)` as its only child.
    static engine::Scene* createScene(SceneInfo* info);
    static Parent* create(SceneInfo* info);
    using engine::Layer::init;
    /// Builds the frame and the first tab; false only when the layer's own set-up fails.
    virtual bool init(SceneInfo* info);
    void onEnterTransitionDidFinish() override;
    /// Reports to navigation that the scene is gone.
    ~Parent() override;

    // Tab contents, each returned without being added.
    engine::Node* initNode_Account();
    engine::Node* initNode_Login();
    engine::Node* initNode_Set();
    engine::Node* initNode_Contact();

    /// Shows one binding row and arms its button; nothing unless the text, the button and the
    /// icon exist. An id of 3 characters or fewer counts as not bound.
    void setBindStatus(engine::ui::Text* text, const std::string& bindingId,
                       const std::string& platformName, engine::ui::Widget* bindButton,
                       engine::ui::ImageView* icon, const std::string& boundPicture,
                       const std::string& unboundPicture);
    /// Log-out and password change through the host; on the host's success the reset runs on the
    /// render thread, a guest is signed in and the centre is rebuilt for the guest.
    void accountCancel();
    void changePassword();
    /// The red-packet list over the account tab.
    void showRedPacket();

    /// Total size of the cache folders in megabytes (never negative). Any thread.
    static float getLocalCacheSize();
    /// Bytes of all regular files below `path` (0 for a folder that cannot be opened). Links are
    /// not followed. Any thread.
    static int64_t getDirectorySize(const std::string& path);
    /// Removes every file below `path`, leaving the folder tree in place, empty; a folder that
    /// cannot be opened is left alone. Any thread.
    static void DeleteDirectory(const std::string& path);
    /// The wipe of every cache folder, its recount and the events that follow; runs on a
    /// background thread.
    static void deleteCache();
    /// The cache folders under the writable path, in the order they are counted and wiped.
    static const std::vector<std::string>& cacheDirectories();
    /// The size text of the settings tab for "LocalCacheSize" (hundredths of a megabyte).
    static std::string cacheSizeText(long long hundredths);
    /// Whether a cache count or wipe started by a centre is still running (tests wait for it).
    static bool cacheWorkRunning();

    /// The QQ numbers the contact tab offers (customer service, editions, business).
    static const char* const kServiceQQ;
    static const char* const kEditionQQ;
    static const char* const kBusinessQQ;
    /// The invitation page's web host (a setting: ZANDU_INVITE_HOST, else this default).
    static std::string inviteAddress();

    engine::Node* getTabNode() const { return tabNode; }
    engine::Node* getRootNode() const { return rootNode; }
    int getShow() const { return show; }

private:
    void switchTab(int tab);
    // The account tab's parts, in the order the tab is built.
    DropBox* initAccountControls(engine::Node* account);
    void showAccountBindings(engine::Node* account);
    engine::ui::Widget* showAccountMoneyAndVip(engine::Node* account);
    void showAccountProfile(engine::Node* account, DropBox* picker);
    void listenAccountChanges(engine::Node* account, engine::ui::Widget* vipButton);
    void showRole(engine::Node* account, bool mother);
    void armAccountEditing(engine::Node* account, DropBox* picker);
    /// Enters or leaves the editing of role and region.
    void setEditing(engine::Node* account, DropBox* picker, bool editing);
    void openVip();
    void openRecharge();
    void openWipeBox();
    void chooseRest(engine::Node* settings, int minutes);
    void startCacheCount();
    /// The host's success after a log-out or password change, on the render thread.
    static void signedOut();

    engine::Node* tabNode = nullptr;
    engine::Node* rootNode = nullptr;
    int show = -1;
};
