#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include "AppTestSupport.h"
#include "engine/render/Image.h"

namespace {

using apptest::AppTest;
using apptest::readAll;
using apptest::writeAll;
namespace fs = std::filesystem;

class FileValueTest : public AppTest {};

// Makes every write of more than `bytes` bytes into a file fail (EFBIG), for as long as it lives:
// a real write failure in the middle of a file, on any file system and for root as well.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    sighandler_t previousHandler_;
};

TEST_F(FileValueTest, ValuesRoundTripByteForByte) {
    EXPECT_EQ("dflt", MRWLayer::getFileValue("key", "dflt"));
    EXPECT_TRUE(MRWLayer::setFileValue("key", " value with line end\r\n"));
    EXPECT_EQ(" value with line end\r\n", MRWLayer::getFileValue("key", "dflt"));
    EXPECT_EQ(" value with line end\r\n", readAll(writable_ + "Data/key"));
    // An empty value clears the key, as deleting it does.
    EXPECT_TRUE(MRWLayer::setFileValue("key", ""));
    EXPECT_EQ("dflt", MRWLayer::getFileValue("key", "dflt"));
    EXPECT_FALSE(fs::exists(writable_ + "Data/key"));
    MRWLayer::setFileValue("key", "again");
    MRWLayer::deleteFileValue("key");
    EXPECT_EQ("dflt", MRWLayer::getFileValue("key", "dflt"));
    // An empty file is a value.
    writeAll(writable_ + "Data/empty", "");
    EXPECT_EQ("", MRWLayer::getFileValue("empty", "dflt"));
}

TEST_F(FileValueTest, FoldersAreMadeOnlyByWrites) {
    std::string folder = writable_ + "music/42";
    EXPECT_EQ("d", MRWLayer::getFileValue("k", "d", folder));
    MRWLayer::deleteFileValue("k", folder);
    EXPECT_FALSE(fs::exists(folder));
    MRWLayer::setFileValue("k", "v", folder);
    EXPECT_EQ("v", readAll(folder + "/k"));
}

TEST_F(FileValueTest, AFailedWriteLeavesTheOldValue) {
    ASSERT_TRUE(MRWLayer::setFileValue("state", "old"));
    std::string big(4096, 'n');
    bool stored;
    {
        FileSizeLimit limit(1024);
        stored = MRWLayer::setFileValue("state", big);
    }
    EXPECT_FALSE(stored);
    EXPECT_EQ("old", MRWLayer::getFileValue("state", ""));
    // No temporary file is left beside it.
    for (const auto& entry : fs::directory_iterator(writable_ + "Data")) {
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("tmp"));
    }
    ASSERT_TRUE(MRWLayer::setFileValue("state", big));
    EXPECT_EQ(big, MRWLayer::getFileValue("state", ""));
}

TEST_F(FileValueTest, WholeWritesReplaceAndAppendsAdd) {
    std::string path = writable_ + "f.txt";
    MRWLayer::writeFile("first", path);
    MRWLayer::writeFile("second", path);
    EXPECT_EQ("second", MRWLayer::readFile(path));
    EXPECT_TRUE(MRWLayer::writeFilepp("a", path));
    EXPECT_TRUE(MRWLayer::writeFilepp("b", path));
    EXPECT_EQ("secondab", readAll(path));
    EXPECT_FALSE(MRWLayer::writeFilepp("x", writable_ + "no/such/dir/f.txt"));
    EXPECT_FALSE(fs::exists(writable_ + "no"));
    EXPECT_EQ("", MRWLayer::readFile(writable_ + "missing"));
}

TEST_F(FileValueTest, DeleteDirectoryStaysInsideTheTree) {
    std::string outside = writable_ + "outside";
    writeAll(outside + "/precious.txt", "keep");
    std::string tree = writable_ + "parent/tree";
    writeAll(tree + "/a.txt", "a");
    writeAll(tree + "/deep/er/b.txt", "b");
    fs::create_symlink(outside, tree + "/linkToDir");
    fs::create_symlink(outside + "/precious.txt", tree + "/deep/linkToFile");
    fs::create_symlink(outside, writable_ + "treeLink");

    MRWLayer::DeleteDirectory(tree);
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_TRUE(fs::exists(writable_ + "parent"));
    EXPECT_EQ("keep", readAll(outside + "/precious.txt"));

    // A link given as the tree is unlinked, its target left alone.
    MRWLayer::DeleteDirectory(writable_ + "treeLink");
    EXPECT_FALSE(fs::exists(fs::symlink_status(writable_ + "treeLink")));
    EXPECT_EQ("keep", readAll(outside + "/precious.txt"));

    MRWLayer::DeleteDirectory(writable_ + "never/there");
    EXPECT_NE(std::string::npos, logText().find("delete Dir = " + writable_ + "never/there"));
}

TEST_F(FileValueTest, ACutOffCopyIsAFailureAndKeepsTheSource) {
    std::string source = writable_ + "src";
    std::string big(64 * 1024, 'b');
    writeAll(source + "/big.bin", big);
    writeAll(source + "/sub/small.txt", "s");
    bool copied;
    {
        FileSizeLimit limit(16 * 1024);
        copied = App::copyFile(source + "/big.bin", writable_ + "copy.bin");
        MRWLayer::CopyDirectory(source, writable_ + "dst");
    }
    EXPECT_FALSE(copied);
    EXPECT_FALSE(fs::exists(writable_ + "copy.bin"));
    // The move took what it could copy whole and kept the rest in place.
    EXPECT_EQ(big, readAll(source + "/big.bin"));
    EXPECT_FALSE(fs::exists(writable_ + "dst/big.bin"));
    EXPECT_EQ("s", readAll(writable_ + "dst/sub/small.txt"));
    EXPECT_FALSE(fs::exists(source + "/sub/small.txt"));

    EXPECT_TRUE(App::copyFile(source + "/big.bin", writable_ + "copy.bin"));
    EXPECT_EQ(big, readAll(writable_ + "copy.bin"));
    EXPECT_FALSE(App::copyFile(writable_ + "missing", writable_ + "copy2.bin"));
}

}  // namespace

namespace {

// The picture check remembers files that decoded; a file that changed since (a new download, a
// damaged one) must be decoded again, even when only its contents and time changed.
TEST_F(FileValueTest, APictureCheckedWholeIsCheckedAgainOnceItChanges) {
    const std::string path = writable_ + "bookCover/7.png";
    fs::create_directories(fs::path(path).parent_path());
    std::vector<uint8_t> rgba(64 * 64 * 4, 200);
    engine::Image image;
    ASSERT_TRUE(image.initWithRawData(rgba.data(), 64, 64, false));
    ASSERT_TRUE(image.saveToFile(path));
    const std::string whole = readAll(path);
    EXPECT_TRUE(App::initImage(path));
    EXPECT_TRUE(App::initImage(path)) << "asked again, unchanged";

    writeAll(path, whole.substr(0, whole.size() / 2));
    EXPECT_FALSE(App::initImage(path)) << "cut short";

    // Same size, one byte of the compressed pixels broken, a later time.
    std::string broken = whole;
    broken[broken.size() - 20] ^= 0x5a;
    writeAll(path, whole);
    EXPECT_TRUE(App::initImage(path));
    writeAll(path, broken);
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
    EXPECT_FALSE(App::initImage(path)) << "damaged in place";

    writeAll(path, whole);
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(4));
    EXPECT_TRUE(App::initImage(path)) << "whole again";
    EXPECT_FALSE(App::initImage(writable_ + "bookCover/none.png"));
}

}  // namespace
