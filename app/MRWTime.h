#pragma once

#include <mutex>
#include <string>

/// The process-wide clock and id service: now in seconds and milliseconds, date texts, strictly
/// increasing ids, a counter and random file names. Wall-clock time comes from AppClock, the
/// millisecond clock from the host (AppClock's steady clock where the host answers 0).
///
/// Threads: any thread may call every function; each caller receives a distinct id. Nothing is
/// logged while the lock is held, since the log itself asks for ids.
class MRWTime {
public:
    static MRWTime* getInstance();

    static long long getNowTime4S();
    /// The host's millisecond clock; where the host is missing or answers 0, a steady clock.
    static long long getNowTime4MS();

    /// The current second, or one more than the last id when the clock has not passed it.
    long long getRandom();
    /// As getRandom on the current second modulo 100000000; logs the value.
    int getRandomL();
    /// 1, 2, 3 ... in call order.
    int getIntNumber();
    /// Local time as "%Y-%m-%d %H:%M:%S".
    std::string getNowTimeString();
    /// Local date of `seconds` as "%Y-%m-%d"; "" for a second before 1970 or after 9999-12-30
    /// UTC, which has no date of four-digit years.
    std::string getStringFormLongLong(long long seconds);
    /// Day of the month of the local date, 1 to 31.
    int getNowDay();
    /// Four pseudo-random numbers below 1000 joined by "_", drawn from a generator of our own
    /// seeded with getRandomL() (the process-wide C generator is left alone).
    std::string getRandomFileName();

private:
    MRWTime() = default;

    std::mutex mutex_;
    long long lastId = 0;
    int counter = 0;
    int lastShortId = 0;
};
