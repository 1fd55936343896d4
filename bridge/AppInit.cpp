#include "bridge/AppInit.h"

#include <jni.h>

#include <atomic>

#include "host/HostActivity.h"
#include "host/Jni.h"
#include "host/PlatformLog.h"

namespace bridge {
namespace {

std::atomic<int> g_appInitRuns{0};

}  // namespace

void appInit() {
    g_appInitRuns.fetch_add(1);
    host::PlatformLog::write(host::PlatformLog::kDebug, "main", "zandu_android_app_init");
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
