// Transfers of the download manager against a loopback server that misbehaves on purpose: every
// ending is reported with the status it really had, and a partial file is continued, restarted
// or dropped as the server's answer demands.
#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include "DownloadTestSupport.h"
#include "support/LoopbackServers.h"

namespace {

using namespace downloadtest;

class TransferTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        body_ = noise(300000, 11);
        server_.serve("/p.zip", body_);
    }
    std::string zipPath(const std::string& name = "p.zip") const {
        return App::getReadZipDir() + "/" + name;
    }
    void writePartial(const std::string& bytes) {
        files()->createDirectory(App::getReadZipDir());
        apptest::writeAll(zipPath(), bytes);
    }
    // The server sends the first 100000 bytes of "/p.zip" and holds the rest until `release`.
    void holdThePackage() {
        Behaviour held;
        held.holdAt = 100000;
        server_.setBehaviour("/p.zip", held);
        server_.hold();
    }
    // Hands the record to the manager and waits until the server holds its transfer.
    bool startHeld(DownLoadFileData* data) {
        manager()->newDownloadFile(data);
        return server_.waitUntilHolding();
    }
    // The server holding its answer does not mean the client has written any of it yet.
    bool partialFileWritten() {
        return waitFor([&] {
            std::error_code error;
            return std::filesystem::file_size(zipPath(), error) > 0 && !error;
        });
    }
    bool waitEnds(const EndLog& ends, size_t count) {
        return waitFor([&] { return ends.count() >= count; }) && manager()->waitIdle(60000);
    }

    PackageServer server_;
    std::string body_;
};

TEST_F(TransferTest, FinishedTransferHasTheWholeFileAndRunsItsCallbacksInOrder) {
    EndLog ends;
    std::mutex mutex;
    std::vector<std::string> order;
    std::vector<int> percents;
    DownLoadFileData* data = record(server_.url("/p.zip"), "p.zip", ends);
    const std::string tag = data->getTag();
    data->setBeginFunc([&](DownLoadFileData*) {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back("begin");
    });
    data->setDownloadingFunc([&](DownLoadFileData* r) {
        std::lock_guard<std::mutex> lock(mutex);
        if (order.back() != "progress")
            order.push_back("progress");
        percents.push_back(r->m_progress.load());
    });
    manager()->newDownloadFile(data);
    ASSERT_TRUE(waitEnds(ends, 1));
    EXPECT_EQ(ends.statuses(), std::vector<int>{3});
    EXPECT_EQ(ends.progress(), std::vector<int>{100});
    EXPECT_TRUE(apptest::readAll(zipPath()) == body_);
    EXPECT_EQ(order, (std::vector<std::string>{"begin", "progress"}));
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(manager()->getTask(tag), nullptr) << "a finished record is gone";
    EXPECT_EQ(manager()->getDownloadingCount(), 0);
    EXPECT_EQ(server_.ranges(), std::vector<std::string>{""}) << "no range for a new file";
    EXPECT_NE(logText().find("MRWDownload::download--END" + tag), std::string::npos);
}

TEST_F(TransferTest, FailuresNeverCountAsFinishedAndWriteNoErrorPage) {
    struct Case {
        const char* name;
        Behaviour behaviour;
    };
    Behaviour notFound;
    notFound.status = 404;
    Behaviour serverError;
    serverError.status = 500;
    Behaviour dropped;
    dropped.dropAfter = 50000;
    const Case cases[] = {{"404", notFound}, {"500", serverError}, {"dropped", dropped}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(zipPath().c_str());
        server_.setBehaviour("/p.zip", c.behaviour);
        EndLog ends;
        manager()->newDownloadFile(record(server_.url("/p.zip"), "p.zip", ends));
        ASSERT_TRUE(waitEnds(ends, 1));
        EXPECT_EQ(ends.statuses(), std::vector<int>{-1});
        const std::string kept = apptest::readAll(zipPath());
        EXPECT_EQ(kept.find("<html>"), std::string::npos) << "an error page is no package";
        EXPECT_TRUE(kept == body_.substr(0, kept.size())) << "what is kept is the file's start";
        if (c.behaviour.status != 200) {
            EXPECT_FALSE(std::filesystem::exists(zipPath())) << "no empty file is left behind";
        }
    }
    nettest::RawSocketServer refusing(nettest::RawSocketServer::Mode::Refuse);
    EndLog ends;
    manager()->newDownloadFile(record(refusing.url("/p.zip"), "refused.zip", ends));
    ASSERT_TRUE(waitEnds(ends, 1));
    EXPECT_EQ(ends.statuses(), std::vector<int>{-1});
    EXPECT_NE(logText().find("MRWDownload: failed"), std::string::npos);
}

TEST_F(TransferTest, ABodyWithoutLengthIsKeptWhole) {
    Behaviour noLength;
    noLength.sendLength = false;
    server_.setBehaviour("/p.zip", noLength);
    EndLog ends;
    DownLoadFileData* data = record(server_.url("/p.zip"), "p.zip", ends);
    manager()->newDownloadFile(data);
    ASSERT_TRUE(waitEnds(ends, 1));
    EXPECT_EQ(ends.statuses(), std::vector<int>{3});
    EXPECT_EQ(ends.progress(), std::vector<int>{0}) << "an unknown total leaves the percent";
    EXPECT_TRUE(apptest::readAll(zipPath()) == body_);
}

TEST_F(TransferTest, APartialFileIsContinuedRestartedOrDroppedAsTheServerAnswers) {
    struct Case {
        const char* name;
        std::string partial;
        bool honourRange;
        int status;
        std::string expected;
    };
    const std::string garbage(1000, 'x');
    const Case cases[] = {
        // A range answer continues the file where it stopped.
        {"resumed", body_.substr(0, 120000), true, 3, body_},
        // A server that ignores the range sends the whole file, which replaces the part.
        {"range ignored", garbage, false, 3, body_},
        // The whole file is there already: 416 with its size.
        {"already whole", body_, true, 3, body_},
        // More bytes than the file has: it cannot be continued and goes.
        {"longer than the file", body_ + "extra", true, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writePartial(c.partial);
        Behaviour behaviour;
        behaviour.honourRange = c.honourRange;
        server_.setBehaviour("/p.zip", behaviour);
        const int before = server_.requestCount();
        EndLog ends;
        manager()->newDownloadFile(record(server_.url("/p.zip"), "p.zip", ends));
        ASSERT_TRUE(waitEnds(ends, 1));
        EXPECT_EQ(ends.statuses(), std::vector<int>{c.status});
        EXPECT_TRUE(apptest::readAll(zipPath()) == c.expected);
        ASSERT_EQ(server_.requestCount(), before + 1);
        EXPECT_EQ(server_.ranges().back(), "bytes=" + std::to_string(c.partial.size()) + "-");
    }
}

TEST_F(TransferTest, ResumedProgressIsOfTheWholeFileAndNeverFalls) {
    writePartial(body_.substr(0, 150000));
    EndLog ends;
    std::vector<int> percents;
    DownLoadFileData* data = record(server_.url("/p.zip"), "p.zip", ends);
    data->setDownloadingFunc([&](DownLoadFileData* r) { percents.push_back(r->m_progress); });
    manager()->newDownloadFile(data);
    ASSERT_TRUE(waitEnds(ends, 1));
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
    for (int percent : percents) {
        if (percent > 0) {
            EXPECT_GE(percent, 50) << "half the file was there before";
        }
    }
}

TEST_F(TransferTest, PauseKeepsThePartialFileAndTheNextRequestFinishesIt) {
    holdThePackage();
    EndLog ends;
    std::vector<int> percents;
    std::mutex mutex;
    DownLoadFileData* data = record(server_.url("/p.zip"), "p.zip", ends);
    data->setDownloadingFunc([&](DownLoadFileData* r) {
        std::lock_guard<std::mutex> lock(mutex);
        percents.push_back(r->m_progress);
    });
    const std::string tag = data->getTag();
    ASSERT_TRUE(startHeld(data));
    ASSERT_TRUE(partialFileWritten());
    EXPECT_EQ(manager()->getTaskStatus(tag), 0);
    manager()->pause(tag);
    ASSERT_TRUE(waitEnds(ends, 1));
    EXPECT_EQ(ends.statuses(), std::vector<int>{2});
    ASSERT_NE(manager()->getTask(tag), nullptr) << "a paused record stays";
    EXPECT_EQ(manager()->getTaskStatus(tag), 2);
    const std::string partial = apptest::readAll(zipPath());
    // What libcurl had read when the pause came: some of the file, not all of it.
    EXPECT_GT(partial.size(), 0u);
    EXPECT_LT(partial.size(), body_.size());
    EXPECT_TRUE(partial == body_.substr(0, partial.size()));

    // The bookshelf asks again with a new record: the stored one (with its callbacks and
    // percent) goes on, the new one is dropped.
    server_.release();
    EndLog otherEnds;
    const size_t callbacks = manager()->getFuncCount();
    manager()->newDownloadFile(record(server_.url("/p.zip"), "p.zip", otherEnds));
    ASSERT_TRUE(waitEnds(ends, 2));
    EXPECT_EQ(ends.statuses(), (std::vector<int>{2, 3}));
    EXPECT_EQ(otherEnds.count(), 0u);
    EXPECT_LT(manager()->getFuncCount(), callbacks) << "the records' callbacks left the registry";
    EXPECT_TRUE(apptest::readAll(zipPath()) == body_);
    EXPECT_EQ(server_.ranges().back(), "bytes=" + std::to_string(partial.size()) + "-");
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << "the percent never falls";
}

TEST_F(TransferTest, ResumeRightAfterPauseWaitsForTheEarlierTransfer) {
    holdThePackage();
    EndLog ends;
    DownLoadFileData* data = record(server_.url("/p.zip"), "p.zip", ends);
    const std::string tag = data->getTag();
    // The record is handed back at once, while its transfer may still be winding down: the
    // new worker waits for it (in fast-clock steps) and then continues the partial file.
    ASSERT_TRUE(startHeld(data));
    manager()->pause(tag);
    manager()->newDownloadFile(manager()->getTask(tag));  // the same record, handed back
    ASSERT_TRUE(waitFor([&] { return ends.count() >= 1; }));
    server_.release();
    ASSERT_TRUE(waitEnds(ends, 2));
    // The stopped transfer ends paused, or already queued again when the request came first.
    const std::vector<int> statuses = ends.statuses();
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_TRUE(statuses[0] == 2 || statuses[0] == 1) << statuses[0];
    EXPECT_EQ(statuses[1], 3);
    EXPECT_TRUE(apptest::readAll(zipPath()) == body_);
    EXPECT_EQ(server_.requestCount(), 2);
}

TEST_F(TransferTest, RequestsForAQueuedOrRunningTagChangeNothing) {
    server_.serve("/q.zip", body_);
    holdThePackage();
    EndLog ends;
    EndLog queuedEnds;
    EndLog ignored;
    DownLoadFileData* running = record(server_.url("/p.zip"), "p.zip", ends);
    DownLoadFileData* queued = record(server_.url("/q.zip"), "q.zip", queuedEnds);
    const std::string queuedTag = queued->getTag();
    ASSERT_TRUE(startHeld(running));
    manager()->newDownloadFile(queued);
    ASSERT_TRUE(waitFor([&] { return manager()->getTaskStatus(queuedTag) == 1; }));
    // Admission runs on a thread of its own; a refused record is deleted with its callback.
    const size_t callbacks = manager()->getFuncCount();
    manager()->newDownloadFile(record(server_.url("/p.zip"), "p.zip", ignored));
    manager()->newDownloadFile(record(server_.url("/q.zip"), "q.zip", ignored));
    ASSERT_TRUE(waitFor([&] { return manager()->getFuncCount() == callbacks; }));

    // Pausing the queued one makes its worker drop it.
    manager()->pause(queuedTag);
    server_.release();
    ASSERT_TRUE(waitEnds(ends, 1));
    EXPECT_EQ(ends.statuses(), std::vector<int>{3});
    EXPECT_EQ(server_.requestCount(), 1) << "one request for the running tag, none for the paused";
    EXPECT_EQ(queuedEnds.count(), 0u);
    EXPECT_EQ(manager()->getTaskStatus(queuedTag), 2);
    // Asking again queues it once more.
    manager()->newDownloadFile(record(server_.url("/q.zip"), "q.zip", ignored));
    ASSERT_TRUE(waitEnds(queuedEnds, 1));
    EXPECT_EQ(queuedEnds.statuses(), std::vector<int>{3});
    EXPECT_EQ(ignored.count(), 0u) << "the duplicates' callbacks never ran";
}

TEST_F(TransferTest, DeleteAllStopsTheTransferAndFreesTheRecordAfterIt) {
    holdThePackage();
    EndLog ends;
    DownLoadFileData* data = record(server_.url("/p.zip"), "p.zip", ends);
    const std::string tag = data->getTag();
    ASSERT_TRUE(startHeld(data));
    ASSERT_TRUE(partialFileWritten());
    manager()->deleteAll();
    EXPECT_EQ(manager()->getTask(tag), nullptr);
    ASSERT_TRUE(waitEnds(ends, 1));
    EXPECT_EQ(ends.statuses(), std::vector<int>{2});
    EXPECT_GT(apptest::readAll(zipPath()).size(), 0u) << "the partial file stays";
    server_.release();
}

TEST_F(TransferTest, AFullDiskFailsTheTransferAndKeepsWhatWasWritten) {
    // A file size limit makes writes fail as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    EndLog ends;
    manager()->newDownloadFile(record(server_.url("/p.zip"), "p.zip", ends));
    const bool ended = waitEnds(ends, 1);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ends.statuses(), std::vector<int>{-1});
    const std::string kept = apptest::readAll(zipPath());
    EXPECT_TRUE(kept == body_.substr(0, kept.size()));
}

TEST_F(TransferTest, ContainersKeepTheirRules) {
    manager()->addDownloadList("");
    EXPECT_EQ(manager()->getDownloadingCount(), 0) << "an empty tag never runs";
    EXPECT_EQ(manager()->popReadyList(), "");
    const size_t callbacks = manager()->getFuncCount();
    manager()->addFunc(0, [](DownLoadFileData*) {});
    manager()->addFunc(-5, [](DownLoadFileData*) {});
    manager()->addFunc(77, nullptr);
    EXPECT_EQ(manager()->getFuncCount(), callbacks);
    DownLoadFileData* data = DownLoadFileData::create();
    EXPECT_EQ(data->m_status.load(), -1);
    EXPECT_EQ(data->m_userData.asInt(), -999);
    EXPECT_EQ(data->getTotalSize(), -999.0);
    data->m_dir = "a";
    data->m_fileName = "b.zip";
    EXPECT_EQ(data->getTag(), "a/b.zip");
    data->setEndFunc([](DownLoadFileData*) {});
    EXPECT_EQ(manager()->getFuncCount(), callbacks + 1);
    EXPECT_TRUE(static_cast<bool>(data->getEndFunc()));
    EXPECT_FALSE(static_cast<bool>(data->getBeginFunc()));
    DownLoadFileData::del(data);
    EXPECT_EQ(manager()->getFuncCount(), callbacks) << "the destructor removes its callbacks";
}

}  // namespace
