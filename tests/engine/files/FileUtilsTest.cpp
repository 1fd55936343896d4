/*
 * Exercises FileUtils against real files in temp directories: path handling, whole-file reads and
 * writes, removal, listing and the lookup of relative names. Most tests share a fixture that
 * points the resource root at a fresh directory, so a name such as "both.png" resolves there or in
 * a search path below it. Expected contents are checked with helpers other than the method under
 * test where possible. Some tests change state of the whole process, namely a resource limit, a
 * signal handler or environment variables, and have to put it back.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "TestSupport.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

using testing::LogCapture;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;
namespace fs = std::filesystem;

// Each test gets its own FileUtils whose resource root is a fresh temp directory.
class FileUtilsTest : public ::testing::Test {
protected:
    FileUtilsTest() { files.setDefaultResourceRootPath(dir.path()); }

    // Bare names, sorted because a directory iterator gives no fixed order. Dot files are
    // included, so a leftover temp file cannot hide.
    std::vector<std::string> namesIn(const std::string& path) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared before files, so the directory exists first and outlives the object that points to
    // it.
    TempDir dir;
    FileUtils files;
};

TEST(FileUtilsPaths, Normalises) {
    // Works on the text alone. In "a/../../b" the first ".." cancels "a" and the second has
    // nothing left to cancel, so it stays: "../b". Below "/" such a leftover is dropped instead. A
    // trailing "/" survives, and a path that cancels out completely becomes "." rather than empty.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"a//b", "a/b"},
        {"./a/./b", "a/b"},
        {"a/b/../c", "a/c"},
        {"a/../../b", "../b"},
        {"/../a", "/a"},
        {"/a/b/../../..", "/"},
        {"a/..", "."},
        {"res/", "res/"},
        {"//x///y//", "/x/y/"},
        {"../..", "../.."},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(FileUtils::normalizePath(input), expected) << input;
    }
}

TEST(FileUtilsPaths, SafeRelativeNamesStayInsideTheirFolder) {
    // Dots count only when ".." is a whole component, and a colon only when it follows a single
    // letter at the very start, as in a drive name.
    for (const char* good :
         {"a.png", "sub/a.png", "a..b.png", "..a/b", "Iphone1334/", "a/./b", "1:2.png", "x/C:/y"})
        EXPECT_TRUE(FileUtils::isSafeRelativeName(good)) << good;
    // A ".." is refused even where it would cancel out, as in "a/../b". The array holds
    // std::string because the last name has a NUL in the middle, which a plain C string would cut
    // off.
    const std::string bad[] = {"",      "/etc/passwd", "..",        "../a",
                               "a/..",  "a/../b",      "a/../../b", "a\\b.png",
                               "..\\a", "C:/a",        "c:a.png",   std::string("a\0b", 3)};
    for (const std::string& name : bad)
        EXPECT_FALSE(FileUtils::isSafeRelativeName(name)) << name;
}

TEST_F(FileUtilsTest, DirectoriesAreSyncedAndParentsFound) {
    EXPECT_TRUE(FileUtils::syncDirectory(dir.path()));
    EXPECT_FALSE(FileUtils::syncDirectory(dir / "missing"));
    ASSERT_TRUE(files.writeStringToFile("x", dir / "file.txt"));
    EXPECT_FALSE(FileUtils::syncDirectory(dir / "file.txt")) << "not a directory";
    // Judged from the text, without looking at the disk: a trailing "/" is ignored, a bare name
    // has the parent "." and a name directly below the root has "/".
    EXPECT_EQ(FileUtils::parentDirectory("/a/b/c.png"), "/a/b");
    EXPECT_EQ(FileUtils::parentDirectory("/a/b/"), "/a");
    EXPECT_EQ(FileUtils::parentDirectory("c.png"), ".");
    EXPECT_EQ(FileUtils::parentDirectory("/c.png"), "/");
}

TEST_F(FileUtilsTest, RegularFilesAndDirectoriesAreTold) {
    writeFile(dir / "file.txt", "x");
    fs::create_directories(dir / "folder");
    fs::create_symlink(dir / "file.txt", dir / "link.txt");

    EXPECT_TRUE(files.isFileExist(dir / "file.txt"));
    EXPECT_TRUE(files.isFileExist(dir / "link.txt")) << "a link to a file is a file";
    EXPECT_FALSE(files.isFileExist(dir / "folder")) << "a directory is not a file";
    EXPECT_FALSE(files.isFileExist(dir / "missing"));
    EXPECT_TRUE(files.isDirectoryExist(dir / "folder"));
    EXPECT_FALSE(files.isDirectoryExist(dir / "file.txt"));

    // Relative names are looked up from the resource root as well.
    EXPECT_TRUE(files.isFileExist("file.txt"));
    // The lookup tells files from directories just as absolute paths do, so a folder is not found
    // as a file.
    EXPECT_FALSE(files.isFileExist("folder"));
    EXPECT_TRUE(files.isDirectoryExist("folder"));
    EXPECT_EQ(files.fullPathForDirectory("folder"), dir / "folder");
}

TEST_F(FileUtilsTest, CreatesNestedDirectories) {
    EXPECT_TRUE(files.createDirectory(dir / "a/b/c"));
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
    EXPECT_TRUE(files.createDirectory(dir / "a/b/c/")) << "an existing directory is fine";

    writeFile(dir / "plain", "x");
    // Nothing can be created below a plain file. The next call shows that an existing path counts
    // as success only if it is a directory.
    EXPECT_FALSE(files.createDirectory(dir / "plain/sub")) << "a parent that is a file";
    EXPECT_FALSE(files.createDirectory(dir / "plain"));
    EXPECT_FALSE(files.createDirectory(""));
}

TEST_F(FileUtilsTest, WritesAndReadsWholeFiles) {
    // The explicit length of 5 keeps the NUL and what follows it; the string must come back byte
    // for byte, newline included.
    const std::string binary("a\0b\xff\n", 5);
    ASSERT_TRUE(files.writeStringToFile(binary, dir / "bytes.bin"));
    EXPECT_EQ(files.getStringFromFile(dir / "bytes.bin"), binary);
    EXPECT_EQ(files.getFileSize(dir / "bytes.bin"), 5);
    Data data = files.getDataFromFile(dir / "bytes.bin");
    EXPECT_EQ(data, Data(binary.data(), binary.size()));

    // Three bytes replace five, so the exact comparison below also proves that no tail of the old
    // contents is left.
    ASSERT_TRUE(files.writeDataToFile(Data("xyz", 3), dir / "bytes.bin"));
    EXPECT_EQ(readFile(dir / "bytes.bin"), "xyz");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"bytes.bin"}) << "no temp file left";

    ASSERT_TRUE(files.writeStringToFile("", dir / "empty"));
    EXPECT_EQ(files.getFileSize(dir / "empty"), 0);
    EXPECT_TRUE(files.isFileExist(dir / "empty"));
    // An empty file and a missing one both read as null data. The file size tells them apart: 0
    // against -1.
    EXPECT_TRUE(files.getDataFromFile(dir / "empty").isNull());

    EXPECT_EQ(files.getFileSize(dir / "missing"), -1);
    EXPECT_EQ(files.getFileSize(dir.path()), -1) << "a directory has no file size";
    EXPECT_TRUE(files.getDataFromFile(dir / "missing").isNull());
    EXPECT_EQ(files.getStringFromFile(dir / "missing"), "");
}

TEST_F(FileUtilsTest, OverwriteKeepsTheFilesModeAndWritesThroughALink) {
    writeFile(dir / "mode", "old");
    ::chmod((dir / "mode").c_str(), 0640);
    ASSERT_TRUE(files.writeStringToFile("new", dir / "mode"));
    // These bits are 0640. A file newly created in place of the old one would take its mode from
    // the umask, so the old mode has to be carried over.
    EXPECT_EQ(fs::status(dir / "mode").permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    writeFile(dir / "target", "old");
    fs::create_symlink(dir / "target", dir / "alias");
    ASSERT_TRUE(files.writeStringToFile("new", dir / "alias"));
    // Replacing the name "alias" itself would turn the link into a plain file and leave "target"
    // with the old text.
    EXPECT_TRUE(fs::is_symlink(dir / "alias"));
    EXPECT_EQ(readFile(dir / "target"), "new");
}

TEST_F(FileUtilsTest, FailedWritesLeaveThePreviousFile) {
    // Created before the failing calls so that it catches what they log.
    LogCapture log;
    writeFile(dir / "plain", "x");
    EXPECT_FALSE(files.writeStringToFile("data", dir / "plain/child")) << "parent is a file";
    EXPECT_FALSE(files.writeStringToFile("data", dir / "nowhere/child")) << "parent is missing";
    fs::create_directories(dir / "folder");
    EXPECT_FALSE(files.writeStringToFile("data", dir / "folder")) << "target is a directory";
    // The refused write must not have removed or replaced the folder.
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_EQ(readFile(dir / "plain"), "x");
    EXPECT_TRUE(log.contains("cannot write")) << "failures are logged";
}

TEST_F(FileUtilsTest, FullDiskKeepsThePreviousFile) {
    // A file-size limit makes write() fail part-way, as a full disk does; it works even as root.
    writeFile(dir / "save.dat", "previous contents");
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, write() returns an error instead.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Lowers just the soft limit. The hard one stays, which is what allows the old value to be set
    // again without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    LogCapture log;
    // 64 * 1024 is 65536 bytes, sixteen times the limit, so the write cannot complete.
    bool written = files.writeStringToFile(std::string(64 * 1024, 'z'), dir / "save.dat");

    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the handler apply to the whole process and are put back before any check, so
    // that later file writes are not affected.
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(dir / "save.dat"), "previous contents");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"save.dat"}) << "temp file removed";
    EXPECT_TRUE(log.contains("save.dat"));
}

TEST_F(FileUtilsTest, RemovesTreesWithoutFollowingLinks) {
    TempDir outside;
    // Lies outside the tree being removed and is reachable from it through two links, one to its
    // folder and one to the file itself.
    writeFile(outside / "keep/precious.txt", "keep");
    writeFile(dir / "tree/a/b/file.txt", "x");
    fs::create_directory_symlink(outside / "keep", dir / "tree/a/linkToDir");
    fs::create_symlink(outside / "keep/precious.txt", dir / "tree/linkToFile");

    EXPECT_TRUE(files.removeDirectory(dir / "tree"));
    // symlink_status looks at the name itself. A plain exists() follows links and would call a
    // dangling one gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "tree")));
    EXPECT_EQ(readFile(outside / "keep/precious.txt"), "keep");

    // The path itself a link, even spelled with a trailing "/": only the link goes.
    fs::create_directory_symlink(outside / "keep", dir / "top");
    // With a trailing "/" the system would resolve the link to its directory, so the slash has to
    // be dealt with before the path is examined.
    EXPECT_TRUE(files.removeDirectory(dir / "top/"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "top")));
    EXPECT_EQ(readFile(outside / "keep/precious.txt"), "keep");

    EXPECT_FALSE(files.removeDirectory(dir / "missing"));
    writeFile(dir / "plain", "x");
    EXPECT_FALSE(files.removeDirectory(dir / "plain")) << "not a directory";
    EXPECT_TRUE(fs::exists(dir / "plain"));
    LogCapture log;
    // The root is refused in either spelling.
    EXPECT_FALSE(files.removeDirectory("/"));
    EXPECT_FALSE(files.removeDirectory("//"));
}

TEST_F(FileUtilsTest, RemovesFilesAndLinksButNotDirectories) {
    writeFile(dir / "file", "x");
    fs::create_directories(dir / "folder");
    fs::create_directory_symlink(dir / "folder", dir / "folderLink");
    EXPECT_TRUE(files.removeFile(dir / "file"));
    EXPECT_FALSE(fs::exists(dir / "file"));
    EXPECT_FALSE(files.removeFile(dir / "file"));
    EXPECT_FALSE(files.removeFile(dir / "folder"));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    // A link to a directory counts as a file here: the link goes and the folder stays.
    EXPECT_TRUE(files.removeFile(dir / "folderLink"));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

TEST_F(FileUtilsTest, ListsEntriesSorted) {
    writeFile(dir / "list/b.txt", "b");
    writeFile(dir / "list/a.txt", "a");
    writeFile(dir / "list/sub/deep.txt", "d");
    // Entries are full paths, and directories end in "/". The listing is one level deep, so "sub/"
    // appears but "deep.txt" does not.
    const std::vector<std::string> expected{dir / "list/a.txt", dir / "list/b.txt",
                                            dir / "list/sub/"};
    EXPECT_EQ(files.listFiles(dir / "list"), expected);
    EXPECT_EQ(files.listFiles(dir / "list/"), expected);
    EXPECT_EQ(files.listFiles("list"), expected) << "relative names go through the lookup";
    EXPECT_TRUE(files.listFiles(dir / "missing").empty());
    EXPECT_TRUE(files.listFiles(dir / "list/a.txt").empty());
}

TEST_F(FileUtilsTest, SearchPathsResolveInOrder) {
    writeFile(dir / "res/both.png", "res");
    writeFile(dir / "extra/both.png", "extra");
    writeFile(dir / "res/onlyRes.png", "res");
    writeFile(dir / "rootOnly.png", "root");
    // A directory in "extra" has the name of a file in "res". With "extra" searched first, the
    // lookup has to pass over it and go on.
    fs::create_directories(dir / "extra/dirNotFile.png");
    writeFile(dir / "res/dirNotFile.png", "res");
    TempDir absolute;
    writeFile(absolute / "both.png", "absolute");

    EXPECT_EQ(files.fullPathForFilename("both.png"), "") << "no search paths: root only";
    files.addSearchPath("res");
    files.addSearchPath("extra");
    files.addSearchPath("res");  // already there: not added twice
    // Paths are stored with a trailing "/", and adding "res" again did not change its place.
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"res/", "extra/"}));
    EXPECT_EQ(files.fullPathForFilename("both.png"), dir / "res/both.png");

    // Adding a known path with true moves it to the front instead of storing it twice; "extra/"
    // and "extra" are the same path.
    files.addSearchPath("extra/", true);
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"extra/", "res/"}));
    EXPECT_EQ(files.fullPathForFilename("both.png"), dir / "extra/both.png");
    EXPECT_EQ(files.fullPathForFilename("onlyRes.png"), dir / "res/onlyRes.png");
    EXPECT_EQ(files.fullPathForFilename("dirNotFile.png"), dir / "res/dirNotFile.png")
        << "a directory of that name does not stop the search";
    // Found in neither search path, so the root itself is tried as well.
    EXPECT_EQ(files.fullPathForFilename("rootOnly.png"), dir / "rootOnly.png");
    // The name is normalised to "res/onlyRes.png" and found from the root, not inside a search
    // path.
    EXPECT_EQ(files.fullPathForFilename("./res/../res//onlyRes.png"), dir / "res/onlyRes.png");
    EXPECT_EQ(files.fullPathForFilename("missing.png"), "");
    // This file does not exist: an absolute name is returned without a check.
    EXPECT_EQ(files.fullPathForFilename(absolute / "elsewhere.png"), absolute / "elsewhere.png")
        << "absolute names are kept as they are";
    EXPECT_EQ(files.getStringFromFile("both.png"), "extra");
    EXPECT_EQ(files.getFileSize("onlyRes.png"), 3);

    // The first and last entries differ by the trailing "/" alone and collapse into one, which
    // keeps the first place.
    files.setSearchPaths({absolute.path(), "res", absolute.path() + "/"});
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{absolute.path() + "/", "res/"}));
    EXPECT_EQ(files.fullPathForFilename("both.png"), absolute / "both.png");

    // Moving the root moves every relative search path with it.
    TempDir otherRoot;
    writeFile(otherRoot / "res/onlyRes.png", "other");
    files.setDefaultResourceRootPath(otherRoot.path());
    EXPECT_EQ(files.getDefaultResourceRootPath(), otherRoot.path() + "/");
    // The same name resolved under the old root earlier in this test, so a remembered result would
    // give "res" here.
    EXPECT_EQ(files.getStringFromFile("onlyRes.png"), "other");
}

TEST_F(FileUtilsTest, WritablePathEndsInSlashAndIsCreated) {
    files.setWritablePath(dir / "save/games");
    EXPECT_EQ(files.getWritablePath(), dir / "save/games/");
    EXPECT_TRUE(fs::is_directory(dir / "save/games"));
    // A "/" already present is not doubled.
    files.setWritablePath(dir / "other/");
    EXPECT_EQ(files.getWritablePath(), dir / "other/");
}

// Sets environment variables for one test and puts the old values back.
class EnvironmentGuard {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The optional keeps an unset variable apart from one set to an empty string, so that each
        // is restored as it was.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvironmentGuard() {
        // Undone last to first because a variable may be set twice. ENGINE_WRITABLE_PATH is saved
        // once with its original value and once with the first test value; going backwards ends on
        // the original.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(FileUtilsDefaults, ComeFromTheEnvironment) {
    TempDir dir;
    // Declared after dir, so the variables are restored before the directory object goes away.
    EnvironmentGuard environment;
    environment.set("ENGINE_WRITABLE_PATH", (dir / "writable").c_str());
    environment.set("ENGINE_RES_DIR", (dir / "assets").c_str());

    FileUtils files;
    EXPECT_EQ(files.getWritablePath(), dir / "writable/");
    EXPECT_TRUE(fs::is_directory(dir / "writable"));
    EXPECT_EQ(files.getDefaultResourceRootPath(), dir / "assets/");
    files.setWritablePath(dir / "elsewhere");
    // The variable still holds the first path, so the default comes from there again, not from
    // "elsewhere".
    files.setWritablePath("");
    EXPECT_EQ(files.getWritablePath(), dir / "writable/") << "empty restores the default";

    // With this variable and XDG_DATA_HOME both unset, HOME decides. Setting XDG_DATA_HOME
    // afterwards, with HOME still in place, shows that it takes precedence.
    environment.set("ENGINE_WRITABLE_PATH", nullptr);
    environment.set("XDG_DATA_HOME", nullptr);
    environment.set("HOME", dir.path().c_str());
    EXPECT_EQ(FileUtils().getWritablePath(), dir / ".local/share/tarnwick/");
    environment.set("XDG_DATA_HOME", (dir / "xdg").c_str());
    EXPECT_EQ(FileUtils().getWritablePath(), dir / "xdg/tarnwick/");
}

TEST_F(FileUtilsTest, LookupsRaceSettingChangesSafely) {
    writeFile(dir / "res/a.png", "a");
    files.addSearchPath("res");
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    std::atomic<int> misses{0};
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            // Readers keep looking up one file until told to stop, and count each time it is not
            // found.
            while (!stop.load()) {
                if (files.fullPathForFilename("a.png").empty())
                    misses.fetch_add(1);
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        // i % 10 gives ten different names, and even values of i go to the front. Adding leaves
        // "res" in the list, and the next call replaces the whole list with one that has it too,
        // so a miss would mean a reader saw a half-changed list.
        files.addSearchPath("extra" + std::to_string(i % 10), i % 2 == 0);
        files.setSearchPaths({"extra", "res"});
    }
    // Must be set before the joins, or the readers would loop on and join() would not return.
    stop = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(misses.load(), 0) << "\"res\" stays in every list the readers can see";
}

TEST(FileUtilsInstance, IsOneObject) {
    // Compares pointers: two calls give the same object.
    EXPECT_EQ(FileUtils::getInstance(), FileUtils::getInstance());
}

}  // namespace
}  // namespace engine
