/*
 * Steers the Java host from native code by turning each call into one static Java method call
 * through `StaticMethod`. Nothing is kept on this side: scripts, logs, settings and clock live in
 * the host, and most calls go to the scripting class, while `reset` and `hostState` go to the
 * activity class. Each JNI signature must match both the Java method and the order and types of
 * the arguments in braces.
 */
#include "host/HostScript.h"

#include "host/HostActivity.h"
#include "host/StaticMethod.h"

namespace host {
namespace {

// In JNI notation the argument types stand in the parentheses and the return type follows; V is
// void.
constexpr const char* kTextToText = "(Ljava/lang/String;)Ljava/lang/String;";
constexpr const char* kText = "(Ljava/lang/String;)V";

// `out` starts empty and the call's own result is not passed on, so callers have only the text to
// go by.
std::string textCall(const char* method, const std::string& arg) {
    std::string out;
    StaticMethod::callString(out, kHostScriptingClass, method, kTextToText, {arg});
    return out;
}

}  // namespace

bool HostScript::reset() {
    return StaticMethod::callVoid(kHostActivityClass, "scriptReset", "()V");
}

bool HostScript::scriptReturn(const std::string& method, const std::string& value) {
    return StaticMethod::callVoid(kHostScriptingClass, "scriptReturn",
                                  "(Ljava/lang/String;Ljava/lang/String;)V", {method, value});
}

bool HostScript::scriptReply(const std::string& method, const std::string& callback,
                             const std::string& first, const std::string& second, int64_t delayMs) {
    // J is a 64-bit Java long, which is why the delay is an `int64_t` and comes last, after the
    // four texts.
    return StaticMethod::callVoid(
        kHostScriptingClass, "scriptReply",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V",
        {method, callback, first, second, delayMs});
}

bool HostScript::disable(const std::string& method) {
    return StaticMethod::callVoid(kHostScriptingClass, "scriptDisable", kText, {method});
}

bool HostScript::enable(const std::string& method) {
    return StaticMethod::callVoid(kHostScriptingClass, "scriptEnable", kText, {method});
}

std::string HostScript::callLog() {
    std::string out;
    StaticMethod::callString(out, kHostScriptingClass, "callLog", "()Ljava/lang/String;");
    return out;
}

std::string HostScript::lastCall(const std::string& method) {
    return textCall("lastCall", method);
}

int HostScript::callCount(const std::string& method) {
    // Starts at 0, which is what the caller gets if the call leaves it untouched.
    int32_t count = 0;
    StaticMethod::callInt(count, kHostScriptingClass, "callCount", "(Ljava/lang/String;)I",
                          {method});
    return count;
}

bool HostScript::awaitCalls(const std::string& method, int count, int64_t timeoutMs) {
    bool reached = false;
    // Two answers are joined: whether the call went through, and what the host replied. The call
    // stands on the left of `&&` so that `reached` is read only after it has been filled. A
    // time-out and an absent host both give false.
    return StaticMethod::callBoolean(reached, kHostScriptingClass, "awaitCalls",
                                     "(Ljava/lang/String;IJ)Z", {method, count, timeoutMs}) &&
           reached;
}

bool HostScript::awaitIdle(int64_t timeoutMs) {
    bool idle = false;
    return StaticMethod::callBoolean(idle, kHostScriptingClass, "awaitIdle", "(J)Z", {timeoutMs}) &&
           idle;
}

bool HostScript::setSetting(const std::string& name, const std::string& value) {
    return StaticMethod::callVoid(kHostScriptingClass, "setSetting",
                                  "(Ljava/lang/String;Ljava/lang/String;)V", {name, value});
}

// Uses the same Java method as `setSetting`, with a null in place of the value, because an empty
// text would count as a value. The cast gives the null a string type.
bool HostScript::clearSetting(const std::string& name) {
    return StaticMethod::callVoid(kHostScriptingClass, "setSetting",
                                  "(Ljava/lang/String;Ljava/lang/String;)V",
                                  {name, static_cast<const char*>(nullptr)});
}

bool HostScript::setClock(int64_t millis) {
    return StaticMethod::callVoid(kHostScriptingClass, "setClock", "(J)V", {millis});
}

bool HostScript::advanceClock(int64_t ms) {
    return StaticMethod::callVoid(kHostScriptingClass, "advanceClock", "(J)V", {ms});
}

std::string HostScript::hostLog() {
    std::string out;
    StaticMethod::callString(out, kHostScriptingClass, "hostLog", "()Ljava/lang/String;");
    return out;
}

// Asks the activity class, which owns the kept state, unlike `hostLog` just above.
std::string HostScript::hostState() {
    std::string out;
    StaticMethod::callString(out, kHostActivityClass, "hostState", "()Ljava/lang/String;");
    return out;
}

std::string HostScript::maskForLog(const std::string& text) {
    return textCall("maskForLog", text);
}

std::string HostScript::maskAllForLog(const std::string& text) {
    return textCall("maskAllForLog", text);
}

}  // namespace host
