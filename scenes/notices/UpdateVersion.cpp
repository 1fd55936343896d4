/*
 * Downloads the app package and closes the layer when the transfer ends, well or badly. init
 * builds the display and registers the listeners, onEnterTransitionDidFinish queues the transfer,
 * and finishDownload judges the resulting file. The two sides meet through three custom events:
 * the download's callbacks hold no pointer to the layer and just post, while listeners on the bar
 * and on the layer react. That split lets the display be taken away while the transfer runs on.
 */
#include "scenes/notices/UpdateVersion.h"

#include <new>

#include "app/App.h"
#include "app/CrossPlatform.h"
#include "app/MRWLayer.h"
#include "app/Toast.h"
#include "data/DownLoadFileData.h"
#include "data/MRWDownload.h"
#include "engine/events/EventListener.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Widget.h"
#include "net/ServerApi.h"

namespace {

constexpr const char* kLayout = "Notification/csb/update.csb";

}  // namespace

UpdateVersion* UpdateVersion::create() {
    MRWLayer::logb("UpdateVersion::create() ");
    UpdateVersion* layer = new (std::nothrow) UpdateVersion();
    // The allocation does not throw, so a lack of memory and a failed init both reach the caller
    // as null. autorelease comes after a successful init, which is why the other path can delete
    // the layer directly.
    if (layer != nullptr) {
        if (layer->init()) {
            layer->autorelease();
        } else {
            delete layer;
            layer = nullptr;
        }
    }
    MRWLayer::loge("UpdateVersion::create() ");
    return layer;
}

bool UpdateVersion::init() {
    if (!engine::Layer::init())
        return false;
    engine::Node* root = engine::LayoutLoader::createNode(kLayout);
    // A missing layout still counts as success: no display and no listeners exist then, yet the
    // download starts on entry because it needs neither.
    if (root == nullptr)
        return true;
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    root->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    root->setPosition(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
    addChild(root);
    display_ = root;
    if (auto* background = root->getChildByName<engine::ui::Widget*>("bg_ImgView"))
        background->setTouchEnabled(true);
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    if (auto* bar = root->getChildByName<engine::ui::LoadingBar*>("progressBar")) {
        bar->setPercent(0);
        // Registered on the bar rather than the layer, because the handler keeps a bare pointer to
        // the bar and must not outlive it.
        events->addEventListenerWithSceneGraphPriority(
            engine::EventListenerCustom::create(
                kProgressEvent,
                [bar](engine::EventCustom* event) {
                    // The percentage travels as the pointer value itself, not as an address to
                    // read: a stored 37 is cast back to the integer 37 and shown as 37.0.
                    bar->setPercent(static_cast<float>(
                        static_cast<int>(reinterpret_cast<intptr_t>(event->getUserData()))));
                }),
            bar);
    }
    if (auto* button = root->getChildByName<engine::ui::Widget*>("button")) {
        button->setTouchEnabled(true);
        button->addClickEventListener([this, root](engine::Ref*) {
            // Cleared before the nodes go, so getDisplay does not return a removed node. The layer
            // stays in the scene, and its own success and failure listeners still close it later.
            display_ = nullptr;
            root->removeAllChildrenWithCleanup(true);
            root->removeFromParentAndCleanup(true);
        });
    }
    events->addEventListenerWithSceneGraphPriority(
        engine::EventListenerCustom::create(kSuccessEvent,
                                            [this](engine::EventCustom*) {
                                                removeAllChildrenWithCleanup(true);
                                                removeFromParentAndCleanup(true);
                                            }),
        this);
    events->addEventListenerWithSceneGraphPriority(
        engine::EventListenerCustom::create(
            kFailureEvent,
            [this](engine::EventCustom*) {
                Toast::create(App::getString("XIAZAICUOWUCHANGXINXIAZAI"), true, 3);
                removeAllChildrenWithCleanup(true);
                removeFromParentAndCleanup(true);
            }),
        this);
    return true;
}

std::string UpdateVersion::packageUrl() {
    return ServerApi::baseUrl() + "/download/" + kPackageName;
}

bool UpdateVersion::finishDownload(DownLoadFileData* record) {
    const std::string path = record->getPath();
    const double total = record->getTotalSize();
    const int64_t size = engine::FileUtils::getInstance()->getFileSize(path);
    // A total of 0 or less means there is no size to compare with and counts as a failure, as does
    // a negative file size. With a total of 1000, a file of 1000 bytes is installed and one of 999
    // is refused.
    if (total > 0 && size >= 0 && static_cast<double>(size) == total) {
        CrossPlatform::getInstance()->installInstallationPackage(path);
        MRWLayer::sendNotify(kSuccessEvent, "UpdateVersion", -999);
        return true;
    }
    // Never hand a package that did not come whole to the installer, and say so.
    App::log("UpdateVersion: the package is not of the server's size, not installed: " + path,
             size);
    MRWLayer::sendNotify(kFailureEvent, "UpdateVersion", -999);
    return false;
}

void UpdateVersion::onEnterTransitionDidFinish() {
    const std::string url = packageUrl();
    App::log("UpdateVersion download: " + url);
    const std::string dir = CrossPlatform::getInstance()->getDownloadDir();
    if (dir.empty()) {
        // Without the host's folder the package would land at the file system's root.
        App::log("UpdateVersion: the host names no download folder");
        MRWLayer::sendNotify(kFailureEvent, "UpdateVersion", -999);
        return;
    }
    DownLoadFileData* record = DownLoadFileData::create();
    record->m_url = url;
    record->m_dir = dir;
    record->m_fileName = kPackageName;
    record->m_progress = 0;
    // An older package at the same path is deleted before the transfer, so that the size measured
    // at the end belongs to this download.
    record->setBeginFunc([](DownLoadFileData* task) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        if (files->isFileExist(task->getPath()))
            files->removeFile(task->getPath());
    });
    record->setDownloadingFunc([](DownLoadFileData* task) {
        MRWLayer::sendNotify(kProgressEvent, "UpdateVersion", task->m_progress.load());
    });
    record->setEndFunc([](DownLoadFileData* task) {
        // Only status 3 leads to the size check; this callback posts nothing for other values.
        if (task->m_status.load() == 3)
            finishDownload(task);
    });
    MRWDownload::getInstance()->newDownloadFile(record);
}

UpdateVersion::~UpdateVersion() {
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // Removal goes by event name, not by listener, so code elsewhere that listens to one of these
    // names loses its listener too.
    for (const char* name : {kProgressEvent, kSuccessEvent, kFailureEvent})
        events->removeCustomEventListeners(name);
}
