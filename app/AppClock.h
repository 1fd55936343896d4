#pragma once

#include <memory>
#include <string>

class StopSignal;

/// The application's one seam for wall-clock time and for the fixed waits of its background
/// threads. Everything in the app that asks for "now" in seconds, for the fallback millisecond
/// clock or for a sleep comes through here, so a test can swap in a clock that runs faster
/// (see FastClock) and have waits of seconds pass in milliseconds.
///
/// Threads: any thread may call every function; the source may be replaced at any time, and a
/// call already running keeps the source it started with.
class AppClock {
public:
    /// Where time comes from. Implementations must be callable from any thread.
    class Source {
    public:
        virtual ~Source() = default;
        /// Wall-clock time in whole seconds since the Unix epoch.
        virtual long long nowSeconds() = 0;
        /// A clock in milliseconds that never goes backwards; near the epoch milliseconds, so it
        /// can stand in for a missing host clock.
        virtual long long steadyMilliseconds() = 0;
        /// Blocks for `ms` milliseconds of this clock's time; returns false at once when `stop`
        /// (if given) is or becomes requested.
        virtual bool sleepMilliseconds(int ms, StopSignal* stop) = 0;
    };

    static long long nowSeconds();
    static long long steadyMilliseconds();
    /// Sleeps `ms` milliseconds of the current source's time; false when `stop` ended it early.
    static bool sleepMilliseconds(int ms, StopSignal* stop = nullptr);

    /// Replaces the source; null restores the system clock.
    static void setSource(std::shared_ptr<Source> source);
    static std::shared_ptr<Source> getSource();
};

/// The real clock: the system's wall clock, a steady clock anchored to the wall clock at first
/// use, and real sleeps.
class SystemClockSource : public AppClock::Source {
public:
    long long nowSeconds() override;
    long long steadyMilliseconds() override;
    bool sleepMilliseconds(int ms, StopSignal* stop) override;
};

/// The system clock moved by a fixed number of seconds: a run that should see another hour of
/// the day (the launcher's ZANDU_CLOCK) without waiting for it.
class ShiftedClockSource : public SystemClockSource {
public:
    explicit ShiftedClockSource(long long offsetSeconds) : offset_(offsetSeconds) {}
    long long nowSeconds() override { return SystemClockSource::nowSeconds() + offset_; }

    /// The offset that makes the local time of day read `text` ("HH:MM"); false for other texts.
    static bool offsetToLocalTime(const std::string& text, long long now, long long& offset);

private:
    long long offset_;
};
