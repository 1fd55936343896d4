/*
 * Checks that the member and child records agree with their files: setters write one text file per
 * value, and a fresh record reads them back. Tests work from both sides, dropping the record with
 * User::deleteInstance() to force a read from disk, or writing a file behind a live record to see
 * what it has cached. Child records add ownership: addChild takes over the caller's reference, and
 * getChild gives the stored record for a held id but a separate one, which the caller must
 * release, for an id not held. The last test uses the shared member record from two threads.
 */
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AccountTestSupport.h"
#include "data/ChildInfo.h"

namespace {

using apptest::readAll;
using apptest::writeAll;

class RecordsTest : public apptest::AppTest {
protected:
    std::string dataFile(const std::string& key) const { return writable_ + "Data/" + key; }
    // Each child has a folder of its own below Data/, so child 8's url is in Data/8/url.
    std::string childFile(int id, const std::string& key) const {
        return writable_ + "Data/" + std::to_string(id) + "/" + key;
    }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }
    static User* user() { return User::getInstance(); }

    /// A child record that the map keeps (the caller's reference goes to addChild).
    static void storeChild(int id, const std::string& name, int sex, const std::string& birth) {
        // There is no ChildInfo::del() here, because addChild() takes over the reference that
        // create() gave.
        ChildInfo* child = ChildInfo::create();
        // The id comes first: a setter has no folder to write to until the record has an id.
        child->setChildrenId(id)->setChildrenName(name)->setChildrenSex(sex)->setChildrenBirth(
            birth);
        user()->addChild(child);
    }
};

TEST_F(RecordsTest, EveryMemberValueIsWrittenAtOnceAndReadBackByAFreshRecord) {
    user()
        ->setMemberId(4711)
        ->setChildId(12)
        ->setUserAccount("13800001111")
        ->setSex(2)
        ->setUserCity("Hangzhou")
        ->setUserProvince("Zhejiang")
        ->setMoney(1989)
        ->setVip(true)
        ->setStartTime("2026-01-01")
        ->setEndTime("2027-01-01")
        ->setVipTime(3600)
        ->setQqBind("qq-1")
        ->setWeixinBind("wx-2")
        ->setSinaBind("0");

    // The stored texts are the values themselves, one file per key.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"userId", "4711"},
        {"childId", "12"},
        {"userAccount", "13800001111"},
        {"userSex", "2"},
        {"userCity", "Hangzhou"},
        {"userProvince", "Zhejiang"},
        {"userBalance", "1989"},
        {"userVip", "1"},
        {"startTime", "2026-01-01"},
        {"endTime", "2027-01-01"},
        {"vipTime", "3600"},
        {"qq", "qq-1"},
        {"weixin", "wx-2"},
        {"sina", "0"},
    };
    // Read before the record is dropped, which shows that the setters wrote the files themselves
    // and not some later save.
    for (const auto& [key, value] : files)
        EXPECT_EQ(value, readAll(dataFile(key))) << key;

    // Without this drop the getters could answer from memory and the files would go untested.
    User::deleteInstance();
    User* fresh = User::getInstance();
    EXPECT_EQ(4711, fresh->getMemberId());
    EXPECT_EQ(12, fresh->getChildId());
    EXPECT_EQ("13800001111", fresh->getUserAccount());
    EXPECT_EQ(2, fresh->getSex());
    EXPECT_EQ("Hangzhou", fresh->getUserCity());
    EXPECT_EQ("Zhejiang", fresh->getUserProvince());
    EXPECT_EQ(1989, fresh->getMoney());
    EXPECT_TRUE(fresh->getVip());
    EXPECT_EQ("2026-01-01", fresh->getStartTime());
    EXPECT_EQ("2027-01-01", fresh->getEndTime());
    EXPECT_EQ(3600, fresh->getVipTime());
    EXPECT_EQ("qq-1", fresh->getQqBind());
    EXPECT_EQ("wx-2", fresh->getWeixinBind());
    EXPECT_EQ("0", fresh->getSinaBind());
}

TEST_F(RecordsTest, MissingFilesGiveTheDefaultsAndUnknownValuesAreReadAgain) {
    User* record = user();
    // -999 stands for "no id"; 0 cannot, since it is a usable guest id.
    EXPECT_EQ(-999, record->getMemberId());
    EXPECT_EQ(-999, record->getChildId());
    EXPECT_EQ(std::string(11, '*'), record->getUserAccount());
    EXPECT_EQ(0, record->getSex());
    EXPECT_EQ(0, record->getMoney());
    EXPECT_FALSE(record->getVip());
    EXPECT_EQ("----", record->getEndTime());
    EXPECT_EQ(0, record->getVipTime());
    EXPECT_EQ("", record->getQqBind());
    const std::string beijing = App::getString("BEIJING");
    // An empty text would make the two comparisons below say nothing about the default.
    ASSERT_FALSE(beijing.empty());
    EXPECT_EQ(beijing, record->getUserCity());
    EXPECT_EQ(beijing, record->getUserProvince());

    // Files written behind the record's back: values still unknown are read again, known ones
    // stay cached (the city's default was cached, the 0 balance too).
    writeAll(dataFile("userId"), "77");
    writeAll(dataFile("userAccount"), "13900002222");
    writeAll(dataFile("userCity"), "Xi'an");
    writeAll(dataFile("userBalance"), "500");
    // -999 and the eleven asterisks count as unknown, so these two getters go back to the files.
    EXPECT_EQ(77, record->getMemberId());
    EXPECT_EQ("13900002222", record->getUserAccount());
    EXPECT_EQ(beijing, record->getUserCity());
    // A balance of 0 is a known value: it stays cached although the file now says 500.
    EXPECT_EQ(0, record->getMoney());

    // An account of another length than 11 is read again on every call.
    record->setUserAccount("short");
    // Must come after the setter, which writes "short" to the same file.
    writeAll(dataFile("userAccount"), "other");
    EXPECT_EQ("other", record->getUserAccount());
    // A stored number that is not a number reads as 0.
    writeAll(dataFile("vipTime"), "soon");
    // Dropped first, because the 0 read earlier could otherwise be a cached value and hide what
    // "soon" gives.
    User::deleteInstance();
    EXPECT_EQ(0, user()->getVipTime());
}

TEST_F(RecordsTest, VipFlagIsTrueOnlyForAStoredOne) {
    user()->setVip(true);
    EXPECT_EQ("1", readAll(dataFile("userVip")));
    user()->setVip(false);
    EXPECT_EQ("0", readAll(dataFile("userVip")));
    EXPECT_FALSE(user()->getVip());
    // Only "1" means true, so another non-zero number must read as false. The record is dropped so
    // that the file is really read.
    writeAll(dataFile("userVip"), "2");
    User::deleteInstance();
    EXPECT_FALSE(user()->getVip());
}

TEST_F(RecordsTest, DeleteInstanceForgetsTheChildrenButKeepsTheFiles) {
    user()->setMemberId(31);
    storeChild(5, "Lili", 2, "2020-02-02");
    ASSERT_EQ(std::vector<int>{5}, user()->getAllChildId());
    User::deleteInstance();
    User::deleteInstance();  // no record since the last drop: nothing to do
    // The list of children is not rebuilt from the folders on disk; a child must be added again to
    // count as held.
    EXPECT_TRUE(user()->getAllChildId().empty());
    EXPECT_EQ(31, user()->getMemberId());
    // Child 5 is no longer held, so this is a separate record filled from the files, and the test
    // has to release it.
    ChildInfo* child = user()->getChild(5);
    EXPECT_EQ("Lili", child->getChildrenName()) << "the child's files stay too";
    ChildInfo::del(child);
}

TEST_F(RecordsTest, ChildValuesReachTheChildsFolderAndComeBackThroughGetChild) {
    ChildInfo* child = ChildInfo::create();
    // Without an id the setters only fill the record.
    child->setChildrenName("Early");
    EXPECT_TRUE(child->getDirectory().empty());
    // Setting the id creates the child's folder, and the setters chained after it have a place to
    // write.
    child->setChildrenId(8)->setChildrenSex(1)->setChildrenBirth("2019-09-09");
    child->setUrl("http://pictures/8.png")->setPath("/tmp/8.png");
    EXPECT_EQ(writable_ + "Data/8", child->getDirectory());
    EXPECT_EQ("8", readAll(childFile(8, "childrenId")));
    EXPECT_FALSE(exists(childFile(8, "childrenName"))) << "the name was set before the id";
    // Writes out the whole record, including the name that was set too early to reach a file.
    child->writeFile();
    EXPECT_EQ("Early", readAll(childFile(8, "childrenName")));
    EXPECT_EQ("1", readAll(childFile(8, "childrenSex")));
    EXPECT_EQ("2019-09-09", readAll(childFile(8, "childrenBirth")));
    EXPECT_EQ("http://pictures/8.png", readAll(childFile(8, "url")));
    EXPECT_EQ("/tmp/8.png", readAll(childFile(8, "path")));
    // The child was never added to the account, so the getChild() below has to build its record
    // from the files.
    ChildInfo::del(child);

    ChildInfo* again = user()->getChild(8);
    EXPECT_EQ("Early", again->getChildrenName());
    EXPECT_EQ(1, again->getChildrenSex());
    EXPECT_EQ("2019-09-09", again->getChildrenBirth());
    EXPECT_EQ("/tmp/8.png", again->getPath());
    EXPECT_EQ(std::string("8.png"), ChildInfo::getChildImageFileName(8));
    ChildInfo::del(again);
    ChildInfo::del(nullptr);
}

TEST_F(RecordsTest, GetChildOfAnUnknownIdLeavesTheMapAlone) {
    ChildInfo* unknown = user()->getChild(40);
    // Even for an unknown child, getChild() writes the id into a new folder, yet the account does
    // not hold the child.
    EXPECT_EQ("40", readAll(childFile(40, "childrenId")));
    EXPECT_TRUE(user()->getAllChildId().empty());
    EXPECT_EQ("*****", unknown->getChildrenName());
    ChildInfo::del(unknown);

    // A negative id gets a record with default values but no folder.
    ChildInfo* negative = user()->getChild(-999);
    EXPECT_FALSE(exists(writable_ + "Data/-999"));
    EXPECT_EQ("*****", negative->getChildrenName());
    EXPECT_EQ("------", negative->getChildrenBirth());
    EXPECT_EQ(0, negative->getChildrenSex());
    EXPECT_EQ("", negative->getUrl());
    ChildInfo::del(negative);
    EXPECT_TRUE(user()->getAllChildId().empty());
}

// A record read for a child the account does not hold belongs to its holder alone: it goes when
// the last holder lets it go, and its values stay in the child's files. A held record is the
// stored one, which stays with the account.
TEST_F(RecordsTest, AChildRecordOfAnUnheldIdGoesWithItsHolder) {
    // The baseline for the check after the block: a leaked record would leave the count one
    // higher.
    const int64_t before = engine::Ref::liveObjectCount();
    {
        engine::RefPtr<ChildInfo> unheld = user()->childRecord(41);
        EXPECT_EQ(1u, unheld->getReferenceCount());
        // Goes to the file at once, which is why the path outlives the record.
        unheld->setPath("/rounded/41.png");
    }
    EXPECT_EQ(before, engine::Ref::liveObjectCount()) << "the unheld record is freed";
    EXPECT_FALSE(user()->hasChild(41));
    EXPECT_EQ("/rounded/41.png", readAll(childFile(41, "path")));

    storeChild(3, "Tom", 1, "2018-03-03");
    ChildInfo* stored = user()->getChild(3);
    {
        engine::RefPtr<ChildInfo> held = user()->childRecord(3);
        EXPECT_EQ(stored, held.get());
    }
    // The RefPtr added a reference and gave it back. A count of 0 would mean that the account's
    // own record had been freed.
    EXPECT_EQ(1u, stored->getReferenceCount()) << "the account keeps its own reference";
    EXPECT_EQ(stored, user()->childRecord(3).get());
}

TEST_F(RecordsTest, AddingAKnownIdMergesOnlyTheValuesTheNewRecordHolds) {
    storeChild(3, "Tom", 1, "2018-03-03");
    ChildInfo* stored = user()->getChild(3);
    stored->setPath("/kept/avatar.png")->setUrl("http://old");

    // Name empty and sex unknown: the stored ones stay; the birthday and url are taken.
    ChildInfo* update = ChildInfo::create();
    // Only the id, birthday, url and path are set, so name and sex stand for values the new record
    // does not know.
    update->setChildrenId(3);
    update->setChildrenBirth("2018-04-04")->setUrl("http://new")->setPath("/not/copied.png");
    // The update's reference is handed over here, so the pointer must not be used afterwards.
    user()->addChild(update);
    // The merge goes into the stored record, so pointers to it stay good.
    EXPECT_EQ(stored, user()->getChild(3));
    EXPECT_EQ("Tom", stored->getChildrenName());
    EXPECT_EQ(1, stored->getChildrenSex());
    EXPECT_EQ("2018-04-04", stored->getChildrenBirth());
    EXPECT_EQ("http://new", stored->getUrl());
    // The path is left out of the merge, even though the new record holds one.
    EXPECT_EQ("/kept/avatar.png", stored->getPath());
    EXPECT_EQ("2018-04-04", readAll(childFile(3, "childrenBirth")));

    // The very same record again changes nothing; unknown deletes are ignored.
    user()->addChild(stored);
    user()->addChild(nullptr);
    user()->delChild(99);
    EXPECT_EQ(std::vector<int>{3}, user()->getAllChildId());
    EXPECT_EQ(1u, stored->getReferenceCount()) << "the map holds exactly one reference";

    storeChild(4, "Ann", 2, "2021-01-01");
    // Gives up the map's only reference to child 3, so "stored" must not be used from here on.
    user()->delChild(3);
    EXPECT_EQ(std::vector<int>{4}, user()->getAllChildId());
    user()->clearChildren();
    EXPECT_TRUE(user()->getAllChildId().empty());
}

TEST_F(RecordsTest, ConcurrentReadersSeeWholeValuesWhileTheHostThreadLogsInAndOut) {
    std::atomic<bool> stop{false};
    std::thread host([&] {
        for (int i = 1; i <= 30; ++i) {
            // Seven digits and a number from 1001 to 1030 make 11 characters, such as
            // "13800001001". The default of eleven asterisks has that length too, so another
            // length would mean a torn value.
            User::getInstance()->setMemberId(i)->setUserAccount("1380000" +
                                                                std::to_string(1000 + i));
            ChildInfo* child = ChildInfo::create();
            // i % 5 + 1 gives only the ids 1 to 5, which is the limit the reader checks. Later
            // rounds merge into children already held.
            child->setChildrenId(i % 5 + 1)->setChildrenName("kid");
            User::getInstance()->addChild(child);
            // Drops the record in rounds 10, 20 and 30, while the other thread may be reading.
            if (i % 10 == 0)
                User::deleteInstance();
        }
        // Set last, so the reading loop runs until the host thread has done all its rounds.
        stop = true;
    });
    int reads = 0;
    while (!stop) {
        User* record = User::getInstance();
        const std::string account = record->getUserAccount();
        EXPECT_EQ(11u, account.size()) << account;
        EXPECT_GE(record->getMemberId(), -999);
        EXPECT_LE(record->getAllChildId().size(), 5u);
        ++reads;
    }
    host.join();
    // Without a single pass through the loop the checks in it would have proved nothing.
    EXPECT_GT(reads, 0);
}

}  // namespace
