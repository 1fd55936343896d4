#pragma once

#include <ctime>

namespace testsupport {

/// Seconds since the epoch at a local time of day on a fixed date (by default 15 January 2027),
/// for clocks that must read as a given hour wherever the machine's time zone is.
inline long long localTime(int hour, int minute, int year = 2027, int month = 1, int day = 15) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&t));
}

}  // namespace testsupport
