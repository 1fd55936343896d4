// What the home scene checks each time it has come in (the forced log-out, the server notice and
// the update notice, the VIP renewal reminder and the daily promotion), and the child's portrait
// picture.

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ControlScene.h"
#include "app/CrossPlatform.h"
#include "app/MRWLayer.h"
#include "app/MRWStruct.h"
#include "app/MySceneName.h"
#include "app/SceneInfo.h"
#include "app/Toast.h"
#include "data/ChildInfo.h"
#include "data/MRWDownloadImages.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "data/VipNotify.h"
#include "engine/actions/Actions.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/ImageView.h"
#include "net/AppHttp.h"
#include "scenes/home/Index.h"
#include "scenes/notices/ShowNotification.h"

namespace {

constexpr const char* kHeadLoaded = "ChildHeadDownloadSuccess";
constexpr const char* kHeadListed = "IndexSceneDownloadHead";

bool fileExists(const std::string& path) {
    return !path.empty() && engine::FileUtils::getInstance()->isFileExist(path);
}

/// The whole numbers of a dotted version text; a part without leading digits counts as 0.
std::vector<long> versionParts(const std::string& text) {
    std::vector<long> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t dot = text.find('.', start);
        std::string part =
            text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        long value = 0;
        for (char c : part) {
            if (!std::isdigit(static_cast<unsigned char>(c)) || value > 100000000)
                break;
            value = value * 10 + (c - '0');
        }
        parts.push_back(value);
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return parts;
}

// The held record of the current child; without one, a record read from the child's files.
engine::RefPtr<ChildInfo> currentChild() {
    User* user = User::getInstance();
    return user->childRecord(user->getChildId());
}

}  // namespace

bool Index::isNewerVersion(const std::string& installed, const std::string& server) {
    if (installed == server)
        return false;
    std::vector<long> mine = versionParts(installed);
    std::vector<long> theirs = versionParts(server);
    const size_t count = std::max(mine.size(), theirs.size());
    mine.resize(count, 0);
    theirs.resize(count, 0);
    return mine < theirs;
}

void Index::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    InitVIPCard();
    showVipPromotion();
    showNotification();
    dealTarnVersion();
    Toast::SceneInitToast();
    MRWStruct::deleteMapMRWStruct(&App::GetInstance()->myData, "indexAnimator");
}

void Index::InitVIPCard() {
    // Nobody signed in (a guest whose sign-in has not come through) has no VIP to hint at.
    if (MRWVisitor::getInstance()->getVisitorMode() == 1 || User::getInstance()->getMemberId() <= 0)
        return;
    AppHttp::getInstance()->httpVipHint_VipType(App::getMemberId(), -999);
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        engine::EventListenerCustom::create("showVIPRenew",
                                            [this](engine::EventCustom*) {
                                                VipNotify* notify = VipNotify::getInstance();
                                                if (!notify->controlVipxufei())
                                                    return;
                                                if (engine::Node* box = notify->VipTimeOutLayer())
                                                    addChild(box, 0);
                                            }),
        this);
}

void Index::showVipPromotion() {
    VipNotify* notify = VipNotify::getInstance();
    if (!notify->controlAdvertisement())
        return;
    // Null when a guest chose to buy and has signed in since: the VIP cards are up already.
    engine::Node* box = notify->VipNotifyLayer();
    if (box == nullptr)
        return;
    addChild(box, 100);
    box->setOpacity(0);
    box->runAction(engine::FadeIn::create(2.0f));
}

void Index::showNotification() {
    if (MRWVisitor::getInstance()->getVisitorMode() != 1 && User::getInstance()->getMemberId() > 0)
        AppHttp::getInstance()->httpUserIsOffLine();
    if (ControlScene::getInstance()->getFromScene(false)->getName() != LoadScene)
        return;
    const long long pushId = MRWStruct::getMapInt64(App::GetInstance()->myData, "pushId", -999);
    if (pushId == -999)
        return;
    const int oldPushId = std::atoi(MRWLayer::getFileValue("notification_push_id", "0").c_str());
    App::log("           oldPushId = ", oldPushId);
    if (oldPushId < pushId) {
        if (ShowNotification* notice = ShowNotification::create(false))
            addChild(notice);
    }
}

void Index::dealTarnVersion() {
    if (ControlScene::getInstance()->getFromScene(false)->getName() != LoadScene)
        return;
    const MRWStructMap& cache = App::GetInstance()->myData;
    const std::string server = MRWStruct::getMapString(cache, "netVersion", "");
    const long long serverNumber = MRWStruct::getMapInt64(cache, "netVersion", 0);
    if (serverNumber == 0 || server.empty())
        return;
    const std::string installed = CrossPlatform::getInstance()->getAppVersion();
    App::log("server version= " + server, serverNumber);
    App::log("location version= " + installed);
    // Compared part by part: reading one character per part took 10.0.0 for 1.0.0 and 1.10.0
    // for 1.1.0.
    if (isNewerVersion(installed, server)) {
        if (ShowNotification* notice = ShowNotification::create(true))
            addChild(notice);
    }
}

// The portrait ------------------------------------------------------------------------------------

void Index::setUpPortrait() {
    engine::RefPtr<ChildInfo> child = currentChild();
    if (child && fileExists(child->getPath())) {
        portrait_->loadTexture(child->getPath());
        return;
    }
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->addEventListenerWithSceneGraphPriority(
        engine::EventListenerCustom::create(kHeadLoaded,
                                            [this](engine::EventCustom*) { showChildPicture(); }),
        portrait_);
    // The children's list posts this without a record; the current child is the one shown, so it
    // is the one fetched. The event's user data is never read: the host may post this event too,
    // with a payload of its own.
    events->addEventListenerWithSceneGraphPriority(
        engine::EventListenerCustom::create(kHeadListed,
                                            [this](engine::EventCustom*) { fetchChildPicture(); }),
        portrait_);
    AppHttp::getInstance()->httpChildren();
}

void Index::showChildPicture() {
    engine::RefPtr<ChildInfo> child = currentChild();
    if (child && fileExists(child->getPath()))
        portrait_->loadTexture(child->getPath());
}

void Index::fetchChildPicture() {
    engine::RefPtr<ChildInfo> child = currentChild();
    if (!child)
        return;
    if (fileExists(child->getPath())) {
        MRWLayer::sendNotify(kHeadLoaded, "Index", -999);
        return;
    }
    const std::string url = child->getUrl();
    const int childId = child->getChildrenId();
    const std::string dir = child->getDirectory();
    if (url.empty() || dir.empty())
        return;
    const std::string name = ChildInfo::getChildImageFileName(childId);
    MRWDownloadImages::newDownloadImage(
        url, dir, name, MRWDownloadImagesPriority(0), 0,
        [dir, name, childId](std::string path) {
            const std::string round = dir + "/_" + name;
            CrossPlatform::getInstance()->cutTheRounded(
                path, round, 300, 300, "IndexHeadRounded",
                [round, childId](std::string) {
                    // The host answers on its own thread; the child's record is the render
                    // thread's, and it may be gone by now.
                    engine::Director::getInstance()->getScheduler()->runOnRenderThread(
                        [round, childId] {
                            User::getInstance()->childRecord(childId)->setPath(round);
                            MRWLayer::sendNotify(kHeadLoaded, "Index", -999);
                        });
                },
                "IndexHeadRoundedError", HostReplyCallback());
        },
        MRWDownloadImages::Callback());
}
