#include <atomic>
#include <random>

#include "AppTestSupport.h"
#include "app/Toast.h"
#include "data/MRWDownloadImages.h"
#include "engine/scene/Layer.h"
#include "net/AppHttp.h"
#include "scenes/rest/RestRemind.h"
#include "support/WaitFor.h"

namespace {

using apptest::AppTest;
using apptest::readAll;
namespace fs = std::filesystem;

class AppThreadsTest : public AppTest {
protected:
    static long long passes() { return AppHttp::getInstance()->getListControlCount(); }

    static bool waitFor(const std::function<bool()>& done, double seconds = 60.0) {
        return testsupport::waitFor(done, seconds);
    }

    static RestRemind* reminderIn(engine::Node* scene) {
        for (engine::Node* child : scene->getChildren()) {
            if (auto* reminder = dynamic_cast<RestRemind*>(child))
                return reminder;
        }
        return nullptr;
    }
};

TEST_F(AppThreadsTest, EachMessageBuysOneRoundOfTheManageThread) {
    long long before = passes();
    long long imagesBefore = MRWDownloadImages::getStartTaskCount();
    App::addMessage();
    App::addMessage();
    App::addMessage();
    ASSERT_TRUE(waitFor([] { return !App::threadRuning.load(); }));
    EXPECT_EQ(before + 3, passes());
    EXPECT_EQ(imagesBefore + 3, MRWDownloadImages::getStartTaskCount());
    EXPECT_EQ(0, App::message.load());

    App::addMessage();
    ASSERT_TRUE(waitFor([&] { return passes() == before + 4 && !App::threadRuning.load(); }));
    EXPECT_NE(std::string::npos,
              logText().find("wwwwwwwwwwwwwwwwwwwwwwwwwww  < manageThread > ******************"));
}

TEST_F(AppThreadsTest, ConcurrentWorkAddedAsTheManageThreadEndsIsServed) {
    // The work arrives in the narrowest window: after the thread found the counter at zero, before
    // it let go of its running flag. That call sees the flag set and starts nothing.
    std::atomic<int> hooked{0};
    App::setManageThreadEndingHook([&] {
        if (hooked.fetch_add(1) == 0)
            App::addMessage();
    });
    long long before = passes();
    App::addMessage();
    ASSERT_TRUE(waitFor([&] { return hooked.load() >= 2 && !App::threadRuning.load(); }));
    EXPECT_EQ(before + 2, passes());
    EXPECT_EQ(0, App::message.load());
}

TEST_F(AppThreadsTest, ConcurrentBurstsFromManyThreadsLeaveNoWorkBehind) {
    constexpr int kThreads = 6;
    constexpr int kBursts = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            std::mt19937 random(t);
            for (int i = 0; i < kBursts; ++i) {
                App::addMessage();
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // No message is left without a thread to serve it.
    ASSERT_TRUE(waitFor([] { return !App::threadRuning.load() && App::message.load() == 0; }));
}

TEST_F(AppThreadsTest, DeferredReleasesDropOneReferenceOnTheRenderThread) {
    engine::Node* node = engine::Node::create();
    node->retain();                    // ours
    node->retain();                    // the one handed to the queue
    director()->stepFrame(1.0f / 60);  // the pool lets go of its reference
    ASSERT_EQ(2u, node->getReferenceCount());
    App::addDeferredRelease("node", node);
    App::protectedTiming();
    // However long the queue waits, it never releases off the render thread.
    ASSERT_TRUE(waitFor(
        [] { return engine::Director::getInstance()->getScheduler()->queuedFunctionCount() > 0; }));
    EXPECT_EQ(2u, node->getReferenceCount());
    ASSERT_TRUE(pumpUntil([&] { return node->getReferenceCount() == 1; }));
    App::stopThreads();
    director()->stepFrame(1.0f / 60);
    EXPECT_EQ(1u, node->getReferenceCount());
    EXPECT_NE(std::string::npos, logText().find("(2)node::getReferenceCount\r\n"));
    EXPECT_NE(std::string::npos, logText().find("(1)node::getReferenceCount end\r\n"));
    node->release();
}

TEST_F(AppThreadsTest, FailedDeletionsAreRetriedUntilTheyWork) {
    std::string path = writable_ + "stubborn";
    apptest::writeAll(path + "/inside", "x");  // a non-empty folder cannot be removed as a file
    App::addFileToDelete(path);
    App::protectedTiming();
    ASSERT_TRUE(
        waitFor([&] { return logText().find("removeFile  " + path) != std::string::npos; }));
    EXPECT_EQ(1u, App::getFilesToDeleteCount());
    fs::remove(path + "/inside");
    ASSERT_TRUE(waitFor([] { return App::getFilesToDeleteCount() == 0; }));
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(AppThreadsTest, TheNextToastFollowsWhenTheFirstHasBeenShown) {
    // Slow enough that the frames pumped here keep up with the timing thread's seconds.
    clock_ = std::make_shared<FastClock>(clock_->nowSeconds(), 50);
    AppClock::setSource(clock_);
    Toast::create("first", true, 3);
    Toast::create("second", true, 3);
    director()->stepFrame(1.0f / 60);  // the show step of "first"
    long long shownAt = Toast::GetInstance()->getLastShowTime();
    EXPECT_EQ("first", Toast::GetInstance()->getCurrentText());
    App::protectedTiming();
    ASSERT_TRUE(pumpUntil([] {
        return Toast::GetInstance()->getCurrentText() == "second" &&
               Toast::GetInstance()->getRuning();
    }));
    long long switched = Toast::GetInstance()->getLastShowTime();
    EXPECT_GE(switched - shownAt, 3);
    EXPECT_LE(switched - shownAt, 5);
    EXPECT_TRUE(Toast::GetInstance()->getRuning());
    ASSERT_TRUE(pumpUntil([] { return Toast::GetInstance()->getQueueSize() == 0; }));
    EXPECT_TRUE(pumpUntil([] { return !Toast::GetInstance()->getRuning(); }));
}

TEST_F(AppThreadsTest, TheTimingThreadComesBackWhenTheRestReminderLeavesWithItsScene) {
    App::setProtectMinutes(1);
    App::protectedTiming();
    App::protectedTiming();  // a second call while one runs starts nothing
    engine::Scene* scene = director()->getRunningScene();
    ASSERT_TRUE(pumpUntil([&] { return reminderIn(scene) != nullptr; }));
    EXPECT_EQ(10000, reminderIn(scene)->getLocalZOrder());
    EXPECT_FALSE(App::isTimingRunning());  // while the reminder shows, no timing thread

    // The reminder goes with its scene instead of ending by itself.
    director()->replaceScene(engine::Scene::create());
    director()->stepFrame(1.0f / 60);
    EXPECT_TRUE(App::isTimingRunning());

    engine::Scene* next = director()->getRunningScene();
    ASSERT_TRUE(pumpUntil([&] { return reminderIn(next) != nullptr; }));
}

TEST_F(AppThreadsTest, TheRestReminderRestartsTheTimingItselfWhenItEnds) {
    App::setProtectMinutes(1);
    App::protectedTiming();
    engine::Scene* scene = director()->getRunningScene();
    ASSERT_TRUE(pumpUntil([&] { return reminderIn(scene) != nullptr; }));
    App::setProtectMinutes(0);
    // The countdown of 300 s of frame time.
    for (int i = 0; i < 301 * 60 && reminderIn(scene) != nullptr; ++i) {
        director()->stepFrame(1.0f / 60);
    }
    EXPECT_EQ(nullptr, reminderIn(scene));
    EXPECT_TRUE(App::isTimingRunning());
}

TEST_F(AppThreadsTest, ShowRefKeepsAndReadsItsObjectOnTheRenderThread) {
    std::string oom = writable_ + "temp/OOM.txt";
    fs::create_directories(writable_ + "temp");
    engine::Node* node = engine::Node::create();
    node->retain();
    director()->stepFrame(1.0f / 60);  // the pool's reference goes
    App::showRef(node, 0);
    node->release();  // the watcher's reference is the only one left
    ASSERT_EQ(node, App::getRef());
    ASSERT_TRUE(pumpUntil([&] { return fs::exists(oom); }));
    EXPECT_EQ("\nref = 1", readAll(oom));
}

TEST_F(AppThreadsTest, TheBackGateReopensAfterThreeSeconds) {
    // Three seconds pass in 300 ms here, so the closed gate can be seen before it reopens even
    // on a slow (sanitized) run.
    AppClock::setSource(std::make_shared<FastClock>(AppClock::nowSeconds(), 10.0));
    EXPECT_TRUE(App::getBackGate());
    App::backThreading();
    EXPECT_FALSE(App::getBackGate());
    ASSERT_TRUE(waitFor([] { return App::getBackGate(); }));
}

// The launcher's process ends after this: the exit's destructors must find no thread to join, or
// they wait for ever for one that is held inside the VM's exit.
TEST_F(AppThreadsTest, AfterTheEndingNoThreadStartsAndTheExitReturns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            App::addMessage();
            App::protectedTiming();
            App::backThreading();  // a short thread sleeping three seconds
            App::endThreads();
            int code = 0;
            if (App::threadRuning.load() || App::isTimingRunning())
                code = 2;
            App::addMessage();
            App::protectedTiming();
            App::backThreading();
            if (App::threadRuning.load() || App::isTimingRunning() || !App::threadsEnded())
                code = 3;
            std::exit(code);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
