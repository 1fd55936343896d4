// Many book packages from several threads at once, with repeated requests and pauses in between:
// every book ends unpacked and recorded exactly once, whatever the interleaving.
#include <filesystem>
#include <random>

#include "DownloadTestSupport.h"
#include "data/DownloadBook.h"

namespace {

using namespace downloadtest;
namespace fs = std::filesystem;

// Four threads ask one download manager for the same eight books and pause some of them; the test
// thread then restarts what stayed paused and compares the unpacked files with the served ones.
// Tag, event name and status query all come from a book's zip path, so requests for one book meet
// on one tag. Listeners are in place before the threads start, and the threads are joined before
// the waiting begins.
class ConcurrentDownloadTest : public DownloadTest {};

TEST_F(ConcurrentDownloadTest, ConcurrentRequestsAndPausesEndWithEveryBookUnpacked) {
    constexpr int kBooks = 8;
    constexpr int kFirstId = 300;
    // Three is fewer than the eight books, so requests also have to wait their turn.
    manager()->setDownloadMaxCount(3);
    PackageServer server;
    std::map<int, std::string> packages;
    for (int i = 0; i < kBooks; ++i) {
        const int id = kFirstId + i;
        // The id seeds the noise, so bytes that end up in another book's folder are noticed in the
        // final comparison.
        packages[id] = packageBytes(writable_, "{\"book\":" + std::to_string(id) + "}", 120000,
                                    static_cast<uint32_t>(id));
        server.serve("/" + std::to_string(id) + ".zip", packages[id]);
        listen(MRWDownload::bookProgressEvent(App::getBookReadZipPath(id)));
    }
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([&, t] {
            // A fixed seed per thread repeats the same pause choices on each run; only the
            // interleaving varies.
            std::mt19937 random(static_cast<unsigned>(t));
            for (int round = 0; round < 3; ++round) {
                // Thread 0 asks for books 0, 2, 4, 6 and thread 2 for 2, 4, 6; threads 1 and 3
                // share the odd ones likewise. Books 2 to 7 are thus requested by two threads at
                // once.
                for (int i = t; i < kBooks; i += 2) {
                    const int id = kFirstId + i;
                    const std::string tag =
                        manager()->downloadBook(id, server.url("/" + std::to_string(id) + ".zip"));
                    if (random() % 3 == 0)
                        manager()->pause(tag);
                    // The results are dropped; the calls are there to read the manager's state
                    // while other threads change it.
                    manager()->getTaskStatus(tag);
                    manager()->getDownloadingCount();
                }
            }
        });
    }
    // The threads use locals by reference, and destroying a joinable thread ends the program, so
    // all are joined here.
    for (std::thread& caller : callers)
        caller.join();
    // What a pause left behind is asked for once more, as the shelf's next tap would.
    auto allReady = [&] {
        bool done = true;
        for (const auto& package : packages) {
            const std::string tag = App::getBookReadZipPath(package.first);
            if (manager()->getTaskStatus(tag) == 2)
                manager()->downloadBook(package.first,
                                        server.url("/" + std::to_string(package.first) + ".zip"));
            // Status -999 alone does not count as done; the ready event must have been seen too.
            // The restart above stands outside this short circuit, so it still runs for later
            // books.
            done = done && manager()->getTaskStatus(tag) == -999 &&
                   eventSeen(MRWDownload::bookProgressEvent(tag), MRWDownload::kBookReady);
        }
        return done;
    };
    ASSERT_TRUE(waitFor(allReady));
    ASSERT_TRUE(manager()->waitIdle(60000));
    for (const auto& package : packages) {
        const int id = package.first;
        SCOPED_TRACE(id);
        EXPECT_EQ(apptest::readAll(App::getBookRead4Json_txtPath(id)),
                  "{\"book\":" + std::to_string(id) + "}");
        EXPECT_TRUE(apptest::readAll(App::getBookReadPath(id) + "/Iphone1334/image/noise.bin") ==
                    noise(120000, static_cast<uint32_t>(id)));
        EXPECT_FALSE(fs::exists(App::getBookReadZipPath(id)));
        EXPECT_EQ(DownloadBook::getInstance()->getBooks().count(id), 1u);
        const std::vector<int>& values =
            events(MRWDownload::bookProgressEvent(App::getBookReadZipPath(id)));
        EXPECT_FALSE(eventSeen(MRWDownload::bookProgressEvent(App::getBookReadZipPath(id)),
                               MRWDownload::kBookFailed));
        // Until the book is ready (a later request may fetch it anew).
        int last = -1;
        // For 10, 40, 100, 5 the check stops at 100, so the restart at 5 is no failure. Equal
        // neighbours pass.
        for (int value : values) {
            if (value >= 100)
                break;
            EXPECT_GE(value, last) << "the percent never falls";
            last = value;
        }
    }
    EXPECT_EQ(manager()->getDownloadingCount(), 0);
    EXPECT_EQ(manager()->getReadyCount(), 0);
}

}  // namespace
