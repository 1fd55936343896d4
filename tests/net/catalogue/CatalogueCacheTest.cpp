// Sections, in order: the book record cache (its file, round trips, merging, corrupt files, ids,
// re-reading, folders, clearing from another thread); castles; store pages.

#include <atomic>
#include <string>
#include <thread>

#include "CatalogueTestSupport.h"
#include "data/Book.h"
#include "data/CityButtonInfo.h"
#include "data/StorePage.h"
#include "engine/base/Ref.h"

namespace {

using apptest::readAll;
using apptest::writeAll;
using cattest::CatalogueTest;

// Returns a new record with one reference, which addBook takes over; the reference counts in the
// re-read test and the live-object count in the threaded test rest on that. A record that is not
// added has to be freed with Book::del. The default of -999 for `pages` is the unset mark, so
// leaving it out builds an answer without a page count.
Book* makeBook(int id, const std::string& name = "", int pages = -999) {
    Book* book = Book::create();
    book->m_bookId = id;
    book->m_name = name;
    book->m_bookPage = pages;
    return book;
}

// Works on the shared BookCache, whose record files lie below the fixture's writable directory.
// clear() empties memory but leaves the files, so a test that wants a record read back clears
// first and then asks for it again.
class BookCacheTest : public CatalogueTest {
protected:
    BookCache* cache() { return BookCache::getInstance(); }
    // Goes straight to the disk, so it shows what was saved even where the held record differs
    // from it.
    std::string recordText(int id) {
        return readAll(writable_ + "book/" + std::to_string(id) + ".json");
    }
};

TEST_F(BookCacheTest, RecordFileHoldsElevenTextValuesInByteOrder) {
    Book* book = makeBook(7, "月亮船", 12);
    book->m_coverURL = "http://covers.example/7.png";
    book->m_content = "一本书";
    book->m_bookPrice = 1250;
    book->m_bookmarketPrice = 3000;
    book->m_hashBuy = 0;
    book->m_bookPlayUrl = "http://books.example/7.zip";
    book->m_bookPress = "河边出版社";
    // m_author and m_isNew are set but missing from the expected text below: they live in memory
    // and are lost once a record is read back from its file.
    book->m_author = "不保存";
    book->m_score = 4;
    book->m_isNew = 1;
    cache()->addBook(book);

    // Numbers are saved as quoted text, and the members stand in byte order, where capitals sort
    // before small letters: m_bookPrice precedes m_bookmarketPrice because 'P' is 0x50 and 'm' is
    // 0x6d. The whole text is compared, so another saved field or another order fails here.
    EXPECT_EQ(
        recordText(7),
        "{\"m_bookId\":\"7\",\"m_bookPage\":\"12\",\"m_bookPlayUrl\":\"http://books.example/"
        "7.zip\",\"m_bookPress\":\"河边出版社\",\"m_bookPrice\":\"1250\","
        "\"m_bookmarketPrice\":\"3000\",\"m_content\":\"一本书\",\"m_coverURL\":\"http://"
        "covers.example/7.png\",\"m_hashBuy\":\"0\",\"m_name\":\"月亮船\",\"m_score\":\"4\"}");
    EXPECT_EQ(cache()->getBook(7), book);
    EXPECT_EQ(cache()->getBookPath(7), writable_ + "book/7.json");
    EXPECT_EQ(cache()->getBookCoverPath(7), writable_ + "bookCover/7.png");
}

TEST_F(BookCacheTest, RecordsRoundTripThroughTheirFilesAfterClear) {
    Book* book = makeBook(9, "彩虹桥", 10);
    book->m_bookPlayUrl = "12345";  // an address made of digits stays a text
    book->m_bookPrice = 199;
    cache()->addBook(book);
    cache()->clear();
    // clear() leaves the release of dropped records to the render thread. This frame carries it
    // out, so `book` must not be used from here on.
    director()->stepFrame(1.0f / 60);
    EXPECT_EQ(cache()->size(), 0u);

    Book* loaded = cache()->getBook(9);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_bookId, 9);
    EXPECT_EQ(loaded->m_name, "彩虹桥");
    EXPECT_EQ(loaded->m_bookPlayUrl, "12345");
    EXPECT_EQ(loaded->m_bookPrice, 199);
    EXPECT_EQ(loaded->m_bookPage, 10);
    EXPECT_EQ(loaded->m_author, "");
    EXPECT_EQ(cache()->getBook(9), loaded) << "a loaded record is held";
}

// A failed lookup must not leave an empty record behind. The later add would merge into it, and
// the page count of -999 would be saved as 16 instead of staying unset.
TEST_F(BookCacheTest, MissingRecordGivesNullAndHoldsNothingThenAddWorksFresh) {
    EXPECT_EQ(cache()->getBook(404), nullptr);
    EXPECT_EQ(cache()->size(), 0u);
    cache()->addBook(makeBook(404, "新书"));
    ASSERT_NE(cache()->getBook(404), nullptr);
    EXPECT_EQ(cache()->getBook(404)->m_name, "新书");
    EXPECT_NE(recordText(404).find("\"m_bookPage\":\"-999\""), std::string::npos)
        << "a record taken in fresh keeps its unset page count";
}

// An empty name in an answer counts as "not told", and the merge keeps the older name. The first
// half merges with a held record, the second with what the file alone still knows.
TEST_F(BookCacheTest, EmptyNameOfANewAnswerKeepsTheNameInFileAndMemory) {
    cache()->addBook(makeBook(5, "大树和小鸟", 9));
    cache()->addBook(makeBook(5, ""));
    EXPECT_EQ(cache()->getBook(5)->m_name, "大树和小鸟");
    EXPECT_NE(recordText(5).find("\"m_name\":\"大树和小鸟\""), std::string::npos);

    // The same with nothing held: the file's values survive in memory too.
    cache()->clear();
    director()->stepFrame(1.0f / 60);
    Book* update = makeBook(5, "");
    update->m_bookPrice = 880;
    update->m_isNew = 1;
    cache()->addBook(update);
    // The result mixes two sources: the name comes from the file, the price 880 and m_isNew from
    // the update. m_isNew is not saved, so it could not have come from the file.
    Book* held = cache()->getBook(5);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->m_name, "大树和小鸟");
    EXPECT_EQ(held->m_bookPrice, 880);
    EXPECT_EQ(held->m_isNew, 1);
    EXPECT_NE(recordText(5).find("\"m_bookPrice\":\"880\""), std::string::npos);
}

// The page count does not follow the rule for prices. An unset price leaves the older one alone,
// but an unset page count replaces the known 8 with 16, in memory and in the file.
TEST_F(BookCacheTest, MissingPageCountMergesAs16) {
    cache()->addBook(makeBook(3, "下雨啦", 8));
    cache()->addBook(makeBook(3, "", -999));
    EXPECT_EQ(cache()->getBook(3)->m_bookPage, 16);
    EXPECT_NE(recordText(3).find("\"m_bookPage\":\"16\""), std::string::npos);
}

// The cache recognises its own pointer. Merging the record with itself would turn its unset page
// count into 16; instead memory keeps -999, while the record read from the file merges the new
// values and is saved with 16 and the price 500.
TEST_F(BookCacheTest, AddingTheSameRecordTwiceRewritesFromItWithoutMerging) {
    Book* book = makeBook(11, "风车转转", -999);
    cache()->addBook(book);
    book->m_bookPrice = 500;
    cache()->addBook(book);
    EXPECT_EQ(cache()->getBook(11), book);
    EXPECT_EQ(book->m_bookPage, -999) << "the held record is not merged with itself";
    EXPECT_NE(recordText(11).find("\"m_bookPrice\":\"500\""), std::string::npos);
    EXPECT_NE(recordText(11).find("\"m_bookPage\":\"16\""), std::string::npos)
        << "the file's record took the new one in";
}

// copy() works between records of the same id and takes values that are set. Here the price -999
// is skipped and 100 stays, page count 12 replaces 10, and the empty name changes nothing. m_isNew
// is left out of the merge, so the target keeps its 0 although the source says 1.
TEST_F(BookCacheTest, MergeRulesOfCopy) {
    Book* into = makeBook(1, "名字", 10);
    into->m_bookPrice = 100;
    into->m_score = 3;
    into->m_isNew = 0;
    Book* from = makeBook(1, "", 12);
    from->m_bookPrice = -999;
    from->m_hashBuy = 0;
    from->m_score = 6;
    from->m_isNew = 1;
    from->m_author = "作者";
    into->copy(from);
    EXPECT_EQ(into->m_name, "名字");
    EXPECT_EQ(into->m_bookPrice, 100);
    EXPECT_EQ(into->m_hashBuy, 0);
    EXPECT_EQ(into->m_bookPage, 12);
    EXPECT_EQ(into->m_score, 3) << "a score outside 0..5 is not taken";
    EXPECT_EQ(into->m_isNew, 0);
    EXPECT_EQ(into->m_author, "作者");

    Book* other = makeBook(2, "别的书", 5);
    into->copy(other);
    EXPECT_EQ(into->m_name, "名字") << "another book's record is not merged";
    // None of the three records was given to the cache, so the test still owns them.
    Book::del(into);
    Book::del(from);
    Book::del(other);
}

TEST_F(BookCacheTest, CorruptRecordFileIsLoggedAndReplacedByTheNewAnswer) {
    // The text breaks off after the last colon, as a half-written file would. The lookup then
    // behaves as if there were no record, apart from the log entry.
    writeAll(writable_ + "book/21.json", "{\"m_bookId\":\"21\",\"m_name\":");
    EXPECT_EQ(cache()->getBook(21), nullptr);
    EXPECT_NE(logText().find("unreadable record file"), std::string::npos);

    cache()->addBook(makeBook(21, "勇敢的小兔", 9));
    EXPECT_EQ(cache()->getBook(21)->m_name, "勇敢的小兔");
    EXPECT_NE(recordText(21).find("\"m_name\":\"勇敢的小兔\""), std::string::npos);
}

// The file's name decides whose record it holds. Since copy() refuses another book's record, the
// 31 in the text must give way to 30 before the merge, or the old name would be lost.
TEST_F(BookCacheTest, RecordFileOfAnotherIdStillBelongsToItsName) {
    writeAll(writable_ + "book/30.json", "{\"m_bookId\":\"31\",\"m_name\":\"旧名\"}");
    cache()->addBook(makeBook(30, "", 7));
    EXPECT_EQ(cache()->getBook(30)->m_name, "旧名");
    EXPECT_NE(recordText(30).find("\"m_bookId\":\"30\""), std::string::npos);
}

// -999 is the unset id. Such a record is neither held nor written, so no file named after the mark
// appears.
TEST_F(BookCacheTest, RecordWithoutIdIsRefused) {
    cache()->addBook(makeBook(-999, "无号"));
    EXPECT_EQ(cache()->size(), 0u);
    EXPECT_FALSE(files()->isFileExist(writable_ + "book/-999.json"));
}

TEST_F(BookCacheTest, ReReadFromFileReplacesTheHeldRecordAndKeepsTheOldOneAlive) {
    Book* first = makeBook(40, "第一版", 8);
    cache()->addBook(first);
    // The count is now 2: the cache's reference and this one. The second keeps the object readable
    // after the cache lets go, so the checks below can follow the count from 2 to 1.
    first->retain();  // watch the record's life from the outside
    writeAll(writable_ + "book/40.json", "{\"m_bookId\":\"40\",\"m_content\":\"介绍\"}");

    // getBook would go on returning the held record; this call reads the disk again even though 40
    // is held. The old object stays referenced because code running in the same frame may still
    // use its pointer.
    Book* reread = cache()->getBookFromLocation(40);
    ASSERT_NE(reread, nullptr);
    EXPECT_NE(reread, first);
    EXPECT_EQ(reread->m_content, "介绍");
    EXPECT_EQ(cache()->getBook(40), reread);
    EXPECT_EQ(first->getReferenceCount(), 2u) << "the cache still holds the replaced record";
    EXPECT_EQ(cache()->getBookFromLocation(41), nullptr);

    cache()->clear();
    EXPECT_EQ(first->getReferenceCount(), 2u) << "released on the render thread, not mid-frame";
    director()->stepFrame(1.0f / 60);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    first->release();
}

TEST_F(BookCacheTest, FoldersFollowTheWritableDirectoryBeforeInitDir) {
    apptest::TempDir other;
    files()->setWritablePath(other.path());
    cache()->addBook(makeBook(50, "别处", 8));
    EXPECT_TRUE(files()->isFileExist(files()->getWritablePath() + "book/50.json"));
    // Points the shared file utilities back at the fixture's directory while `other` still exists.
    files()->setWritablePath(dir_.path());
}

TEST_F(BookCacheTest, ClearFromAnotherThreadWhileTheRenderThreadUsesRecordsConcurrent) {
    // The baseline for the leak check at the end: records replaced, cleared or loaded from files
    // during the run must all be gone by then.
    const int64_t before = engine::Ref::liveObjectCount();
    std::atomic<bool> stop{false};
    // The log-out reset clears the cache from the host's thread.
    std::thread host([&] {
        while (!stop.load()) {
            cache()->clear();
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 300; ++round) {
        // Seven ids in turn, 1 to 7, so that from round 7 on an add meets an existing file and
        // perhaps a held record, and the merging runs against the clearing too.
        const int id = 1 + round % 7;
        cache()->addBook(makeBook(id, "书" + std::to_string(round), 8));
        // A clear may fall between the add and this lookup, and the record then comes from its
        // file as another object. Therefore the id is checked and not the pointer.
        if (Book* book = cache()->getBook(id)) {
            EXPECT_EQ(book->m_bookId, id);  // still alive within this frame
        }
        director()->stepFrame(1.0f / 60);
    }
    stop.store(true);
    // The host thread has to be finished before the last clear and frame; otherwise it could still
    // be at work in the cache while the objects are counted.
    host.join();
    cache()->clear();
    director()->stepFrame(1.0f / 60);
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

// Castles -----------------------------------------------------------------------------------

class BookCityCacheTest : public CatalogueTest {
protected:
    BookCityCache* cache() { return BookCityCache::getInstance(); }
    // Builds a castle with one reference, which addStore takes over. `border` goes into `type`,
    // which is saved as "1" for a bordered castle.
    static CityButtonInfo* castle(int id, const std::string& name, bool border) {
        CityButtonInfo* info = CityButtonInfo::create();
        info->storeId = id;
        info->storeName = name;
        info->type = border;
        info->url = "http://castles.example/" + std::to_string(id) + ".png";
        return info;
    }
};

TEST_F(BookCityCacheTest, PackagedCastlesAreTheStartingSet) {
    cache()->loadData();
    const std::vector<int> order = cache()->getSequence();
    // Without this bound an empty index would let the loop below pass with nothing checked.
    ASSERT_GE(order.size(), 2u);
    for (int id : order) {
        CityButtonInfo* info = cache()->getCityButtonInfo(id);
        EXPECT_EQ(info->storeId, id);
        EXPECT_FALSE(info->storeName.empty()) << id;
    }
}

// Ids run down from 100 to 89 while places run up from 0 to 11, so sorting by id or by the text of
// the keys would give a wrong order. Place 10 holds castle 90 and stands before place 2 in the
// file, yet must come back as the eleventh castle.
TEST_F(BookCityCacheTest, CastlesAndIndexRoundTripInDisplayOrder) {
    // Twelve castles: the index's keys stand 0, 1, 10, 11, 2 ... in the text.
    for (int i = 0; i < 12; ++i)
        cache()->addStore(100 - i, castle(100 - i, "城" + std::to_string(i), i % 2 == 0));
    cache()->writeFile();
    std::string index = readAll(writable_ + "bookCity/bookCity.json");
    EXPECT_EQ(index.find("{\"0\":\"100\",\"1\":\"99\",\"10\":\"90\",\"11\":\"89\",\"2\":\"98\""),
              0u)
        << index;
    EXPECT_EQ(readAll(writable_ + "bookCity/store_100.json"),
              "{\"backgrondPath\":\"\",\"storeId\":\"100\",\"storeName\":\"城0\",\"type\":\"1\","
              "\"url\":\"http://castles.example/100.png\"}");

    // Drops the castles and their order from memory but leaves the files, so the checks below see
    // what loadData read.
    cache()->allClear();
    EXPECT_TRUE(cache()->getSequence().empty());
    cache()->loadData();
    ASSERT_EQ(cache()->getSequence().size(), 12u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(cache()->getSequence()[i], 100 - i);
        CityButtonInfo* info = cache()->getStoreMap().at(100 - i);
        EXPECT_EQ(info->storeName, "城" + std::to_string(i));
        EXPECT_EQ(info->type, i % 2 == 0);
    }
}

// The index has two members, so places 0 and 1 are tried. Place 1 is missing, and key "2" lies
// beyond the count, which leaves castle 9 out.
TEST_F(BookCityCacheTest, IndexWithAGapStopsAtTheMemberCount) {
    writeAll(writable_ + "bookCity/bookCity.json", "{\"0\":\"5\",\"2\":\"9\"}");
    writeAll(writable_ + "bookCity/store_5.json", "{\"storeId\":\"77\",\"storeName\":\"五\"}");
    cache()->loadData();
    ASSERT_EQ(cache()->getSequence(), std::vector<int>{5});
    EXPECT_EQ(cache()->getCityButtonInfo(5)->storeId, 5) << "the id comes from the index";
    EXPECT_EQ(cache()->getStoreMap().count(9), 0u);
}

TEST_F(BookCityCacheTest, OnlyOneMeansABorderedCastle) {
    CityButtonInfo* info = CityButtonInfo::create();
    info->getFromJson("{\"type\":\"true\"}");
    EXPECT_FALSE(info->type);
    info->getFromJson("{\"type\":\"1\"}");
    EXPECT_TRUE(info->type);
    CityButtonInfo::del(info);
}

// Asking for an unknown id adds a record to the map, with `type` true by default, and repeated
// calls return that same object. It stays out of the sequence, so a lookup cannot put a castle on
// display.
TEST_F(BookCityCacheTest, UnknownCastleIsADefaultRecordHeldButNotOrdered) {
    CityButtonInfo* info = cache()->getCityButtonInfo(4242);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->storeId, 4242);
    EXPECT_EQ(info->url, "");
    EXPECT_TRUE(info->type);
    EXPECT_EQ(cache()->getCityButtonInfo(4242), info);
    EXPECT_TRUE(cache()->getSequence().empty());
}

// The index and the castle's own file fall back separately: each is damaged here, and each has a
// packaged counterpart to take its place.
TEST_F(BookCityCacheTest, DamagedSavedFilesFallBackToThePackagedOnes) {
    writeAll(writable_ + "bookCity/bookCity.json", "not json");
    writeAll(writable_ + "bookCity/store_1.json", "{broken");
    cache()->loadData();
    EXPECT_FALSE(cache()->getSequence().empty()) << "the packaged index took over";
    EXPECT_FALSE(cache()->getCityButtonInfo(1)->storeName.empty());
    EXPECT_NE(logText().find("using the packaged one"), std::string::npos);
}

// Unlike the book cache, no frame is stepped here: a replaced castle is released at once, so the
// count rises by one after two adds. clearSequence() removes the order, and allClear() must still
// release what is in the map.
TEST_F(BookCityCacheTest, ReplacingAndClearingDropTheCachesReference) {
    int64_t before = engine::Ref::liveObjectCount();
    cache()->addStore(1, castle(1, "一", true));
    cache()->addStore(1, castle(1, "一号", true));
    EXPECT_EQ(engine::Ref::liveObjectCount(), before + 1);
    EXPECT_EQ(cache()->getCityButtonInfo(1)->storeName, "一号");
    cache()->clearSequence();
    cache()->addStore(2, castle(2, "二", false));
    cache()->allClear();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

// Store pages --------------------------------------------------------------------------------

class BookStoreCacheTest : public CatalogueTest {
protected:
    BookStoreCache* cache() { return BookStoreCache::getInstance(); }
    // Puts the ids at places 0, 1, 2 and so on. The page comes from a plain `new`; the tests hand
    // it to netCallBack and do not delete it.
    static StorePage* page(int store, int index, std::vector<int> ids) {
        auto* result = new StorePage(store, index);
        for (size_t i = 0; i < ids.size(); ++i)
            result->addBook(static_cast<int>(i), ids[i]);
        return result;
    }
};

TEST_F(BookStoreCacheTest, PagesAndCountRoundTripThroughTheStoreFolder) {
    cache()->setStoreId(3);
    EXPECT_TRUE(files()->isDirectoryExist(writable_ + "bookStore/3"));
    // Two methods differ in one capital letter: netCallback takes the store's total count,
    // netCallBack takes a page.
    cache()->netCallback(3, 20);
    cache()->netCallBack(3, 0, page(3, 0, {101, 102, 103}));
    EXPECT_EQ(readAll(writable_ + "bookStore/3/0.json"),
              "{\"0\":\"101\",\"1\":\"102\",\"2\":\"103\"}");
    EXPECT_EQ(readAll(writable_ + "bookStore/3/m_total"), "20");

    // Forgets the current store as well as its pages, so lookups give -999 until setStoreId is
    // called; after that the count and page come from the files.
    cache()->clear();
    EXPECT_EQ(cache()->getBookId(0, 1), -999) << "no current store";
    cache()->setStoreId(3);
    EXPECT_EQ(cache()->getTotal(), 20);
    EXPECT_EQ(cache()->getBookId(0, 1), 102);
    EXPECT_EQ(cache()->getBookId(0, 7), -999);
    EXPECT_EQ(cache()->getBookStorePagePath(0), writable_ + "bookStore/3/0.json");
}

// The failed lookup leaves an empty page 2 in memory. The answer has to fill that page too, not
// just the file, or place 5 would go on reading as -999.
TEST_F(BookStoreCacheTest, LookupWithoutPageFileHoldsAnEmptyPageThatALaterAnswerFills) {
    cache()->setStoreId(8);
    EXPECT_EQ(cache()->getBookId(2, 5), -999);
    cache()->netCallBack(8, 2, page(8, 2, {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(cache()->getBookId(2, 5), 6);
}

// An answer can arrive after the user has moved to another store. It is written to its own store's
// folder, while page 0 and the count of store 1 stay untouched; switching to store 2 then finds
// the 9 on disk.
TEST_F(BookStoreCacheTest, PageOfAnotherStoreIsSavedButNotHeld) {
    cache()->setStoreId(1);
    cache()->getBookId(0, 0);  // holds an empty page 0 of store 1
    cache()->netCallBack(2, 0, page(2, 0, {55}));
    cache()->netCallback(2, 9);
    EXPECT_EQ(readAll(writable_ + "bookStore/2/0.json"), "{\"0\":\"55\"}");
    EXPECT_EQ(cache()->getBookId(0, 0), -999);
    EXPECT_EQ(cache()->getTotal(), 0);
    cache()->setStoreId(2);
    EXPECT_EQ(cache()->getTotal(), 9);
}

// A count of 0 means "not known yet" and is not kept as an answer: the next call looks at the file
// again and finds the 16.
TEST_F(BookStoreCacheTest, CountOfANewStoreIsReadAgainUntilKnown) {
    cache()->setStoreId(12);
    EXPECT_EQ(cache()->getTotal(), 0);
    writeAll(writable_ + "bookStore/12/m_total", "16");
    EXPECT_EQ(cache()->getTotal(), 16);
}

// Three members allow places 0 to 2, so the 9 at key "3" is not read. Unreadable text leaves the
// page as it was, and copying from null or from itself changes nothing.
TEST_F(BookStoreCacheTest, PageTextReadsPlacesUpToItsMemberCount) {
    StorePage page;
    page.readJson("{\"0\":\"7\",\"1\":\"8\",\"3\":\"9\"}");
    EXPECT_EQ(page.getBook(0), 7);
    EXPECT_EQ(page.getBook(1), 8);
    EXPECT_EQ(page.getBook(3), -999) << "place 3 lies beyond the three members";
    page.readJson("broken");
    EXPECT_EQ(page.getBook(0), 7);
    page.copy(nullptr);
    page.copy(&page);
    EXPECT_EQ(page.getBook(1), 8);
}

}  // namespace
