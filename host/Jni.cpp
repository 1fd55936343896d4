#include "host/Jni.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "engine/base/Log.h"
#include "host/JniString.h"
#include "host/LocalRef.h"
#include "host/LogMasking.h"

namespace host {
namespace {

std::atomic<JavaVM*> g_vm{nullptr};
std::atomic<int> g_attachedThreads{0};
std::atomic<int> g_attachSerial{0};
std::atomic<bool> g_exiting{false};

// Detaches the thread from the VM when the thread ends, for threads that `env()` attached. The
// VM must not see a thread end while attached: it would keep the thread's Java object forever.
// Once the process is on its way out, a detach can meet the VM's own exit and wait for it
// forever (the exit in turn waits for the detaching thread), so threads ending then stay attached.
struct AttachGuard {
    JavaVM* vm = nullptr;
    ~AttachGuard() {
        if (vm != nullptr && !g_exiting.load()) {
            vm->DetachCurrentThread();
            g_attachedThreads.fetch_sub(1);
        }
    }
};
thread_local AttachGuard t_attach;

std::mutex& classMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<std::string, jclass>& classCache() {
    static std::unordered_map<std::string, jclass> cache;
    return cache;
}

std::string describeThrowable(JNIEnv* env, jthrowable throwable) {
    jclass objectClass = env->FindClass("java/lang/Object");
    if (objectClass == nullptr) {
        env->ExceptionClear();
        return "(exception)";
    }
    LocalRef<jclass> objectRef(env, objectClass);
    jmethodID toString = env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
    if (toString == nullptr) {
        env->ExceptionClear();
        return "(exception)";
    }
    LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(throwable, toString)));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "(exception whose description threw)";
    }
    return JniString::toUtf8(env, text.get());
}

}  // namespace

void Jni::setExiting() {
    g_exiting.store(true);
}

void Jni::setJavaVM(JavaVM* vm) {
    g_vm.store(vm);
}

JavaVM* Jni::javaVM() {
    return g_vm.load();
}

JNIEnv* Jni::env() {
    JavaVM* vm = g_vm.load();
    if (vm == nullptr) {
        engine::log("jni: no Java VM");
        return nullptr;
    }
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) {
        return env;
    }
    if (status != JNI_EDETACHED) {
        engine::log("jni: GetEnv failed (%d)", static_cast<int>(status));
        return nullptr;
    }
    std::string name = "native-" + std::to_string(g_attachSerial.fetch_add(1) + 1);
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>(name.c_str()), nullptr};
    // As a daemon, so a native thread that is still running never holds up the VM's shutdown.
    status = vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args);
    if (status != JNI_OK) {
        engine::log("jni: AttachCurrentThread failed (%d)", static_cast<int>(status));
        return nullptr;
    }
    t_attach.vm = vm;
    g_attachedThreads.fetch_add(1);
    return env;
}

int Jni::attachedThreadCount() {
    return g_attachedThreads.load();
}

bool Jni::clearException(JNIEnv* env, const std::string& context) {
    if (env == nullptr || !env->ExceptionCheck()) {
        return false;
    }
    LocalRef<jthrowable> throwable(env, env->ExceptionOccurred());
    env->ExceptionClear();
    // Exception messages may quote the data they choked on.
    std::string description = LogMasking::maskSecrets(describeThrowable(env, throwable.get()));
    engine::log("jni: %s: %s", context.c_str(), description.c_str());
    return true;
}

jclass Jni::findClass(JNIEnv* env, const char* className) {
    if (env == nullptr || className == nullptr) {
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(classMutex());
        auto found = classCache().find(className);
        if (found != classCache().end()) {
            return found->second;
        }
    }
    LocalRef<jclass> local(env, env->FindClass(className));
    if (!local) {
        env->ExceptionClear();
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local.get()));
    std::lock_guard<std::mutex> lock(classMutex());
    auto inserted = classCache().emplace(className, global);
    if (!inserted.second) {
        env->DeleteGlobalRef(global);  // another thread cached it first
    }
    return inserted.first->second;
}

}  // namespace host
