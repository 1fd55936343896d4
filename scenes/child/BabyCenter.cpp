// The child-profile centre's frame: the guest's tip, the member's page and the refresh of the
// current child, the portrait and its change through the host's album, and the two timers.

#include "scenes/child/BabyCenter.h"

#include <rapidjson/document.h>

#include "app/App.h"
#include "app/ControlScene.h"
#include "app/CrossPlatform.h"
#include "app/DropBox.h"
#include "app/HttpWaiting.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "app/MRWTime.h"
#include "app/MyEditBox.h"
#include "app/MySceneName.h"
#include "app/Toast.h"
#include "data/LoginControl.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "net/AppHttp.h"
#include "scenes/kit/SceneFactory.h"
#include "scenes/kit/ScreenKit.h"

namespace {

constexpr const char* kTipLayout = "BabyCenter/csb/loginTip.csb";
constexpr const char* kPageLayout = "BabyCenter/csb/centerMain.csb";
constexpr const char* kDefaultPortrait = "other/headportaitdefult.png";
constexpr const char* kShowChild = "BabyCenterSceneShowChild";
constexpr const char* kShowPortrait = "BaByCenterSceneChildInfoReferHeadPortrait";

// An empty path counts as missing before the file system is asked, so a child without a portrait
// takes the default picture.
bool fileExists(const std::string& path) {
    return !path.empty() && engine::FileUtils::getInstance()->isFileExist(path);
}

/// The host's answer to a portrait change, on the render thread: only the child the request
/// was made for takes the new picture, and only while the account holds that child.
void takeNewPortrait(int requestedChild, const std::string& reply) {
    App::log("--------------********------------newAlbumChangeHeadCall1-------");
    rapidjson::Document doc;
    if (!MRWLayer::getJsonObject4Json(doc, reply))
        return;
    const std::string childText = MRWLayer::getStringForJson("", doc, "childId");
    const std::string newHead = MRWLayer::getStringForJson("", doc, "newHead");
    User* user = User::getInstance();
    // The ids are compared as text: a request for child 12 accepts "12" and drops "012" or an
    // empty text. The hasChild test guards the setPath call below, since the child may have left
    // the account while the album was open.
    if (childText != std::to_string(requestedChild) || newHead.empty() ||
        !user->hasChild(requestedChild)) {
        App::log("BabyCenter: a portrait answer for another child is dropped: " + childText);
        return;
    }
    user->getChild(requestedChild)->setPath(newHead);
    // An open switcher refills its slots on this notice. The page's own portrait is not touched
    // here; it follows when the two-second timer next reads the stored path.
    MRWLayer::sendNotify("BabyCenterSceneChangeChildren", "BabyCenter", -999);
    Toast::create(App::getString("SHANGCHUANTOUXIANGCHEGNGONG"), true, 3);
}

}  // namespace

int BabyCenter::m_readBooks = 0;
int BabyCenter::m_readTimes = 0;
int BabyCenter::m_readChildId = -999;

engine::RefPtr<ChildInfo> BabyCenter::childRecord(int id) {
    return User::getInstance()->childRecord(id);
}

engine::RefPtr<ChildInfo> BabyCenter::currentChild() {
    return childRecord(User::getInstance()->getChildId());
}

engine::Scene* BabyCenter::createScene(SceneInfo* info) {
    return ScreenKit::makeLayerScene<BabyCenter>(info, 9);
}

BabyCenter* BabyCenter::create(SceneInfo* info) {
    return ScreenKit::createSceneLayer<BabyCenter>(info);
}

// Nothing is built here directly: the visitor receives both builders, the guest's tip and the
// member's page. m_root stays null until initBabyCenter has loaded its layout, which is why the
// refresh methods test it first.
bool BabyCenter::init(SceneInfo*) {
    App::log("BabyCenter::init");
    if (!engine::Layer::init())
        return false;
    MRWVisitor::getInstance()->babyCenterSceneInit([this] { initLoginLayer(); },
                                                   [this] { initBabyCenter(); });
    App::log("BabyCenter::init---END");
    return true;
}

void BabyCenter::onEnterTransitionDidFinish() {
    App::log("BabyCenter::onEnterTransitionDidFinish");
    engine::Layer::onEnterTransitionDidFinish();
    Toast::SceneInitToast();
    // Repeats every 2 seconds. The answer to a portrait change sets the child's stored path and
    // leaves the widget alone, so this tick is what brings the picture onto the page.
    schedule([](float) { MRWLayer::sendNotify(kShowPortrait, "BabyCenter", -999); }, 2.0f,
             "changerHead");
    // Runs once. The page was first filled from stored data without waiting for httpChildren; this
    // second fill shows what has been stored in the 3 seconds since.
    scheduleOnce([](float) { MRWLayer::sendNotify(kShowChild, "BabyCenter", -999); }, 3.0f,
                 "refershBabyInfo");
    App::log("BabyCenter::onEnterTransitionDidFinish---END");
}

void BabyCenter::cleanup() {
    App::log("BabyCenter::cleanup");
    // The photo and the edit fields go with the page, so their pointers are cleared together with
    // m_root. A late showTakenPhoto or a repeated cleanup then finds null instead of a removed
    // node.
    if (m_root != nullptr) {
        m_root->removeAllChildrenWithCleanup(true);
        m_root->removeFromParentAndCleanup(true);
        m_root = nullptr;
        m_img_photo = nullptr;
        m_nameBox = nullptr;
        m_dateBox = nullptr;
    }
    // The keys must match the ones given to schedule and scheduleOnce, or the timers would not be
    // found.
    unschedule("changerHead");
    unschedule("refershBabyInfo");
    engine::Layer::cleanup();
}

BabyCenter::~BabyCenter() {
    ControlScene::end();
    App::log("BabyCenter::~BabyCenter()");
}

// The guest's tip ---------------------------------------------------------------------------------

void BabyCenter::initLoginLayer() {
    App::log("BabyCenter::initLoginLayer");
    engine::Node* tip = ScreenKit::loadLayout(kTipLayout);
    if (tip == nullptr)
        return;
    addChild(ScreenKit::centreInView(tip));
    ScreenKit::onTap(ScreenKit::find<engine::ui::Widget>(tip, "loginButton"), [] {
        LoginControl::getInstance()->Login(LoginControl::sceneLoginCallback(),
                                           std::function<void(std::string)>());
    });
    if (auto* back = ScreenKit::find<engine::ui::Widget>(tip, "back")) {
        back->setPositionX(ScreenKit::leftEdgeX());
        ScreenKit::onTap(back, [tip] {
            ScreenKit::removeNode(tip);
            ControlScene::getInstance()->backFromScene();
        });
    }
    // Replaces the whole scene with a fresh one, so init runs again and the visitor can choose the
    // member's page after a log-in. The listener is tied to the tip, so it belongs to the guest's
    // view.
    ScreenKit::listen(tip, "everySceneRefresh", [](int) {
        ControlScene* navigation = ControlScene::getInstance();
        navigation->replaceScene(navigation->getCurrentScene(),
                                 navigation->getSceneInfo(BabyCenterScene), false);
    });
    App::log("BabyCenter::initLoginLayer---END");
}

// The member's page -------------------------------------------------------------------------------

void BabyCenter::initBabyCenter() {
    App::log("BabyCenter::initBabyCenter");
    m_root = ScreenKit::loadLayout(kPageLayout);
    if (m_root == nullptr)
        return;
    // The waiting layer sits at order 1000, above the page, which joins at 0 at the end of this
    // method. The page is filled from stored data below without waiting for the request's answer.
    if (engine::Node* wait = HttpWaiting::getInstance()->newWaitingLayer(-999, nullptr))
        addChild(wait, 1000);
    AppHttp::getInstance()->httpChildren();

    ScreenKit::centreInView(m_root);

    m_img_photo = ScreenKit::find<engine::ui::ImageView>(m_root, "goPhoto");
    if (m_img_photo != nullptr) {
        // The frame keeps its size whatever picture comes in.
        m_img_photo->ignoreContentAdaptWithSize(false);
        // The fixed size is taken from the picture in the layout, before a child's portrait
        // replaces it.
        m_img_photo->setContentSize(m_img_photo->getVirtualRendererSize());
        ScreenKit::onTap(m_img_photo, [this] { changePortrait(); });
    }
    // The notice runs closeEditPanel through the listener below, so the edit panel is shut before
    // the switcher opens.
    ScreenKit::onTap(ScreenKit::find<engine::ui::Widget>(m_root, "Button_3"), [this] {
        MRWLayer::sendNotify("BabyCenterSceneAmendBabyInfo", "BabyCenter", -999);
        MRWSound::getInstance()->playButtonSound();
        initChangeChild();
    });
    setUpEditPanel();
    if (auto* back = ScreenKit::find<engine::ui::Widget>(m_root, "back")) {
        back->setPositionX(ScreenKit::leftEdgeX());
        ScreenKit::onTap(back, [] { ControlScene::getInstance()->backFromScene(); });
    }

    // forget is given nothing but the name, so it has to run before the listen calls below; after
    // them it would drop this page's own listeners.
    for (const char* name : {"REFRESH_READ_RECORD", "BabyCenterSceneAmendBabyInfo",
                             "BabyCenterSceneAmendBabyInfoFail"})
        ScreenKit::forget(name);
    ScreenKit::listen(m_root, "REFRESH_READ_RECORD", [this](int) { showRecord(); });
    ScreenKit::listen(m_root, "BabyCenterSceneAmendBabyInfo", [this](int) { closeEditPanel(); });
    ScreenKit::listen(m_root, "BabyCenterSceneAmendBabyInfoFail", [this](int) {
        // A refused change: the page shows the name the server still holds.
        ScreenKit::setText(ScreenKit::find(m_root, "Text_name"), m_oldName);
    });

    refreshChild(true);
    // Sent by the three-second timer and by the switcher's back button, so a child chosen there
    // appears on the page when the switcher closes.
    ScreenKit::listen(m_root, kShowChild, [this](int) {
        App::log("babycenterInfo更新信息");
        refreshChild(false);
    });
    if (m_img_photo != nullptr) {
        ScreenKit::listen(m_img_photo, kShowPortrait,
                          [this](int) { showPortrait(m_img_photo, currentChild()->getPath()); });
    }
    addChild(m_root, 0);
    App::log("BabyCenter::initBabyCenter--END");
}

std::string BabyCenter::pickerDate(const std::string& birthday) {
    // The length and the two hyphens are tested, not the digits: "2020-05-01" has 10 characters
    // with hyphens at 4 and 7 and is converted, while "2020-5-1" has 8 and is returned unchanged.
    if (birthday.size() == 10 && birthday[4] == '-' && birthday[7] == '-') {
        std::string date = birthday;
        date[4] = '.';
        date[7] = '.';
        return date;
    }
    return birthday;
}

void BabyCenter::showStoredChild() {
    if (m_root == nullptr)
        return;
    // The handle must be kept while the record is read: a record that the account does not hold is
    // released with it.
    engine::RefPtr<ChildInfo> child = currentChild();
    const std::string name = child->getChildrenName();
    ScreenKit::setText(ScreenKit::find(m_root, "Text_name"), name);
    if (m_nameBox != nullptr)
        m_nameBox->setString(name);
    // 1 is a boy; every other value shows as a girl. The add-child box stores 1 or 2 to match.
    const bool boy = child->getChildrenSex() == 1;
    ScreenKit::setText(ScreenKit::find(m_root, "Text_sex"),
                       App::getString(boy ? "LITTLE_PRINCE" : "LITTLE_PRINCESS"));
    selectSex(boy);
    const std::string birthday = child->getChildrenBirth();
    ScreenKit::setText(ScreenKit::find(m_root, "Text_birth"), birthday);
    if (m_dateBox != nullptr)
        m_dateBox->setDateText(pickerDate(birthday));
}

void BabyCenter::refreshChild(bool) {
    if (m_root == nullptr)
        return;
    engine::RefPtr<ChildInfo> child = currentChild();
    const int id = child->getChildrenId();
    // On a new visit with child 12, m_shownChild is -999, so the three numbers go to "0". If the
    // last record received was also for 12, showRecord puts it back at once, and the request below
    // fetches a newer one. Refreshing the same child skips this, so its numbers stay in view
    // meanwhile.
    if (id != m_shownChild) {
        // Another child: the numbers on the page were the previous child's.
        m_shownChild = id;
        for (const char* name : {"Text_read_books", "Text_read_hours", "Text_read_mins"})
            ScreenKit::setText(ScreenKit::find(m_root, name), "0");
        if (id == m_readChildId)
            showRecord();
    }
    showStoredChild();
    // -999 stands for no child, so there is no record to ask the server for.
    if (id != -999)
        getReadRecord(id);
    showPortrait(m_img_photo, child->getPath());
}

// The portrait ------------------------------------------------------------------------------------

void BabyCenter::showPortrait(engine::ui::ImageView* view, std::string path) {
    App::log(
        "--------------********------------showPortrait(m_img_photo, child_->getPath());-------" +
        path);
    if (view == nullptr)
        return;
    // The file is checked at each call, so a path whose file is not there yet shows the default,
    // and a later timer tick picks the picture up once it exists.
    if (fileExists(path)) {
        view->loadTexture(path);
        return;
    }
    view->loadTexture(kDefaultPortrait);
}

// Changes the widget alone, not the child's path; the stored portrait changes through
// takeNewPortrait.
void BabyCenter::showTakenPhoto(const std::string& path) {
    if (m_img_photo != nullptr && fileExists(path))
        m_img_photo->loadTexture(path);
}

void BabyCenter::changePortrait() {
    MRWSound::getInstance()->playButtonSound();
    engine::RefPtr<ChildInfo> child = currentChild();
    const int childId = child->getChildrenId();
    const std::string oldHead = child->getPath();
    // For child 12 this is the data directory followed by "/12/", a random name and ".png". A
    // leftover file under that name is removed below, unless it is the portrait in use.
    const std::string newHead = User::getDataDir() + "/" + std::to_string(childId) + "/" +
                                MRWTime::getInstance()->getRandomFileName() + ".png";
    auto* files = engine::FileUtils::getInstance();
    if (newHead != oldHead && files->isFileExist(newHead))
        files->removeFile(newHead);
    // The callbacks capture the child's id and not this, so an answer can arrive after the page
    // has closed. The id is fixed at the tap: switching children while the album is open does not
    // send the picture to the wrong child.
    CrossPlatform::getInstance()->newAlbumChangeHead(
        childId, oldHead, newHead,
        [childId](std::string reply) {
            engine::Director::getInstance()->getScheduler()->runOnRenderThread(
                [childId, reply] { takeNewPortrait(childId, reply); });
        },
        [](std::string) { Toast::create(App::getString("TOUXIANGGEGNXINSHIBAI"), true, 3); });
}
