// Unpacking of book packages: what a package may contain, and that a bad package or a full disk
// never leaves a half-unpacked book in place of a good one.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "DownloadTestSupport.h"

namespace {

using namespace downloadtest;
namespace fs = std::filesystem;

// Each test writes a package to bookZip, runs the real uncompress on it and then looks at three
// things: which callback ran, what is left in bookUNZip, and whether the zip is still there. The
// older copy written by keepOlderCopy is what a failed unpacking must leave as it was.
class UnpackTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        // Folder names are appended without a slash, so writable_ has to end with one.
        zipDir_ = writable_ + "bookZip";
        destDir_ = writable_ + "bookUNZip";
        fs::create_directories(zipDir_);
        fs::create_directories(destDir_);
    }
    std::string zip(const std::string& name = "5") const { return zipDir_ + "/" + name + ".zip"; }
    // The book folder carries the zip's name without its extension: "5" is read from bookZip/5.zip
    // and belongs in bookUNZip/5.
    std::string target(const std::string& name = "5") const { return destDir_ + "/" + name; }
    // A good copy unpacked earlier.
    void keepOlderCopy() { apptest::writeAll(target() + "/Iphone1334/json.txt", "old book"); }
    // Looks for new files as well as the old text. The bad packages here mostly carry something
    // under Iphone1334/image, so an unpacking that wrote straight into the old folder would show
    // up as that extra directory even if json.txt were untouched.
    bool olderCopyIntact() const {
        return apptest::readAll(target() + "/Iphone1334/json.txt") == "old book" &&
               !fs::exists(target() + "/Iphone1334/image");
    }
    // Only the book folders: no staging or old copies left beside them.
    std::vector<std::string> destEntries() const {
        // Directory order is unspecified, so comparing the result with a list is dependable only
        // because a single name is expected.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(destDir_))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // The paths are collected in vectors rather than flags, so a callback that ran twice, or both
    // callbacks running, makes a comparison fail.
    struct Outcome {
        bool result = false;
        std::vector<std::string> succeeded;
        std::vector<std::string> failed;
        bool zipThereAtSuccess = false;
    };
    Outcome unpack(const std::string& name = "5") {
        // The callbacks write into this local by reference, so they must have run by the time
        // uncompress returns.
        Outcome outcome;
        outcome.result = MRWDownload::uncompress(
            zipDir_, name, destDir_,
            [&](std::string path) {
                outcome.succeeded.push_back(path);
                // Sampled inside the callback because the zip is gone once unpack returns, and the
                // order of the two could not be told afterwards.
                outcome.zipThereAtSuccess = fs::exists(path);
            },
            [&](std::string path) { outcome.failed.push_back(path); });
        return outcome;
    }

    std::string zipDir_;
    std::string destDir_;
};

TEST_F(UnpackTest, UnpacksFoldersFilesAndBackslashNamesThenDeletesTheZip) {
    keepOlderCopy();
    // No folder entries exist for image or sound/deep, so those directories have to come from the
    // file names. The movie folder is the reverse: it holds no file, so its own entry is the sole
    // reason for it to exist.
    ASSERT_TRUE(writeZip(zip(), {{"Iphone1334/", "", ZipEntry::Kind::Folder},
                                 {"Iphone1334/json.txt", "{\"book\":[]}"},
                                 {"Iphone1334\\image\\a.png", "picture"},
                                 {"Iphone1334/sound/deep/x.mp3", noise(50000, 3)},
                                 {"Iphone1334/movie/", "", ZipEntry::Kind::Folder}}));
    Outcome outcome = unpack();
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.succeeded, std::vector<std::string>{zip()});
    EXPECT_TRUE(outcome.failed.empty());
    EXPECT_TRUE(outcome.zipThereAtSuccess) << "the success callback runs before the deletion";
    EXPECT_FALSE(fs::exists(zip()));
    EXPECT_EQ(apptest::readAll(target() + "/Iphone1334/json.txt"), "{\"book\":[]}");
    EXPECT_EQ(apptest::readAll(target() + "/Iphone1334/image/a.png"), "picture");
    // Compared inside EXPECT_TRUE, so a mismatch does not print 50000 bytes of binary. Calling
    // noise again with the same arguments has to give the same bytes.
    EXPECT_TRUE(apptest::readAll(target() + "/Iphone1334/sound/deep/x.mp3") == noise(50000, 3));
    EXPECT_TRUE(fs::is_directory(target() + "/Iphone1334/movie"));
    EXPECT_EQ(destEntries(), std::vector<std::string>{"5"}) << "the old copy was replaced whole";
    const std::string log = logText();
    EXPECT_NE(log.find("start uncompressing"), std::string::npos);
    EXPECT_NE(log.find("end uncompressing"), std::string::npos);
    EXPECT_NE(log.find("MRWDownload::uncompress---END"), std::string::npos);
}

TEST_F(UnpackTest, EntriesLeavingTheTargetAndLinksFailThePackage) {
    struct Case {
        const char* name;
        ZipEntry entry;
    };
    // Joined to bookUNZip/5, both "../escaped.txt" and "Iphone1334/../../escaped.txt" end at
    // bookUNZip/escaped.txt. For the link entry the second field is the path it points to, not
    // file content.
    const Case cases[] = {
        {"parent", {"../escaped.txt", "evil"}},
        {"deep parent", {"Iphone1334/../../escaped.txt", "evil"}},
        {"backslash parent", {"..\\escaped.txt", "evil"}},
        {"absolute", {"/tmp/escaped-by-zip.txt", "evil"}},
        {"drive", {"C:/escaped.txt", "evil"}},
        {"link", {"Iphone1334/link", "/etc/passwd", ZipEntry::Kind::Link}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keepOlderCopy();
        // A failed package stays on disk, so the one from the previous case is removed before the
        // next is written.
        std::remove(zip().c_str());
        // The good picture comes before the bad entry, so an unpacker that checks names one at a
        // time would already have written something when it meets the bad one.
        ASSERT_TRUE(writeZip(zip(), {{"Iphone1334/image/a.png", "picture"}, c.entry}));
        Outcome outcome = unpack();
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(outcome.failed, std::vector<std::string>{zip()});
        EXPECT_TRUE(outcome.succeeded.empty());
        EXPECT_TRUE(olderCopyIntact());
        EXPECT_TRUE(fs::exists(zip())) << "a failed package stays";
        EXPECT_FALSE(fs::exists(writable_ + "bookUNZip/escaped.txt"));
        // One level higher than the check above: this is where "../escaped.txt" would land if it
        // were resolved against bookUNZip instead of the book's folder.
        EXPECT_FALSE(fs::exists(writable_ + "escaped.txt"));
        EXPECT_FALSE(fs::exists("/tmp/escaped-by-zip.txt"));
        EXPECT_EQ(destEntries(), std::vector<std::string>{"5"});
        // The package is at fault here, not the device, and the two must stay distinguishable.
        EXPECT_FALSE(MRWDownload::lastUncompressFailedLocally());
    }
    EXPECT_NE(logText().find("leaves the target folder"), std::string::npos);
    EXPECT_NE(logText().find("is a link"), std::string::npos);
}

TEST_F(UnpackTest, DamagedZipsFailWithAClearLineAndKeepTheOlderCopy) {
    ASSERT_TRUE(writeZip(zip("good"), {{"Iphone1334/json.txt", "{}"},
                                       {"Iphone1334/image/big.bin", noise(40000, 9)}}));
    const std::string good = apptest::readAll(zip("good"));
    // The directory of a zip sits at its end, so a byte changed a third of the way in leaves the
    // file openable and the damage appears only when the entry is read. Cutting the file in half
    // loses that directory, so opening already fails.
    std::string flipped = good;
    flipped[good.size() / 3] ^= 0x5a;  // inside the big entry's data: CRC or inflate error
    struct Case {
        const char* name;
        std::string bytes;
        const char* line;
    };
    const Case cases[] = {
        {"cut", good.substr(0, good.size() / 2), "Unable to open the zip file"},
        {"not a zip", "<html>404</html>", "Unable to open the zip file"},
        {"flipped byte", flipped, " error : "},
        {"empty zip", "", "Unable to open the zip file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keepOlderCopy();
        apptest::writeAll(zip(), c.bytes);
        Outcome outcome = unpack();
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(outcome.failed.size(), 1u);
        EXPECT_TRUE(olderCopyIntact());
        EXPECT_TRUE(fs::exists(zip()));
        EXPECT_NE(logText().find(c.line), std::string::npos);
    }
    // A zip without entries is no package either.
    std::remove(zip().c_str());
    // This file is a well-formed archive with a directory that lists nothing, unlike the zero-byte
    // file above, so it has to be refused for its lack of entries.
    ASSERT_TRUE(writeZip(zip(), {}));
    EXPECT_FALSE(unpack().result);
    EXPECT_TRUE(olderCopyIntact());
}

// Every entry's local header is checked, folders' too, as `unzip` checks them.
TEST_F(UnpackTest, ADamagedLocalHeaderFailsThePackageWhateverTheEntry) {
    struct Case {
        const char* name;
        const char* damaged;  // the entry whose local header is broken
        size_t offset;        // the byte in that header
    };
    // Offsets follow the zip local header: signature at 0, compression method at 8, name length at
    // 26. Flipping with 0x21 turns the signature's 'P' (0x50) into 0x71 and the 17-byte length of
    // "Iphone1334/image/" into 48.
    const Case cases[] = {
        {"folder signature", "Iphone1334/image/", 0},
        {"folder name length", "Iphone1334/image/", 26},
        {"folder method", "Iphone1334/image/", 8},
        {"file signature", "Iphone1334/json.txt", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keepOlderCopy();
        std::remove(zip().c_str());
        ASSERT_TRUE(writeZip(zip(), {{"Iphone1334/", "", ZipEntry::Kind::Folder},
                                     {"Iphone1334/image/", "", ZipEntry::Kind::Folder},
                                     {"Iphone1334/json.txt", "{\"book\":[]}"}}));
        std::string bytes = apptest::readAll(zip());
        // Names occur twice in a zip, in the local header and again in the directory at the end.
        // The first match is the local one, and "Iphone1334/" before it is too short to match.
        const size_t name = bytes.find(c.damaged);
        ASSERT_NE(name, std::string::npos);
        // Keeps the unsigned subtraction below from wrapping around.
        ASSERT_GE(name, 30u);
        bytes[name - 30 + c.offset] ^= 0x21;  // the local header is 30 bytes before the name
        apptest::writeAll(zip(), bytes);
        ASSERT_NE(std::system(("unzip -tqq " + zip() + " >/dev/null 2>&1").c_str()), 0)
            << "unzip refuses it too";
        Outcome outcome = unpack();
        EXPECT_FALSE(outcome.result);
        EXPECT_TRUE(outcome.succeeded.empty());
        EXPECT_EQ(outcome.failed, std::vector<std::string>{zip()});
        EXPECT_TRUE(olderCopyIntact());
        EXPECT_TRUE(fs::exists(zip()));
        EXPECT_EQ(destEntries(), std::vector<std::string>{"5"});
        EXPECT_FALSE(MRWDownload::lastUncompressFailedLocally());
    }
    EXPECT_NE(logText().find("unzOpenCurrentFile is Failed"), std::string::npos);
}

TEST_F(UnpackTest, AFullDiskKeepsTheOlderCopyAndSaysTheFailureIsLocal) {
    keepOlderCopy();
    // The zip is written before the limit is set, because it would exceed the limit itself.
    ASSERT_TRUE(writeZip(
        zip(), {{"Iphone1334/json.txt", "{}"}, {"Iphone1334/image/big.bin", noise(300000, 5)}}));
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write fail with an error that the unpacker can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    // At 100 KiB (102400 bytes) json.txt still fits, while the 300000 bytes of big.bin stop part
    // of the way. Only the soft limit is lowered, so it can be raised again without privileges.
    limited.rlim_cur = 100 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    Outcome outcome = unpack();
    // The limit holds for the whole process, so it is lifted before the checks, and their outcome
    // is taken from values saved here.
    const bool local = MRWDownload::lastUncompressFailedLocally();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_FALSE(outcome.result);
    EXPECT_TRUE(local);
    EXPECT_TRUE(olderCopyIntact());
    EXPECT_TRUE(fs::exists(zip()));
    EXPECT_EQ(destEntries(), std::vector<std::string>{"5"}) << "the half-written folder went";
    EXPECT_NE(logText().find("Failed to write the file"), std::string::npos);
}

}  // namespace
