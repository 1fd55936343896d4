// Sections, in order: the fixture and its answers; the book city; store pages; book information;
// the relation; comments; the yuan-to-fen conversion.

#include <atomic>
#include <string>
#include <vector>

#include "CatalogueTestSupport.h"
#include "app/MoneyRead.h"
#include "data/Book.h"
#include "data/CityButtonInfo.h"
#include "data/MRWBuyBook.h"
#include "net/AppHttp.h"
#include "support/LogCapture.h"

namespace {

using apptest::readAll;
using apptest::writeAll;
using cattest::CatalogueTest;
using cattest::Seen;

// The tests share one pattern: set the server's answer for a path, send the call, step frames
// until it is handled, then check the request, the caches, the events and the toast. Calls finish
// while frames are stepped, so results must not be read before waiting.
class CatalogueCallsTest : public CatalogueTest {
protected:
    static AppHttp* http() { return AppHttp::getInstance(); }

    /// Steps frames until `requests` requests reached the server and the queue has no task left,
    /// then two more frames so that posted events are dispatched.
    void waitHandled(size_t requests = 1) {
        // Both conditions are needed: the request is counted before its answer has been worked
        // through, and the queue may be empty before the request has gone out. The count covers
        // the whole test, so a later call passes a running total such as `before + 1`.
        ASSERT_TRUE(pumpUntil([&] {
            return seen().size() >= requests && http()->getTaskSize() == 0;
        })) << "requests seen: "
            << seen().size();
        director()->stepFrame(1.0f / 60);
        director()->stepFrame(1.0f / 60);
    }
    /// Steps frames until `done` holds; fails the test otherwise.
    void waitFor(const std::function<bool()>& done) {
        // For effects that follow the main answer, such as cover downloads, where the number of
        // requests alone does not tell that the work is complete.
        ASSERT_TRUE(pumpUntil(done));
        director()->stepFrame(1.0f / 60);
        director()->stepFrame(1.0f / 60);
    }
    // Looks the expected toast up by its key, so the checks do not depend on the wording or
    // language of the texts.
    static std::string text(const char* key) { return App::getString(key); }
    // Needs at least one request in the list, so call it after waitHandled.
    Seen last() { return seen().back(); }
};

// Book city ----------------------------------------------------------------------------------

TEST_F(CatalogueCallsTest, CastleListReplacesTheCastlesAndSavesThem) {
    // A castle from an earlier list, which the new list must push out.
    BookCityCache::getInstance()->addStore(99, CityButtonInfo::create());
    answer("castle",
           R"({"code":0,"totalPage":1,"data":[
                {"castleId":7,"storeBorder":1,"castleName":"童话城堡","bgUrl":"http://x/7.png","castleType":2},
                {"castleId":3,"storeBorder":0,"castleName":"游戏小屋","bgUrl":"http://x/3.png"},
                {"storeBorder":1,"castleName":"无号"}]})");
    listen("removeHttpWaitingLayer");
    listen("CitySceneReferView");
    bool failed = false;
    // The callback writes to a local variable by reference; the test has to wait for the call
    // before leaving this scope.
    http()->httpBookCityInfo([&] { failed = true; });
    waitHandled();

    Seen request = last();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/tarnwick-server/castle");
    EXPECT_EQ(request.param("memberId"), App::getMemberID());
    EXPECT_EQ(request.param("page"), "1");
    EXPECT_EQ(request.param("pagesize"), "1000");
    EXPECT_EQ(request.param("resource"), "android");

    BookCityCache* cache = BookCityCache::getInstance();
    // The order is that of the answer, 7 before 3, not that of the ids. The third entry has no
    // castleId and is left out.
    EXPECT_EQ(cache->getSequence(), (std::vector<int>{7, 3}));
    // Looks into the map because getCityButtonInfo(99) would create a default record and hide that
    // the castle is gone.
    EXPECT_EQ(cache->getStoreMap().count(99), 0u);
    CityButtonInfo* castle = cache->getCityButtonInfo(7);
    EXPECT_EQ(castle->storeName, "童话城堡");
    EXPECT_EQ(castle->url, "http://x/7.png");
    EXPECT_TRUE(castle->type);
    EXPECT_FALSE(cache->getCityButtonInfo(3)->type);
    EXPECT_EQ(readAll(writable_ + "bookCity/bookCity.json"), "{\"0\":\"7\",\"1\":\"3\"}");
    EXPECT_NE(readAll(writable_ + "bookCity/store_3.json").find("游戏小屋"), std::string::npos);
    EXPECT_EQ(eventCount("removeHttpWaitingLayer"), 1);
    EXPECT_EQ(eventCount("CitySceneReferView"), 1);
    EXPECT_FALSE(failed);
}

// An empty list with code 0 is a success and not a failure: the old castle goes, the index is
// written as an empty object, and the scene gets the same two events as for a full list.
TEST_F(CatalogueCallsTest, EmptyCastleListEmptiesTheCacheAndWritesAnEmptyIndex) {
    BookCityCache::getInstance()->addStore(5, CityButtonInfo::create());
    answer("castle", R"({"code":0,"data":[]})");
    listen("removeHttpWaitingLayer");
    listen("CitySceneReferView");
    bool failed = false;
    http()->httpBookCityInfo([&] { failed = true; });
    waitHandled();
    EXPECT_TRUE(BookCityCache::getInstance()->getSequence().empty());
    EXPECT_TRUE(BookCityCache::getInstance()->getStoreMap().empty());
    EXPECT_EQ(readAll(writable_ + "bookCity/bookCity.json"), "{}");
    EXPECT_EQ(eventCount("removeHttpWaitingLayer"), 1);
    EXPECT_EQ(eventCount("CitySceneReferView"), 1);
    EXPECT_FALSE(failed);
}

// Every castle is saved in a file of its own: a list of thousands is cut to the first ones.
TEST_F(CatalogueCallsTest, AHugeCastleListIsCutToTheFirstCastles) {
    // Builds ids 1 to 1000 in rising order, so the last castle taken shows where the list was cut.
    std::string list;
    for (int id = 1; id <= 1000; ++id)
        list += (id > 1 ? "," : "") + std::string("{\"castleId\":") + std::to_string(id) +
                ",\"storeBorder\":0,\"castleName\":\"c\",\"bgUrl\":\"\"}";
    answer("castle", "{\"code\":0,\"data\":[" + list + "]}");
    // Has to exist before the call is sent, or the message about the cut would be missed.
    testsupport::LogCapture logs;
    http()->httpBookCityInfo({});
    waitHandled();
    const std::vector<int>& order = BookCityCache::getInstance()->getSequence();
    ASSERT_EQ(order.size(), 200u);
    EXPECT_EQ(order.front(), 1);
    EXPECT_EQ(order.back(), 200);
    EXPECT_TRUE(logs.contains("the list holds 1000 castles; the first 200 are taken"))
        << logs.all();
    // The cut applies to the files as well as to memory; castle 201 is the first one left out.
    EXPECT_FALSE(
        engine::FileUtils::getInstance()->isFileExist(writable_ + "bookCity/store_201.json"));
}

// Each of these answers must run the callback once and leave castle 5 in place. A missing code
// counts as a failure just like code 1, so an incomplete answer cannot empty the city.
TEST_F(CatalogueCallsTest, CastleListFailuresRunOnFailAndKeepTheCastles) {
    struct Case {
        const char* name;
        std::string body;
        int status;
    };
    for (const Case& c :
         {Case{"code 1", R"({"code":1,"data":[]})", 200}, Case{"no code", R"({"data":[]})", 200},
          Case{"not an object", "[1,2]", 200}, Case{"server error", "oops", 500}}) {
        SCOPED_TRACE(c.name);
        // Starts each case from the same single castle, so that the check at the end of the loop
        // tells "kept" from "restored by an earlier case".
        BookCityCache::getInstance()->allClear();
        BookCityCache::getInstance()->addStore(5, CityButtonInfo::create());
        answer("castle", c.body, c.status);
        size_t before = seen().size();
        std::atomic<int> failures{0};
        http()->httpBookCityInfo([&] { ++failures; });
        waitHandled(before + 1);
        EXPECT_EQ(failures.load(), 1);
        EXPECT_EQ(BookCityCache::getInstance()->getSequence(), std::vector<int>{5});
    }
    // An empty callback is allowed.
    http()->httpBookCityInfo({});
    // Four cases and this last call make five requests. The answer with status 500 is still set,
    // so the empty callback is met on the failure path.
    waitHandled(5);
}

// Store pages --------------------------------------------------------------------------------

const char* kStorePage = R"({"code":0,"totalCount":13,"data":[
    {"bookId":501,"hashBuy":8,"bookPrice":12.5,"isNewTarnWick":1,"bookmarketPrice":30.0,
     "bookCoverUrl":"","bookPlayUrl":"http://p/501.zip","bookAuthor":"甲","bookPress":"乙",
     "bookName":"小熊找妈妈","remainTime":3},
    {"bookId":502,"bookPrice":12,"bookmarketPrice":30,"bookName":"月亮船"},
    {"bookId":503,"bookPrice":19.9,"bookName":"会飞的房子"},
    {"bookId":504,"bookPrice":0.57},
    {"bookId":505}]})";

TEST_F(CatalogueCallsTest, StorePageFillsTheCachesInFen) {
    BookStoreCache::getInstance()->setStoreId(4);
    // Book 502 is known beforehand with a market price of 25 yuan, held as 2500 fen, to show what
    // an answer without a usable market price does to it.
    Book* known = Book::create();
    known->m_bookId = 502;
    known->m_bookmarketPrice = 2500;
    BookCache::getInstance()->addBook(known);
    answer("castle/4", kStorePage);
    listen("showPageNumber");
    // Pages count from 0 in the app and from 1 on the server, so page 0 is asked for as "1". The
    // last argument contains a space and an ampersand, which would split the query if it were sent
    // unencoded.
    http()->httpBookStoreSceneCurrentlyPageBookListInfo(4, 0, "城堡 & 书");
    waitHandled();

    Seen request = last();
    EXPECT_EQ(request.path, "/tarnwick-server/castle/4");
    EXPECT_EQ(request.param("page"), "1");
    EXPECT_EQ(request.param("pagesize"), "8");
    EXPECT_EQ(request.param("resource"), "android");
    EXPECT_EQ(request.param("memberId"), App::getMemberID());
    EXPECT_EQ(request.param("visitFrom"), "城堡 & 书") << "the caller's text is encoded";

    BookStoreCache* stores = BookStoreCache::getInstance();
    EXPECT_EQ(stores->getTotal(), 13);
    EXPECT_EQ(readAll(writable_ + "bookStore/4/m_total"), "13");
    for (int place = 0; place < 5; ++place)
        EXPECT_EQ(stores->getBookId(0, place), 501 + place);
    EXPECT_EQ(stores->getBookId(0, 5), -999);

    struct Price {
        int bookId;
        int price;
    };
    // 19.9 and 0.57 lie just below 1990 and 57 once multiplied; a whole 12 comes in through the
    // integer reading; no price at all stays unset.
    for (const Price& p : {Price{501, 1250}, Price{502, 1200}, Price{503, 1990}, Price{504, 57},
                           Price{505, -99900}}) {
        // Book 505 has no price, so the unset mark itself goes through the conversion: -999 times
        // 100 gives -99900. The others show 12.5 as 1250 and the whole number 12 as 1200.
        Book* book = BookCache::getInstance()->getBook(p.bookId);
        ASSERT_NE(book, nullptr) << p.bookId;
        EXPECT_EQ(book->m_bookPrice, p.price) << p.bookId;
    }
    Book* first = BookCache::getInstance()->getBook(501);
    EXPECT_EQ(first->m_bookmarketPrice, 3000);
    EXPECT_EQ(first->m_hashBuy, 8);
    EXPECT_EQ(first->m_isNew, 1);
    EXPECT_EQ(first->m_author, "甲");
    EXPECT_EQ(first->m_bookPress, "乙");
    EXPECT_EQ(first->m_bookPlayUrl, "http://p/501.zip");
    EXPECT_EQ(first->m_name, "小熊找妈妈");
    // The JSON type matters here: 30.0 for book 501 becomes 3000, while 30 for book 502 is not
    // taken as a market price and the 2500 stays.
    EXPECT_EQ(BookCache::getInstance()->getBook(502)->m_bookmarketPrice, 2500)
        << "a whole market price reads as unset and keeps the held one";
    // The counter had no record before and starts at 1. Neither cover is involved: the first
    // book's address is empty and the others have none.
    EXPECT_EQ(cacheNumber("BookStoreNeedRefresh"), 1);
    EXPECT_EQ(eventCount("showPageNumber"), 1);

    // The next page raises the counter again.
    http()->httpBookStoreSceneCurrentlyPageBookListInfo(4, 1, "");
    waitHandled(2);
    EXPECT_EQ(last().param("page"), "2");
    EXPECT_EQ(cacheNumber("BookStoreNeedRefresh"), 2);
}

TEST_F(CatalogueCallsTest, FirstPageGoesOutAtOnceLaterPagesWaitForTheSchedulingPass) {
    answer("castle/6", R"({"code":0,"totalCount":0,"data":[]})");
    // Claim the manage thread's flag so no scheduling pass runs behind the test's back.
    App::stopThreads();
    // exchange() returning false shows that the flag was free and is now held by the test. With it
    // taken, the queue moves on when the test calls httpListControl and not before.
    ASSERT_FALSE(App::threadRuning.exchange(true));
    // The later page is asked for first, so that the order in which the requests arrive proves
    // that page 0 went ahead and did not merely come first in the queue.
    http()->httpBookStoreSceneCurrentlyPageBookListInfo(6, 3, "");
    http()->httpBookStoreSceneCurrentlyPageBookListInfo(6, 0, "");
    // The two results are stored and checked further down: an ASSERT here would leave the test
    // with the flag still claimed, and scheduling would stay blocked for the tests that follow.
    bool firstOut = pumpUntil([&] { return seen().size() == 1; });
    bool laterWaits = pumpUntil([&] { return http()->getNormalListSize() == 1; });
    std::vector<Seen> early = seen();
    // Runs by hand the scheduling pass that the manage thread would have made, which lets the
    // waiting page go out.
    http()->httpListControl();
    App::threadRuning.store(false);
    ASSERT_TRUE(firstOut);
    ASSERT_TRUE(laterWaits);
    ASSERT_EQ(early.size(), 1u);
    EXPECT_EQ(early[0].param("page"), "1");
    waitHandled(2);
    // Page index 3 goes out as "4", since the server counts from 1.
    EXPECT_EQ(last().param("page"), "4");
}

// A missing record and the values 0 and -3 all lead to 1, while 3 leads to 4: the counter starts
// over from nothing unless a positive value is stored, and then it goes on from there.
TEST_F(CatalogueCallsTest, EveryPageRaisesTheRefreshCounterFromWhereTheStoreLeftIt) {
    answer("castle/5", R"({"code":0,"totalCount":0,"data":[]})");
    struct Case {
        long long stored;  // -999: no record
        long long expected;
    };
    int round = 0;
    for (const Case& c : {Case{-999, 1}, Case{0, 1}, Case{-3, 1}, Case{3, 4}}) {
        SCOPED_TRACE(c.stored);
        {
            // Guards the shared map during the set-up. The block ends before the call is sent, so
            // the lock is not held while the answer is being handled.
            std::lock_guard<std::mutex> lock(App::getDataMutex());
            App::GetInstance()->myData.erase("BookStoreNeedRefresh");
            if (c.stored != -999)
                MRWStruct::initMapMRWStruct(&App::GetInstance()->myData, "BookStoreNeedRefresh",
                                            c.stored, "", nullptr);
        }
        http()->httpBookStoreSceneCurrentlyPageBookListInfo(5, 0, "");
        // `round` counts the requests of the whole test, one for each case.
        waitHandled(++round);
        EXPECT_EQ(cacheNumber("BookStoreNeedRefresh"), c.expected);
    }
}

// Answers that arrive but cannot be used give one toast, a failed transfer gives another. Both
// close the wait layer once and leave the refresh counter without a record, so nothing is redrawn
// for a page that did not come.
TEST_F(CatalogueCallsTest, StorePageFailuresTellTheUserAndCloseTheWaitLayer) {
    struct Case {
        const char* name;
        std::string body;
        int status;
        const char* toast;
    };
    for (const Case& c :
         {Case{"code 1", R"({"code":1})", 200, "SHUJUYICHANG"},
          Case{"not an object", "\"text\"", 200, "SHUJUYICHANG"},
          Case{"no list of books", R"({"code":0,"data":{"bookId":1}})", 200, "SHUJUYICHANG"},
          Case{"an HTML error page", "<html>502</html>", 200, "SHUJUYICHANG"},
          Case{"server error", "", 503, "NETEXCEPTION"}}) {
        SCOPED_TRACE(c.name);
        // Removes the toast of the case before; otherwise a case that showed none would still find
        // the old text.
        Toast::GetInstance()->dropNode();
        events_.clear();
        // listen() is called again in each round. Without removing the earlier listener, one event
        // would be counted several times from the second case on.
        director()->getEventDispatcher()->removeCustomEventListeners("removeHttpWaitingLayer");
        listen("removeHttpWaitingLayer");
        answer("castle/2", c.body, c.status);
        size_t before = seen().size();
        http()->httpBookStoreSceneCurrentlyPageBookListInfo(2, 0, "");
        waitHandled(before + 1);
        EXPECT_EQ(currentToast(), text(c.toast));
        EXPECT_EQ(eventCount("removeHttpWaitingLayer"), 1);
        EXPECT_FALSE(cacheHas("BookStoreNeedRefresh"));
    }
}

TEST_F(CatalogueCallsTest, MissingOrBrokenCoversAreFetchedAndRaiseTheCounter) {
    // A real picture from the packaged resources, because the cover check looks at the content and
    // would not accept an arbitrary text.
    const std::string png = readAll(files()->fullPathForFilename("circle.png"));
    ASSERT_FALSE(png.empty());
    answer("covers/601.png", png);
    answer("covers/602.png", png);
    answer("covers/603.png", png);
    // 602 has a good cover already, 603 a damaged one.
    writeAll(writable_ + "bookCover/602.png", png);
    // The file exists but holds no picture. It must be fetched again, which a mere check for the
    // file's presence would not do.
    writeAll(writable_ + "bookCover/603.png", "not a picture");
    const std::string base = server_.url("/tarnwick-server/covers/");
    answer("castle/9", R"({"code":0,"totalCount":3,"data":[
        {"bookId":601,"bookPrice":1.0,"bookCoverUrl":")" +
                           base + R"(601.png"},
        {"bookId":602,"bookPrice":1.0,"bookCoverUrl":")" +
                           base + R"(602.png"},
        {"bookId":603,"bookPrice":1.0,"bookCoverUrl":")" +
                           base + R"(603.png"}]})");
    http()->httpBookStoreSceneCurrentlyPageBookListInfo(9, 0, "");
    // The counter reaches 3: one step for the page itself and one for each of the two covers
    // fetched, 601 and 603. Waiting for the requests alone would be too early, since the covers
    // are asked for after the page has been read.
    waitFor([&] { return cacheNumber("BookStoreNeedRefresh") == 3; });

    EXPECT_EQ(readAll(writable_ + "bookCover/601.png"), png);
    EXPECT_EQ(readAll(writable_ + "bookCover/603.png"), png);
    int coverRequests = 0;
    // The list also holds the request for the store page, so cover requests are picked out by
    // their path.
    for (const auto& request : seen()) {
        EXPECT_NE(request.path, "/tarnwick-server/covers/602.png");
        coverRequests += request.path.find("/covers/") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(coverRequests, 2);
}

// Book information ---------------------------------------------------------------------------

TEST_F(CatalogueCallsTest, BookInformationStoresTheRecordAndThePurchasePrice) {
    answer("store/book/77", R"({"code":0,"data":{"bookId":77,"bookAuthor":"作者",
        "bookPress":"出版社","bookIntroduction":"介绍","bookName":"星星的家",
        "bookPlayUrl":"http://p/77.zip","bookCoverUrl":"http://c/77.png","bookPage":14,
        "bookPrice":19.9,"bookmarketPrice":39.9,"avgScore":4.9,"isVip":1}})");
    // Cleared beforehand, so the 1990 checked below must come from this answer and not from an
    // earlier test.
    MRWBuyBook::GetInstance()->price = 0;
    // The start value tells a callback that did not run from one that ran with an empty name.
    std::string named = "<none>";
    http()->httpBookInfo(77, [&](std::string name) { named = name; });
    waitHandled();

    Seen request = last();
    EXPECT_EQ(request.path, "/tarnwick-server/store/book/77");
    EXPECT_EQ(request.param("memberId"), App::getMemberID());
    EXPECT_EQ(request.param("resource"), "android");
    EXPECT_EQ(named, "星星的家");
    EXPECT_EQ(MRWBuyBook::GetInstance()->price, 1990);
    Book* book = BookCache::getInstance()->getBook(77);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->m_content, "介绍");
    EXPECT_EQ(book->m_bookPage, 14);
    EXPECT_EQ(book->m_bookmarketPrice, 3990);
    // The average of 4.9 is cut to 4, not rounded to 5.
    EXPECT_EQ(book->m_score, 4);
    EXPECT_NE(readAll(writable_ + "book/77.json").find("\"m_content\":\"介绍\""),
              std::string::npos);
}

// A price that cannot be read must not leave the price of another book standing as the amount to
// pay. The purchase price gets its own mark, while the stored record keeps the 1250 it had,
// because an unreadable price merges as unset.
TEST_F(CatalogueCallsTest, ABookPriceTheAppCannotReadIsNeverThePurchasePrice) {
    Book* held = Book::create();
    held->m_bookId = 78;
    held->m_bookPrice = 1250;
    BookCache::getInstance()->addBook(held);
    size_t asked = 0;
    // The rejected forms in turn: missing, two texts, a negative number, one that comes to less
    // than half a fen, one too large for an integer, and null. The text "2.00" is refused although
    // it looks like a number.
    for (const char* price :
         {"", R"(,"bookPrice":"NaN")", R"(,"bookPrice":"2.00")", R"(,"bookPrice":-2.0)",
          R"(,"bookPrice":0.004)", R"(,"bookPrice":1e300)", R"(,"bookPrice":null)"}) {
        SCOPED_TRACE(price);
        answer(
            "store/book/78",
            std::string(R"({"code":0,"data":{"bookId":78,"bookName":"拼图乐园")") + price + "}}");
        // A plausible price left from another book. The check fails if the call merely leaves the
        // field alone, so the mark has to be written.
        MRWBuyBook::GetInstance()->price = 990;
        http()->httpBookInfo(78, {});
        waitHandled(++asked);
        EXPECT_EQ(MoneyRead::kUnreadable, MRWBuyBook::GetInstance()->price);
        EXPECT_EQ(1250, BookCache::getInstance()->getBook(78)->m_bookPrice)
            << "the price read before is kept, not replaced by nothing";
    }
    // Whole yuan and money rounding.
    for (const auto& [price, fen] :
         {std::pair<const char*, int>{"12", 1200}, {"12.345", 1235}, {"0", 0}, {"0.005", 1}}) {
        // These readable prices also show the rounding: 12.345 is 1234.5 fen and becomes 1235,
        // 0.005 is half a fen and becomes 1. A plain 0 is a valid price of nothing, whereas 0.004
        // above, which is not zero but rounds to it, was refused.
        answer("store/book/78",
               std::string(R"({"code":0,"data":{"bookId":78,"bookPrice":)") + price + "}}");
        http()->httpBookInfo(78, {});
        waitHandled(++asked);
        EXPECT_EQ(fen, MRWBuyBook::GetInstance()->price) << price;
    }
}

// The score is read as a decimal number and then cut: 4.9 gives 4, 2.5 gives 2 and 5.0 gives 5. A
// whole 5 without a decimal point is not read as one and gets the default of 4, like a missing
// score.
TEST_F(CatalogueCallsTest, BookScoreIsTruncatedAndDefaultsToFour) {
    struct Case {
        const char* score;
        int expected;
    };
    int id = 80;
    for (const Case& c : {Case{"\"avgScore\":4.9,", 4}, Case{"", 4}, Case{"\"avgScore\":5,", 4},
                          Case{"\"avgScore\":2.5,", 2}, Case{"\"avgScore\":5.0,", 5}}) {
        SCOPED_TRACE(c.score);
        // A fresh id for each case, since a score already held or saved for the same book could
        // hide what this answer brought.
        ++id;
        answer("store/book/" + std::to_string(id), std::string(R"({"code":0,"data":{)") + c.score +
                                                       "\"bookId\":" + std::to_string(id) +
                                                       ",\"bookPrice\":12}}");
        size_t before = seen().size();
        int price = 0;
        // Reads the price inside the callback, which proves the order: the purchase price is set
        // before the caller is told, so a caller may open the purchase from there.
        http()->httpBookInfo(id, [&](std::string) { price = MRWBuyBook::GetInstance()->price; });
        waitHandled(before + 1);
        ASSERT_NE(BookCache::getInstance()->getBook(id), nullptr);
        EXPECT_EQ(BookCache::getInstance()->getBook(id)->m_score, c.expected);
        EXPECT_EQ(price, 1200) << "a whole price comes in through the integer reading";
    }
}

// A readable answer with a missing or wrong code ends silently; an unreadable one or a failed
// transfer shows a toast. In none of the cases does the callback run or a record appear.
TEST_F(CatalogueCallsTest, BookInformationFailures) {
    struct Case {
        const char* name;
        std::string body;
        int status;
        bool toast;
    };
    for (const Case& c :
         {Case{"no code", R"({"data":{"bookId":90,"bookName":"无"}})", 200, false},
          Case{"code 2", R"({"code":2,"data":{"bookId":90,"bookName":"无"}})", 200, false},
          Case{"not an object", "<html>", 200, true}, Case{"server error", "", 500, true}}) {
        SCOPED_TRACE(c.name);
        Toast::GetInstance()->dropNode();
        answer("store/book/90", c.body, c.status);
        size_t before = seen().size();
        bool called = false;
        http()->httpBookInfo(90, [&](std::string) { called = true; });
        waitHandled(before + 1);
        EXPECT_FALSE(called);
        // getBook also looks for a file, so null shows that the record was neither held nor saved.
        EXPECT_EQ(BookCache::getInstance()->getBook(90), nullptr);
        EXPECT_EQ(currentToast(), c.toast ? text("HUOQUSHUJIXIANGQINGYICHANG") : "");
    }
}

// Relation -----------------------------------------------------------------------------------

TEST_F(CatalogueCallsTest, RelationCodeReachesTheCallerOnlyForAPositiveResult) {
    // `result` decides and `code` is just passed on: true without a code gives 0, and false with
    // code 8 does not reach the caller. A refusal and a failed transfer show a toast, an answer
    // that is not an object shows nothing.
    struct Case {
        const char* name;
        std::string body;
        int status;
        int relation;  // -1: the callback must not run
        bool toast;
    };
    int round = 0;
    for (const Case& c :
         {Case{"bought and free", R"({"result":true,"code":40})", 200, 40, false},
          Case{"no code", R"({"result":true})", 200, 0, false},
          Case{"refused", R"({"result":false,"code":8})", 200, -1, true},
          Case{"no result", R"({"code":8})", 200, -1, true},
          Case{"not an object", "nope", 200, -1, false}, Case{"server error", "", 500, -1, true}}) {
        SCOPED_TRACE(c.name);
        Toast::GetInstance()->dropNode();
        answer("member/newWhatIsTheRelationshipBetweenUserAndBook", c.body, c.status);
        // Reset for each case to a value that none of the answers contains, so "not called" stays
        // apart from the valid 0.
        int relation = -1;
        http()->httpThe_relationship_between_human_and_books(33,
                                                             [&](int code) { relation = code; });
        waitHandled(++round);
        EXPECT_EQ(relation, c.relation);
        EXPECT_EQ(currentToast(), c.toast ? text("SHUJIZHUANGTAIHUOQUSHIBAI") : "");
    }
    Seen request = last();
    EXPECT_EQ(request.param("memberId"), std::to_string(App::getMemberId()));
    EXPECT_EQ(request.param("bookId"), "33");
    EXPECT_EQ(request.param("resource"), "android");
}

// Comments -----------------------------------------------------------------------------------

std::string textComment(int id, const std::string& content, int memberId) {
    // The content is put into the JSON as it is, so it must not contain quotes or backslashes. The
    // time is a text of digits in milliseconds, while the ids are numbers.
    return R"({"gevalId":)" + std::to_string(id) +
           R"(,"gevalType":0,"gevalScores":4,"memberName":"妈妈","memberId":)" +
           std::to_string(memberId) +
           R"(,"avatarUrl":"http://a/1.png","gevalAddtime":"1500000000000","gevalTitle":"标题",)"
           R"("gevalContent":")" +
           content + R"("})";
}

// A comment list is stored as flat records in the shared data map: one for the count, one for each
// position giving the comment's id and kind, and several for each comment under its own id. A
// record can carry a number, a text and a second number, which the keys name in part.
TEST_F(CatalogueCallsTest, CommentListWritesTheRecordsAndALaterShorterListKeepsOldPositions) {
    answer("memberEvaluate/getEvaluate", R"({"status":1,"data":{"count":2,"data":[)" +
                                             textComment(11, "好看", 900) + "," +
                                             textComment(12, "喜欢", 901) + "]}}");
    int done = 0;
    http()->httpComments(70, [&] { ++done; });
    waitHandled();
    Seen request = last();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/tarnwick-server/memberEvaluate/getEvaluate");
    EXPECT_EQ(request.param("bookId"), "70");
    EXPECT_EQ(request.param("resource"), "android");
    // Comment pages are asked for from 0, unlike the castle and store lists, which start at 1.
    EXPECT_EQ(request.param("page"), "0");
    EXPECT_EQ(request.param("pageSize"), "20");
    EXPECT_EQ(done, 1);

    EXPECT_EQ(cacheNumber("comment_bookid=70"), 2);
    EXPECT_EQ(cacheNumber("comment_bookid=70+index=0"), 11);
    EXPECT_EQ(cacheText("comment_bookid=70+index=0"), "TEXT");
    EXPECT_EQ(cacheNumber("comment_bookid=70+index=1"), 12);
    EXPECT_EQ(cacheNumber("comment_gevalId=11+score+content"), 4);
    EXPECT_EQ(cacheText("comment_gevalId=11+score+content"), "好看");
    // A title has no number to go with it, so that part holds the unset mark.
    EXPECT_EQ(cacheNumber("comment_gevalId=11+title"), -999);
    EXPECT_EQ(cacheText("comment_gevalId=11+title"), "标题");
    // The time is larger than a 32-bit integer can hold; the record must keep it in a wider type.
    EXPECT_EQ(cacheNumber("comment_gevalId=11+commentTime+memberName+memberId"), 1500000000000);
    EXPECT_EQ(cacheText("comment_gevalId=11+commentTime+memberName+memberId"), "妈妈");
    EXPECT_EQ(cacheRefNumber("comment_gevalId=11+commentTime+memberName+memberId"), 900);
    EXPECT_EQ(cacheNumber("comment_gevalId=12+memberId+AvatarUrl"), 901);
    EXPECT_EQ(cacheText("comment_gevalId=12+memberId+AvatarUrl"), "http://a/1.png");

    // The second list has one comment. Position 0 is overwritten and the count falls to 1, but
    // nothing is erased, so position 1 still names comment 12. A reader therefore has to stop at
    // the count and not at the first missing position.
    answer("memberEvaluate/getEvaluate",
           R"({"status":1,"data":{"count":1,"data":[)" + textComment(13, "新", 902) + "]}}");
    http()->httpComments(70, [&] { ++done; });
    waitHandled(2);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(cacheNumber("comment_bookid=70"), 1);
    EXPECT_EQ(cacheNumber("comment_bookid=70+index=0"), 13);
    EXPECT_EQ(cacheNumber("comment_bookid=70+index=1"), 12) << "older positions stay";
}

// Lengths are read from text: "15s" gives 15, while "0" and an empty text both give 2. The time
// "17秒前" likewise gives its leading 17. Comment 24 has no voice address and gets no records,
// though the count stays at the server's 4.
TEST_F(CatalogueCallsTest, VoiceCommentsRecordTheirLengthAndEmptyVoiceCommentsAreSkipped) {
    answer("memberEvaluate/getEvaluate", R"({"status":1,"data":{"count":4,"data":[
        {"gevalId":21,"gevalType":1,"gevalScores":3,"memberId":5,"gevalVoiceUrl":"http://v/21.mp3",
         "voiceDuration":"0","gevalAddtime":"17秒前"},
        {"gevalId":22,"gevalType":1,"gevalVoiceUrl":"http://v/22.mp3","voiceDuration":""},
        {"gevalId":23,"gevalType":1,"gevalVoiceUrl":"http://v/23.mp3","voiceDuration":"15s"},
        {"gevalId":24,"gevalType":1,"gevalVoiceUrl":""}]}})");
    // An existing voice file is not fetched again (and the host has no network here anyway).
    writeAll(writable_ + "voiceComment/21.mp3", "mp3");
    bool done = false;
    http()->httpComments(71, [&] { done = true; });
    waitHandled();
    EXPECT_TRUE(done);
    EXPECT_EQ(cacheText("comment_bookid=71+index=0"), "VOICE");
    EXPECT_EQ(cacheNumber("comment_gevalId=21+score+url+gevalTime"), 3);
    EXPECT_EQ(cacheText("comment_gevalId=21+score+url+gevalTime"), "http://v/21.mp3");
    EXPECT_EQ(cacheRefNumber("comment_gevalId=21+score+url+gevalTime"), 2);
    EXPECT_EQ(cacheNumber("comment_gevalId=21+commentTime+memberName+memberId"), 17);
    // Comment 22 comes without a score and is stored with 5.
    EXPECT_EQ(cacheNumber("comment_gevalId=22+score+url+gevalTime"), 5) << "default score";
    EXPECT_EQ(cacheRefNumber("comment_gevalId=22+score+url+gevalTime"), 2);
    EXPECT_EQ(cacheRefNumber("comment_gevalId=23+score+url+gevalTime"), 15);
    EXPECT_FALSE(cacheHas("comment_bookid=71+index=3"));
    EXPECT_FALSE(cacheHas("comment_gevalId=24+memberId+AvatarUrl"));
    EXPECT_EQ(cacheNumber("comment_bookid=71"), 4) << "the count still includes it";
    // A voice comment is stored under the key for its address and length, and leaves no record
    // under the key for text content.
    EXPECT_FALSE(cacheHas("comment_gevalId=21+score+content"));
}

// The caller is told after a failed transfer, so it can go on with what is stored, but hears
// nothing when the server refuses or answers with something other than an object. None of the
// three cases may write a count.
TEST_F(CatalogueCallsTest, CommentListRunsDoneAfterANetworkFailureButNotAfterARefusal) {
    struct Case {
        const char* name;
        std::string body;
        int status;
        bool done;
    };
    int round = 0;
    for (const Case& c :
         {Case{"status 0", R"({"status":0,"data":{"count":3,"data":[]}})", 200, false},
          Case{"not an object", "[]", 200, false}, Case{"server error", "", 500, true}}) {
        SCOPED_TRACE(c.name);
        answer("memberEvaluate/getEvaluate", c.body, c.status);
        bool done = false;
        http()->httpComments(72, [&] { done = true; });
        waitHandled(++round);
        EXPECT_EQ(done, c.done);
        EXPECT_FALSE(cacheHas("comment_bookid=72"));
    }
    // Checked once after the loop: no case clears the toast, so one shown in any of them would
    // still be there.
    EXPECT_EQ(currentToast(), "") << "no toast for the comment list";
}

// The server's own message is shown when it is a text; a number in its place or no message gives
// the general one. Success shows its toast and sends the event once. An answer that is not an
// object ends without either.
TEST_F(CatalogueCallsTest, SendingACommentPostsTheFormAndTellsTheResult) {
    struct Case {
        const char* name;
        std::string body;
        int status;
        std::string toast;
        int events;
    };
    int round = 0;
    for (const Case& c :
         {Case{"accepted", R"({"status":1})", 200, text("COMMENT_SUCCESS"), 1},
          Case{"message not a text", R"({"status":0,"errorMessage":5})", 200,
               text("COMMENT_FAILED"), 0},
          Case{"own message", R"({"status":0,"errorMessage":"评论太长"})", 200, "评论太长", 0},
          Case{"no status", R"({})", 200, text("COMMENT_FAILED"), 0},
          Case{"not an object", "ok", 200, "", 0},
          Case{"server error", "", 500, text("COMMENT_FAILED"), 0}}) {
        SCOPED_TRACE(c.name);
        Toast::GetInstance()->dropNode();
        events_.clear();
        // Takes off the listener of the case before, so that the single event of a success is not
        // counted twice.
        director()->getEventDispatcher()->removeCustomEventListeners("HttpSendCommentSuccess");
        listen("HttpSendCommentSuccess");
        answer("memberEvaluate/addEvaluate", c.body, c.status);
        http()->httpSendComment(44, 5, "很好看 & 有趣");
        waitHandled(++round);
        EXPECT_EQ(currentToast(), c.toast);
        EXPECT_EQ(eventCount("HttpSendCommentSuccess"), c.events);
    }
    // The form is the same in all six cases, so looking at the last request is enough.
    Seen request = last();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.param("memberId"), App::getMemberID());
    EXPECT_EQ(request.param("bookId"), "44");
    EXPECT_EQ(request.param("type"), "0");
    // The ampersand arrives as part of the text, which shows that the form values are encoded.
    EXPECT_EQ(request.param("comment"), "很好看 & 有趣");
    EXPECT_EQ(request.param("gevalIsAnonymous"), "1");
    EXPECT_EQ(request.param("title"), "*****");
    EXPECT_EQ(request.param("score"), "5");
    // This call names another resource than the other calls tested here, which send "android".
    EXPECT_EQ(request.param("resource"), "iphone6");
    EXPECT_EQ(request.param("voiceDuration"), "0");
    EXPECT_EQ(request.param("file"), "");
}

// Success runs the first callback, a refusal or a failed transfer the second together with a
// toast. An answer that is not an object, here an empty body with status 200, runs neither, so a
// caller cannot count on being called back.
TEST_F(CatalogueCallsTest, DeletingACommentRunsOneOfTheTwoCallbacks) {
    struct Case {
        const char* name;
        std::string body;
        int status;
        int deleted;
        int failed;
        bool toast;
    };
    int round = 0;
    for (const Case& c :
         {Case{"deleted", R"({"status":1})", 200, 1, 0, false},
          Case{"refused", R"({"status":2})", 200, 0, 1, true},
          Case{"not an object", "", 200, 0, 0, false}, Case{"server error", "", 500, 0, 1, true}}) {
        SCOPED_TRACE(c.name);
        Toast::GetInstance()->dropNode();
        answer("memberEvaluate/delEvaluate", c.body, c.status);
        int deleted = 0;
        int failed = 0;
        http()->httpDeleteComment(
            61, [&] { ++deleted; }, [&] { ++failed; });
        // Both counters are locals captured by reference, so the call must be finished before the
        // round ends and they go out of scope.
        waitHandled(++round);
        EXPECT_EQ(deleted, c.deleted);
        EXPECT_EQ(failed, c.failed);
        EXPECT_EQ(currentToast(), c.toast ? text("SHANCHUPINGLUNSHIBAI") : "");
    }
    Seen request = last();
    EXPECT_EQ(request.param("gevalId"), "61");
    EXPECT_EQ(request.param("memberId"), App::getMemberID());
    EXPECT_EQ(request.param("resource"), "android");
    // Empty callbacks are allowed on both paths.
    http()->httpDeleteComment(61, {}, {});
    // Four requests from the cases above and this one.
    waitHandled(5);
}

// Multiplying 19.9 by 100 as doubles gives a value just below 1990, and 0.57 one just below 57;
// cutting that product directly would lose a fen, so 1990 and 57 are the values to hold on to. The
// unset mark -999 is converted like any other number, which is where the -99900 of a book without
// a price comes from.
TEST(MoneyConversion, YuanToFenTruncatesTheDoubleProduct) {
    struct Case {
        double yuan;
        int fen;
    };
    for (const Case& c : {Case{12.5, 1250}, Case{19.9, 1990}, Case{0.57, 57}, Case{12.0, 1200},
                          Case{-999.0, -99900}, Case{0.0, 0}})
        EXPECT_EQ(ServerApi::yuanToFen(c.yuan), c.fen) << c.yuan;
}

}  // namespace
