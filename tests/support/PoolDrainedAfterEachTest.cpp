// Linked into every test program. The director drains the autorelease pool once a frame; a test
// body that makes engine objects autoreleased and runs no frame after them would hand them to the
// next test's first frame, and the last test's to no one: the leak check then reports them as
// leaks of the program. After each test, with its fixture gone, the pool is drained here the way a
// frame ends, so each test's objects go with it and a leak the check reports is a real one.
//
// Threads: gtest calls the listener on the main thread, the tests' render thread.
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"

namespace {

class PoolDrainedAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { drainUntilEmpty(); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { drainUntilEmpty(); }

    // An object released by the drain may autorelease others (a node's children); those wait
    // for the next drain, so a few rounds take a whole tree.
    static void drainUntilEmpty() {
        engine::AutoreleasePool& pool = engine::AutoreleasePool::instance();
        for (int round = 0; round < 16 && pool.size() > 0; ++round)
            pool.drain();
    }
};

// Registered before main: gtest's own main keeps the listeners it finds.
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PoolDrainedAfterEachTest);
    return true;
}();

}  // namespace
