/*
 * Follows HttpData tasks through AppHttp from admission to their end. newHttp admits or refuses a
 * task; a high one (priority 0) may be sent at once, the others wait in their lists until a pass
 * of httpListControl gives them a slot. getTaskSize counts the tasks alive, getHttpListSize those
 * that hold a slot, and the two part when a task times out: it loses the slot but lives on until
 * its answer. Most tests run the passes by hand and move the clock themselves, so each step can be
 * checked on its own, while callbacks arrive as frames are pumped.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "QueueTestSupport.h"
#include "app/Toast.h"

namespace {

using queuetest::Outcome;
using queuetest::QueueTest;

TEST(HttpDataTest, StartsWithTheDefaultsAndIncreasingIds) {
    HttpData* first = HttpData::create();
    HttpData* second = HttpData::create();
    EXPECT_EQ(0, first->m_type);
    EXPECT_FALSE(first->m_sendImmediate);
    EXPECT_EQ(-1, first->m_startTime);
    EXPECT_EQ(1, first->m_priority);
    EXPECT_TRUE(first->m_url.empty());
    EXPECT_TRUE(first->m_params.empty());
    EXPECT_TRUE(first->m_callbackKey.empty());
    EXPECT_TRUE(first->m_callbackErrorKey.empty());
    EXPECT_EQ(0, first->m_userInt);
    EXPECT_EQ(engine::Value(0), first->m_userValue);
    EXPECT_GE(first->m_taskId, 1);
    // Ids run from 1 to 100000 and then start over: after 5 comes 6, and after 100000 the
    // remainder is 0 and the next id is 1. The formula holds wherever earlier tests left the
    // counter.
    EXPECT_EQ(first->m_taskId % 100000 + 1, second->m_taskId);
    EXPECT_FALSE(first->getCallback());
    EXPECT_FALSE(first->getCallbackerror());
    first->m_url = "http://127.0.0.1/x";
    first->m_priority = 0;
    EXPECT_EQ("m_taskId = " + std::to_string(first->m_taskId) +
                  "\nm_url = http://127.0.0.1/x\nm_startTime = -1\nm_priority = _high",
              first->toString());
    HttpData::del(first);
    HttpData::del(second);
    // Deleting null is allowed and does nothing.
    HttpData::del(nullptr);
}

TEST(HttpDataTest, EachRegistrationGetsAFreshKeyAndDeletingTheTaskDropsItsEntries) {
    AppHttp* queue = AppHttp::getInstance();
    HttpData* task = HttpData::create();
    int calls = 0;
    // Each callback adds its own digit, so the sum tells which of them ran: 110 is the second
    // success callback and the error callback, without the 1 of the replaced one.
    task->setCallback([&](HttpData*) { calls += 1; });
    std::string firstKey = task->m_callbackKey;
    task->setCallback([&](HttpData*) { calls += 10; });
    task->setCallbackerror([&](HttpData*) { calls += 100; });
    EXPECT_NE(firstKey, task->m_callbackKey);
    EXPECT_NE(task->m_callbackKey, task->m_callbackErrorKey);
    EXPECT_FALSE(queue->getMycallback(firstKey)) << "the replaced entry is dropped";
    task->getCallback()(task);
    task->getCallbackerror()(task);
    EXPECT_EQ(110, calls);
    // The keys are copied because the task that holds them is gone after del, and the registry is
    // asked for them afterwards.
    std::string key = task->m_callbackKey;
    std::string errorKey = task->m_callbackErrorKey;
    HttpData::del(task);
    EXPECT_FALSE(queue->getMycallback(key));
    EXPECT_FALSE(queue->getMycallback(errorKey));
}

TEST(HttpDataTest, TaskIdsWrapSoThatEveryIdIsOneTheDispatchAccepts) {
    AppHttp* queue = AppHttp::getInstance();
    int id = queue->createId();
    // The counter belongs to the shared queue and may stand anywhere, so it is driven to the top
    // first. The bound of 100000 steps covers a full round and ends the loop even if that id never
    // comes.
    for (int i = 0; i < 100000 && id != 100000; ++i)
        id = queue->createId();
    ASSERT_EQ(100000, id);
    EXPECT_EQ(1, queue->createId());
}

// A new task is refused when more than 20 are alive. The 21st finds 20 and gets in; the next finds
// 21 and does not. Normal tasks fill the queue here because without a pass they stay in their list
// and the count cannot drop.
TEST_F(QueueTest, TheTwentyFirstTaskIsAdmittedAndTheNextOneRefusedOnTheRenderThread) {
    Outcome& waiting = newOutcome();
    for (int i = 0; i < 20; ++i)
        admit(makeTask("ok", 1, &waiting));
    admit(makeTask("ok", 1, &waiting));  // 20 alive is not more than 20
    EXPECT_EQ(21, queue()->getTaskSize());
    EXPECT_EQ(21, queue()->getNormalListSize());

    Outcome& refused = newOutcome();
    HttpData* extra = makeTask("ok", 0, &refused);
    // Copied beforehand, since a refused task is deleted once its error callback has run.
    std::string errorKey = extra->m_callbackErrorKey;
    queue()->newHttp(extra);
    ASSERT_TRUE(pumpUntil([&] { return refused.errors == 1; }));
    // Frames are pumped on the test's own thread, so this thread is the render thread.
    EXPECT_EQ(std::this_thread::get_id(), refused.thread);
    EXPECT_EQ(0, refused.successes);
    EXPECT_EQ(21, queue()->getTaskSize());
    EXPECT_EQ(0, queue()->getHttpListSize()) << "a refused high task is never sent";
    EXPECT_FALSE(queue()->getMycallback(errorKey)) << "the refused task was deleted";

    // A refused task without an error callback simply goes.
    queue()->newHttp(makeTask("ok", 1, &refused, false));
    // With no callback to wait for, the log has to tell. The first "( refuse )" belongs to the
    // high task above, so a second one is needed.
    ASSERT_TRUE(waitFor([this] {
        std::string text = logText();
        size_t first = text.find("( refuse )");
        return first != std::string::npos &&
               text.find("( refuse )", first + 1) != std::string::npos;
    }));
    EXPECT_EQ(21, queue()->getTaskSize());
    queue()->clearAllReadyTask();
    // Clearing drops the 21 waiting tasks without running either of their callbacks, and the
    // server never saw a request.
    EXPECT_EQ(0, waiting.successes + waiting.errors);
    EXPECT_TRUE(seen().empty());
}

TEST_F(QueueTest, AHighTaskGoesOutAtOnceWithTenInFlightAndWaitsWithEleven) {
    Outcome& held = newOutcome();
    // A high task is sent at once while no more than 10 are in flight. These ten find 0 to 9; the
    // next finds 10 and still goes, and the one after it finds 11 and waits.
    for (int i = 0; i < 10; ++i)
        admit(makeTask("hold?n=" + std::to_string(i), 0, &held));
    ASSERT_EQ(10, queue()->getHttpListSize());
    admit(makeTask("hold?n=10", 0, &held));
    EXPECT_EQ(11, queue()->getHttpListSize());
    EXPECT_EQ(0, queue()->getHighListSize());
    admit(makeTask("hold?n=11", 0, &held));
    EXPECT_EQ(11, queue()->getHttpListSize());
    EXPECT_EQ(1, queue()->getHighListSize());
    // Makes sure that the server really holds all eleven before they are released together.
    ASSERT_TRUE(heldAtLeast(11));

    release();
    ASSERT_TRUE(pumpUntil([&] { return held.successes == 11; }));
    // The one left alive is the twelfth task. A freed slot does not send it; that takes a pass.
    EXPECT_EQ(1, queue()->getTaskSize());
    queue()->httpListControl();  // a free slot takes the waiting high task
    EXPECT_EQ(0, queue()->getHighListSize());
    ASSERT_TRUE(pumpUntil([&] { return held.successes == 12; }));
    EXPECT_EQ("{\"late\":\"11\"}", held.response);
    EXPECT_EQ(0, held.errors);
}

TEST_F(QueueTest, OnePassSendsTheWaitingNormalTasksNewestFirst) {
    // One transfer at a time, so the server sees them in the order the queue sent them.
    engine::HttpClient::getInstance()->setMaxConcurrentRequests(1);
    std::vector<std::string> answered;
    for (const char* name : {"A", "B", "C"}) {
        HttpData* task = HttpData::create();
        task->m_url = ServerApi::url(std::string("ok?n=") + name);
        task->setCallback([&answered](HttpData* done) { answered.push_back(done->m_response); });
        admit(task);
    }
    EXPECT_EQ(3, queue()->getNormalListSize());
    // One pass empties the list from its newest end, so C leaves before B and A. With a single
    // transfer at a time, both the requests seen and the answers keep that order.
    queue()->httpListControl();
    EXPECT_EQ(0, queue()->getNormalListSize());
    EXPECT_EQ(3, queue()->getHttpListSize());
    ASSERT_TRUE(pumpUntil([&] { return answered.size() == 3; }));
    std::vector<std::string> order;
    for (const auto& request : seen())
        order.push_back(request.params.at("n"));
    EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), order);
    EXPECT_EQ("{\"code\":0,\"n\":\"C\"}", answered.front());
}

TEST_F(QueueTest, ThePassFillsFiveSlotsHighBeforeNormalBeforeLow) {
    Outcome& held = newOutcome();
    // Eleven in flight keep the next high task waiting.
    for (int i = 0; i < 11; ++i)
        admit(makeTask("hold", 0, &held));
    // This is the twelfth high task. It finds 11 in flight and waits along with the three normal
    // and three low ones, which makes 18 alive.
    admit(makeTask("hold?n=high", 0, &held));
    for (int i = 0; i < 3; ++i)
        admit(makeTask("hold?n=normal", 1, &held));
    for (int i = 0; i < 3; ++i)
        admit(makeTask("hold?n=low", 2, &held));
    ASSERT_TRUE(heldAtLeast(11));
    queue()->httpListControl();
    EXPECT_EQ(11, queue()->getHttpListSize()) << "nothing goes while the slots are taken";

    // 11 s is past the 10 s limit for all eleven sent tasks, so a single pass frees their slots
    // and fills them again.
    clock_->advanceMilliseconds(11000);
    queue()->httpListControl();  // every slot times out; five are filled again
    EXPECT_EQ(5, queue()->getHttpListSize());
    EXPECT_EQ(0, queue()->getHighListSize());
    EXPECT_EQ(0, queue()->getNormalListSize());
    // One low task took the last slot; with 18 tasks alive the time-outs dropped the other two.
    EXPECT_EQ(0, queue()->getLowListSize());
    // The eleven timed-out tasks still wait for their answers and the five just sent join them: 11
    // + 5 = 16. The two low tasks dropped make up the 18.
    EXPECT_EQ(16, queue()->getTaskSize());
    std::vector<std::string> sent;
    ASSERT_TRUE(waitFor([&] { return seen().size() >= 16; }));
    // The first eleven requests are the ones that timed out, so the names are read from index 11
    // on. They are sorted because the five go out together and may arrive in any order; the test
    // is about which were chosen.
    for (size_t i = 11; i < seen().size(); ++i)
        sent.push_back(seen()[i].params["n"]);
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ((std::vector<std::string>{"high", "low", "normal", "normal", "normal"}), sent);
}

TEST_F(QueueTest, ATimedOutTaskFreesItsSlotAndStillGetsItsAnswer) {
    Outcome& late = newOutcome();
    admit(makeTask("hold?n=slow", 0, &late));
    ASSERT_TRUE(heldAtLeast(1));
    // The limit is exclusive: at exactly 10000 ms the task keeps its slot, and at 11000 ms it
    // loses it.
    clock_->advanceMilliseconds(10000);
    queue()->httpListControl();
    EXPECT_EQ(1, queue()->getHttpListSize()) << "10 s is not more than the time-out";
    clock_->advanceMilliseconds(1000);
    queue()->httpListControl();
    EXPECT_EQ(0, queue()->getHttpListSize());
    // Out of the slot list but still alive, which is why the late answer can find its callback.
    EXPECT_EQ(1, queue()->getTaskSize());
    EXPECT_NE(std::string::npos, logText().find("AppHttp ==> deleteTask outTime"));

    release();
    ASSERT_TRUE(pumpUntil([&] { return late.successes == 1; }));
    EXPECT_EQ("{\"late\":\"slow\"}", late.response);
    EXPECT_EQ(0, queue()->getTaskSize());
}

TEST_F(QueueTest, ClearAllReadyTaskLeavesOnlyTheWaitingHighTask) {
    Outcome& inFlight = newOutcome();
    for (int i = 0; i < 11; ++i)
        admit(makeTask("hold", 0, &inFlight));
    // With eleven in flight this high task has to wait, and it is the one waiting task that
    // clearing must spare.
    Outcome& high = newOutcome();
    admit(makeTask("ok?n=high", 0, &high));
    Outcome& dropped = newOutcome();
    std::vector<std::string> keys;
    for (int priority : {1, 1, 1, 2, 2}) {
        HttpData* task = makeTask("ok", priority, &dropped);
        keys.push_back(task->m_callbackKey);
        keys.push_back(task->m_callbackErrorKey);
        admit(task);
    }
    // 11 in flight, 1 high and 5 others make 17. Clearing takes the five away and leaves 12.
    ASSERT_EQ(17, queue()->getTaskSize());

    queue()->clearAllReadyTask();
    EXPECT_EQ(1, queue()->getHighListSize());
    EXPECT_EQ(0, queue()->getNormalListSize());
    EXPECT_EQ(0, queue()->getLowListSize());
    EXPECT_EQ(12, queue()->getTaskSize());
    EXPECT_EQ(11, queue()->getHttpListSize());
    // The dropped tasks take their registry entries with them, so neither callback can be reached
    // later.
    for (const auto& key : keys)
        EXPECT_FALSE(queue()->getMycallback(key));
    EXPECT_NE(std::string::npos, logFileText().find("( clearAllReadyHTTP ) highList = < 1 >"));

    release();
    ASSERT_TRUE(pumpUntil([&] { return inFlight.successes == 11; }));
    // The answers freed the slots, but the spared high task needs a pass to be sent.
    queue()->httpListControl();
    ASSERT_TRUE(pumpUntil([&] { return high.successes == 1; }));
    EXPECT_EQ(0, dropped.successes + dropped.errors);
}

TEST_F(QueueTest, ASuccessWithAnEmptyBodyReachesTheCallbackWithTheCallersData) {
    Outcome& outcome = newOutcome();
    HttpData* task = makeTask("empty", 0, &outcome);
    // These values belong to the caller and are not part of the request; they have to come back on
    // the same task, next to the empty response.
    task->m_userInt = 42;
    task->m_userValue = engine::Value("tom");
    queue()->newHttp(task);
    ASSERT_TRUE(pumpUntil([&] { return outcome.successes == 1; }));
    EXPECT_EQ("", outcome.response);
    EXPECT_EQ(42, outcome.userInt);
    EXPECT_EQ("tom", outcome.userValue);
    EXPECT_EQ(std::this_thread::get_id(), outcome.thread);
    EXPECT_EQ(0, outcome.errors);
    EXPECT_EQ(0, queue()->getTaskSize());
}

TEST_F(QueueTest, FailedRequestsRunTheErrorCallback) {
    nettest::RawSocketServer refusing(nettest::RawSocketServer::Mode::Refuse);
    nettest::RawSocketServer dropping(nettest::RawSocketServer::Mode::Drop);
    // Three ways to fail: a path on which the server answers badly, a connection refused and a
    // connection dropped. The caller can't tell them apart, as each ends in the error callback.
    const std::vector<std::string> urls = {ServerApi::url("broken"),
                                           refusing.url("/tarnwick-server/x"),
                                           dropping.url("/tarnwick-server/x")};
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        Outcome& outcome = newOutcome();
        HttpData* task = makeTask("", 0, &outcome);
        task->m_url = url;
        queue()->newHttp(task);
        ASSERT_TRUE(pumpUntil([&] { return outcome.errors == 1; }));
        EXPECT_EQ(0, outcome.successes);
        EXPECT_EQ(std::this_thread::get_id(), outcome.thread);
        // The end of the task is awaited apart from its callback, so that the next round starts
        // with an empty queue.
        ASSERT_TRUE(pumpUntil([&] { return queue()->getTaskSize() == 0; }));
    }
    EXPECT_NE(std::string::npos, logFileText().find("CALLBACKERROR END"));
}

TEST_F(QueueTest, ATaskWithoutAUrlFailsInsteadOfHoldingASlotForEver) {
    // Covers both ways to the sender: priority 0 goes out during admission, priority 1 through the
    // pass below. Either must fail through the error callback and leave no slot taken.
    for (int priority : {0, 1}) {
        Outcome& outcome = newOutcome();
        HttpData* task = makeTask("", priority, &outcome);
        task->m_url.clear();
        admit(task);
        queue()->httpListControl();
        ASSERT_TRUE(pumpUntil([&] { return outcome.errors == 1; }));
        EXPECT_EQ(0, outcome.successes);
        EXPECT_EQ(0, queue()->getTaskSize());
        EXPECT_EQ(0, queue()->getHttpListSize());
    }
    EXPECT_NE(std::string::npos, logText().find("stringHttpRequest URL is error"));
}

TEST_F(QueueTest, AnUnknownPriorityWaitsAsANormalTask) {
    Outcome& outcome = newOutcome();
    // 7 is neither high (0), normal (1) nor low (2) and is filed with the normal tasks.
    admit(makeTask("ok", 7, &outcome));
    EXPECT_EQ(1, queue()->getNormalListSize());
    queue()->httpListControl();
    ASSERT_TRUE(pumpUntil([&] { return outcome.successes == 1; }));
}

TEST_F(QueueTest, AnAnswerOutsideTheDispatchedIdsRunsNoCallbackButEndsTheTask) {
    Outcome& outcome = newOutcome();
    HttpData* task = makeTask("ok", 0, &outcome);
    // One above the highest id that createId gives out. The answer then runs no callback, yet the
    // slot, the task and its registry entry must still go.
    task->m_taskId = 100001;
    std::string key = task->m_callbackKey;
    admit(task);
    ASSERT_TRUE(pumpUntil([&] { return queue()->getTaskSize() == 0; }));
    EXPECT_EQ(0, outcome.successes + outcome.errors);
    EXPECT_EQ(0, queue()->getHttpListSize());
    EXPECT_FALSE(queue()->getMycallback(key));
}

TEST_F(QueueTest, AnAnswerForATaskDeletedInFlightIsDropped) {
    Outcome& outcome = newOutcome();
    HttpData* task = makeTask("hold", 0, &outcome);
    int id = task->m_taskId;
    admit(task);
    // The request has to be at the server before the task is deleted; otherwise there would be no
    // answer in flight to drop.
    ASSERT_TRUE(heldAtLeast(1));
    queue()->deleteTask(id, true);
    EXPECT_EQ(0, queue()->getTaskSize());
    release();
    // No callback runs for this answer, so the log line is the one sign that it came in and was
    // dropped.
    ASSERT_TRUE(
        pumpUntil([&] { return logText().find("answer of a deleted task") != std::string::npos; }));
    EXPECT_EQ(0, outcome.successes + outcome.errors);
}

TEST_F(QueueTest, YingxinquanwuIsShownAtMostOncePerMinuteOfTimeOuts) {
    // Counts how often the log names the message, searching on from one past each find.
    auto shown = [this] {
        std::string text = logText();
        int count = 0;
        for (size_t at = text.find("change4OutTime() YINGXINQUANWU"); at != std::string::npos;
             at = text.find("change4OutTime() YINGXINQUANWU", at + 1))
            ++count;
        return count;
    };
    Outcome& held = newOutcome();
    for (int i = 0; i < 11; ++i)
        admit(makeTask("hold", 0, &held));
    // Each pass adds 11 s. The first shows the message at 11 s; passes two to six, at 22 to 66 s,
    // fall within 60 s of it. The seventh, at 77 s, is 66 s later and shows it again.
    for (int pass = 1; pass <= 7; ++pass) {
        SCOPED_TRACE(pass);
        if (pass > 1)
            admit(makeTask("hold", 0, &held));  // something to time out again
        clock_->advanceMilliseconds(11000);
        queue()->httpListControl();
        // The message is shown from a frame and not by the pass itself, so some frames must run
        // before counting.
        for (int i = 0; i < 3; ++i)
            director()->stepFrame(1.0f / 60);
        EXPECT_EQ(pass < 7 ? 1 : 2, shown()) << "shown at 11 s and again at 77 s";
    }
    const char* text = App::getString("YINGXINQUANWU");
    // The display text may be empty, and then there is nothing on screen to compare.
    if (*text != '\0') {
        EXPECT_EQ(text, Toast::GetInstance()->getCurrentText());
    }
}

TEST_F(QueueTest, TenTasksAliveAreNotEnoughForTheTimeOutReaction) {
    Outcome& held = newOutcome();
    // Nine in flight and one waiting make ten alive, one short of the eleven that bring the
    // message in the test above. Nothing is dropped either, so the waiting normal task lives to
    // take a freed slot.
    for (int i = 0; i < 9; ++i)
        admit(makeTask("hold", 0, &held));
    Outcome& waiting = newOutcome();
    admit(makeTask("hold", 1, &waiting));
    clock_->advanceMilliseconds(11000);
    queue()->httpListControl();
    director()->stepFrame(1.0f / 60);
    EXPECT_EQ(std::string::npos, logText().find("change4OutTime() YINGXINQUANWU"));
    EXPECT_EQ(0, queue()->getNormalListSize());
    EXPECT_EQ(1, queue()->getHttpListSize()) << "the normal task went into a freed slot";
}

TEST_F(QueueTest, TheManageThreadSchedulesWaitingTasksByItself) {
    // With the flag down the queue's own thread makes the passes: this normal task gets sent
    // although the test never calls httpListControl. The threads are stopped before the flag goes
    // up again, so that none is left to make passes during other tests.
    App::threadRuning.store(false);
    Outcome& outcome = newOutcome();
    queue()->newHttp(makeTask("ok", 1, &outcome));
    ASSERT_TRUE(pumpUntil([&] { return outcome.successes == 1; }));
    App::stopThreads();
    App::threadRuning.store(true);
}

}  // namespace
