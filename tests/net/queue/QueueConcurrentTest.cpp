#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "QueueTestSupport.h"

namespace {

using queuetest::QueueTest;

// Many threads hand tasks over at once: admission must never let more than 21 tasks in, every
// other task must be refused with its error callback, and every task end exactly once.
TEST_F(QueueTest, ConcurrentAdmissionsKeepTheLimitAndEveryTaskEndsOnce) {
    constexpr int kThreads = 16;
    constexpr int kPerThread = 10;
    std::vector<int> successes;
    int errors = 0;
    std::mutex idsMutex;
    std::set<int> ids;
    std::set<std::string> keys;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                HttpData* task = HttpData::create();
                task->m_url = ServerApi::url("ok?n=" + std::to_string(t * 100 + i));
                task->m_priority = 1 + (i % 2);
                task->setCallback(
                    [&successes](HttpData* done) { successes.push_back(done->m_taskId); });
                task->setCallbackerror([&errors](HttpData*) { ++errors; });
                {
                    std::lock_guard<std::mutex> lock(idsMutex);
                    ids.insert(task->m_taskId);
                    keys.insert(task->m_callbackKey);
                    keys.insert(task->m_callbackErrorKey);
                }
                AppHttp::getInstance()->newHttp(task);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(size_t{kThreads * kPerThread}, ids.size()) << "task ids are unique";
    EXPECT_EQ(size_t{2 * kThreads * kPerThread}, keys.size()) << "registry keys are unique";

    ASSERT_TRUE(pumpUntil([&] { return errors == kThreads * kPerThread - 21; }));
    EXPECT_EQ(21, queue()->getTaskSize());
    // A pass with 21 tasks alive sends five and drops the rest as overload. It runs here, where
    // answers are dispatched, so that no answer can lower the count between its two steps; later
    // passes run on the manage thread's behalf while this thread dispatches the answers.
    queue()->httpListControl();
    std::atomic<bool> stop{false};
    std::thread passes([&] {
        while (!stop.load()) {
            queue()->httpListControl();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    bool done = pumpUntil([&] { return queue()->getTaskSize() == 0; });
    stop.store(true);
    passes.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(5u, successes.size());
    EXPECT_EQ(5u, std::set<int>(successes.begin(), successes.end()).size());
    EXPECT_EQ(kThreads * kPerThread - 21, errors) << "dropped tasks run no callback";
    EXPECT_EQ(0, queue()->getHttpListSize());
}

}  // namespace
