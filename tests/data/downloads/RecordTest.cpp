// Reading records: their file form, their upload with the file as fallback, and SetBook's record
// steps, against a loopback server standing in for the API.
#include <httplib.h>

#include <filesystem>

#include "DownloadTestSupport.h"
#include "data/ReadBookRecord.h"
#include "data/SetBook.h"
#include "net/ServerApi.h"
#include "support/LoopbackServers.h"

namespace {

using namespace downloadtest;
namespace fs = std::filesystem;

// Points the API base address at a local HTTP server for the length of a test, so that uploads
// from ReadBookRecord and SetBook end up in `bodies_` and get `answer_` back. The tests then
// compare three things: what was posted, what lies in the readBookRecord directory, and whether
// the record still asks for an upload.
class RecordTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        // Saved before the first assertion here, because gtest runs TearDown even after a fatal
        // failure in SetUp and would otherwise restore an empty address.
        previousBase_ = ServerApi::baseUrl();
        server_.server.Post("/tarnwick-server/member/saveReadHistory.do",
                            [this](const httplib::Request& request, httplib::Response& response) {
                                // The handler runs on a thread of the server, not on the test's
                                // thread.
                                std::lock_guard<std::mutex> lock(mutex_);
                                bodies_.push_back(request.body);
                                response.set_content(answer_, "application/json");
                            });
        ASSERT_TRUE(server_.start());
        ServerApi::setBaseUrl(server_.url(""));
    }
    void TearDown() override {
        ServerApi::setBaseUrl(previousBase_);
        DownloadTest::TearDown();
    }
    // Returns the content of each record file, not its name; a missing directory counts as no
    // records. Directory order is unspecified, so exact comparisons suit at most one file.
    std::vector<std::string> recordFiles() const {
        std::vector<std::string> names;
        const std::string dir = writable_ + "readBookRecord";
        if (fs::exists(dir)) {
            for (const auto& entry : fs::directory_iterator(dir))
                names.push_back(apptest::readAll(entry.path().string()));
        }
        return names;
    }
    // The three ids differ, so a mixed-up field shows in the written text. The caller deletes the
    // record.
    static ReadBookRecord* filled() {
        ReadBookRecord* record = ReadBookRecord::create();
        record->setBookId(7);
        record->setMemberId(5);
        record->setChildrenId(3);
        record->setStartTime("2026-01-02 03:04:05");
        record->setEndTime("2026-01-02 03:14:05");
        return record;
    }

    nettest::HttpServer server_;
    std::string previousBase_;
    std::mutex mutex_;
    std::vector<std::string> bodies_;
    std::string answer_ = "{\"code\":0}";
};

TEST_F(RecordTest, ARecordFileIsOneCompactObjectOfTexts) {
    ReadBookRecord* record = filled();
    EXPECT_TRUE(record->getNeedUpload());
    ASSERT_TRUE(record->WriteFile());
    EXPECT_EQ(recordFiles(), std::vector<std::string>{
                                 "{\"readBookId\":\"7\",\"readChildren\":\"3\",\"readEndTime\":"
                                 "\"2026-01-02 03:14:05\",\"readMemberId\":\"5\","
                                 "\"readStartTime\":\"2026-01-02 03:04:05\"}"});
    ReadBookRecord::del(record);
    stepFrames(1);
}

TEST_F(RecordTest, AnAcceptedRecordIsDoneAndARefusedOneIsKeptInItsFile) {
    struct Case {
        const char* answer;
        bool needUpload;
        size_t files;
    };
    // Code 0 clears the need for an upload and leaves no file; code 3 keeps the need and leaves
    // one file.
    const Case cases[] = {{"{\"code\":0}", false, 0}, {"{\"code\":3}", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        answer_ = c.answer;
        // Leftover files would be counted in this case's result.
        fs::remove_all(writable_ + "readBookRecord");
        ReadBookRecord* record = filled();
        int done = 0;
        record->httpUploadReadingRecord([&done](ReadBookRecord*) { ++done; });
        ASSERT_TRUE(waitFor([&] { return done > 0; }));
        EXPECT_EQ(done, 1);
        EXPECT_EQ(record->getNeedUpload(), c.needUpload);
        EXPECT_EQ(recordFiles().size(), c.files);
        // Uploaded once only: a record that needs none sends nothing.
        const size_t sent = bodies_.size();
        if (!c.needUpload) {
            record->httpUploadReadingRecord([&done](ReadBookRecord*) { ++done; });
            stepFrames(3);
            EXPECT_EQ(bodies_.size(), sent);
        }
        ReadBookRecord::del(record);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ASSERT_FALSE(bodies_.empty());
    // The upload names the book `bookId`, while the file calls it `readBookId`.
    EXPECT_NE(bodies_[0].find("bookId=7"), std::string::npos);
}

TEST_F(RecordTest, SetBookKeepsRecordsOnlyForAChild) {
    SetBook* books = SetBook::getInstance();
    // With -999 as child id no record is started, so the current one stays null.
    books->setChildId(-999);
    books->saveReadRecordStart();
    EXPECT_EQ(books->getCurrentRecord(), nullptr);
    books->setChildId(9);
    books->setMemberId(4);
    books->readBook(12, false);
    books->saveReadRecordStart();
    ReadBookRecord* record = books->getCurrentRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getBookId(), 12);
    EXPECT_EQ(record->getChildrenId(), 9);
    // A fresh record has its end time equal to its start time.
    EXPECT_EQ(record->getStartTime(), record->getEndTime());
    books->saveReadRecordEnd();
    // The default answer, code 0, is what lets this wait succeed.
    ASSERT_TRUE(waitFor([&] { return !record->getNeedUpload(); }));
    // SetBook is a singleton, so the child id would carry over into later tests.
    books->setChildId(-999);
    // The 100 ms opening of book 12 fails (nothing is unpacked); let it run out.
    SetBook::setFinishActivity([](const std::string&) {});
    stepFrames(5);
    SetBook::setFinishActivity(nullptr);
}

}  // namespace
