/*
 * Passes clock readings and sleeps to one replaceable time source, which is the system clock until
 * setSource puts in another. getSource hands out a shared owner, so a sleep begun on the old
 * source can finish after a swap. The mutex is held only while the slot is read or changed, not
 * during a wait.
 */
#include "app/AppClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

#include "app/StopSignal.h"

namespace {

std::mutex& sourceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<AppClock::Source>& sourceSlot() {
    static std::shared_ptr<AppClock::Source> slot = std::make_shared<SystemClockSource>();
    return slot;
}

}  // namespace

long long AppClock::nowSeconds() {
    return getSource()->nowSeconds();
}

long long AppClock::steadyMilliseconds() {
    return getSource()->steadyMilliseconds();
}

bool AppClock::sleepMilliseconds(int ms, StopSignal* stop) {
    return getSource()->sleepMilliseconds(ms, stop);
}

// Null brings back the system clock, so the slot is never empty and callers of getSource need no
// null check.
void AppClock::setSource(std::shared_ptr<Source> source) {
    if (!source)
        source = std::make_shared<SystemClockSource>();
    std::lock_guard<std::mutex> lock(sourceMutex());
    sourceSlot() = std::move(source);
}

std::shared_ptr<AppClock::Source> AppClock::getSource() {
    std::lock_guard<std::mutex> lock(sourceMutex());
    return sourceSlot();
}

long long SystemClockSource::nowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

long long SystemClockSource::steadyMilliseconds() {
    using namespace std::chrono;
    // Wall time is read once, at the first call, and steady time is added to it. Later changes of
    // the system clock therefore cannot make the result jump.
    static const long long wallAtStart =
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    static const steady_clock::time_point steadyAtStart = steady_clock::now();
    return wallAtStart + duration_cast<milliseconds>(steady_clock::now() - steadyAtStart).count();
}

bool SystemClockSource::sleepMilliseconds(int ms, StopSignal* stop) {
    // A negative wait counts as zero.
    std::chrono::milliseconds duration(ms < 0 ? 0 : ms);
    if (stop != nullptr)
        return stop->waitFor(duration);
    std::this_thread::sleep_for(duration);
    return true;
}

bool ShiftedClockSource::offsetToLocalTime(const std::string& text, long long now,
                                           long long& offset) {
    int hour = -1;
    int minute = -1;
    char rest = 0;
    // The %c catches trailing characters: "7:30" gives two fields and passes, "7:30x" gives three
    // and is refused.
    if (std::sscanf(text.c_str(), "%d:%d%c", &hour, &minute, &rest) != 2 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59)
        return false;
    std::time_t t = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&t, &local);
    const long long shown = local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
    // For "19:00" at 18:30:15 local time this is 68400 - 66615 = 1785 seconds; an earlier time of
    // day gives a negative offset.
    offset = hour * 3600LL + minute * 60LL - shown;
    return true;
}
