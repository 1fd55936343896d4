/*
 * Turns the host's exported callbacks into toasts, custom events and data changes.
 * `installNativeHandlers` hands over the table from `nativeHandlers`; the host's calling thread
 * then enters the functions here, and `HostCommands` carries events and scene work to the render
 * thread. Payment and form results arrive through the text slot of `ZanduAndroidJni`, which is
 * read before any such hop, while photo work gets a thread of its own.
 */
#include "bridge/NativeHandlers.h"

#include <mutex>
#include <string>
#include <thread>

#include "app/App.h"
#include "app/CrossPlatform.h"
#include "app/MRWLayer.h"
#include "app/MRWStruct.h"
#include "app/PhotoReceiver.h"
#include "app/Toast.h"
#include "app/ZanduAndroidJni.h"
#include "bridge/HostCommands.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "host/LogMasking.h"

namespace bridge {
namespace {

// Compared with the whole slot text, so "9000" counts as paid and "9000 " does not.
constexpr const char* kPaid = "9000";

std::string readSlot() {
    std::string slot;
    ZanduAndroidJni::getInstance()->getResult(slot);
    return slot;
}

void getPayResult() {
    // Read once, so the log, the toast and both events rest on the same value.
    const std::string slot = readSlot();
    App::log("ZanduAndroidJni::getResult(result) = " + host::LogMasking::maskAllValues(slot));
    const bool paid = slot == kPaid;
    if (paid)
        Toast::create(App::getString("CHONGZHICHENGGONG"), true, 3);
    // Only a paid result may resume the purchase that the payment interrupted.
    HostCommands::postEvent("refershBalanceAndShowRedPacket");
    if (paid)
        HostCommands::postEvent("CallBackPaySuccessGoToBuyBook");
    // Reset last, so one payment is not counted twice: after "9000" the next call reads "-1" and
    // posts only the balance refresh.
    ZanduAndroidJni::getInstance()->setResult("-1");
}

// The listener reads the user data as a C text that lives for the dispatch.
void postSlotText(const char* eventName) {
    // Copied on the calling thread, so a later write to the slot cannot change what the listener
    // gets.
    const std::string slot = readSlot();
    const std::string name = eventName;
    HostCommands::runOnRenderThread([name, slot] {
        engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
        events->setEnabled(true);
        // The captured text is const inside the lambda; the event's user data needs a writable
        // pointer.
        std::string copy = slot;
        events->dispatchCustomEvent(name, copy.data());
    });
}

void storeHeadPortrait(const std::string& path) {
    // The lock is taken inside the queued function, so the host's thread never waits for `myData`.
    HostCommands::runOnRenderThread([path] {
        App* app = App::GetInstance();
        std::lock_guard<std::mutex> lock(App::getDataMutex());
        MRWStruct::initMapMRWStruct(&app->myData, "firstChildHeadPortrait", -999, path, nullptr);
    });
}

void getPhoto() {
    Toast::create(App::getString("STR_PICTUREING"), true, 3);
    // Compression runs off the calling thread, and the event follows it, so the listener is told
    // only once that call has returned.
    std::thread([] {
        ZanduAndroidJni::getInstance()->CompressPictureByTakePhoto(App::m_photsName.c_str());
        HostCommands::postEvent("PhotoLayerShowFullPathImage");
    }).detach();
}

void showPhotoOnMainLayer(const std::string& path) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr)
        return;
    engine::Node* layer = scene->getChildByTag(9);
    // The scene may have changed during the wait; a missing child or one that is no
    // `PhotoReceiver` gives null, and the photo is not shown.
    if (auto* receiver = dynamic_cast<PhotoReceiver*>(layer))
        receiver->showTakenPhoto(path);
}

void waitForPhoto() {
    std::string folder;
    ZanduAndroidJni::getInstance()->GetPhotoPath(folder);
    const std::string path = folder + "/" + App::m_photsName;
    auto* files = engine::FileUtils::getInstance();
    // Tests first and pauses between tests: with `checks` at 3 the file is looked for three times
    // with two pauses, then the wait ends without a message.
    for (int check = 1; !files->isFileExist(path); ++check) {
        if (check >= PhotoWait::checks)
            return;
        App::ccsleep(PhotoWait::pauseMs);
        App::log("拍照wait = %d*300ms", check);
    }
    App::log("拍照找到图片");
    ZanduAndroidJni::getInstance()->CompressPictureByTakePhoto(App::m_photsName.c_str());
    HostCommands::runOnRenderThread([path] { showPhotoOnMainLayer(path); });
}

void takePotos() {
    Toast::create(App::getString("STR_PICTUREING"), true, 3);
    std::thread(waitForPhoto).detach();
}

}  // namespace

host::NativeCallbackHandlers nativeHandlers() {
    host::NativeCallbackHandlers h;
    h.crossPlatformCallback = [](const std::string& json) {
        HostCommands::crossPlatformCallback(json);
    };
    h.netInterfaceCallback = [](const std::string& key, const std::string& result) {
        // A key with no registered function yields an empty one, and the reply is ignored.
        if (HostReplyCallback fn = CrossPlatform::getMapFunction(key))
            fn(result);
    };
    h.getPayResult = getPayResult;
    h.callBackPaySuccessGoToBuyBook = [] {
        HostCommands::postEvent("CallBackPaySuccessGoToBuyBook");
    };
    h.callBackBookStoreSceneGetBookStorePageInfo = [] { postSlotText("booksInfoCallBack"); };
    h.callBackLoginSceneAccountRegisteSuccess = [] { postSlotText("registerSuccess"); };
    h.callBackBookInfoSceneSendComment = [] { HostCommands::postEvent("httpBookComments"); };
    h.callBackhttpGetFirstChildHeadPortrait = storeHeadPortrait;
    h.sendNotify4MRWStruct = [](const std::string& name, int64_t value, const std::string& text) {
        MRWLayer::sendNotify4MRWStruct(name, value, text, "");
    };
    h.zanduToast = [](const std::string& text) { Toast::create(text.c_str(), true, 3); };
    h.callBackTest = [] {
        App::logSwitch.store(0);
        App::log("App::logSwitch", App::logSwitch.load());
    };
    h.getPhoto = getPhoto;
    h.takePotos = takePotos;
    return h;
}

// `appInit` calls this on each run, before it looks for an existing delegate, so a repeated load
// installs an equal table again.
void installNativeHandlers() {
    host::NativeCallbacks::install(nativeHandlers());
}

}  // namespace bridge
