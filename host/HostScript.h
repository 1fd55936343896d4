#pragma once

#include <cstdint>
#include <string>

namespace host {

/// The native face of the stand-in host's scripting surface, for tests that drive the host
/// through real JNI. Every function calls a static method of the host class and returns false
/// when the host (or the VM) is not there. Any thread.
///
/// A scripted host method skips its desktop behaviour: it returns the scripted value and makes
/// the scripted replies. A reply names a native callback ("CrossPlatformCallback",
/// "NetInterfaceCallback", "getPayResult", ... or "setM_result" to fill the result slot) and up
/// to two texts, which may use ${task}, ${json.NAME} and ${argN} (the N-th argument of the host
/// call). A negative delay replies inside the host call, on the calling thread; otherwise a host
/// worker thread replies after the delay.
class HostScript {
public:
    /// Forgets scripts, switched-off methods, the call log, host log lines, run-time settings,
    /// the stopped clock and the host's kept state, after the host's threads went idle.
    static bool reset();
    static bool scriptReturn(const std::string& method, const std::string& value);
    static bool scriptReply(const std::string& method, const std::string& callback,
                            const std::string& first, const std::string& second, int64_t delayMs);
    /// A switched-off method is missing for every native lookup until enabled again.
    static bool disable(const std::string& method);
    static bool enable(const std::string& method);

    /// Every call so far as a JSON array of {"method","signature","args","thread"}.
    static std::string callLog();
    /// The latest call of the method as such an object, "" when none.
    static std::string lastCall(const std::string& method);
    static int callCount(const std::string& method);
    /// Waits until the method was called `count` times in all; false on time-out.
    static bool awaitCalls(const std::string& method, int count, int64_t timeoutMs);
    /// Waits until the host's UI and worker threads are idle; false on time-out.
    static bool awaitIdle(int64_t timeoutMs);

    /// Sets a host setting at run time (see docs/host.md); an empty value is a value too.
    static bool setSetting(const std::string& name, const std::string& value);
    /// Removes a run-time setting, so the property, the environment or the default apply again.
    static bool clearSetting(const std::string& name);
    /// Stops the host clock at `millis`; `advanceClock` moves it.
    static bool setClock(int64_t millis);
    static bool advanceClock(int64_t ms);

    /// The host's recent log lines as a JSON array of texts.
    static std::string hostLog();
    /// The host's kept texts as JSON: "result" slot, "clipboard", "memberId", "account".
    static std::string hostState();
    /// The host's own masking of a text for its log (secret keys / all values).
    static std::string maskForLog(const std::string& text);
    static std::string maskAllForLog(const std::string& text);
};

}  // namespace host
