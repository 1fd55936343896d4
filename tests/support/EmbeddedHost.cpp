#include "support/EmbeddedHost.h"

#include <jni.h>

#include <memory>
#include <vector>

#include "host/HostScript.h"
#include "host/Jni.h"
#include "support/TempDir.h"

namespace testsupport {
namespace {

// A VM cannot be made again after it was destroyed, and the host's threads live as long as it
// does: one for the whole program, left running to the process's end.
struct EmbeddedVm {
    TempDir hostDir{"scene-host"};
    bool tried = false;
    std::string error;
};

EmbeddedVm& vm() {
    static EmbeddedVm shared;
    return shared;
}

}  // namespace

std::string createEmbeddedVm(const std::string& hostDir) {
    std::vector<std::string> options = {
        std::string("-Djava.class.path=") + ZANDU_HOST_JAR,
        std::string("-Djava.library.path=") + ZANDU_LIBRARY_DIR,
        "-Dzandu.host.dir=" + hostDir,
        "-Djava.awt.headless=true",
        "-Xrs",
        "-XX:+UseSerialGC",
        "-XX:TieredStopAtLevel=1",
        "-XX:+DisableAttachMechanism",
    };
    std::vector<JavaVMOption> vmOptions;
    for (std::string& option : options)
        vmOptions.push_back(JavaVMOption{const_cast<char*>(option.c_str()), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* javaVm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&javaVm, reinterpret_cast<void**>(&env), &args) != JNI_OK)
        return "the VM cannot be created";
    host::Jni::setJavaVM(javaVm);
    // The first call initialises the host class, which loads the library (JNI_OnLoad).
    if (!host::HostScript::reset())
        return "the host class does not load";
    return "";
}

bool startEmbeddedHost(std::string& why) {
    EmbeddedVm& shared = vm();
    if (!shared.tried) {
        shared.tried = true;
        shared.error =
            host::Jni::javaVM() != nullptr ? "" : createEmbeddedVm(shared.hostDir.path());
    }
    why = shared.error;
    return shared.error.empty();
}

void resetEmbeddedHost(int64_t clockMs) {
    if (host::Jni::javaVM() == nullptr)
        return;  // no host started in this program yet
    host::HostScript::awaitIdle(60000);
    host::HostScript::reset();
    host::HostScript::setClock(clockMs);  // below 0: the wall clock
}

void advanceEmbeddedHostClock(int64_t ms) {
    if (host::Jni::javaVM() == nullptr)
        return;
    host::HostScript::advanceClock(ms);
}

}  // namespace testsupport
