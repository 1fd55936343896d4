#include "bridge/AppInit.h"

#include <jni.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "app/AppClock.h"
#include "app/CrossPlatform.h"
#include "app/MRWImageView.h"
#include "bridge/AppDelegate.h"
#include "bridge/AppWiring.h"
#include "bridge/NativeHandlers.h"
#include "engine/scene/Director.h"
#include "host/EngineLoop.h"
#include "host/HostActivity.h"
#include "host/Jni.h"
#include "host/PlatformLog.h"

namespace bridge {
namespace {

std::atomic<int> g_appInitRuns{0};
std::mutex g_delegateMutex;
std::unique_ptr<AppDelegate> g_delegate;

// Avatars are cut round by the host; whichever way it answers, the view shows what it has.
void installAvatarCutter() {
    MRWImageView::setCutter([](const std::string& source, const std::string& target, int width,
                               int height, std::function<void()> done) {
        auto answered = [done](const std::string&) {
            if (done)
                done();
        };
        CrossPlatform::getInstance()->cutTheRounded(source, target, width, height, "", answered, "",
                                                    answered);
    });
}

// ZANDU_CLOCK=HH:MM runs the app at that local time of day (the home scene's day and night).
void installClockFromEnvironment() {
    const char* text = std::getenv("ZANDU_CLOCK");
    if (text == nullptr || *text == '\0')
        return;
    long long offset = 0;
    // From the system's clock, not the app's: the start-up runs again when the launcher loads a
    // driver library (its JNI_OnLoad lookup finds ours), and must then set the same clock.
    if (!ShiftedClockSource::offsetToLocalTime(text, SystemClockSource().nowSeconds(), offset)) {
        host::PlatformLog::write(host::PlatformLog::kDebug, "main",
                                 std::string("ZANDU_CLOCK is not HH:MM: ") + text);
        return;
    }
    AppClock::setSource(std::make_shared<ShiftedClockSource>(offset));
}

}  // namespace

AppDelegate* appDelegate() {
    std::lock_guard<std::mutex> lock(g_delegateMutex);
    return g_delegate.get();
}

void appInit() {
    g_appInitRuns.fetch_add(1);
    host::PlatformLog::write(host::PlatformLog::kDebug, "main", "zandu_android_app_init");
    installAppWiring();
    installNativeHandlers();
    installAvatarCutter();
    installClockFromEnvironment();
    {
        std::lock_guard<std::mutex> lock(g_delegateMutex);
        if (g_delegate)
            return;  // a library loaded twice keeps its first delegate
        g_delegate = std::make_unique<AppDelegate>();
        g_delegate->initGLContextAttrs();
    }
    host::EngineLoop::Application application;
    application.launch = []() -> engine::Scene* {
        appDelegate()->applicationDidFinishLaunching();
        return engine::Director::getInstance()->getRunningScene();
    };
    application.enterBackground = [] { appDelegate()->applicationDidEnterBackground(); };
    application.enterForeground = [] { appDelegate()->applicationWillEnterForeground(); };
    application.terminate = [] { appDelegate()->applicationWillTerminate(); };
    host::EngineLoop::setApplication(std::move(application));
}

int appInitCount() {
    return g_appInitRuns.load();
}

}  // namespace bridge

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    host::Jni::setJavaVM(vm);
    // Looked up here, where the class loader is the one that loaded the host class; threads
    // attached later find it in the cache.
    if (JNIEnv* env = host::Jni::env()) {
        host::Jni::findClass(env, host::kHostActivityClass);
    }
    bridge::appInit();
    return JNI_VERSION_1_6;
}
