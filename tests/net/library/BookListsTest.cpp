/*
 * Exercises four per-member book lists, each a singleton that maps a book id to a number and is
 * backed by a JSON file named after the current member. Three tests run the same steps over the
 * table from allLists(); the others pin what one list adds, such as display order, trimming,
 * reload rules and write order. The lists live in process-wide objects, so a test moves between
 * memory and disk explicitly: adding can write the file, clearing empties memory but leaves the
 * file, and loading reads it back. Display order is checked through show(), which takes the list
 * object.
 */
#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "LibraryTestSupport.h"
#include "data/MemberBookFile.h"
#include "support/SmallStack.h"

namespace {

using librarytest::LibraryTest;
using Books = std::unordered_map<int, int>;

class BookListsTest : public LibraryTest {};

/// One list as the file tests drive it.
struct ListCase {
    const char* name;
    const char* file;  // relative to the writable directory, for member 77
    // Must have written the file by the time it returns, because the round-trip test reads the
    // file straight after adding. MyBook and BorrowBook need true as third argument for that; the
    // other two take no such flag.
    std::function<void(int, int)> add;
    std::function<void()> clear;
    std::function<void()> load;
    std::function<Books()> books;
};

// The lambdas fetch the singleton on each call instead of capturing a pointer, so building the
// table touches no list.
std::vector<ListCase> allLists() {
    return {
        {"DownloadBook", "downloadBook/downloadbook_77.json",
         [](int id, int t) { DownloadBook::getInstance()->addBook(id, t); },
         [] { DownloadBook::getInstance()->clearBook(); },
         [] { DownloadBook::getInstance()->loadCache(); },
         [] { return DownloadBook::getInstance()->getBooks(); }},
        {"MyBook", "myBook/mybook_77.json",
         [](int id, int t) { MyBook::getInstance()->addBook(id, t, true); },
         [] { MyBook::getInstance()->clearBook(); }, [] { MyBook::getInstance()->loadCache(); },
         [] { return MyBook::getInstance()->getBooks(); }},
        {"ReadBook", "readBook/readBook_77.json",
         [](int id, int t) { ReadBook::getInstance()->addBook(id, t); },
         [] { ReadBook::getInstance()->clearBook(); }, [] { ReadBook::getInstance()->loadCache(); },
         [] { return ReadBook::getInstance()->getBooks(); }},
        {"BorrowBook", "BorrowBook/BorrowBook_77.json",
         [](int id, int t) { BorrowBook::getInstance()->addBook(id, t, true); },
         [] { BorrowBook::getInstance()->clearBook(); },
         [] { BorrowBook::getInstance()->loadCache(); },
         [] { return BorrowBook::getInstance()->getBooks(); }},
    };
}

TEST_F(BookListsTest, EachListRoundTripsThroughItsMemberFileInByteOrder) {
    for (const ListCase& list : allLists()) {
        SCOPED_TRACE(list.name);
        list.add(9, 100);
        list.add(12, 300);
        // Keys are ordered as text, not as numbers: "12" comes before "9" because '1' sorts below
        // '9', although 9 is smaller and was added first.
        EXPECT_EQ(fileText(list.file), "{\"12\":\"300\",\"9\":\"100\"}");
        list.clear();
        EXPECT_TRUE(list.books().empty());
        EXPECT_EQ(fileText(list.file), "{\"12\":\"300\",\"9\":\"100\"}")
            << "clearing keeps the file";
        list.load();
        EXPECT_EQ(list.books(), (Books{{9, 100}, {12, 300}}));
    }
}

TEST_F(BookListsTest, GuestAndMemberKeepTheirOwnFiles) {
    for (const ListCase& list : allLists()) {
        SCOPED_TRACE(list.name);
        list.add(1, 10);
        MRWVisitor::getInstance()->setMemberId(555);
        MRWVisitor::getInstance()->setVisitorMode(true);
        // Emptying memory first makes the next check depend on the guest's file alone, not on book
        // 1 added as member 77.
        list.clear();
        list.load();
        EXPECT_TRUE(list.books().empty()) << "the guest starts from its own file";
        list.add(2, 20);
        std::string guestFile = list.file;
        // Swaps the three characters "_77" for "_555", so "myBook/mybook_77.json" becomes
        // "myBook/mybook_555.json".
        guestFile.replace(guestFile.find("_77"), 3, "_555");
        EXPECT_EQ(fileText(guestFile), "{\"2\":\"20\"}");

        // Leaving visitor mode selects member 77 again. The reload then shows that the guest's
        // book 2 did not reach the member's file, and the next list in the loop starts as member
        // 77 too.
        MRWVisitor::getInstance()->setVisitorMode(false);
        list.clear();
        list.load();
        EXPECT_EQ(list.books(), (Books{{1, 10}}));
    }
}

TEST_F(BookListsTest, LoadingDropsIdsAtOrBelowZeroAndReadsOtherValuesAsTheirLeadingNumber) {
    for (const ListCase& list : allLists()) {
        SCOPED_TRACE(list.name);
        // Key "x" reads as 0 and is dropped along with "0" and "-3". A bad value does not drop its
        // book: "abc" gives 0 and "70x" gives 70. Key "17 " is accepted as 17, while 18 is missing
        // from the result because its value is a bare number, not a string.
        writeFile(list.file,
                  "{\"0\":\"5\",\"-3\":\"6\",\"x\":\"7\",\"15\":\"abc\",\"16\":\"70x\","
                  "\"17 \":\"8\",\"18\":9}");
        list.load();
        EXPECT_EQ(list.books(), (Books{{15, 0}, {16, 70}, {17, 8}}));
    }
}

TEST_F(BookListsTest, CorruptFileIsLoggedAndKeptAsideWhileTheOtherListsLoad) {
    writeFile("myBook/mybook_77.json", "{\"5\":\"100\"");
    writeFile("readBook/readBook_77.json", "{\"6\":\"200\"}");
    // Passing false keeps this add in memory; a write here would replace the truncated file before
    // loadCache() could meet it.
    MyBook::getInstance()->addBook(7, 50, false);
    MyBook::getInstance()->loadCache();
    ReadBook::getInstance()->loadCache();

    EXPECT_EQ(MyBook::getInstance()->getBooks(), (Books{{7, 50}})) << "held books stay";
    EXPECT_EQ(ReadBook::getInstance()->getBooks(), (Books{{6, 200}}));
    EXPECT_NE(logText().find("mybook_77.json is not a JSON object"), std::string::npos);
    EXPECT_EQ(fileText("myBook/mybook_77.json.broken"), "{\"5\":\"100\"");

    // Writes the held book 7 under the normal name, which shows that a failed load does not block
    // later saves.
    MyBook::getInstance()->writeDownXml();
    EXPECT_EQ(fileText("myBook/mybook_77.json"), "{\"7\":\"50\"}");
    EXPECT_EQ(fileText("myBook/mybook_77.json.broken"), "{\"5\":\"100\"")
        << "the broken file survives the next write";
}

TEST_F(BookListsTest, ADeepStoredListIsKeptAsideOnASmallStack) {
    const std::string deep = "{\"5\":" + testsupport::deepJson(1000000) + "}";
    writeFile("myBook/mybook_77.json", deep);
    // A parser that recursed once per nesting level would exhaust the small stack here, so the
    // load has to reject the text without deep recursion.
    ASSERT_TRUE(testsupport::runOnSmallStack([] { MyBook::getInstance()->loadCache(); }));
    EXPECT_TRUE(MyBook::getInstance()->getBooks().empty());
    EXPECT_NE(logText().find("mybook_77.json is not a JSON object"), std::string::npos);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both huge strings on a mismatch.
    EXPECT_TRUE(fileText("myBook/mybook_77.json.broken") == deep);
}

TEST_F(BookListsTest, BoughtTabPutsBooksWithoutPurchaseTimeLast) {
    // Book 9 gets no entry here, so it has no time to sort by and follows 7 (300) and 5 (100). The
    // test never calls loadCache() itself, yet expects these times to count.
    writeFile("myBook/mybook_77.json", "{\"5\":\"100\",\"7\":\"300\"}");
    App::addBuyBook(5, 1);
    App::addBuyBook(7, 1);
    App::addvipBook(9);
    EXPECT_EQ(show(MyBook::getInstance()), (std::vector<int>{7, 5, 9}));
}

TEST_F(BookListsTest, DownloadTabShowsOnlyUnpackedBooksNewestDownloadFirst) {
    App::addBuyBook(1, 1);
    App::addBuyBook(2, 1);
    App::addvipBook(3);
    DownloadBook::getInstance()->addBook(1, 100);
    DownloadBook::getInstance()->addBook(2, 200);
    DownloadBook::getInstance()->addBook(3, 50);
    unpack(1);
    unpack(3);
    EXPECT_EQ(show(DownloadBook::getInstance()), (std::vector<int>{1, 3}))
        << "book 2 has a download time but no unpacked json.txt";
}

TEST_F(BookListsTest, DownloadTabShowsUnpackedBooksThatWereNeverRecorded) {
    for (int id : {4, 5, 6}) {
        App::addBuyBook(id, 1);
        unpack(id);
    }
    std::vector<int> shown = show(DownloadBook::getInstance());
    // None of these books has a download time, so their relative order is not fixed and the test
    // compares them sorted.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<int>{4, 5, 6}));
}

TEST_F(BookListsTest, LaterPurchaseTimeWinsAndTheLatestRentStateWins) {
    MyBook* myBook = MyBook::getInstance();
    App::addBuyBook(5, 1);
    App::addBuyBook(6, 1);
    myBook->addBook(5, 100, false);
    myBook->addBook(6, 150, false);
    // An earlier time does not replace a later one: 5 stays at 100, below the 150 of book 6, hence
    // the order 6, 5.
    myBook->addBook(5, 50, false);
    EXPECT_EQ(myBook->getBooks().at(5), 100);
    EXPECT_EQ(show(myBook), (std::vector<int>{6, 5}));

    // A later purchase of a book already held moves it up, though the count did not change.
    myBook->addBook(5, 200, false);
    EXPECT_EQ(show(myBook), (std::vector<int>{5, 6}));

    BorrowBook* borrowed = BorrowBook::getInstance();
    borrowed->addBook(5, 3, false);
    // Here the number is a state, not a time, so the last call wins even with a smaller value: 3
    // is replaced by 1.
    borrowed->addBook(5, 1, false);
    EXPECT_EQ(borrowed->getState(5, -1), 1);
    EXPECT_TRUE(borrowed->hasBook(5));
    EXPECT_FALSE(borrowed->hasBook(6));
}

TEST_F(BookListsTest, LongReadingHistoryIsCutToTheNewest108InResultAndFile) {
    std::map<std::string, std::string> history;
    // Book id gets time 1000 + id, so the newest 108 of 150 are ids 43 to 150, and 42 is the first
    // one cut.
    for (int id = 1; id <= 150; ++id)
        history[std::to_string(id)] = std::to_string(1000 + id);
    writeFile("readBook/readBook_77.json", MRWLayer::getStringFormMap(history));
    ReadBook* read = ReadBook::getInstance();
    read->loadCache();

    std::vector<int> shown = show(read);
    ASSERT_EQ(shown.size(), 108u);
    EXPECT_EQ(shown.front(), 150);
    EXPECT_EQ(shown.back(), 43);
    EXPECT_EQ(read->getBooks().size(), 150u) << "memory keeps the whole history";

    // Memory still holds 150 books, so it must be emptied before the reload can prove that
    // building the result also shortened the file.
    read->clearBook();
    read->loadCache();
    Books kept = read->getBooks();
    EXPECT_EQ(kept.size(), 108u);
    EXPECT_EQ(kept.count(42), 0u);
    EXPECT_EQ(kept.at(43), 1043);
}

TEST_F(BookListsTest, HistoryOf144BooksLeavesTheFileAlone) {
    // The spaces after the brace, commas and colons differ from the compact form the lists write,
    // so even a rewrite with the same books would change the text. All 144 are shown, so trimming
    // does not begin as soon as a history passes 108.
    std::string text = "{ ";
    for (int id = 1; id <= 144; ++id)
        text += (id > 1 ? ", " : "") + std::string("\"") + std::to_string(id) + "\": \"" +
                std::to_string(id) + "\"";
    text += " }";
    writeFile("readBook/readBook_77.json", text);
    ReadBook::getInstance()->loadCache();
    EXPECT_EQ(show(ReadBook::getInstance()).size(), 144u);
    EXPECT_EQ(fileText("readBook/readBook_77.json"), text);
}

TEST_F(BookListsTest, ResultIsReusedUntilTheListChangesOrIsMarked) {
    MyBook* myBook = MyBook::getInstance();
    App::addBuyBook(1, 1);
    EXPECT_EQ(show(myBook), (std::vector<int>{1}));
    EXPECT_FALSE(myBook->needSort());

    // Ownership changes outside the list, which neither alters its count nor marks it, so the
    // earlier result is returned until m_needSort is set by hand.
    App::addBuyBook(2, 1);
    EXPECT_EQ(show(myBook), (std::vector<int>{1})) << "nothing in the list changed";

    myBook->m_needSort = true;
    std::vector<int> shown = show(myBook);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<int>{1, 2}));

    ReadBook::getInstance()->addBook(3, 30);
    EXPECT_TRUE(ReadBook::getInstance()->needSort());
    EXPECT_EQ(show(ReadBook::getInstance()), (std::vector<int>{3}));
    ReadBook::getInstance()->deleteBook(3);
    EXPECT_TRUE(ReadBook::getInstance()->needSort()) << "a removed book changes the count";
    EXPECT_TRUE(show(ReadBook::getInstance()).empty());
}

TEST_F(BookListsTest, ClearedListIsRebuiltEvenWhenRefilledToTheSameSize) {
    // Both files hold two books, so comparing counts could not reveal the change of member;
    // clearing itself has to invalidate the old result.
    writeFile("readBook/readBook_77.json", "{\"1\":\"10\",\"2\":\"20\"}");
    writeFile("readBook/readBook_78.json", "{\"3\":\"30\",\"4\":\"40\"}");
    ReadBook* read = ReadBook::getInstance();
    read->loadCache();
    EXPECT_EQ(show(read), (std::vector<int>{2, 1}));

    User::getInstance()->setMemberId(78);
    read->clearBook();
    read->loadCache();
    EXPECT_EQ(show(read), (std::vector<int>{4, 3}));
}

TEST_F(BookListsTest, RentedListReadsItsFileOnlyWhileNotInMemory) {
    BorrowBook* borrowed = BorrowBook::getInstance();
    writeFile("BorrowBook/BorrowBook_77.json", "{\"5\":\"0\"}");
    borrowed->initData();
    EXPECT_TRUE(borrowed->hasBook(5));

    writeFile("BorrowBook/BorrowBook_77.json", "{\"6\":\"0\"}");
    borrowed->initData();
    EXPECT_FALSE(borrowed->hasBook(6)) << "memory already holds the list";

    borrowed->clearBook();
    borrowed->initData();
    EXPECT_TRUE(borrowed->hasBook(6));
    EXPECT_FALSE(borrowed->hasBook(5));

    borrowed->clearBook();
    // Marks the empty list as loaded, so initData() leaves it empty although the file still holds
    // book 6.
    borrowed->markLoaded();
    borrowed->initData();
    EXPECT_TRUE(borrowed->getBooks().empty()) << "a list filled by the library is not re-read";
}

TEST_F(BookListsTest, DestroyedRentedListComesBackEmptyAtTheSameAddress) {
    BorrowBook* before = BorrowBook::getInstance();
    before->addBook(5, 0, false);
    // Empties the object and logs, but does not free it, which is why the pointer taken before can
    // still be used.
    BorrowBook::destoryInstance();
    EXPECT_FALSE(before->hasBook(5)) << "a pointer taken earlier stays usable";
    BorrowBook* after = BorrowBook::getInstance();
    EXPECT_EQ(after, before);
    EXPECT_TRUE(after->getBooks().empty());
    EXPECT_NE(logText().find("~BorrowBookinstance()"), std::string::npos);
}

TEST_F(BookListsTest, OlderSnapshotNeverOverwritesANewerWrite) {
    MyBook* myBook = MyBook::getInstance();
    myBook->addBook(1, 10, false);
    // Captures the list with book 1 alone. The next add writes a newer state, so writing this
    // snapshot afterwards must return false and leave the file as it is.
    MemberBookFile::Snapshot older = myBook->snapshot();
    myBook->addBook(2, 20, true);
    EXPECT_FALSE(MemberBookFile::write(older, "test"));
    EXPECT_EQ(fileText("myBook/mybook_77.json"), "{\"1\":\"10\",\"2\":\"20\"}");
}

TEST_F(BookListsTest, ConcurrentWriterThreadNeverLeavesAnOlderList) {
    MyBook* myBook = MyBook::getInstance();
    std::vector<MemberBookFile::Snapshot> snapshots;
    for (int id = 1; id <= 40; ++id) {
        myBook->addBook(id, id, false);
        snapshots.push_back(myBook->snapshot());
    }
    std::atomic<bool> go{false};
    // Writes the snapshots from newest to oldest, so after the first one each is already outdated.
    // The thread reads only the finished vector, which stays unchanged until join().
    std::thread writer([&] {
        while (!go.load()) {
        }
        for (auto it = snapshots.rbegin(); it != snapshots.rend(); ++it)
            MemberBookFile::write(*it, "test");
    });
    // Releases the spinning thread just before the loop below, so that its writes can overlap with
    // those of books 41 to 60.
    go.store(true);
    for (int id = 41; id <= 60; ++id)
        myBook->addBook(id, id, true);
    writer.join();

    // Drops the 60 books in memory so that the final count comes from the file; fewer would mean
    // an older list was written last.
    myBook->clearBook();
    myBook->loadCache();
    EXPECT_EQ(myBook->getBooks().size(), 60u);
}

}  // namespace
