/*
 * Passes log lines and clock queries on to static methods of the host activity. Both calls look
 * for a Java VM first and end early without one, so they can be used before the host is up.
 */
#include "bridge/ZanduAndroidJni.h"

#include "host/HostActivity.h"
#include "host/Jni.h"
#include "host/StaticMethod.h"

ZanduAndroidJni* ZanduAndroidJni::getInstance() {
    static ZanduAndroidJni instance;
    return &instance;
}

void ZanduAndroidJni::Log(const char* tag, const char* text) {
    // Without a VM there is no host to write to; asking for one would log about it.
    if (host::Jni::javaVM() == nullptr)
        return;
    host::StaticMethod::callVoid(host::kHostActivityClass, "Log",
                                 "(Ljava/lang/String;Ljava/lang/String;)V",
                                 {tag ? tag : "", text ? text : ""}, host::MissingMethod::kSilent);
}

uint64_t ZanduAndroidJni::getMillsTime() {
    if (host::Jni::javaVM() == nullptr)
        return 0;
    int64_t millis = 0;
    if (!host::StaticMethod::callLong(millis, host::kHostActivityClass, "getMillsTime", "()J")) {
        return 0;
    }
    // A negative value would wrap in the unsigned result, -1 becoming 18446744073709551615, so it
    // is reported as 0, the same as a failed call.
    return millis < 0 ? 0 : static_cast<uint64_t>(millis);
}
