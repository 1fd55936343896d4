// The main road of server access, downloads and local data against the real local service on
// loopback and the real sample packages: a guest id, the catalogue, log-in, library and a
// purchase, a book downloaded and read to its end, and packages that fail.
#include <filesystem>
#include <mutex>
#include <set>

#include "E2eTestSupport.h"
#include "data/Book.h"
#include "data/CityButtonInfo.h"
#include "engine/base/Log.h"
#include "player/StandardLayer.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

/// Engine log lines while alive.
class EngineLog {
public:
    EngineLog() {
        previous_ = engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            text_ += line + "\n";
        });
    }
    ~EngineLog() { engine::setLogSink(previous_); }
    bool contains(const std::string& part) {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_.find(part) != std::string::npos;
    }

private:
    std::mutex mutex_;
    std::string text_;
    engine::LogSink previous_;
};

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class MainRoad : public E2eTest {
protected:
    static MRWVisitor* visitor() { return MRWVisitor::getInstance(); }
    static std::string guestFileValue() {
        return MRWLayer::getFileValue("visitorMemberId", "", visitor()->getDirectory());
    }

    /// Asks for a store page and waits until the app has taken it in.
    bool storePage(int storeId, int pageIndex) {
        listen("showPageNumber");
        const size_t before = events("showPageNumber").size();
        BookStoreCache::getInstance()->setStoreId(storeId);
        http()->httpBookStoreSceneCurrentlyPageBookListInfo(storeId, pageIndex, "1");
        return pumpUntil([&] { return events("showPageNumber").size() > before; });
    }

    /// The book's record after the book information call; null when no answer came.
    Book* bookInfo(int bookId) {
        std::string name;
        http()->httpBookInfo(bookId, [&name](std::string answered) { name = answered; });
        if (!pumpUntil([&] { return !name.empty(); }))
            return nullptr;
        pumpUntil([] { return AppHttp::getInstance()->getTaskSize() == 0; });
        return BookCache::getInstance()->getBook(bookId);
    }

    std::string packageUrl(int bookId) const {
        return svc().base() + "/download/books/" + std::to_string(bookId) + ".zip";
    }
};

TEST_F(MainRoad, AGuestGetsItsMemberIdFromTheServiceOncePerDevice) {
    const std::string tourist = "POST /tarnwick-server/member/TouristRegister 200";
    const size_t asked = occurrences(svc().log(), tourist);
    visitor()->loginVisitor();
    EXPECT_EQ(1, visitor()->getVisitorMode());
    ASSERT_TRUE(pumpUntil([] { return visitor()->getMemberId() > 0; }));
    const int guest = visitor()->getMemberId();
    EXPECT_GT(guest, 10001) << "member ids start at 10001, the seeded account's";
    EXPECT_EQ(guest, App::getMemberId());
    EXPECT_EQ(std::to_string(guest), App::getMemberID());
    EXPECT_EQ(std::to_string(guest), guestFileValue()) << "kept for the next start";
    EXPECT_EQ(-999, User::getInstance()->getMemberId()) << "a guest is no logged-in member";
    EXPECT_EQ(asked + 1, occurrences(svc().log(), tourist));

    // The service keeps one guest per device: asked again, it gives the same id.
    visitor()->setMemberId(-999);
    visitor()->loginVisitor();
    ASSERT_TRUE(pumpUntil([] { return visitor()->getMemberId() > 0; }));
    EXPECT_EQ(guest, visitor()->getMemberId());
    EXPECT_EQ(asked + 2, occurrences(svc().log(), tourist));

    // With the id stored, a later start (as after a log-out) asks nothing.
    visitor()->setVisitorMode(false);
    visitor()->parentSceneLogout();
    EXPECT_EQ(1, visitor()->getVisitorMode());
    EXPECT_EQ(guest, App::getMemberId());
    stepFrames(5);
    EXPECT_TRUE(pumpUntil([] { return AppHttp::getInstance()->getTaskSize() == 0; }));
    EXPECT_EQ(asked + 2, occurrences(svc().log(), tourist));
}

TEST_F(MainRoad, TheCatalogueFillsTheCityStoreAndBookCachesWithPricesInFen) {
    // The covers are drawn by the service as they are asked for, which takes seconds of real time
    // on a loaded machine, while the picture queue drops a transfer after 60 s of app time: on the
    // fast clock those pass in a moment and the covers would be dropped on their way. Real-speed
    // sleeps keep the two times in step (the queue's passes still come every 2 s).
    clock_ = std::make_shared<FastClock>(clock_->nowSeconds(), 1.0);
    AppClock::setSource(clock_);
    bool failed = false;
    http()->httpBookCityInfo([&failed] { failed = true; });
    BookCityCache* city = BookCityCache::getInstance();
    ASSERT_TRUE(pumpUntil([&] { return failed || city->getSequence().size() == 6; }));
    ASSERT_FALSE(failed);
    EXPECT_EQ(city->getSequence(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    const std::vector<std::string> names = {"童话城堡", "游戏小屋", "免费书架",
                                            "修书铺",   "动物王国", "晚安剧场"};
    for (int id = 1; id <= 6; ++id) {
        CityButtonInfo* castle = city->getCityButtonInfo(id);
        EXPECT_EQ(castle->storeName, names[id - 1]) << id;
        EXPECT_EQ(castle->type, id == 1) << "only the first castle has a border";
        EXPECT_EQ(castle->url, svc().base() + "/files/castles/" + std::to_string(id) + ".png");
    }
    EXPECT_TRUE(fs::exists(writable_ + "bookCity/bookCity.json"));
    EXPECT_TRUE(fs::exists(writable_ + "bookCity/store_4.json"));

    // The first castle's store: eighteen books on three pages of eight.
    BookStoreCache* store = BookStoreCache::getInstance();
    ASSERT_TRUE(storePage(1, 0));
    ASSERT_TRUE(storePage(1, 1)) << "a later page goes through the queue's scheduling pass";
    EXPECT_EQ(store->getTotal(), 18);
    for (int place = 0; place < 8; ++place)
        EXPECT_EQ(store->getBookId(0, place), 101 + place) << place;
    EXPECT_EQ(store->getBookId(1, 0), 109);
    EXPECT_EQ(store->getBookId(1, 1), 110);
    EXPECT_EQ(store->getBookId(1, 7), 116);
    EXPECT_TRUE(fs::exists(store->getBookStorePagePath(1)));

    struct Price {
        int bookId, fen, marketFen;
    };
    for (const Price& p : {Price{101, 0, 600}, Price{102, 199, 600}, Price{109, 880, 1760},
                           Price{110, 1500, 3000}}) {
        Book* book = BookCache::getInstance()->getBook(p.bookId);
        ASSERT_NE(book, nullptr) << p.bookId;
        EXPECT_EQ(book->m_bookPrice, p.fen) << p.bookId;
        EXPECT_EQ(book->m_bookmarketPrice, p.marketFen) << p.bookId;
        EXPECT_EQ(book->m_bookPlayUrl, packageUrl(p.bookId));
        EXPECT_EQ(book->m_hashBuy, 0) << "nobody is logged in";
        EXPECT_TRUE(fs::exists(BookCache::getInstance()->getBookPath(p.bookId)));
    }
    EXPECT_EQ(BookCache::getInstance()->getBook(101)->m_name, "小熊找妈妈");

    // Each shown book's cover comes from the service as a picture that decodes.
    ASSERT_TRUE(
        pumpUntil([] { return MRWDownloadImages::GetInstance()->getUnfinishedCount() == 0; }));
    for (int id = 101; id <= 110; ++id) {
        const std::string cover = BookCache::getInstance()->getBookCoverPath(id);
        EXPECT_TRUE(fs::exists(cover)) << cover;
        EXPECT_TRUE(App::initImage(cover)) << cover;
    }
}

// 19.90 yuan is 1990 fen, whichever nearby double the answer's text reads as.
TEST_F(MainRoad, NineteenNinetyYuanIsReadAs1990Fen) {
    ASSERT_TRUE(storePage(1, 0));
    Book* book = BookCache::getInstance()->getBook(106);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->m_bookPrice, 1990);
    EXPECT_EQ(book->m_bookmarketPrice, 3980);
    book = bookInfo(106);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->m_bookPrice, 1990);
}

TEST_F(MainRoad, TheSeededMemberLogsInReadsItsLibraryAndBuysABookOnce) {
    // A wrong password is refused and changes nothing.
    listen("USER_LOGIN_FAILED");
    std::string account = LocalService::account();
    http()->httpLogIn(account, svc().password() + "x");
    ASSERT_TRUE(pumpUntil([&] { return !events("USER_LOGIN_FAILED").empty(); }));
    EXPECT_EQ(-999, User::getInstance()->getMemberId());

    ASSERT_TRUE(logInSeeded());
    const int member = User::getInstance()->getMemberId();
    EXPECT_GE(member, 10001);
    EXPECT_EQ(member, App::getMemberId());
    EXPECT_EQ(LocalService::account(), User::getInstance()->getUserAccount());
    EXPECT_EQ(0, visitor()->getVisitorMode());

    // The shelf starts with the free books, all bought.
    ASSERT_TRUE(loadLibrary());
    std::unordered_map<int, int> shelf = MyBook::getInstance()->getBooks();
    const std::map<int, int> bought = App::getBuyBookMap();
    for (int free : {101, 108, 202, 301, 302}) {
        EXPECT_EQ(shelf.count(free), 1u) << free;
        EXPECT_EQ(bought.count(free), 1u) << free;
        EXPECT_GT(shelf[free], 0) << "with its purchase time";
    }

    const std::optional<int> before = balance();
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(*before, LocalService::kSeededBalanceFen - spentFen());
    EXPECT_EQ(*before, User::getInstance()->getMoney());

    // The first priced picture book not on the shelf yet.
    int bookId = -1;
    int price = 0;
    for (int id = 102; id <= 110 && bookId < 0; ++id) {
        if (shelf.count(id))
            continue;
        Book* book = bookInfo(id);
        ASSERT_NE(book, nullptr) << id;
        if (book->m_bookPrice > 0 && book->m_bookPrice <= *before) {
            bookId = id;
            price = book->m_bookPrice;
        }
    }
    ASSERT_GT(bookId, 0) << "a book to buy";

    std::vector<int> boughtIds;
    bool shortOfMoney = false;
    auto buy = [&] {
        const size_t count = boughtIds.size();
        http()->httpBuyBookWithOutRedPacket(
            bookId, [&](int id) { boughtIds.push_back(id); }, [&] { shortOfMoney = true; });
        return pumpUntil([&] { return boughtIds.size() > count || shortOfMoney; }) &&
               pumpUntil([] { return AppHttp::getInstance()->getTaskSize() == 0; });
    };
    ASSERT_TRUE(buy());
    EXPECT_FALSE(shortOfMoney);
    EXPECT_EQ(boughtIds, std::vector<int>{bookId});
    spentFen() += price;
    const std::optional<int> after = balance();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(*after, *before - price) << "book " << bookId;
    EXPECT_EQ(*after, User::getInstance()->getMoney());

    // Bought again (as after a lost answer): success, and nothing is charged.
    ASSERT_TRUE(buy());
    EXPECT_EQ(boughtIds, (std::vector<int>{bookId, bookId}));
    EXPECT_EQ(balance(), after);

    ASSERT_TRUE(loadLibrary());
    EXPECT_EQ(MyBook::getInstance()->getBooks().count(bookId), 1u);
    EXPECT_EQ(App::getBuyBookMap().count(bookId), 1u);
}

TEST_F(MainRoad, TheFeatureBookIsDownloadedRecordedAndReadToItsLastPage) {
    ASSERT_TRUE(logInSeeded());
    const int member = User::getInstance()->getMemberId();
    Book* book = bookInfo(101);
    ASSERT_NE(book, nullptr);
    const std::string url = book->m_bookPlayUrl;
    EXPECT_EQ(url, packageUrl(101));

    listen("BookDeleteOrDownloadInBookRoom");
    ASSERT_TRUE(downloadUntil(101, url, MRWDownload::kBookReady));
    const std::vector<int> progress = progressOf(101);
    ASSERT_GE(progress.size(), 3u) << "a paced package reports several percents";
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(std::adjacent_find(progress.begin(), progress.end()), progress.end()) << "each once";
    EXPECT_LT(progress[progress.size() - 2], 100);
    ASSERT_TRUE(pumpUntil([&] { return !events("BookDeleteOrDownloadInBookRoom").empty(); }));

    // Unpacked as the book maker wrote it, the zip gone, the book on the downloaded shelf.
    EXPECT_EQ(readText(App::getBookRead4Json_txtPath(101)),
              readText(sourceRoot() + "/samples/books/feature/json.txt"));
    // The unpacker deletes the package right after it told the shelf, on its worker thread.
    EXPECT_TRUE(pumpUntil([] { return !fs::exists(App::getBookReadZipPath(101)); }));
    EXPECT_EQ(DownloadBook::getInstance()->getBooks().count(101), 1u);
    EXPECT_TRUE(
        fs::exists(writable_ + "downloadBook/downloadbook_" + std::to_string(member) + ".json"));
    EXPECT_TRUE(pumpUntil([] {
        return svc().log().find("POST /tarnwick-server/book/adddownloadrecord.do 200") !=
               std::string::npos;
    })) << "the service hears of the download";

    // Opened after SetBook's delay, on the render thread.
    SetBook::getInstance()->readBook(101, false);
    EXPECT_FALSE(parser()->getIsReading());
    ASSERT_TRUE(playerShowsPage());
    EXPECT_EQ(parser()->getBookPath(), writable_ + "bookUNZip/101/Iphone1334");
    EXPECT_NE(dynamic_cast<PQ::StandardLayer*>(
                  director()->getRunningScene()->getChildByTag(PQ::PageLayer::kContentTag)),
              nullptr)
        << "the running scene is a player page";
    EXPECT_EQ(parser()->getCurrentPage(), 1);
    const int pages = parser()->bookData().getPages();
    ASSERT_EQ(pages, 5);
    for (int page = 2; page <= pages; ++page) {
        parser()->runPageDownCallBack();
        ASSERT_TRUE(turnDone()) << page;
        ASSERT_EQ(parser()->getCurrentPage(), page);
    }
    EXPECT_EQ(MRWLayer::getFileValue("activation", ""), "1");
    parser()->runPageQuitCallBack();
    EXPECT_EQ(finished_, std::vector<std::string>{"{\"bookid\":\"101\",\"type\":\"1\"}"});
    EXPECT_FALSE(parser()->getIsReading());
}

TEST_F(MainRoad, FailingPackagesGiveClearErrorsAndKeepWhatWasStored) {
    // The repair shop's books stand on the broken and malformed packages; the games books' package
    // is not made here, so the service answers 404 for it.
    ASSERT_TRUE(storePage(4, 0));
    ASSERT_TRUE(storePage(2, 0));
    for (int id : {201, 301, 302}) {
        ASSERT_NE(BookCache::getInstance()->getBook(id), nullptr) << id;
        EXPECT_EQ(BookCache::getInstance()->getBook(id)->m_bookPlayUrl, packageUrl(id));
    }
    const std::string readBefore = "the book read before";
    apptest::writeAll(App::getBookRead4Json_txtPath(201), readBefore);

    // A package the service does not have: 999, and the book read before stays.
    ASSERT_TRUE(downloadUntil(201, BookCache::getInstance()->getBook(201)->m_bookPlayUrl,
                              MRWDownload::kBookFailed));
    ASSERT_TRUE(downloads()->waitIdle(60000));
    EXPECT_FALSE(eventSeen(MRWDownload::bookProgressEvent(App::getBookReadZipPath(201)),
                           MRWDownload::kBookReady));
    EXPECT_EQ(readText(App::getBookRead4Json_txtPath(201)), readBefore);
    EXPECT_EQ(MRWDownload::getLocalFileSize(App::getBookReadZipPath(201)), 0)
        << "nothing of the 404 answer is written";
    EXPECT_EQ(DownloadBook::getInstance()->getBooks().count(201), 0u);
    EXPECT_TRUE(pumpUntil(
        [] { return svc().log().find("GET /download/books/201.zip 404") != std::string::npos; }));

    // The malformed package unpacks, but its description does not read: the host hears "" at
    // once and the scene stays.
    ASSERT_TRUE(downloadUntil(302, BookCache::getInstance()->getBook(302)->m_bookPlayUrl,
                              MRWDownload::kBookReady));
    EXPECT_EQ(DownloadBook::getInstance()->getBooks().count(302), 1u);
    engine::Scene* before = director()->getRunningScene();
    SetBook::getInstance()->readBook(302, false);
    ASSERT_TRUE(pumpUntil([&] { return !finished_.empty(); }));
    EXPECT_EQ(finished_, std::vector<std::string>{""});
    stepFrames(2);
    EXPECT_EQ(director()->getRunningScene(), before);
    EXPECT_FALSE(parser()->getIsReading());
    EXPECT_NE(logText().find("SetBook::readBook cannot open " + writable_ + "bookUNZip/302"),
              std::string::npos);

    // The broken package opens with its faults logged and only its good picture shown.
    ASSERT_TRUE(downloadUntil(301, BookCache::getInstance()->getBook(301)->m_bookPlayUrl,
                              MRWDownload::kBookReady));
    EngineLog log;
    SetBook::getInstance()->readBook(301, false);
    ASSERT_TRUE(playerShowsPage());
    EXPECT_TRUE(log.contains("sprite has no \"position\""));
    engine::Node* content =
        director()->getRunningScene()->getChildByTag(PQ::PageLayer::kContentTag);
    ASSERT_NE(content, nullptr);
    EXPECT_NE(content->getChildByTag(5), nullptr) << "the one good sprite";
    for (int tag : {1, 2}) {
        EXPECT_EQ(content->getChildByTag(tag), nullptr)
            << "a picture named outside the package is not shown: " << tag;
    }
    parser()->runPageQuitCallBack();
    EXPECT_EQ(finished_, (std::vector<std::string>{"", ""})) << "left on its first page";

    // Everything stored before the failures is still there.
    EXPECT_EQ(readText(App::getBookRead4Json_txtPath(201)), readBefore);
    EXPECT_TRUE(fs::exists(App::getBookRead4Json_txtPath(301)));
    EXPECT_TRUE(fs::exists(App::getBookRead4Json_txtPath(302)));
    const std::unordered_map<int, int> shelf = DownloadBook::getInstance()->getBooks();
    EXPECT_EQ(shelf.count(301), 1u);
    EXPECT_EQ(shelf.count(302), 1u);
}

}  // namespace
