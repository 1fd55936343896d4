#include "app/MRWTime.h"

#include <cstdlib>
#include <ctime>

#include "app/App.h"
#include "app/AppClock.h"
#include "app/ZanduAndroidJni.h"

namespace {

std::string formatLocal(long long seconds, const char* format) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[64];
    size_t length = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, length);
}

}  // namespace

MRWTime* MRWTime::getInstance() {
    static MRWTime instance;
    return &instance;
}

long long MRWTime::getNowTime4S() {
    return AppClock::nowSeconds();
}

long long MRWTime::getNowTime4MS() {
    uint64_t host = ZanduAndroidJni::getInstance()->getMillsTime();
    if (host != 0)
        return static_cast<long long>(host);
    return AppClock::steadyMilliseconds();
}

long long MRWTime::getRandom() {
    long long now = getNowTime4S();
    std::lock_guard<std::mutex> lock(mutex_);
    lastId = now > lastId ? now : lastId + 1;
    return lastId;
}

int MRWTime::getRandomL() {
    int now = static_cast<int>(getNowTime4S() % 100000000);
    int id;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lastShortId = now > lastShortId ? now : lastShortId + 1;
        id = lastShortId;
    }
    App::log(" MRWTime::getRandomL() ", id);
    return id;
}

int MRWTime::getIntNumber() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ++counter;
}

std::string MRWTime::getNowTimeString() {
    return formatLocal(getNowTime4S(), "%Y-%m-%d %H:%M:%S");
}

std::string MRWTime::getStringFormLongLong(long long seconds) {
    // 1970-01-01 to 9999-12-30 UTC: a date of four-digit years in every time zone. A number
    // outside (a huge one, milliseconds taken for seconds) would print a year of nine digits.
    constexpr long long kLastSecond = 253402127999;
    if (seconds < 0 || seconds > kLastSecond)
        return std::string();
    return formatLocal(seconds, "%Y-%m-%d");
}

int MRWTime::getNowDay() {
    std::time_t t = static_cast<std::time_t>(getNowTime4S());
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_mday;
}

std::string MRWTime::getRandomFileName() {
    int seed = getRandomL();
    // The state srand48 would set up, but our own: the numbers stay those of the 48-bit generator
    // seeded with the id, and no other user of the C generator is disturbed.
    unsigned short state[3] = {0x330E, static_cast<unsigned short>(seed & 0xFFFF),
                               static_cast<unsigned short>((seed >> 16) & 0xFFFF)};
    std::string name;
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            name += "_";
        name += std::to_string(nrand48(state) % 1000);
    }
    return name;
}
