/*
 * Checks the state the app keeps for a member: paths, book lists, stored settings and what login
 * and logout do to them, along with small time, text and cache helpers. Much of that state is
 * static, so the fixture resets it around the tests. Book files carry the member id in their name,
 * so a test chooses the active id first and only then loads or adds books.
 */
#include "AppTestSupport.h"
#include "data/VipNotify.h"
#include "scenes/start/Load.h"
#include "support/LocalTime.h"

namespace {

using apptest::AppTest;
using apptest::readAll;
using apptest::writeAll;
namespace fs = std::filesystem;

class AppMemberTest : public AppTest {
protected:
    // Sets only the id on the User; a test that needs the book lists exchanged calls loginCallback
    // itself.
    void logInAs(int memberId) { User::getInstance()->setMemberId(memberId); }
};

TEST_F(AppMemberTest, PathsLieUnderTheWritableDirectory) {
    EXPECT_EQ(writable_ + "bookUNZip/42/Iphone1334/json.txt", App::getBookRead4Json_txtPath(42));
    EXPECT_EQ(writable_ + "bookUNZip/42", App::getBookReadPath(42));
    EXPECT_EQ(writable_ + "bookUNZip", App::getReadDir());
    EXPECT_EQ(writable_ + "bookZip/42.zip", App::getBookReadZipPath(42));
    EXPECT_EQ(writable_ + "bookZip", App::getReadZipDir());
    EXPECT_EQ(writable_ + "bookCover/42.png", App::getBookCoverPngPath(42));
    EXPECT_EQ(writable_ + "bookCover", App::getCoverDir());
    EXPECT_EQ(writable_ + "bookTryReadZip/42.zip", App::getBookTryReadZipPath(42));
    EXPECT_EQ(writable_ + "bookTryReadUNZip/42/Iphone1334_view/json.txt",
              App::getBookTryRead4Json_txtPath(42));
    EXPECT_EQ(writable_ + "bookTryReadUNZip", App::getTryReadDir());
}

TEST_F(AppMemberTest, TheMemberIdFollowsGuestMode) {
    EXPECT_EQ(-999, App::getMemberId());
    EXPECT_EQ("-999", App::getMemberID());
    logInAs(200);
    EXPECT_EQ("200", App::getMemberID());
    MRWVisitor::getInstance()->setMemberId(100);
    MRWVisitor::getInstance()->setVisitorMode(true);
    // The guest's id wins in guest mode although member 200 is still set on the User.
    EXPECT_EQ(100, App::getMemberId());
}

TEST_F(AppMemberTest, VipBooksAreWrittenAsOneObjectInTextOrder) {
    Load::initDir();
    logInAs(200);
    long long first = clock_->nowSeconds();
    App::addvipBook(7);
    clock_->advanceMilliseconds(3000);
    App::addvipBook(12);
    // Keys are ordered as text, so 12 comes before 7 although 7 was added first; each value is the
    // second of its adding, here three apart.
    EXPECT_EQ(
        "{\"12\":\"" + std::to_string(first + 3) + "\",\"7\":\"" + std::to_string(first) + "\"}",
        readAll(writable_ + "vipBook/vipbook_200.json"));
}

TEST_F(AppMemberTest, BookFilesSkipIdsBelowOne) {
    logInAs(200);
    // Only 15 survives: 0 and -3 are below one, and x is no number.
    writeAll(writable_ + "vipBook/vipbook_200.json", R"({"0":"5","-3":"6","15":"7","x":"8"})");
    App::loadvipBookCache();
    EXPECT_EQ((std::map<int, int>{{15, 7}}), App::getVipBookMap());
}

TEST_F(AppMemberTest, LoggingInReplacesTheGuestsBooks) {
    // A guest reads its lists, then a member logs in: the guest's books must not end up in the
    // member's files.
    writeAll(writable_ + "vipBook/vipbook_100.json", R"({"5":"50"})");
    writeAll(writable_ + "buyBook/buybook_100.json", R"({"6":"60"})");
    // Member 200 gets no buybook file, so after the login its buy list must be empty and not still
    // hold the guest's book 6.
    writeAll(writable_ + "vipBook/vipbook_200.json", R"({"7":"70"})");
    MRWVisitor::getInstance()->setMemberId(100);
    MRWVisitor::getInstance()->setVisitorMode(true);
    App::loadvipBookCache();
    App::loadBuyBookCache();
    EXPECT_EQ((std::map<int, int>{{5, 50}}), App::getVipBookMap());

    MRWVisitor::getInstance()->setVisitorMode(false);
    logInAs(200);
    App::loginCallback(false, nullptr);
    EXPECT_EQ((std::map<int, int>{{7, 70}}), App::getVipBookMap());
    EXPECT_TRUE(App::getBuyBookMap().empty());

    App::addvipBook(9);
    std::map<std::string, std::string> written;
    // Adding book 9 saves the list, so a guest book left in memory would reach the file here; it
    // must hold 7 and 9 alone.
    App::getMapFromFile(writable_ + "vipBook/vipbook_200.json", written);
    EXPECT_EQ(2u, written.size());
    EXPECT_EQ(0u, written.count("5"));
}

TEST_F(AppMemberTest, LogOutKeepsOnlyTheTwoSettings) {
    Load::initDir();
    logInAs(200);
    MRWLayer::setFileValue("musicClose", "false");
    MRWLayer::setFileValue("vipnotify", "3");
    MRWLayer::setFileValue("PROTECT_TIME", "20");
    MRWLayer::setFileValue("userSex", "1");
    writeAll(writable_ + "temp/somefile", "x");
    MRWStruct::initMapMRWStruct(&App::GetInstance()->myData, "pushId", 4, "", nullptr);
    App::addvipBook(7);
    App::addBuyBook(8, 1);
    App::setPlayUrl(8, "u");
    App::setRedPackets({MRWStructMap{{"coupon_id", MRWStruct(1, "", nullptr)}}});
    VipNotify* notify = VipNotify::getInstance();
    notify->daysLeft = 3;

    App::cancelData();

    EXPECT_EQ("false", MRWLayer::getFileValue("musicClose", ""));
    EXPECT_EQ("3", MRWLayer::getFileValue("vipnotify", ""));
    // The fallback comes back only when the key is no longer stored; otherwise the old 20 would
    // show.
    EXPECT_EQ("gone", MRWLayer::getFileValue("PROTECT_TIME", "gone"));
    EXPECT_EQ("gone", MRWLayer::getFileValue("userSex", "gone"));
    EXPECT_EQ("gone", MRWLayer::getFileValue("userId", "gone"));
    EXPECT_FALSE(fs::exists(writable_ + "temp/somefile"));
    EXPECT_TRUE(fs::is_directory(writable_ + "temp/Log"));
    EXPECT_TRUE(fs::is_directory(writable_ + "Data"));
    EXPECT_TRUE(App::GetInstance()->myData.empty());
    EXPECT_TRUE(App::getVipBookMap().empty());
    EXPECT_TRUE(App::getBuyBookMap().empty());
    EXPECT_TRUE(App::getPlayUrlMap().empty());
    EXPECT_TRUE(App::getRedPackets().empty());
    EXPECT_EQ(-999, App::getMemberId());
    // Asks for the instance again, so the check holds whether logout resets the object or replaces
    // it.
    EXPECT_EQ(-999, VipNotify::getInstance()->daysLeft);
}

TEST_F(AppMemberTest, LogOutWithNothingStoredWritesTheDefaults) {
    App::cancelData();
    // With an empty fallback, these answers can only come from values that the logout itself
    // wrote.
    EXPECT_EQ("true", MRWLayer::getFileValue("musicClose", ""));
    EXPECT_EQ("0", MRWLayer::getFileValue("vipnotify", ""));
}

TEST_F(AppMemberTest, PreLoadReadsTheStoredSettings) {
    MRWLayer::setFileValue("PROTECT_TIME", "20");
    MRWLayer::setFileValue("IS_ONLY_WIFI", "1");
    MRWLayer::setFileValue("pushType", "2");
    MRWLayer::setFileValue("pushTitle", "news");
    MRWStruct::initMapMRWStruct(&App::GetInstance()->myData, "pushId", 9, "", nullptr);
    App::preLoad();
    const MRWStructMap& data = App::GetInstance()->myData;
    EXPECT_EQ(20, App::getProtectMinutes());
    // The stored flag reads the other way round: 1 gives false here and 0 gives true below.
    EXPECT_FALSE(App::getIsOnlyWifi());
    EXPECT_EQ(2, MRWStruct::getMapInt64(data, "pushType", 0));
    EXPECT_EQ(9, MRWStruct::getMapInt64(data, "pushId", 0));  // -999 from the file keeps it
    EXPECT_EQ("news", MRWStruct::getMapString(data, "pushTitle", ""));
    // Nothing was stored for pushUrl, yet preLoad enters it as empty text; a missing entry would
    // return the fallback.
    EXPECT_EQ("", MRWStruct::getMapString(data, "pushUrl", "absent"));
    MRWLayer::setFileValue("IS_ONLY_WIFI", "0");
    App::preLoad();
    EXPECT_TRUE(App::getIsOnlyWifi());
}

TEST_F(AppMemberTest, TheTimeMapHoldsAtMostFiftyKeys) {
    for (int i = 0; i < 50; ++i)
        App::addTime("key" + std::to_string(i), i);
    EXPECT_EQ(49, App::getTime("key49", -1));
    // The fifty-first key finds the map full: key0 goes, and key50 itself is not kept either.
    App::addTime("key50", 50);
    EXPECT_EQ(-1, App::getTime("key0", -1));
    EXPECT_EQ(-1, App::getTime("key50", -1));
}

TEST_F(AppMemberTest, TheVerificationStampWaitsSixtySeconds) {
    App::startTime();
    long long stamp = App::getVerifyCodeTime();
    EXPECT_EQ(clock_->nowSeconds(), stamp);
    clock_->advanceMilliseconds(30000);
    App::startTime();
    EXPECT_EQ(stamp, App::getVerifyCodeTime());
    // 30 s and 31 s make 61 s since the stamp, past the sixty, so the next startTime sets a new
    // one; after 30 s the old one stood.
    clock_->advanceMilliseconds(31000);
    App::startTime();
    EXPECT_EQ(stamp + 61, App::getVerifyCodeTime());
}

TEST_F(AppMemberTest, TypedTextKeepsOnlyWholeMultiByteCharacters) {
    // Each pair is input and expected result. Single-byte characters, spaces and digits included,
    // fall out, and after a broken sequence the scan must still find the next whole character, as
    // with 好 behind E6 41 42.
    const std::pair<std::string, std::string> cases[] = {
        {"Tom 小明 3", "小明"},
        {"", ""},
        {"\xF0\x9F\x98\x80好", "好"},              // an emoji falls out
        {"小\xE6\x98", "小"},                      // cut off at the end
        {"\xE6\x41\x42好", "好"},                  // continuation bytes that are none
        {"\xC3\xA9\xC3", "\xC3\xA9"},              // two-byte character, then a lone lead byte
        {"\xF0\xA0\x80\x80", "\xF0\xA0\x80\x80"},  // four bytes outside the emoji range
        {"\x80\xBF\xD0\x90", ""},                  // stray bytes and the 0xD0 lead byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, App::check_input_str(c.first)) << c.first;
}

TEST_F(AppMemberTest, SmallHelpers) {
    EXPECT_EQ("hkhb.TTF", App::m_ttf.fontFilePath);
    EXPECT_EQ(24, App::m_ttf.fontSize);
    EXPECT_EQ("android", App::m_resource);
    EXPECT_EQ("a-b-c", App::replaceChar("a/b/c", "/", "-"));
    // Parsing stops at the first character that does not fit, and text without a leading number
    // gives 0.
    EXPECT_EQ(12, stringTo<int>("12abc"));
    EXPECT_EQ(0, stringTo<int>("abc"));
    EXPECT_EQ(1.5, stringTo<double>("1.5"));
    EXPECT_EQ("2.5", toString(2.5));
    auto sorted = App::sortMapToVector(std::unordered_map<int, int>{{1, 10}, {2, 30}, {3, 20}});
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 30}, {3, 20}, {1, 10}}), sorted);
    // Books of one second (a member's free books) come in one order, however the map holds them.
    std::unordered_map<int, int> sameSecond;
    // Multiples of three, such as 102, get 50 and the others 40; ids go in from the highest down,
    // the reverse of the order wanted within a value.
    for (int id = 140; id > 100; --id)
        sameSecond[id] = id % 3 == 0 ? 50 : 40;
    std::vector<std::pair<int, int>> expected;
    // Spells out the rule: larger value first, equal values by rising id, so (102, 50) and (105,
    // 50) come before (101, 40).
    for (int value : {50, 40}) {
        for (int id = 101; id <= 140; ++id) {
            if (sameSecond[id] == value)
                expected.emplace_back(id, value);
        }
    }
    EXPECT_EQ(expected, App::sortMapToVector(sameSecond));

    auto at = [](int hour, int minute) { return testsupport::localTime(hour, minute, 2024, 6, 1); };
    // Night includes 19:00 and ends before 7:00, so the cases sit on either side of both borders.
    const std::pair<long long, bool> nights[] = {
        {at(6, 59), true}, {at(19, 0), true}, {at(7, 0), false}, {at(18, 59), false}};
    for (const auto& c : nights) {
        clock_->setNowSeconds(c.first);
        EXPECT_EQ(c.second, App::isNight());
    }
}

TEST_F(AppMemberTest, TheLayoutCacheKeepsBytesOnceRead) {
    std::string path = writable_ + "layout.csb";
    apptest::writeAll(path, "{\"node\":1}");
    engine::Data out;
    EXPECT_TRUE(App::getData(path, out));
    EXPECT_EQ(10u, out.getSize());
    fs::remove(path);
    engine::Data again;
    EXPECT_TRUE(App::getData(path, again));  // from memory
    EXPECT_EQ(out, again);
    // An existing file of zero bytes counts as a failure just like a missing one.
    apptest::writeAll(writable_ + "empty.csb", "");
    EXPECT_FALSE(App::addData(writable_ + "empty.csb", out));
    EXPECT_FALSE(App::getData(writable_ + "missing.csb", out));
}

}  // namespace
