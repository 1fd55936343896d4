/*
 * Checks the bytes the log writes and the texts looked up by key. Tests find the current log file
 * through the stored value LogFileName, which changes when a full file is replaced. The fixture's
 * fresh writable directory keeps that value and the files from reaching the next test.
 */
#include <set>
#include <sstream>

#include "AppTestSupport.h"

namespace {

using apptest::AppTest;
using apptest::readAll;
namespace fs = std::filesystem;

class AppLogTest : public AppTest {};

TEST_F(AppLogTest, LinesCarryTheirValueAndEndInCrLf) {
    App::log("x");
    App::log("x", 5);
    // Percent signs must come out as they went in, because the text is no printf format.
    App::log("%s%n%d percent");
    std::string path = MRWLayer::getFileValue("LogFileName", "");
    EXPECT_EQ(0u, path.find(writable_ + "temp/Log/"));
    EXPECT_EQ(".dat", path.substr(path.size() - 4));
    EXPECT_EQ("(-999)x\r\n(5)x\r\n(-999)%s%n%d percent\r\n", readAll(path));
}

TEST_F(AppLogTest, AFullLogFileMakesWayForANewOne) {
    App::log("first");
    std::string first = MRWLayer::getFileValue("LogFileName", "");
    // Exactly at the limit: one more line goes to the same file, the next to a new one.
    MRWLayer::writeFilepp(std::string(500000 - 13, '.'), first);
    App::log("still the first file");  // not yet past the limit when asked
    EXPECT_EQ(first, MRWLayer::getFileValue("LogFileName", ""));
    App::log("next");
    std::string second = MRWLayer::getFileValue("LogFileName", "");
    EXPECT_NE(first, second);
    EXPECT_EQ("(-999)next\r\n", readAll(second));
    EXPECT_TRUE(fs::exists(first));
    EXPECT_EQ(0u, second.find(writable_ + "temp/Log/"));
}

TEST_F(AppLogTest, ConcurrentLinesStayWholeAcrossAFileSwitch) {
    App::log("start");
    // Under 1000 bytes remain, so the threads cross the limit early, and their 1800 lines of at
    // most 24 bytes stay far from a second switch.
    MRWLayer::writeFilepp(std::string(499000, '.') + "\r\n",
                          MRWLayer::getFileValue("LogFileName", ""));
    constexpr int kThreads = 6;
    constexpr int kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                App::log("thread " + std::to_string(t) + " line " + std::to_string(i), i);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    std::set<std::string> seen;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(writable_ + "temp/Log")) {
        ++files;
        std::istringstream in(readAll(entry.path().string()));
        std::string line;
        while (std::getline(in, line)) {
            if (line.find("thread ") == std::string::npos)
                continue;
            ASSERT_FALSE(line.empty());
            EXPECT_EQ('\r', line.back());
            line.pop_back();
            size_t close = line.find(')');
            ASSERT_NE(std::string::npos, close) << line;
            std::string suffix = " line " + line.substr(1, close - 1);
            EXPECT_EQ(0u, line.find('('));
            EXPECT_EQ(close + 1, line.find("thread "));
            EXPECT_EQ(line.size() - suffix.size(), line.rfind(suffix)) << line;
            seen.insert(line);
        }
    }
    EXPECT_EQ(2, files);
    // A lost line leaves the set short of 6 * 300 = 1800.
    EXPECT_EQ(static_cast<size_t>(kThreads * kLines), seen.size());
}

TEST_F(AppLogTest, TextsComeFromTheDictionary) {
    EXPECT_STREQ("网络异常，请稍后重试", App::getString("NETEXCEPTION"));
    EXPECT_STREQ("元", App::getString("YUAN"));
    const char* first = App::getString("CHONGZHICHENGGONG");
    EXPECT_STREQ("充值成功", first);
    EXPECT_EQ(first, App::getString("CHONGZHICHENGGONG"));  // the same, lasting text
}

TEST_F(AppLogTest, AMissingKeyGivesTheEmptyTextAndALogLine) {
    EXPECT_STREQ("", App::getString("NO_SUCH_KEY"));
    EXPECT_STREQ("", App::getString(nullptr));
    EXPECT_NE(std::string::npos, logText().find("(-999)NO_SUCH_KEY nothingness in string.xml\r\n"));
}

TEST_F(AppLogTest, TheLogSwitchSilencesEverything) {
    App::logSwitch.store(1);
    App::log("hidden");
    // The switch is static, so left at 1 it would silence later tests in the process as well.
    App::logSwitch.store(0);
    EXPECT_EQ("", MRWLayer::getFileValue("LogFileName", ""));
}

}  // namespace
