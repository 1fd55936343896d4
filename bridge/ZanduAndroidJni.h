#pragma once

#include <cstdint>

/// The one place that calls the host activity's static methods. This is its minimal form: only
/// the host's log method and its millisecond clock, which the application object needs from the
/// start; the other host methods join it with the host bridge.
///
/// Threads: any thread may call every function; threads are attached to the VM as needed.
class ZanduAndroidJni {
public:
    static ZanduAndroidJni* getInstance();
    virtual ~ZanduAndroidJni() = default;

    /// Writes `text` to the host's platform log under `tag`. Says nothing when the host or its
    /// method is missing, so that logging never logs about itself.
    void Log(const char* tag, const char* text);
    /// The host's clock in milliseconds; 0 when there is no host or it lacks the method.
    uint64_t getMillsTime();

private:
    ZanduAndroidJni() = default;
};
