#include <string>
#include <vector>

#include "PicturesTestSupport.h"

namespace {

using picturetest::Outcome;
using picturetest::PicturesFixture;

class PictureLimitsTest : public PicturesFixture {};

// The limit starts unlimited, settles at 6 after quick successes and drops to 3 on a failure;
// the server never sees more transfers at once than the limit allows.
TEST_F(PictureLimitsTest, ConcurrentBurstStartsEverythingAtFirstThenAtMostSix) {
    // The held transfers wait through many manage rounds; a longer time-out keeps them alive on
    // a slow machine.
    queue()->addOutTime();
    Outcome first;
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(
            request("/held/b" + std::to_string(i), "b" + std::to_string(i) + ".png", first));
    ASSERT_TRUE(eventually([&] { return server_->waiting() == 8; }));
    EXPECT_EQ(10000, queue()->getConcurrence());
    for (int i = 0; i < 8; ++i)
        server_->release("b" + std::to_string(i), 200);
    ASSERT_TRUE(eventually([&] { return first.total() == 8; }));
    EXPECT_EQ(8u, first.successes().size());
    EXPECT_EQ(6, queue()->getConcurrence());

    server_->resetMostWaiting();
    Outcome second;
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(
            request("/held/c" + std::to_string(i), "c" + std::to_string(i) + ".png", second));
    ASSERT_TRUE(eventually([&] { return server_->waiting() == 6; }));
    long long passes = MRWDownloadImages::getStartTaskCount();
    ASSERT_TRUE(eventually([&] { return MRWDownloadImages::getStartTaskCount() >= passes + 3; }));
    EXPECT_EQ(6, server_->waiting());
    EXPECT_EQ(6u, queue()->getRunningCount());
    EXPECT_EQ(4u, queue()->getHighList().size());

    // A failure brings the limit to 3: with five still running nothing new starts.
    std::string failing = server_->arrivals().back();
    server_->release(failing, 404);
    ASSERT_TRUE(eventually([&] { return second.total() == 1; }));
    EXPECT_EQ(3, queue()->getConcurrence());
    passes = MRWDownloadImages::getStartTaskCount();
    ASSERT_TRUE(eventually([&] { return MRWDownloadImages::getStartTaskCount() >= passes + 2; }));
    EXPECT_EQ(5, server_->waiting());
    EXPECT_EQ(14u, server_->arrivals().size());

    // Each quick success raises it by one again, up to 6.
    server_->releaseAll(200);
    ASSERT_TRUE(eventually([&] { return second.total() == 10; }));
    EXPECT_EQ(9u, second.successes().size());
    EXPECT_EQ(6, queue()->getConcurrence());
    EXPECT_LE(server_->mostWaiting(), 6);
    EXPECT_EQ(0u, queue()->getTaskCount());
}

// Here the manage thread's rounds hardly pass: the test moves the clock and runs the scheduling
// pass itself.
class PictureTimeOutTest : public PicturesFixture {
protected:
    double clockSpeed() const override { return 0.001; }
};

TEST_F(PictureTimeOutTest, OnlyASuccessWithinTheTimeOutRaisesTheLimit) {
    for (int seconds : {59, 61}) {
        SCOPED_TRACE(seconds);
        queue()->reset();
        std::string name = "t" + std::to_string(seconds);
        Outcome outcome;
        ASSERT_TRUE(request("/held/" + name, name + ".png", outcome));
        MRWDownloadImages::startTask();
        ASSERT_TRUE(eventually([&] { return server_->waiting() == 1; }));
        clock_->advanceMilliseconds(seconds * 1000LL);
        server_->release(name, 200);
        ASSERT_TRUE(eventually([&] { return outcome.total() == 1; }));
        std::string path = folder_ + "/" + name + ".png";
        if (seconds < 60) {
            EXPECT_EQ(std::vector<std::string>{path}, outcome.successes());
            EXPECT_EQ(6, queue()->getConcurrence());
        } else {
            // Too late: the transfer stops itself, or completes without counting as quick.
            EXPECT_NE(6, queue()->getConcurrence());
            EXPECT_EQ(outcome.successes().empty() ? "" : picture_, apptest::readAll(path));
        }
    }
}

TEST_F(PictureTimeOutTest, ATransferPastTheTimeOutIsDroppedAndReportedAndTheFileCanBeAskedAgain) {
    Outcome stale;
    ASSERT_TRUE(request("/held/s1", "s.png", stale));
    MRWDownloadImages::startTask();
    ASSERT_TRUE(eventually([&] { return server_->waiting() == 1; }));
    queue()->change4GoodTime();
    clock_->advanceMilliseconds(61000);
    MRWDownloadImages::startTask();
    ASSERT_TRUE(eventually([&] { return stale.total() == 1; }));
    std::string path = folder_ + "/s.png";
    EXPECT_EQ(std::vector<std::string>{path}, stale.failures());
    EXPECT_EQ(3, queue()->getConcurrence());
    EXPECT_EQ(0u, queue()->getTaskCount());
    EXPECT_TRUE(listing(folder_).empty());

    Outcome fresh;
    ASSERT_TRUE(request("/pic/s2", "s.png", fresh));
    MRWDownloadImages::startTask();
    ASSERT_TRUE(eventually([&] { return fresh.total() == 1; }));
    EXPECT_EQ(std::vector<std::string>{path}, fresh.successes());
    EXPECT_EQ(picture_, apptest::readAll(path));
    EXPECT_EQ(1u, stale.total());
}

}  // namespace
