/*
 * Drives MRWTime and the date helpers of App with the fixture's clock_, which the tests set and
 * advance by hand. Covered are the ids that must never repeat, also across threads, random file
 * names, the millisecond reading and the formatting of local dates. The id tests share the MRWTime
 * singleton, so each call depends on the ids handed out before it.
 */
#include <algorithm>
#include <limits>
#include <regex>
#include <set>
#include <thread>

#include "AppTestSupport.h"
#include "app/MRWTime.h"

namespace {

using apptest::AppTest;

class MRWTimeTest : public AppTest {};

TEST_F(MRWTimeTest, IdsRunAheadOfTheClockAndFollowItAgain) {
    MRWTime* time = MRWTime::getInstance();
    long long t = clock_->nowSeconds();
    // An id is the clock's second or the last id plus one, whichever is larger. Three calls in one
    // second give t, t + 1 and t + 2; five seconds later the clock is ahead again and gives t + 5.
    // With the clock back at t - 100, the last id plus one wins: t + 6.
    EXPECT_EQ(t, time->getRandom());
    EXPECT_EQ(t + 1, time->getRandom());
    EXPECT_EQ(t + 2, time->getRandom());
    clock_->advanceMilliseconds(5000);
    EXPECT_EQ(t + 5, time->getRandom());
    // The device clock set back: ids still grow.
    clock_->setNowSeconds(t - 100);
    EXPECT_EQ(t + 6, time->getRandom());
}

TEST_F(MRWTimeTest, ConcurrentCallersAllGetDistinctIncreasingIds) {
    constexpr int kThreads = 8;
    constexpr int kCalls = 2000;
    // Sized before the threads start and not resized afterwards, so each thread appends to its own
    // inner vector without a lock.
    std::vector<std::vector<long long>> ids(kThreads);
    std::vector<std::vector<int>> shortIds(kThreads);
    std::vector<std::vector<int>> numbers(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // i is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([&, i] {
            for (int k = 0; k < kCalls; ++k) {
                ids[i].push_back(MRWTime::getInstance()->getRandom());
                numbers[i].push_back(MRWTime::getInstance()->getIntNumber());
                if (k % 20 == 0)
                    shortIds[i].push_back(MRWTime::getInstance()->getRandomL());
                if (k % 100 == 0)
                    clock_->advanceMilliseconds(1000);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    std::set<long long> allIds;
    std::set<int> allNumbers;
    std::set<int> allShort;
    size_t shortCount = 0;
    for (int i = 0; i < kThreads; ++i) {
        // Sorted order alone would allow equal neighbours; together with the next check the ids of
        // each thread are strictly increasing.
        EXPECT_TRUE(std::is_sorted(ids[i].begin(), ids[i].end()));
        EXPECT_TRUE(std::adjacent_find(ids[i].begin(), ids[i].end()) == ids[i].end());
        allIds.insert(ids[i].begin(), ids[i].end());
        allNumbers.insert(numbers[i].begin(), numbers[i].end());
        allShort.insert(shortIds[i].begin(), shortIds[i].end());
        shortCount += shortIds[i].size();
    }
    // A set drops duplicates, so it reaches 8 * 2000 = 16000 entries only if no two threads ever
    // got the same id.
    EXPECT_EQ(static_cast<size_t>(kThreads * kCalls), allIds.size());
    EXPECT_EQ(static_cast<size_t>(kThreads * kCalls), allNumbers.size());
    EXPECT_EQ(shortCount, allShort.size());
}

TEST_F(MRWTimeTest, RandomFileNamesAreFourSmallNumbers) {
    const std::regex shape("([0-9]{1,3})_([0-9]{1,3})_([0-9]{1,3})_([0-9]{1,3})");
    std::set<std::string> names;
    for (int i = 0; i < 20; ++i) {
        std::string name = MRWTime::getInstance()->getRandomFileName();
        EXPECT_TRUE(std::regex_match(name, shape)) << name;
        names.insert(name);
    }
    // The names are random, so a few repeats among the 20 are tolerated.
    EXPECT_GT(names.size(), 15u);
    // The process-wide C generator is not reseeded.
    srand48(42);
    long first = lrand48();
    srand48(42);
    // With the same seed, lrand48() repeats its first number only if this call neither reseeds the
    // generator nor draws from it.
    MRWTime::getInstance()->getRandomFileName();
    EXPECT_EQ(first, lrand48());
}

TEST_F(MRWTimeTest, MillisecondsFallBackToTheSteadyClockWithoutAHost) {
    long long before = MRWTime::getNowTime4MS();
    EXPECT_EQ(clock_->steadyMilliseconds(), before);
    clock_->advanceMilliseconds(250);
    EXPECT_EQ(before + 250, MRWTime::getNowTime4MS());
}

TEST_F(MRWTimeTest, DatesAreLocalTime) {
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, so month 2 is March.
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 9;
    local.tm_hour = 8;
    local.tm_min = 5;
    local.tm_sec = 3;
    // A negative value lets mktime work out whether daylight saving applies. As mktime also reads
    // the fields as local time, the expected texts hold in any time zone.
    local.tm_isdst = -1;
    long long seconds = std::mktime(&local);
    clock_->setNowSeconds(seconds);
    EXPECT_EQ("2024-03-09 08:05:03", MRWTime::getInstance()->getNowTimeString());
    EXPECT_EQ("2024-03-09", MRWTime::getInstance()->getStringFormLongLong(seconds));
    // A number no calendar shows gives no date, not a year of nine digits.
    for (long long outside : {-1LL, 253402128000LL, seconds * 1000, 6918883813734400LL,
                              std::numeric_limits<long long>::max()})
        EXPECT_EQ("", MRWTime::getInstance()->getStringFormLongLong(outside)) << outside;
    EXPECT_EQ(9, MRWTime::getInstance()->getNowDay());
    EXPECT_EQ("2024/03/09 08:05:03", App::GetStringTime());
    EXPECT_EQ("2024-03-09 08:05:03", App::GetStringTime2());
    EXPECT_EQ("2024-03-09", App::GetStringTime3());
}

}  // namespace
