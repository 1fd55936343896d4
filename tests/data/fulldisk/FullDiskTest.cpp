// A storage that is full: downloads, unpacking and list writes say so instead of blaming the
// package, lose nothing stored, and go through once there is room. The storage is a real tmpfs
// of a few pages in a mount namespace of this program's own (see main), or, without that,
// /dev/full, which refuses every byte with the same error.
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "FullDiskSupport.h"
#include "app/App.h"
#include "app/Toast.h"
#include "data/DownloadBook.h"
#include "data/MemberBookFile.h"
#include "data/downloads/DownloadTestSupport.h"

namespace {

using namespace downloadtest;
namespace fs = std::filesystem;

constexpr size_t kTinyKb = 64;
// 16 MiB, enough for the zip and the unpacked picture many times over, so a retry after resizing
// cannot fail for space.
constexpr size_t kRoomyKb = 16 * 1024;
constexpr size_t kPackagePicture = 200000;  // larger than the tiny storage

class FullDiskTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        fs::create_directories(App::getReadZipDir());
        fs::create_directories(App::getReadDir());
        scratch_ = writable_ + "scratch";
        fs::create_directories(scratch_);
    }
    // Only folders that were really mounted are in mounted_. MNT_DETACH takes the storage out of
    // the tree at once, even if a file on it is still open.
    void TearDown() override {
        DownloadTest::TearDown();
        for (const std::string& dir : mounted_)
            ::umount2(dir.c_str(), MNT_DETACH);
    }
    /// A tmpfs of `kb` over `dir` (emptied), or the test is skipped.
    bool mountTiny(const std::string& dir, size_t kb = kTinyKb) {
        // Mounting empties the folder, so tests call this before they put anything there.
        if (!fulldisk::mountTmpfs(dir, kb))
            return false;
        mounted_.push_back(dir);
        return true;
    }
    static std::string skipReason() {
        return "no mount namespace of our own (" + fulldisk::whyNoMounts() +
               "); ADownloadIntoADeviceThatTakesNoByteSaysTheStorageIsFull covers the messages";
    }
    static std::string fullText() {
        return App::getString("CUNCHUKONGJIANBUZUQINGQINGLIHOUCHONGSHI");
    }
    static std::string shownText() { return Toast::GetInstance()->getCurrentText(); }
    // Needs scratch_, which stays on the ordinary storage, so building the package is not hit by
    // the tiny one.
    std::string package() { return packageBytes(scratch_, "{\"pages\":1}", kPackagePicture); }
    /// Runs the book flow for `id` and waits for its end (ready or failed).
    int fetch(int id, PackageServer& server) {
        const std::string event = MRWDownload::bookProgressEvent(App::getBookReadZipPath(id));
        listen(event);
        // A test fetches the same id twice, and the event name depends only on the zip path.
        // Without clearing, the failure of the first run would end the wait of the second at once.
        // Listening starts before the download so that no event is missed.
        events_[event].clear();
        manager()->downloadBook(id, server.url("/" + std::to_string(id) + ".zip"));
        waitFor([&] {
            return eventSeen(event, MRWDownload::kBookReady) ||
                   eventSeen(event, MRWDownload::kBookFailed);
        });
        EXPECT_TRUE(manager()->waitIdle(60000));
        // Ready wins if it was seen; anything else, including a wait that ended with neither
        // event, is returned as failed.
        return eventSeen(event, MRWDownload::kBookReady) ? MRWDownload::kBookReady
                                                         : MRWDownload::kBookFailed;
    }

    std::string scratch_;
    std::vector<std::string> mounted_;
};

TEST_F(FullDiskTest, ADownloadIntoADeviceThatTakesNoByteSaysTheStorageIsFull) {
    PackageServer server;
    server.serve("/46.zip", package());
    // The zip path itself leads to /dev/full, so opening it works and each write fails for lack of
    // space. This needs no mount, so the test also runs where the others are skipped.
    fs::create_symlink("/dev/full", App::getBookReadZipPath(46));
    EXPECT_EQ(fetch(46, server), MRWDownload::kBookFailed);
    EXPECT_EQ(shownText(), fullText());
    EXPECT_NE(logText().find("the storage is full: cannot write " + App::getBookReadZipPath(46)),
              std::string::npos);
    EXPECT_FALSE(fs::exists(App::getBookReadPath(46)));
}

TEST_F(FullDiskTest, ADownloadIntoAFullStorageSaysSoKeepsItsBytesAndGoesOnOnceThereIsRoom) {
    // Only the zip folder is tiny, so the failure comes from the download, before any unpacking.
    if (!mountTiny(App::getReadZipDir()))
        GTEST_SKIP() << skipReason();
    PackageServer server;
    server.serve("/47.zip", package());
    EXPECT_EQ(fetch(47, server), MRWDownload::kBookFailed);
    EXPECT_EQ(shownText(), fullText()) << "not " << App::getString("XIAZAICUOWUCHANGXINXIAZAI");
    const long long kept = MRWDownload::getLocalFileSize(App::getBookReadZipPath(47));
    EXPECT_GT(kept, 0) << "what came stays, to be continued";

    ASSERT_TRUE(fulldisk::resizeTmpfs(App::getReadZipDir(), kRoomyKb));
    EXPECT_EQ(fetch(47, server), MRWDownload::kBookReady);
    // The second request must start where the stored bytes end: with 65536 bytes kept, the range
    // is "bytes=65536-". A download begun afresh would not send it.
    EXPECT_EQ(server.ranges().back(), "bytes=" + std::to_string(kept) + "-");
    EXPECT_TRUE(fs::exists(App::getBookRead4Json_txtPath(47)));
    EXPECT_FALSE(fs::exists(App::getBookReadZipPath(47)));
}

TEST_F(FullDiskTest, AnUnpackingIntoAFullStorageSaysSoAndKeepsTheZipAndTheBookBefore) {
    // Here the zip folder keeps its normal storage, so the download completes and the unpacking is
    // what runs out of room.
    if (!mountTiny(App::getReadDir()))
        GTEST_SKIP() << skipReason();
    // Written after the mount, which would otherwise have wiped or hidden it. It is small enough
    // to leave most of the 64 KiB free, so the unpacking can begin before it fails.
    apptest::writeAll(App::getBookRead4Json_txtPath(48), "the book read before");
    PackageServer server;
    server.serve("/48.zip", package());
    EXPECT_EQ(fetch(48, server), MRWDownload::kBookFailed);
    EXPECT_EQ(shownText(), fullText()) << "not " << App::getString("JIEYACUOWUCHANGXINXIAZAI");
    EXPECT_EQ(apptest::readAll(App::getBookRead4Json_txtPath(48)), "the book read before");
    EXPECT_TRUE(fs::exists(App::getBookReadZipPath(48))) << "the whole zip waits for room";

    ASSERT_TRUE(fulldisk::resizeTmpfs(App::getReadDir(), kRoomyKb));
    EXPECT_EQ(fetch(48, server), MRWDownload::kBookReady);
    // The new text shows that the earlier book was replaced and not merely kept.
    EXPECT_EQ(apptest::readAll(App::getBookRead4Json_txtPath(48)), "{\"pages\":1}");
    EXPECT_FALSE(fs::exists(App::getBookReadZipPath(48)));
}

TEST_F(FullDiskTest, AListWriteIntoAFullStorageSaysSoAndKeepsTheListBefore) {
    // Has to be the folder that pathFor returns a path in, or the list would be written outside
    // the tiny storage.
    const std::string folder = writable_ + "downloadBook";
    if (!mountTiny(folder))
        GTEST_SKIP() << skipReason();
    DownloadBook* list = DownloadBook::getInstance();
    // The list is a shared instance, so entries from earlier use are dropped before the first
    // write that counts.
    list->clearBook();
    list->addBook(7, 100);
    const std::string path = MemberBookFile::pathFor("downloadBook", "downloadbook_");
    const std::string before = apptest::readAll(path);
    // Makes sure a real list is on disk; comparing two empty strings later would prove nothing.
    ASSERT_NE(before.find("\"7\""), std::string::npos);
    // Filled only after the first list is stored, so that one is complete and the next write finds
    // no free byte.
    fulldisk::fillUp(folder);

    // This write fails on disk, yet book 8 remains in the list in memory, which the last check
    // depends on.
    list->addBook(8, 200);
    EXPECT_EQ(shownText(), fullText());
    EXPECT_EQ(apptest::readAll(path), before) << "the list on disk is the one before";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), 2u) << "the list and the filler, no temporary";

    ASSERT_TRUE(fulldisk::resizeTmpfs(folder, kRoomyKb));
    // Adding 9 writes the whole list again, so 8 reaches the disk with it although its own write
    // was refused.
    list->addBook(9, 300);
    const std::string after = apptest::readAll(path);
    for (const char* id : {"\"7\"", "\"8\"", "\"9\""})
        EXPECT_NE(after.find(id), std::string::npos) << id;
}

}  // namespace
