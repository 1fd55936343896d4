// Sections, in order: the fixture; the push notice; the newest version; signed in elsewhere; the
// member's library (bought, rented and VIP books, the lists, caches and files, the bookshelf's
// refresh); the records sent to the server.

#include <algorithm>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "LibraryTestSupport.h"
#include "app/ControlScene.h"
#include "app/Toast.h"
#include "data/Book.h"
#include "data/BookCache.h"
#include "data/MemberBookFile.h"
#include "data/ReadBookRecord.h"

namespace {

using librarytest::LibraryTest;
using Books = std::unordered_map<int, int>;

// Several calls share this one address and are told apart by the request's "method" parameter, so
// an answer set for it serves whichever gateway call the test makes next.
constexpr const char* kGateway = "rest/api/service";

// Helpers for tests that share one pattern: set the server's answer, make the call through
// `http()`, wait with `settle`, then compare the request the service saw with what the app now
// holds in memory and in files. The wait has to come before the checks, because requests, answers
// and events are handled while frames are stepped. Files written by the writer thread may lag
// behind even then, which is why they are checked through `fileBecomes`.
class LibraryCallsTest : public LibraryTest {
protected:
    // The record every reading-record case sends: book 12 of member 77's child 3.
    static void expectReadingRecordOf77(librarytest::Request request) {
        // The request is taken by value, so indexing its parameters works on a private copy. A
        // parameter that was not sent fails its comparison.
        EXPECT_EQ(request.params["memberId"], "77");
        EXPECT_EQ(request.params["childrenId"], "3");
        EXPECT_EQ(request.params["bookId"], "12");
        EXPECT_EQ(request.params["readStartTime"], "2026-12-27 10:00:00");
        EXPECT_EQ(request.params["readEndTime"], "2026-12-27 10:05:00");
    }

    static MRWStruct cached(const std::string& key) {
        std::lock_guard<std::mutex> lock(App::getDataMutex());
        auto& data = App::GetInstance()->myData;
        auto found = data.find(key);
        return found == data.end() ? MRWStruct(-12345, "<absent>", nullptr) : found->second;
    }

    /// Waits until a file written by the library's writer thread holds `text`.
    bool fileBecomes(const std::string& relative, const std::string& text) {
        // The whole text has to match, so an older or half-written file just keeps the wait going.
        return pumpUntil([&] { return fileText(relative) == text; });
    }

    // The list sits two levels deep, in "data" inside "data". An empty `elements` gives a
    // well-formed answer with an empty list, which means a library without books and not an error.
    void answerLibrary(const std::string& elements) {
        service_.answer(kGateway, "{\"status\":1,\"data\":{\"data\":[" + elements + "]}}");
    }
};

// ---- Push notice -------------------------------------------------------------------------------

TEST_F(LibraryCallsTest, NoticeFillsTheCacheAndTheFileValues) {
    // The two numbers are sent as JSON numbers and the rest as text. Below, the numbers are
    // expected in `int64Data` and the texts in `stringData`, while the file values hold both kinds
    // as text.
    service_.answer("member/getPushNotification",
                    "{\"desc\":\"success\",\"data\":{\"pushId\":41,\"pushType\":2,"
                    "\"imageUrl\":\"http://x/i.png\",\"pushUrl\":\"http://x/p\","
                    "\"pushTitle\":\"Title\",\"pushString\":\"Words\",\"pushVersion\":\"2.1.0\"}}");
    http()->httpNotification();
    ASSERT_TRUE(settle("member/getPushNotification"));

    auto request = service_.last("member/getPushNotification");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.params["memberId"], "77");
    EXPECT_EQ(request.params["resourceType"], "0");
    EXPECT_EQ(request.params["resource"], "android");

    EXPECT_EQ(cached("pushId").int64Data, 41);
    EXPECT_EQ(cached("pushType").int64Data, 2);
    EXPECT_EQ(MRWLayer::getFileValue("pushId", ""), "41");
    EXPECT_EQ(MRWLayer::getFileValue("pushType", ""), "2");
    for (auto [key, text] :
         std::vector<std::pair<std::string, std::string>>{{"imageUrl", "http://x/i.png"},
                                                          {"pushUrl", "http://x/p"},
                                                          {"pushTitle", "Title"},
                                                          {"pushString", "Words"},
                                                          {"pushVersion", "2.1.0"}}) {
        EXPECT_EQ(cached(key).stringData, text) << key;
        EXPECT_EQ(MRWLayer::getFileValue(key, ""), text) << key;
    }
}

TEST_F(LibraryCallsTest, NoticeMembersTheAnswerLacksKeepTheirEarlierValues) {
    // The title is put into the file values before `preLoad` runs, so both the cache and the file
    // values hold "Old" when the first answer arrives. No push id is stored, so a value leaking in
    // from an answer would show.
    MRWLayer::setFileValue("pushTitle", "Old");
    App::preLoad();

    struct Case {
        const char* body;
        const char* why;
    };
    // The third answer carries a new title and an id but reports "fail", so it proves that the
    // outcome is checked before any member is taken over.
    for (Case c : {Case{"{\"desc\":\"success\",\"data\":{\"pushTitle\":\"\"}}", "empty title"},
                   Case{"{\"desc\":\"success\"}", "no data"},
                   Case{"{\"desc\":\"fail\",\"data\":{\"pushTitle\":\"New\",\"pushId\":3}}",
                        "not a success"},
                   Case{"not json", "unreadable"}}) {
        SCOPED_TRACE(c.why);
        service_.answer("member/getPushNotification", c.body);
        // The service keeps counting through the loop. Without the count from before the call, the
        // request of an earlier pass would already satisfy `settle`.
        size_t before = service_.count("member/getPushNotification");
        http()->httpNotification();
        ASSERT_TRUE(settle("member/getPushNotification", before + 1));
        EXPECT_EQ(cached("pushTitle").stringData, "Old");
        EXPECT_EQ(MRWLayer::getFileValue("pushTitle", ""), "Old");
        EXPECT_EQ(cached("pushId").int64Data, -999);
        EXPECT_EQ(MRWLayer::getFileValue("pushId", "<none>"), "<none>");
    }
}

// ---- Newest version ----------------------------------------------------------------------------

TEST_F(LibraryCallsTest, VersionTextBecomesTheCachedVersionNumber) {
    struct Case {
        const char* version;
        long long number;
    };
    // The parts are weighted 10000, 1000 and 1: "1.2.3" gives 10000 + 2000 + 3 = 12003, and
    // "2.3.15" gives 20000 + 3000 + 15 = 23015. A lone "3" gives 30000. In "1.2" the second part
    // is also the last one, so it is counted in both places: 10000 + 2000 + 2 = 12002.
    for (Case c : {Case{"1.2.3", 12003}, Case{"2.3.15", 23015}, Case{"1.2", 12002},
                   Case{"10.2.3", 12003}, Case{"3", 30000}}) {
        SCOPED_TRACE(c.version);
        service_.answer(
            "version/newestVersion.do",
            std::string("{\"code\":0,\"data\":{\"versionNum\":\"") + c.version + "\"}}");
        size_t before = service_.count("version/newestVersion.do");
        http()->httpAppVersion();
        ASSERT_TRUE(settle("version/newestVersion.do", before + 1));
        EXPECT_EQ(cached("netVersion").int64Data, c.number);
        // The text is kept as it was sent, next to the number worked out from it.
        EXPECT_EQ(cached("netVersion").stringData, c.version);
    }
    EXPECT_EQ(service_.last("version/newestVersion.do").params["versionResource"], "android");
    // Looks for the line of the last case, whose version is "3".
    EXPECT_NE(logText().find("App Version:   3"), std::string::npos);
}

TEST_F(LibraryCallsTest, VersionAnswerWithoutANumberOrWithAFailureCodeSetsNothing) {
    // The code has to be the number 0: another number, the text "0" and a missing code are all
    // refused. The first body has the right code but an empty version.
    for (const char* body : {"{\"code\":0,\"data\":{\"versionNum\":\"\"}}",
                             "{\"code\":1,\"data\":{\"versionNum\":\"1.2.3\"}}",
                             "{\"code\":\"0\",\"data\":{\"versionNum\":\"1.2.3\"}}",
                             "{\"data\":{\"versionNum\":\"1.2.3\"}}"}) {
        SCOPED_TRACE(body);
        service_.answer("version/newestVersion.do", body);
        size_t before = service_.count("version/newestVersion.do");
        http()->httpAppVersion();
        ASSERT_TRUE(settle("version/newestVersion.do", before + 1));
        // "<absent>" means the key was never stored. The passes share one cache, so an entry made
        // by an earlier body would fail the later passes too.
        EXPECT_EQ(cached("netVersion").stringData, "<absent>");
    }
}

// ---- Signed in elsewhere -----------------------------------------------------------------------

TEST_F(LibraryCallsTest, SignedInElsewhereLogsOutIntoGuestModeAndTellsTheHostNextFrame) {
    // The visitor id is set beforehand so that the switch to guest mode can be seen in
    // `App::getMemberId()` at the end. The book gives the log-out something to empty.
    MRWVisitor::getInstance()->setMemberId(555);
    MyBook::getInstance()->addBook(5, 100, false);
    service_.answer(kGateway, "{\"status\":1,\"data\":{\"statusId\":\"1\"}}");
    http()->httpUserIsOffLine();
    ASSERT_TRUE(settle(kGateway));

    auto request = service_.last(kGateway);
    EXPECT_EQ(request.params["method"], "tarnwick.member.signInStatus");
    EXPECT_EQ(request.params["v"], "1.0");
    auto content = gatewayContent();
    EXPECT_EQ(content["memberId"], "77");
    // Just the presence of the code is checked, not its value. `count` is used because indexing
    // the map would add the key and hide that it was missing.
    EXPECT_EQ(content.count("equipmentCode"), 1u);

    EXPECT_EQ(User::getInstance()->getMemberId(), -999) << "the member was logged out";
    EXPECT_TRUE(MyBook::getInstance()->getBooks().empty());
    EXPECT_EQ(MRWVisitor::getInstance()->getVisitorMode(), 1);
    // In guest mode the app's member id is the visitor's 555, although `User` itself now holds
    // -999.
    EXPECT_EQ(App::getMemberId(), 555);
    EXPECT_EQ(ControlScene::getInstance()->returnScene,
              SceneInfo::getName(ControlScene::getInstance()->getCurrentScene()));
    EXPECT_NE(logText().find("asking the host for its off-line screen"), std::string::npos)
        << "the host's off-line screen was asked for on a later frame";
}

TEST_F(LibraryCallsTest, OffLineAnswersOtherThanTextOneChangeNothing) {
    // In turn: the number 1 instead of the text, another text, a failed status, no status, and an
    // answer that is not an object. The member has to stay logged in after each one.
    for (const char* body : {"{\"status\":1,\"data\":{\"statusId\":1}}",
                             "{\"status\":1,\"data\":{\"statusId\":\"0\"}}",
                             "{\"status\":0,\"data\":{\"statusId\":\"1\"}}",
                             "{\"data\":{\"statusId\":\"1\"}}", "[1]"}) {
        SCOPED_TRACE(body);
        service_.answer(kGateway, body);
        size_t before = service_.count(kGateway);
        http()->httpUserIsOffLine();
        ASSERT_TRUE(settle(kGateway, before + 1));
        EXPECT_EQ(User::getInstance()->getMemberId(), kMember);
        EXPECT_EQ(MRWVisitor::getInstance()->getVisitorMode(), 0);
    }
    unreachable();
    // Taken before the call, since `settleFailure` waits for the number of handled failures to
    // rise above it. A refused connection never reaches the service, so its request count cannot
    // be waited for.
    size_t failed = failuresHandled();
    http()->httpUserIsOffLine();
    ASSERT_TRUE(settleFailure(failed));
    EXPECT_EQ(User::getInstance()->getMemberId(), kMember);
}

// ---- Member's library --------------------------------------------------------------------------

TEST_F(LibraryCallsTest, LibraryAnswerReplacesMapsListsAndCachesAndWritesTheFiles) {
    // Books 99 and 98 are missing from the answer below, so they have to disappear: the answer
    // replaces the collections and is not merged into them.
    App::addBuyBook(99, 1);  // no longer in the library
    MyBook::getInstance()->addBook(99, 1, true);
    BorrowBook::getInstance()->addBook(98, 0, true);
    // Each element covers one case: 5 is bought and has every member, 6 is VIP without a cover, 7
    // is rented and has a borrow state, 8 has an unknown relation, 9 has no relation, and 10 has
    // its id as a number.
    answerLibrary(
        "{\"bookId\":\"5\",\"bookPlayUrl\":\"http://x/5.zip\",\"bookCoverUrl\":\"http://x/5.png\","
        "\"bookRelationState\":\"1\",\"time\":\"500\"},"
        "{\"bookId\":\"6\",\"bookPlayUrl\":\"http://x/6.zip\",\"bookRelationState\":\"2\","
        "\"time\":\"600\"},"
        "{\"bookId\":\"7\",\"bookRelationState\":\"3\",\"borrowState\":\"2\",\"time\":\"700\"},"
        "{\"bookId\":\"8\",\"bookRelationState\":\"9\",\"time\":\"800\"},"
        "{\"bookId\":\"9\",\"time\":\"900\"},"
        "{\"bookId\":10,\"bookRelationState\":\"1\",\"time\":\"1000\"}");
    http()->httpUserHaveBooks();
    ASSERT_TRUE(settle(kGateway));

    auto request = service_.last(kGateway);
    EXPECT_EQ(request.params["method"], "tarnwick.member.getMyStudy");
    auto content = gatewayContent();
    EXPECT_EQ(content["memberId"], "77");
    EXPECT_EQ(content["resource"], "android");
    EXPECT_EQ(content["page"], "0");
    EXPECT_EQ(content["pageSize"], "10000");

    // Books 7 and 8 are in neither this map nor the VIP one. The rented book and the one with the
    // unknown relation show up in `MyBook` below.
    EXPECT_EQ(App::getBuyBookMap(), (std::map<int, int>{{5, 500}, {9, 900}, {10, 1000}}))
        << "a missing relation reads as bought; a book id written as a number is read too";
    EXPECT_EQ(App::getVipBookMap(), (std::map<int, int>{{6, 600}}));
    // The value kept for a rental is its borrow state, 2, while `MyBook` keeps the time, 700, for
    // the same book.
    EXPECT_EQ(BorrowBook::getInstance()->getBooks(), (Books{{7, 2}}));
    EXPECT_EQ(MyBook::getInstance()->getBooks(),
              (Books{{5, 500}, {6, 600}, {7, 700}, {8, 800}, {9, 900}, {10, 1000}}));
    EXPECT_EQ(App::getPlayUrlMap().at(5), "http://x/5.zip");
    // `at` throws for a missing key, so this also proves that a book without a play address still
    // gets an entry, with an empty text.
    EXPECT_EQ(App::getPlayUrlMap().at(7), "");
    Book* cover = BookCache::getInstance()->getBook(5);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->m_coverURL, "http://x/5.png");
    EXPECT_NE(BookCache::getInstance()->getBook(8), nullptr);
    // One event for the whole answer, not one for each of the six books.
    EXPECT_EQ(reloaded_, 1);

    // Ids and times are stored as text and the keys are in text order, which is why "10" comes
    // before "5".
    EXPECT_TRUE(
        fileBecomes("buyBook/buybook_77.json", "{\"10\":\"1000\",\"5\":\"500\",\"9\":\"900\"}"));
    EXPECT_TRUE(fileBecomes("vipBook/vipbook_77.json", "{\"6\":\"600\"}"));
    EXPECT_TRUE(fileBecomes("myBook/mybook_77.json",
                            "{\"10\":\"1000\",\"5\":\"500\",\"6\":\"600\",\"7\":"
                            "\"700\",\"8\":\"800\",\"9\":\"900\"}"));
    EXPECT_TRUE(fileBecomes("BorrowBook/BorrowBook_77.json", "{\"7\":\"2\"}"));

    // Every book of the library is on the bought tab, rented ones too; the bookshelf tells
    // those apart through BorrowBook.
    MyBook::getInstance()->m_needSort = true;
    // The order is by time, latest first, from book 10 at 1000 down to book 5 at 500.
    EXPECT_EQ(show(MyBook::getInstance()), (std::vector<int>{10, 9, 8, 7, 6, 5}));
    EXPECT_TRUE(BorrowBook::getInstance()->hasBook(7));
}

// The writer thread's copy of the VIP map is taken with the answer; a VIP book added after it
// must not be taken out of the file again when that copy is written late.
TEST_F(LibraryCallsTest, AVipBookAddedAfterTheLibraryAnswerStaysInItsFile) {
    answerLibrary("{\"bookId\":\"6\",\"bookRelationState\":\"2\",\"time\":\"600\"}");
    http()->httpUserHaveBooks();
    ASSERT_TRUE(settle(kGateway));
    // Waits until the answer's own copy is in the file, so that the late write further down is the
    // one being tested.
    ASSERT_TRUE(fileBecomes("vipBook/vipbook_77.json", "{\"6\":\"600\"}"));
    const std::string path = MemberBookFile::pathFor("vipBook", "vipbook_");
    // This copy holds just book 6. Book 8 is added after it was taken, so writing it now would
    // drop 8 from the file; `write` has to notice that and return false.
    MemberBookFile::Snapshot late = MemberBookFile::snapshot(path, App::getVipBookMap());
    App::addvipBook(8);
    EXPECT_FALSE(MemberBookFile::write(late, "test")) << "the older copy is skipped";
    std::unordered_map<int, int> stored;
    ASSERT_TRUE(MemberBookFile::read(path, "test", stored));
    EXPECT_EQ(stored.count(6), 1u);
    EXPECT_EQ(stored.count(8), 1u);
}

TEST_F(LibraryCallsTest, RentedBookLandsInTheListsButInNeitherAppMap) {
    // The element has no time, so the book's value in `MyBook` is 0. The 0 in `BorrowBook` comes
    // from its borrow state.
    answerLibrary("{\"bookId\":\"7\",\"bookRelationState\":\"3\",\"borrowState\":\"0\"}");
    http()->httpUserHaveBooks();
    ASSERT_TRUE(settle(kGateway));
    EXPECT_TRUE(App::getBuyBookMap().empty());
    EXPECT_TRUE(App::getVipBookMap().empty());
    EXPECT_EQ(MyBook::getInstance()->getBooks(), (Books{{7, 0}}));
    EXPECT_EQ(BorrowBook::getInstance()->getBooks(), (Books{{7, 0}}));
}

TEST_F(LibraryCallsTest, EmptyLibraryEmptiesEverythingAndStillTellsTheBookshelf) {
    // Each of the four collections gets a book first, because finding them empty would prove
    // nothing if they had started out empty.
    App::addBuyBook(5, 1);
    App::addvipBook(6);
    MyBook::getInstance()->addBook(5, 1, true);
    BorrowBook::getInstance()->addBook(7, 0, true);
    answerLibrary("");
    http()->httpUserHaveBooks();
    ASSERT_TRUE(settle(kGateway));
    EXPECT_TRUE(App::getBuyBookMap().empty());
    EXPECT_TRUE(App::getVipBookMap().empty());
    EXPECT_TRUE(MyBook::getInstance()->getBooks().empty());
    EXPECT_TRUE(BorrowBook::getInstance()->getBooks().empty());
    EXPECT_EQ(reloaded_, 1);
    // An emptied library is written as "{}" and the file is not left with its old books. These
    // waits also have to finish before the log-in below, which could otherwise read a file from
    // before the answer.
    EXPECT_TRUE(fileBecomes("BorrowBook/BorrowBook_77.json", "{}"));
    EXPECT_TRUE(fileBecomes("myBook/mybook_77.json", "{}"));
    EXPECT_TRUE(fileBecomes("vipBook/vipbook_77.json", "{}"));

    // The next log-in finds the empty library in the files too.
    App::loginCallback(false, nullptr);
    EXPECT_TRUE(App::getVipBookMap().empty());
    EXPECT_TRUE(MyBook::getInstance()->getBooks().empty());
}

TEST_F(LibraryCallsTest, LibraryErrorAnswersAndFailuresKeepTheLibrary) {
    App::addBuyBook(5, 1);
    MyBook::getInstance()->addBook(5, 1, true);
    BorrowBook::getInstance()->addBook(7, 0, false);
    // The last two bodies report success but hold no list: in one the outer "data" is an empty
    // object, in the other it is an array. They must not be read as an empty library, which would
    // wipe the books.
    for (const char* body : {"not json", "[]", "{\"status\":0,\"desc\":\"sign error\"}",
                             "{\"status\":1,\"data\":{}}", "{\"status\":1,\"data\":[]}"}) {
        SCOPED_TRACE(body);
        service_.answer(kGateway, body);
        size_t before = service_.count(kGateway);
        http()->httpUserHaveBooks();
        ASSERT_TRUE(settle(kGateway, before + 1));
        // The books are not added again between passes, so a loss caused by one body stays visible
        // in the passes after it.
        EXPECT_EQ(App::getBuyBookMap(), (std::map<int, int>{{5, 1}}));
        EXPECT_EQ(MyBook::getInstance()->getBooks(), (Books{{5, 1}}));
        EXPECT_TRUE(BorrowBook::getInstance()->hasBook(7));
    }
    unreachable();
    size_t failed = failuresHandled();
    http()->httpUserHaveBooks();
    ASSERT_TRUE(settleFailure(failed));
    EXPECT_EQ(App::getBuyBookMap(), (std::map<int, int>{{5, 1}}));
    EXPECT_EQ(reloaded_, 0);
}

TEST_F(LibraryCallsTest, ALibraryWithAnUnreadableBookIdChangesNothingStoredAndSaysSo) {
    App::addBuyBook(5, 1);
    MyBook::getInstance()->addBook(5, 1, true);
    BorrowBook::getInstance()->addBook(7, 0, true);
    // This readable book comes before the broken one in the list. If elements were stored as they
    // were read, book 6 would turn up in the maps although the answer as a whole is refused.
    const char* good = "{\"bookId\":\"6\",\"bookRelationState\":\"1\",\"time\":\"600\"},";
    // Raw JSON, inner quotes included, put into the answer as it stands. Besides texts that are no
    // number, it covers an id too large for an `int` ("99999999999"), zero, a negative number, a
    // fraction, null and an array.
    const std::string broken[] = {"\"abc\"", "\"\"", "\"-3\"", "\"12abc\"", "\"99999999999\"",
                                  "0",       "5.5",  "null",   "[6]"};
    size_t asked = 0;
    for (const std::string& id : broken) {
        SCOPED_TRACE(id);
        // Removes the message of the previous pass, so the check at the end of the loop cannot be
        // met by an old one.
        Toast::GetInstance()->dropNode();
        answerLibrary(good + std::string("{\"bookId\":") + id + ",\"bookRelationState\":\"1\"}");
        http()->httpUserHaveBooks();
        // `asked` goes up with each pass, so the wait is for one more request each time.
        ASSERT_TRUE(settle(kGateway, ++asked));
        EXPECT_EQ(App::getBuyBookMap(), (std::map<int, int>{{5, 1}}));
        EXPECT_EQ(MyBook::getInstance()->getBooks(), (Books{{5, 1}}));
        EXPECT_TRUE(BorrowBook::getInstance()->hasBook(7));
        EXPECT_EQ(App::getString("SHUJIAYICHANG"), Toast::GetInstance()->getCurrentText());
    }
    EXPECT_EQ(reloaded_, 0) << "the bookshelf is not told of a library that did not change";
    // The files have to keep the old library as well, or the next log-in would read something
    // other than what is in memory.
    EXPECT_EQ("{\"5\":\"1\"}", fileText("myBook/mybook_77.json"));
    EXPECT_EQ("{\"7\":\"0\"}", fileText("BorrowBook/BorrowBook_77.json"));
}

TEST_F(LibraryCallsTest, BookshelfRightAfterTheLibraryNeverSeesTheOlderFile) {
    // The file still holds an older library while the writer thread is on its way.
    writeFile("myBook/mybook_77.json", "{\"4\":\"9999\",\"5\":\"1\"}");
    writeFile("BorrowBook/BorrowBook_77.json", "{\"8\":\"0\"}");
    answerLibrary("{\"bookId\":\"5\",\"bookRelationState\":\"1\",\"time\":\"500\"}");
    http()->httpUserHaveBooks();
    ASSERT_TRUE(settle(kGateway));
    // Written a second time because the writer thread may already have replaced the first version.
    // The older content is therefore on disk when the bookshelf loads its lists, whichever of the
    // two was quicker.
    writeFile("myBook/mybook_77.json", "{\"4\":\"9999\",\"5\":\"1\"}");
    writeFile("BorrowBook/BorrowBook_77.json", "{\"8\":\"0\"}");

    MyBook::getInstance()->m_needSort = true;
    // `show` runs `initData` on both lists. Taking the file's content there would bring back book
    // 4 and reset book 5 to the time 1; the answer's 500 has to win.
    EXPECT_EQ(show(MyBook::getInstance()), (std::vector<int>{5}));
    EXPECT_EQ(MyBook::getInstance()->getBooks(), (Books{{5, 500}}));
    EXPECT_FALSE(BorrowBook::getInstance()->hasBook(8));
}

TEST_F(LibraryCallsTest, BoughtAndVipBooksCallSortsEveryOtherRelationIntoTheVipMap) {
    BorrowBook::getInstance()->addBook(7, 0, false);
    // Here the list is directly under "data" and there is no status. Book 8 has relation 3, which
    // the library call treats as a rental but this call puts into the VIP map.
    service_.answer("Study/newStudyBuyOrRent",
                    "{\"data\":[{\"bookId\":\"5\",\"bookRelationState\":\"1\",\"time\":\"500\"},"
                    "{\"bookId\":\"6\",\"bookRelationState\":\"2\",\"time\":\"600\"},"
                    "{\"bookId\":\"8\",\"bookRelationState\":\"3\",\"time\":\"800\"}]}");
    http()->httpVipAndBuyBooks();
    ASSERT_TRUE(settle("Study/newStudyBuyOrRent"));
    auto request = service_.last("Study/newStudyBuyOrRent");
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.params["memberId"], "77");
    EXPECT_EQ(request.params["resource"], "android");

    EXPECT_EQ(App::getBuyBookMap(), (std::map<int, int>{{5, 500}}));
    EXPECT_EQ(App::getVipBookMap(), (std::map<int, int>{{6, 600}, {8, 800}}));
    EXPECT_EQ(MyBook::getInstance()->getBooks(), (Books{{5, 500}, {6, 600}, {8, 800}}));
    // This call does not deal with rentals, so book 7 has to survive even though the answer does
    // not name it.
    EXPECT_EQ(BorrowBook::getInstance()->getBooks(), (Books{{7, 0}})) << "rentals are untouched";
    EXPECT_EQ(reloaded_, 1);
    EXPECT_TRUE(
        fileBecomes("myBook/mybook_77.json", "{\"5\":\"500\",\"6\":\"600\",\"8\":\"800\"}"));
}

// ---- Records sent to the server ----------------------------------------------------------------

TEST_F(LibraryCallsTest, DownloadRecordIsSentAndForgotten) {
    service_.answer("book/adddownloadrecord.do", "{\"code\":0}");
    http()->httpUploadDownloadRecord(42);
    // The call takes no callback. `settle` also needs the task queue to be empty, which shows that
    // the finished task was let go.
    ASSERT_TRUE(settle("book/adddownloadrecord.do"));
    auto request = service_.last("book/adddownloadrecord.do");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.params["memberId"], "77");
    EXPECT_EQ(request.params["bookId"], "42");
    EXPECT_EQ(request.params["resource"], "android");
}

TEST_F(LibraryCallsTest, ReadingRecordAnswerPicksTheCallback) {
    // The same record is used for every pass and freed at the end, so neither the call nor its
    // callbacks may free it.
    ReadBookRecord* record = ReadBookRecord::create();
    record->setBookId(12);
    record->setMemberId(77);
    record->setChildrenId(3);
    record->setStartTime("2026-12-27 10:00:00");
    record->setEndTime("2026-12-27 10:05:00");

    struct Case {
        const char* body;  // null: the server cannot be reached
        int oks;
        int fails;
    };
    // The number 0 alone counts as taken; the text "0" is a failure. The case without a body has
    // to stay last, because `unreachable` redirects the calls and nothing in this loop points them
    // back.
    for (Case c : {Case{"{\"code\":0}", 1, 0}, Case{"{\"code\":5}", 0, 1},
                   Case{"{\"code\":\"0\"}", 0, 1}, Case{"not json", 0, 1}, Case{nullptr, 0, 1}}) {
        SCOPED_TRACE(c.body ? c.body : "unreachable");
        // The callbacks hold references to these two counters, so the answer has to be handled
        // before the pass ends.
        int oks = 0;
        int fails = 0;
        if (c.body)
            service_.answer("member/saveReadHistory.do", c.body);
        else
            unreachable();
        size_t before = service_.count("member/saveReadHistory.do");
        size_t failed = failuresHandled();
        http()->httpUploadReadBookRecord(
            record,
            [&](ReadBookRecord* r) {
                EXPECT_EQ(r, record);
                ++oks;
            },
            [&](ReadBookRecord* r) {
                EXPECT_EQ(r, record);
                ++fails;
            });
        if (c.body)
            ASSERT_TRUE(settle("member/saveReadHistory.do", before + 1));
        else
            ASSERT_TRUE(settleFailure(failed));
        // Comparing both counters shows that one callback ran exactly once and the other not at
        // all.
        EXPECT_EQ(oks, c.oks);
        EXPECT_EQ(fails, c.fails);
    }

    auto request = service_.last("member/saveReadHistory.do");
    expectReadingRecordOf77(request);
    EXPECT_EQ(request.params["resource"], "android");

    // Callbacks may be empty.
    ServerApi::setBaseUrl(service_.base());
    size_t before = service_.count("member/saveReadHistory.do");
    // With no callbacks there is no result to compare; the check is that handling the answer copes
    // with the empty ones and the queue runs dry.
    http()->httpUploadReadBookRecord(record, nullptr, nullptr);
    ASSERT_TRUE(settle("member/saveReadHistory.do", before + 1));
    ReadBookRecord::del(record);
}

// The records a reading left behind go out again at start-up: each file the server took goes,
// the others stay for the next start.
TEST_F(LibraryCallsTest, StoredReadingRecordsAreSentAgainAndTheTakenOnesRemoved) {
    const std::string dir = path("readBookRecord/");
    // Spelled exactly as the file is compared later, so a record that was parsed and written out
    // again with any difference would be noticed.
    const std::string record =
        "{\"readBookId\":\"12\",\"readChildren\":\"3\",\"readEndTime\":\"2026-12-27 "
        "10:05:00\",\"readMemberId\":\"77\",\"readStartTime\":\"2026-12-27 10:00:00\"}";
    struct Case {
        const char* body;  // null: the server cannot be reached
        bool removed;
    };
    for (Case c : {Case{"{\"code\":0}", true}, Case{"{\"code\":5}", false}, Case{"not json", false},
                   Case{nullptr, false}}) {
        SCOPED_TRACE(c.body ? c.body : "unreachable");
        ServerApi::setBaseUrl(service_.base());
        // Written anew in each pass, because the first case ends with the file removed.
        writeFile("readBookRecord/41.json", record);
        if (c.body)
            service_.answer("member/saveReadHistory.do", c.body);
        else
            unreachable();
        size_t before = service_.count("member/saveReadHistory.do");
        size_t failed = failuresHandled();
        App::searchReadRecordJson();
        if (c.body)
            ASSERT_TRUE(settle("member/saveReadHistory.do", before + 1));
        else
            ASSERT_TRUE(settleFailure(failed));
        EXPECT_EQ(std::filesystem::exists(dir + "41.json"), !c.removed);
        // Reading a removed file gives an empty text, so one comparison covers both outcomes.
        EXPECT_EQ(fileText("readBookRecord/41.json"), c.removed ? "" : record)
            << "a record not taken is kept as it was, never written again";
    }
    expectReadingRecordOf77(service_.last("member/saveReadHistory.do"));
    // The last case left the record in place. It has to go, or the next walk would send it and
    // upset the request count.
    std::filesystem::remove(dir + "41.json");

    // A file that is no record is not sent and stays; other kinds of file are not looked at.
    ServerApi::setBaseUrl(service_.base());
    service_.answer("member/saveReadHistory.do", "{\"code\":0}");
    writeFile("readBookRecord/broken.json", "{\"readBookId\":");
    // Holds a complete, valid record, so its ending is the one thing that keeps it from being
    // sent.
    writeFile("readBookRecord/notes.txt", record);
    size_t before = service_.count("member/saveReadHistory.do");
    App::searchReadRecordJson();
    // No request is expected, so there is no count to wait for; the wait is for an empty queue
    // instead.
    EXPECT_TRUE(settleQueue());
    EXPECT_EQ(service_.count("member/saveReadHistory.do"), before);
    EXPECT_TRUE(std::filesystem::exists(dir + "broken.json"));
    EXPECT_TRUE(std::filesystem::exists(dir + "notes.txt"));
    std::filesystem::remove(dir + "broken.json");
    std::filesystem::remove(dir + "notes.txt");

    // A taken record that cannot be removed (here a folder has taken its name meanwhile) is
    // handed to the timing thread's retries; a second walk while the answer is out sends nothing.
    writeFile("readBookRecord/42.json", record);
    // No frame is stepped between the two walks, so the first answer cannot have been handled yet
    // and 42.json is still there. The second walk has to know that the record is already on its
    // way.
    App::searchReadRecordJson();
    App::searchReadRecordJson();
    std::filesystem::remove(dir + "42.json");
    // The folder is given a subfolder because an empty one could still be removed by name; one
    // with content cannot.
    std::filesystem::create_directories(dir + "42.json/inside");
    // Read before the answer is handled and compared as a difference, so files already waiting to
    // be deleted do not matter.
    const size_t waiting = App::getFilesToDeleteCount();
    ASSERT_TRUE(settle("member/saveReadHistory.do", before + 1));
    EXPECT_EQ(service_.count("member/saveReadHistory.do"), before + 1);
    EXPECT_EQ(App::getFilesToDeleteCount(), waiting + 1);
}

}  // namespace
