/*
 * Checks that notifications posted through MRWLayer from worker threads are queued and reach
 * custom event listeners only when the thread running the test steps a frame. A test registers
 * listeners that capture its locals, starts and joins the posters, then calls drain() to run the
 * queue, so the locals need no lock. The payload is either an integer held in the event's
 * user-data pointer or an MRWStruct record that the dispatch owns.
 */
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "app/MRWLayer.h"
#include "app/MRWStruct.h"
#include "engine/events/EventListener.h"
#include "engine/scene/EventDispatcher.h"

namespace {

using apptest::UiTest;

class NotifyConcurrentTest : public UiTest {
protected:
    static engine::EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }

    // The listeners refer to locals of a test body that has already returned, so they are removed
    // before the base teardown runs.
    void TearDown() override {
        dispatcher()->removeCustomEventListeners("progress");
        dispatcher()->removeCustomEventListeners("record");
        UiTest::TearDown();
    }

    // Runs the queued posts: one frame holds everything queued before it.
    static void drain() {
        // Looping on the count, not stepping once, also runs posts that were queued while a frame
        // was being stepped.
        while (director()->getScheduler()->queuedFunctionCount() != 0)
            director()->stepFrame(1.0f / 60);
    }
};

TEST_F(NotifyConcurrentTest, PostsFromEightThreadsReachTheRenderThreadInPostingOrder) {
    constexpr int kThreads = 8;
    constexpr int kPosts = 200;
    std::thread::id renderThread = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kThreads);
    bool offThread = false;
    dispatcher()->addCustomEventListener("progress", [&](engine::EventCustom* event) {
        offThread = offThread || std::this_thread::get_id() != renderThread;
        int value = static_cast<int>(reinterpret_cast<intptr_t>(event->getUserData()));
        // Undoes the posters' t * 1000 + i: 3007 is post 7 of thread 3. This holds while kPosts
        // stays at or below 1000.
        seen[value / 1000].push_back(value % 1000);
    });
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([t] {
            for (int i = 0; i < kPosts; ++i)
                MRWLayer::sendNotify("progress", "any label", t * 1000 + i);
            // Names nobody listens to are dropped quietly.
            MRWLayer::sendNotify4MRWStruct("nobody", t, "text", "poster");
        });
    }
    for (std::thread& poster : posters)
        poster.join();
    for (const auto& values : seen)
        EXPECT_TRUE(values.empty()) << "nothing is dispatched on the posters' threads";
    drain();
    EXPECT_FALSE(offThread);
    // Order is checked within one poster only; how the eight threads interleave is left open.
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(static_cast<size_t>(kPosts), seen[t].size()) << t;
        for (int i = 0; i < kPosts; ++i)
            EXPECT_EQ(i, seen[t][i]);
    }
}

TEST_F(NotifyConcurrentTest, ValuesTravelAsTheyAreAndMinus999AsNoData) {
    std::vector<intptr_t> got;
    dispatcher()->addCustomEventListener("progress", [&](engine::EventCustom* event) {
        got.push_back(reinterpret_cast<intptr_t>(event->getUserData()));
    });
    for (int value : {42, -1, 0, -999, 100})
        MRWLayer::sendNotify("progress", "", value);
    drain();
    // The fourth value, -999, arrives as a null pointer, so a listener cannot tell it from a plain
    // 0.
    EXPECT_EQ((std::vector<intptr_t>{42, -1, 0, 0, 100}), got);
}

TEST_F(NotifyConcurrentTest, APostGetsThroughWhileATransitionHasTheDispatcherOff) {
    int got = 0;
    dispatcher()->addCustomEventListener("progress", [&](engine::EventCustom*) { ++got; });
    dispatcher()->setEnabled(false);
    std::thread([] { MRWLayer::sendNotify("progress", "", 5); }).join();
    // The dispatcher is off both when the post is made and when the queue runs, so the queued call
    // has to turn it on itself, and it leaves it on.
    dispatcher()->setEnabled(false);  // a transition began after the post
    drain();
    EXPECT_EQ(1, got);
    EXPECT_TRUE(dispatcher()->isEnabled());
}

// Every listener reads the one record of a dispatch, and the dispatch frees it once: two
// listeners neither free it twice nor leave it behind.
TEST_F(NotifyConcurrentTest, TheDispatchOwnsTheRecordForAllItsListeners) {
    std::vector<std::pair<long long, std::string>> got;
    for (int i = 0; i < 2; ++i) {
        dispatcher()->addCustomEventListener("record", [&](engine::EventCustom* event) {
            auto* record = static_cast<MRWStruct*>(event->getUserData());
            got.emplace_back(record->int64Data, record->stringData);
        });
    }
    // Taken after the listeners are registered, so that only records can change the count.
    int64_t liveBefore = engine::Ref::liveObjectCount();
    std::vector<std::thread> posters;
    for (int t = 0; t < 8; ++t) {
        posters.emplace_back([t] {
            for (int i = 0; i < 20; ++i)
                MRWLayer::sendNotify4MRWStruct("record", t * 100 + i, "temp/notice.png", "");
        });
    }
    for (std::thread& poster : posters)
        poster.join();
    drain();
    // 8 threads times 20 posts times 2 listeners gives 320 entries.
    ASSERT_EQ(320u, got.size());
    EXPECT_EQ("temp/notice.png", got[0].second);
    EXPECT_EQ(got[0], got[1]) << "both listeners read the same record";
    EXPECT_EQ(liveBefore, engine::Ref::liveObjectCount()) << "every record was freed";

    got.clear();
    // In a record -999 is an ordinary number and arrives unchanged, unlike in sendNotify, where it
    // becomes null.
    MRWLayer::sendNotify4MRWStruct("record", -999, "temp/notice.png", "");
    drain();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(-999, got[0].first);
    std::string log = logText();
    EXPECT_NE(std::string::npos, log.find("::sendNotify = record"));
    EXPECT_NE(std::string::npos, log.find("::sendNotify = record---END"));
}

}  // namespace
