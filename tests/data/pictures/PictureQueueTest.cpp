#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "PicturesTestSupport.h"

namespace {

using picturetest::Outcome;
using picturetest::PicturesFixture;

class PictureQueueTest : public PicturesFixture {};

TEST_F(PictureQueueTest, StoresAPictureUnderItsNameAndReportsThePathOffTheCallersThread) {
    Outcome outcome;
    ASSERT_TRUE(request("/pic/a", "a.png", outcome));
    ASSERT_TRUE(eventually([&] { return outcome.total() == 1; }));

    std::string path = folder_ + "/a.png";
    EXPECT_EQ(std::vector<std::string>{path}, outcome.successes());
    EXPECT_TRUE(outcome.failures().empty());
    EXPECT_TRUE(outcome.offCallerThread());
    EXPECT_EQ(picture_, apptest::readAll(path));
    // Only the picture itself: no temporary file stays beside it.
    EXPECT_EQ(std::vector<std::string>{"a.png"}, listing(folder_));
    EXPECT_EQ(0u, queue()->getTaskCount());
    // The first quick success ends the unlimited start.
    EXPECT_EQ(6, queue()->getConcurrence());
    EXPECT_NE(std::string::npos,
              apptest::readAll(writable_ + "temp/OOM.txt").find("download over  v|v|v|v"));
}

// Waiting for pictures is waiting for their callbacks: a finished transfer leaves the task list
// before its rename and its callback, so only the unfinished count tells that a callback is still
// to come.
TEST_F(PictureQueueTest, APictureCountsAsUnfinishedUntilItsCallbackHasRun) {
    std::mutex mutex;
    std::condition_variable changed;
    bool inCallback = false;
    bool letGo = false;
    auto onSuccess = [&](std::string) {
        std::unique_lock<std::mutex> lock(mutex);
        inCallback = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(60), [&] { return letGo; });
    };
    ASSERT_TRUE(MRWDownloadImages::newDownloadImage(server_->url("/pic/u"), folder_, "u.png", 0, 0,
                                                    onSuccess, nullptr));
    EXPECT_EQ(1u, queue()->getUnfinishedCount());
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return inCallback; }));
    }
    EXPECT_EQ(0u, queue()->getTaskCount()) << "the task list lets go before the callback";
    EXPECT_EQ(1u, queue()->getUnfinishedCount());
    {
        std::lock_guard<std::mutex> lock(mutex);
        letGo = true;
    }
    changed.notify_all();
    ASSERT_TRUE(eventually([] { return queue()->getUnfinishedCount() == 0; }));
    EXPECT_TRUE(queue()->waitForTransfers(0)) << "no transfer thread outlives the count";
}

TEST_F(PictureQueueTest, APictureWithoutALengthIsStoredWhole) {
    Outcome outcome;
    ASSERT_TRUE(request("/chunked", "c.png", outcome));
    ASSERT_TRUE(eventually([&] { return outcome.total() == 1; }));
    EXPECT_EQ(1u, outcome.successes().size());
    EXPECT_EQ(picture_, apptest::readAll(folder_ + "/c.png"));
}

TEST_F(PictureQueueTest, ANewDownloadReplacesTheFileOfAnEarlierOne) {
    Outcome first;
    ASSERT_TRUE(request("/pic/x", "x.png", first));
    ASSERT_TRUE(eventually([&] { return first.total() == 1; }));
    Outcome second;
    ASSERT_TRUE(request("/other/x", "x.png", second));
    ASSERT_TRUE(eventually([&] { return second.total() == 1; }));
    EXPECT_EQ(1u, second.successes().size());
    EXPECT_EQ(other_, apptest::readAll(folder_ + "/x.png"));
}

// Each way a picture can go wrong ends in the failure callback alone, takes the limit down to 3,
// and leaves the folder as it was: an earlier file under the name is untouched and no part of
// the failed transfer is left anywhere.
TEST_F(PictureQueueTest, EveryKindOfFailureIsReportedAndLeavesNoFile) {
    nettest::RawSocketServer dropping(nettest::RawSocketServer::Mode::Drop);
    nettest::RawSocketServer refusing(nettest::RawSocketServer::Mode::Refuse);
    struct Case {
        const char* what;
        std::string url;
        bool transfers;
    };
    const std::vector<Case> cases = {
        {"an error status with a picture body", server_->url("/missing"), true},
        {"a body that is no picture", server_->url("/garbage"), true},
        {"a picture too large to show", server_->url("/huge"), true},
        {"a connection closed half-way", server_->url("/short"), true},
        {"a connection dropped without an answer", dropping.url("/p.png"), true},
        {"a refused connection", refusing.url("/p.png"), true},
        {"an empty address", "", false},
    };
    int name = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // Start each case from a raised limit, so that the drop to 3 shows.
        queue()->change4GoodTime();
        std::string fileName = "f" + std::to_string(++name) + ".png";
        std::string path = folder_ + "/" + fileName;
        const std::string earlier = "an earlier file";
        apptest::writeAll(path, earlier);
        std::string oomBefore = apptest::readAll(writable_ + "temp/OOM.txt");
        Outcome outcome;
        ASSERT_TRUE(MRWDownloadImages::newDownloadImage(each.url, folder_, fileName, 0, 0,
                                                        outcome.success(), outcome.failure()));
        ASSERT_TRUE(eventually([&] { return outcome.total() == 1; }));
        EXPECT_TRUE(outcome.successes().empty());
        EXPECT_EQ(std::vector<std::string>{path}, outcome.failures());
        EXPECT_EQ(3, queue()->getConcurrence());
        EXPECT_EQ(earlier, apptest::readAll(path));
        EXPECT_EQ(std::vector<std::string>{fileName}, listing(folder_));
        EXPECT_EQ(0u, queue()->getTaskCount());
        std::string oomAfter = apptest::readAll(writable_ + "temp/OOM.txt");
        EXPECT_EQ(each.transfers, oomAfter.size() > oomBefore.size());
        std::filesystem::remove(path);
    }
}

TEST_F(PictureQueueTest, ASecondRequestForAFileOnItsWayIsDroppedWithItsCallbacks) {
    Outcome first;
    Outcome second;
    ASSERT_TRUE(request("/held/d", "d.png", first));
    EXPECT_FALSE(request("/pic/d", "d.png", second));
    ASSERT_TRUE(eventually([&] { return server_->waiting() == 1; }));
    server_->release("d", 200);
    ASSERT_TRUE(eventually([&] { return first.total() == 1; }));
    EXPECT_EQ(1u, first.successes().size());
    EXPECT_EQ(0u, second.total());
    EXPECT_EQ(0, server_->hits("/pic/d"));
    EXPECT_EQ(1, server_->hits("/held/d"));
    // Once it is done the file may be asked for again.
    Outcome third;
    EXPECT_TRUE(request("/pic/d", "d.png", third));
    ASSERT_TRUE(eventually([&] { return third.total() == 1; }));
}

// Targets come from server answers: a name with a folder in it, or a folder that leaves the
// writable directory, is refused before anything is made or fetched.
TEST_F(PictureQueueTest, ATargetOutsideTheWritableDirectoryIsRefused) {
    apptest::TempDir outside;
    struct Case {
        std::string dir;
        std::string fileName;
    };
    const std::vector<Case> cases = {
        {folder_, "../../escaped.png"},
        {folder_, "sub/inner.png"},
        {folder_, ""},
        {folder_, ".."},
        {writable_ + "temp/../../escaped", "e.png"},
        {outside.path(), "e.png"},
        {"relative/folder", "e.png"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.dir + " | " + each.fileName);
        Outcome outcome;
        EXPECT_FALSE(MRWDownloadImages::newDownloadImage(server_->url("/pic/e"), each.dir,
                                                         each.fileName, 0, 0, outcome.success(),
                                                         outcome.failure()));
        ASSERT_TRUE(eventually([&] { return outcome.total() == 1; }));
        EXPECT_EQ(std::vector<std::string>{each.dir + "/" + each.fileName}, outcome.failures());
    }
    EXPECT_EQ(0, server_->hits("/pic/e"));
    EXPECT_TRUE(listing(outside.path()).empty());
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(dir_.path()).parent_path() / "escaped"));
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

TEST_F(PictureQueueTest, WaitingPicturesStartNewestFirst) {
    queue()->addOutTime();  // the held transfers outlive many manage rounds
    // One failure brings the limit to 3; three held transfers then fill it.
    Outcome failed;
    ASSERT_TRUE(request("/missing", "m.png", failed));
    ASSERT_TRUE(eventually([&] { return failed.total() == 1; }));
    ASSERT_EQ(3, queue()->getConcurrence());
    Outcome holders;
    for (const char* name : {"h1", "h2", "h3"})
        ASSERT_TRUE(request(std::string("/held/") + name, std::string(name) + ".png", holders));
    ASSERT_TRUE(eventually([&] { return server_->waiting() == 3; }));

    Outcome waiting;
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(request(std::string("/held/") + name, std::string(name) + ".png", waiting));

    // Each failed holder frees one slot (the limit stays 3) for the newest waiting picture.
    const std::vector<std::string> expected = {"C", "B", "A"};
    const std::vector<std::string> holderNames = {"h1", "h2", "h3"};
    for (size_t i = 0; i < expected.size(); ++i) {
        server_->release(holderNames[i], 404);
        ASSERT_TRUE(eventually([&] { return server_->arrivals().size() == 4 + i; }));
        EXPECT_EQ(expected[i], server_->arrivals().back());
    }
    server_->releaseAll(200);
    ASSERT_TRUE(eventually([&] { return waiting.total() == 3 && holders.total() == 3; }));
    EXPECT_EQ(3u, waiting.successes().size());
}

// 300 pictures asked for from six threads at once, each twice in a row: every accepted request
// is told exactly once and every picture ends up whole.
TEST_F(PictureQueueTest, ConcurrentRequestsFromManyThreadsEachEndOnce) {
    constexpr int kThreads = 6;
    constexpr int kPerThread = 50;
    constexpr int kPictures = kThreads * kPerThread;
    std::vector<std::unique_ptr<Outcome>> outcomes;
    std::vector<std::atomic<int>> accepted(kPictures);
    for (int i = 0; i < kPictures; ++i)
        outcomes.push_back(std::make_unique<Outcome>());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                int n = t * kPerThread + i;
                std::string name = "p" + std::to_string(n) + ".png";
                for (int twice = 0; twice < 2; ++twice) {
                    if (request("/pic/" + std::to_string(n), name, *outcomes[n]))
                        accepted[n].fetch_add(1);
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_TRUE(eventually(
        [&] {
            for (int n = 0; n < kPictures; ++n) {
                if (static_cast<int>(outcomes[n]->total()) != accepted[n].load())
                    return false;
            }
            return queue()->getTaskCount() == 0;
        },
        20.0));
    for (int n = 0; n < kPictures; ++n) {
        SCOPED_TRACE(n);
        EXPECT_GE(accepted[n].load(), 1);
        EXPECT_EQ(static_cast<size_t>(accepted[n].load()), outcomes[n]->successes().size());
        EXPECT_EQ(picture_, apptest::readAll(folder_ + "/p" + std::to_string(n) + ".png"));
    }
    EXPECT_EQ(6, queue()->getConcurrence());
}

}  // namespace
