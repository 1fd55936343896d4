// The detail page through the scene driver against the answering service: the three answers in
// every order, the panel, the red-packet hint, the tabs, the comment rows and a read tap without
// a record.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "DetailTestSupport.h"
#include "app/App.h"
#include "app/MRWStruct.h"
#include "data/DownloadBook.h"
#include "data/MRWDownload.h"
#include "data/SetBook.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "net/AppHttp.h"
#include "scenes/detail/BookInfoControl.h"
#include "scenes/detail/MRWTableViewBookInfoComment.h"
#include "scenes/detail/SendComment.h"

namespace detailtest {
namespace {

using Reply = void (*)(int);

// Sends the relation request by hand with the page's own static handler, so a test can choose when
// and in which order answers reach the open page.
void relation(int bookId) {
    AppHttp::getInstance()->httpThe_relationship_between_human_and_books(
        bookId, BookInfo::relationAnswered);
}
void information(int bookId) {
    AppHttp::getInstance()->httpBookInfo(bookId, BookInfo::bookAnswered);
}
// Has the same signature as the two above, which lets a test keep the three in one table and call
// them by index.
void comments(int bookId) {
    AppHttp::getInstance()->httpComments(bookId, BookInfo::commentsAnswered);
}

// Opens the page with no answers, then feeds it the three in one of the six possible orders and
// compares the result. What an answer shows must not depend on which came before it.
TEST_F(DetailPage, TheThreeAnswersInAnyOrderLeaveTheSamePage) {
    // Has to start sorted, because next_permutation runs up to the last order and then returns
    // false. From 0, 1, 2 that gives six rounds.
    std::vector<int> order = {0, 1, 2};
    const Reply replies[] = {relation, information, comments};
    int bookId = 700;
    do {
        // A new book in each round, 701 to 706, so that nothing kept for an earlier one can fill
        // the page.
        ++bookId;
        // Nothing answers while the page opens: it shows its empty state, and the failed
        // status closes the overlay.
        service().reset();
        ASSERT_TRUE(openPage(bookId));
        EXPECT_TRUE(ui().waitUntil([this] { return !ui().waiting(); }, "the failed status"))
            << "a failed status closes the overlay";
        ASSERT_TRUE(ui().drain());
        EXPECT_EQ("", ui().text("LeftText"));
        EXPECT_EQ("--", ui().text("cheapPrice"));
        // These three buttons are the state before a relation is known; the bought book further
        // down leaves one.
        EXPECT_EQ("mianfeishidu goumaihong goumainianka", shownButtons());

        // Scripted just now, after the opening requests have failed, so the page is filled by the
        // requests in the loop below.
        answerRelation(8);
        answerBook(bookId, "小熊找朋友", "12.5");
        answerComments(3, 3);
        // Draining after each request makes its answer arrive before the next is sent, which fixes
        // the order under test.
        for (int k : order) {
            replies[k](bookId);
            ASSERT_TRUE(ui().drain());
        }
        const std::string when = "order " + std::to_string(order[0]) + std::to_string(order[1]) +
                                 std::to_string(order[2]);
        EXPECT_FALSE(ui().waiting()) << when;
        EXPECT_EQ(8, page()->getRelationCode()) << when;
        EXPECT_EQ("duliyuedu", shownButtons()) << when;
        EXPECT_TRUE(ui().visible("Image_4")) << when << ": the bought stamp";
        EXPECT_EQ("小熊找朋友", ui().text("LeftText")) << when;
        // One price is split over two labels: 12.5 becomes 12 and .50, with the cents filled to
        // two digits.
        EXPECT_EQ("12", ui().text("cheapPrice")) << when;
        EXPECT_EQ(".50", ui().text("Text_12")) << when;
        EXPECT_EQ("(3)", ui().text("pinglunshuliang")) << when;
    } while (std::next_permutation(order.begin(), order.end()));
    settle();
    ui().snap("bought-book");
}

// Three tables in one page test: how the price is split, how the title is sized, and how many
// items the introduction has. Each entry uses a new book id and a freshly opened page.
TEST_F(DetailPage, ThePanelShowsTheRecordsPriceTitleAndIntroduction) {
    // 999.99 is the largest price here that is still shown; 1000.0 gives dashes in both labels,
    // the same as a missing record.
    const struct {
        const char* priceYuan;
        const char* yuan;
        const char* cents;
    } prices[] = {{"0.0", "0", ".00"},
                  {"12.5", "12", ".50"},
                  {"999.99", "999", ".99"},
                  {"1000.0", "--", ".--"}};
    int bookId = 800;
    // These two answers take no book id, so setting them once serves the books opened in the
    // loops.
    answerRelation(0);
    answerComments(0, 0);
    for (const auto& p : prices) {
        ++bookId;
        answerBook(bookId, "小兔子的月亮船", p.priceYuan);
        ASSERT_TRUE(openPage(bookId));
        EXPECT_EQ(p.yuan, ui().text("cheapPrice")) << p.priceYuan;
        EXPECT_EQ(p.cents, ui().text("Text_12")) << p.priceYuan;
        // The whole-yuan label changes width between 0 and 999, so the cents label has to move
        // with it. Its left edge must meet the other's right edge within one point.
        const engine::Rect yuan = ui().screenRect(ui().find("cheapPrice"));
        const engine::Rect cents = ui().screenRect(ui().find("Text_12"));
        EXPECT_NEAR(yuan.getMaxX(), cents.getMinX(), 1.0) << "one amount: " << p.priceYuan;
    }
    // The title's size follows its length in bytes.
    const struct {
        // The pairs sit on the borders: up to 35 bytes gives size 62, 36 to 45 gives 52, and 46
        // gives 42. Bytes are not characters: twelve Chinese characters take 36 bytes in UTF-8 and
        // already get 52.
        size_t bytes;
        float size;
    } titles[] = {{35, 62}, {36, 52}, {45, 52}, {46, 42}};
    for (const auto& t : titles) {
        ++bookId;
        answerBook(bookId, std::string(t.bytes, 'A'), "3.0");
        ASSERT_TRUE(openPage(bookId));
        auto* title = ui().find<engine::ui::Text>("LeftText");
        ASSERT_NE(nullptr, title);
        EXPECT_EQ(t.size, title->getFontSize()) << t.bytes;
    }
    // Five items in the introduction: text, line, publisher, pages, author.
    answerBook(++bookId, "小熊找朋友", "6.0");
    // The id was raised once more so that the page loads this record and not the last long title.
    ASSERT_TRUE(openPage(bookId));
    ASSERT_NE(nullptr, page()->getIntroList());
    EXPECT_EQ(5u, page()->getIntroList()->getItems().size());
    EXPECT_EQ("other/Backcover_star4_736h.png", ui().picture("wuxing"));
    settle();
    ui().snap("introduction");
}

// A title of any length stays on its panel: it shrinks, and what still does not fit is cut with
// an ellipsis.
TEST_F(DetailPage, ALongTitleStaysWithinItsPanel) {
    // Opens two titles that are far too long and checks their place twice, in the panel's own
    // points and on the screen, then checks what is left of the text.
    answerRelation(0);
    answerComments(0, 0);
    std::string longTitle;
    // Sixty times five characters is 300 characters, or 900 bytes in UTF-8.
    for (int i = 0; i < 60; ++i)
        longTitle += "很长的书名";
    int bookId = 900;
    // One title has three-byte characters, the other 400 wide one-byte letters, so fitting by byte
    // count alone would not do for both.
    for (const std::string& title : {longTitle, std::string(400, 'W')}) {
        answerBook(++bookId, title, "3.0");
        ASSERT_TRUE(openPage(bookId));
        auto* text = ui().find<engine::ui::Text>("LeftText");
        ASSERT_NE(nullptr, text);
        const engine::Rect shown = ui().screenRect(text);
        const engine::Rect panel = ui().screenRect(text->getParent());
        // Within the panel that holds it, in the panel's own points, and on the screen.
        const float left =
            text->getPositionX() - text->getAnchorPoint().x * text->getContentSize().width;
        // The left edge is the position less the anchor's share of the width: at position 200 with
        // anchor 0.5 and width 300 it is 50.
        EXPECT_GE(left, 0);
        EXPECT_LE(left + text->getContentSize().width, text->getParent()->getContentSize().width);
        EXPECT_LE(shown.getMaxX(), panel.getMaxX());
        EXPECT_GE(shown.getMinX(), panel.getMinX());
        const std::string& set = text->getString();
        ASSERT_GE(set.size(), 3u);
        // The ellipsis is a single character but three bytes in UTF-8, hence the size check before
        // it and the cut of three.
        EXPECT_EQ("\u2026", set.substr(set.size() - 3));
        // What stands before the ellipsis must be the beginning of the title, with nothing changed
        // or left out.
        EXPECT_EQ(0u, title.find(set.substr(0, set.size() - 3)));
    }
    ui().snap("long-title");
}

// The relation answers but the record does not. The page must still open, show its empty state
// and, on a read tap, ask once more for the record instead of starting a download.
TEST_F(DetailPage, WithoutARecordThePanelIsEmptyAndAReadTapAsksForTheBookAgain) {
    service().reset();
    answerRelation(0);  // only the record is missing
    ASSERT_TRUE(openPage(901));
    EXPECT_FALSE(ui().waiting());
    EXPECT_EQ("", ui().text("LeftText"));
    EXPECT_EQ("--", ui().text("cheapPrice"));
    EXPECT_EQ(".--", ui().text("Text_12"));
    EXPECT_EQ(5u, page()->getIntroList()->getItems().size());
    // Taken after the opening request, so the later check for exactly one more counts what the tap
    // caused.
    const size_t asked = service().count("store/book/901");
    ui().advance(3.5);  // the book id's toast goes first
    ASSERT_TRUE(ui().tap("mianfeishidu"));
    ASSERT_TRUE(ui().drain());
    bool told = false;
    // Looks up to 40 times, half a second apart, and stops at the first match, because toasts
    // follow one another and the wanted one may have to wait its turn.
    for (int i = 0; i < 40 && !told; ++i) {
        told = ui().toast() == "获取书籍详情异常";
        ui().advance(0.5);
    }
    EXPECT_TRUE(told) << "the toast says the book's record is missing";
    EXPECT_EQ(asked + 1, service().count("store/book/901"));
    // -999 is the status for a tag that has no download task.
    EXPECT_EQ(-999, MRWDownload::getInstance()->getTaskStatus(page()->zipTag()))
        << "no download without a package address";
    // The button keeps its trial caption, so no download progress was written on it.
    EXPECT_EQ("免费试读", ui().text("mianfeishidu"));
}

// Opens one page per case with its own packets, relation code and price, and checks that the label
// dikou and the picture Image_21 appear and vanish together.
TEST_F(DetailPage, TheRedPacketHintNamesTheBestPacketOnlyForAKnownUnboughtPrice) {
    // Builds a packet record as the app stores it. Numbers go in the first value of MRWStruct; the
    // expiry date is text, so it goes in the second and the number is -999. Amounts are in fen, so
    // 500 is 5.0 yuan.
    auto packet = [](int id, int fen) {
        MRWStructMap record;
        record["coupon_id"] = MRWStruct(id, "", nullptr);
        record["coupon_amount"] = MRWStruct(fen, "", nullptr);
        record["coupon_expire_time"] = MRWStruct(-999, "2027-01-01", nullptr);
        return record;
    };
    // The price of 10.0 yuan is 1000 fen. In the first case the packet of 500 is named although
    // 1100 and 1200 are larger, since those exceed the price. In the second all three exceed it,
    // and the smallest, 1100, is named. Relation 8 is a bought book and 32 a free one; both hide
    // the hint.
    const struct {
        std::vector<int> packets;
        int code;
        const char* priceYuan;  // nullptr: no record
        const char* hint;       // "": hidden
    } cases[] = {
        {{500, 1200, 1100}, 0, "10.0", "红包抵扣5.0元"},
        {{1500, 1200, 1100}, 0, "10.0", "红包抵扣11.0元"},
        {{1500, 1000}, 0, "10.0", "红包抵扣15.0元"},
        {{1500, 1200}, 8, "10.0", ""},
        {{1500, 1200}, 128, "10.0", ""},
        {{}, 0, "10.0", ""},
        {{500, 1200}, 0, nullptr, ""},
        // A free book takes no red packet, whether the relation or the price says it is free.
        {{200, 1500}, 32, "0.0", ""},
        {{200}, 0, "0.0", ""},
    };
    // The loop raises the id before using it, so the first case is book 951. The snapshot at the
    // end of the loop depends on that number.
    int bookId = 950;
    answerComments(0, 0);
    for (const auto& c : cases) {
        ++bookId;
        std::vector<MRWStructMap> packets;
        for (size_t i = 0; i < c.packets.size(); ++i)
            packets.push_back(packet(static_cast<int>(i) + 1, c.packets[i]));
        // Set before the page opens, because the hint is worked out from this list when the
        // relation answer comes.
        App::setRedPackets(packets);
        answerRelation(c.code);
        // Without a price no record is scripted for this id, which leaves the price unknown.
        if (c.priceYuan != nullptr)
            answerBook(bookId, "晚安小星星", c.priceYuan);
        ASSERT_TRUE(openPage(bookId));
        // The hint follows the relation answer, which may come before the record.
        relation(bookId);
        // By now the record has been handled, so this second relation answer finds the price if
        // there is one.
        ASSERT_TRUE(ui().drain());
        const bool shown = *c.hint != '\0';
        EXPECT_EQ(shown, ui().visible("dikou")) << "case " << bookId;
        EXPECT_EQ(shown, ui().visible("Image_21")) << "case " << bookId;
        if (shown) {
            EXPECT_EQ(c.hint, ui().text("dikou")) << "case " << bookId;
        }
        if (bookId == 951) {
            settle();
            ui().snap("red-packet-hint");
        }
    }
    // The packets are held by App and not by the page, so they are emptied for the tests that
    // follow.
    App::setRedPackets({});
}

// The hint has to go when the book changes state on an open page, not just when a page opens on a
// bought book.
TEST_F(DetailPage, ABookBoughtOnThePageLosesItsRedPacketHint) {
    MRWStructMap packet;
    packet["coupon_id"] = MRWStruct(1, "", nullptr);
    packet["coupon_amount"] = MRWStruct(500, "", nullptr);
    packet["coupon_expire_time"] = MRWStruct(-999, "2027-01-01", nullptr);
    App::setRedPackets({packet});
    answerComments(0, 0);
    answerRelation(0);
    answerBook(940, "晚安小星星", "10.0");
    ASSERT_TRUE(openPage(940));
    // Asked again after the record is there, so that the hint can be worked out from a known
    // price.
    relation(940);
    settle();
    ASSERT_TRUE(ui().visible("dikou")) << "an unbought book shows what a red packet takes off";

    // The purchase's completion, as the pay dialog's purchase runs it.
    ui().postEvent("pay");
    // Lets the page act on the posted event before its stamp and hint are checked.
    settle();
    EXPECT_TRUE(ui().visible("Image_4")) << "the page shows the book as bought";
    EXPECT_FALSE(ui().visible("dikou")) << "no red-packet line beside the bought mark";
    EXPECT_FALSE(ui().visible("Image_21"));
    ui().snap("bought-without-hint");
    App::setRedPackets({});
}

// Two numbers meet here: the total the service counts, shown in the tab's caption, and the
// comments it really sends, which become rows.
TEST_F(DetailPage, TheCommentTabShowsTheStoredCommentsNotTheServersTotal) {
    answerRelation(0);
    answerBook(990, "森林音乐会", "8.8");
    // The first number is the total, the second how many comments are sent along.
    answerComments(25, 20);
    ASSERT_TRUE(openPage(990));
    EXPECT_EQ("(25)", ui().text("pinglunshuliang"));
    // (The introduction's holder is a clear layer: its being shown is what counts.)
    EXPECT_TRUE(page()->getIntroView()->isVisible());
    EXPECT_FALSE(page()->getCommentView()->isVisible());

    ASSERT_TRUE(ui().tap("clickright"));
    ASSERT_TRUE(ui().drain());
    EXPECT_FALSE(page()->getIntroView()->isVisible());
    EXPECT_TRUE(ui().visible(page()->getCommentView()));
    EXPECT_EQ("BookInfo/res/BookInfo_Comment_s.png", ui().picture("commonGray"));
    auto* list = ui().layer<MRWTableViewBookInfoComment>();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(20u, list->getRows().size()) << "25 counted, 20 stored";
    // The commenter's name in the first row is already masked in the row data, before any cell is
    // drawn.
    EXPECT_EQ("138****1000", MRWStruct::getMapString(list->getRows()[0], "userName", ""));
    EXPECT_GT(list->tableCellSizeForIndex(list->getTableView(), 0).height, 60.0f);
    settle();
    ui().snap("comments");

    // A later answer with fewer comments leaves none of the earlier ones.
    answerComments(7, 7);
    // Goes through the page's own handler while the tab is open. The same list object is read
    // before and after, so its rows are replaced in place: 7 remain, not 27.
    comments(990);
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(7u, list->getRows().size());

    // The comment tab's button is untouchable while shown; the introduction comes back.
    ui().advanceClock(1100);
    // The two tab buttons take turns: the one for the shown tab is off, and returning to the
    // introduction turns it on again.
    EXPECT_FALSE(ui().find<engine::ui::Widget>("clickright")->isTouchEnabled());
    ASSERT_TRUE(ui().tap("clickleft"));
    ASSERT_TRUE(ui().drain());
    EXPECT_TRUE(page()->getIntroView()->isVisible());
    EXPECT_FALSE(page()->getCommentView()->isVisible());
    EXPECT_TRUE(ui().find<engine::ui::Widget>("clickright")->isTouchEnabled());
    EXPECT_EQ("BookInfo/res/BookInfo_abstract_s.png", ui().picture("introYellow"));
}

TEST_F(DetailPage, TheCommentCountShowsOnlyBetweenOneAnd999) {
    answerRelation(0);
    // The cases sit at the edges: 0 and 1000 hide the label, and 999 is the largest count still
    // shown.
    const struct {
        int count;
        const char* text;
    } cases[] = {{0, ""}, {999, "(999)"}, {1000, ""}};
    int bookId = 970;
    for (const auto& c : cases) {
        ++bookId;
        answerBook(bookId, "彩虹桥", "5.0");
        // No comments are sent along, so the label can come from the total alone.
        answerComments(c.count, 0);
        ASSERT_TRUE(openPage(bookId));
        EXPECT_EQ(*c.text != '\0', ui().visible("pinglunshuliang")) << c.count;
        if (*c.text != '\0') {
            EXPECT_EQ(c.text, ui().text("pinglunshuliang"));
        }
    }
}

// IndexScene is opened first so that there is a scene to go back to. A second tap that counted as
// well would leave IndexScene too.
TEST_F(DetailPage, TwoBackTapsWithinASecondGoBackOnce) {
    answerRelation(0);
    ASSERT_TRUE(ui().open(IndexScene));
    ASSERT_TRUE(openPage(42));
    ASSERT_TRUE(ui().tap("back"));
    // Taps a fixed point instead of the button's name, because the first tap may already have
    // taken the page away. Its result is not checked for the same reason, and no clock time is put
    // between the two.
    ui().tap(engine::Vec2(48, 566));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(IndexScene, ui().scene());
}

}  // namespace
}  // namespace detailtest

namespace detailtest {
namespace {

// Runs the page once with test mode off and once with it on. The mode is an app-wide switch, so it
// is put back to false at the end.
TEST_F(DetailPage, TheBookIdToastIsShownOnlyInTestMode) {
    answerRelation(0);
    answerComments(0, 0);
    for (const bool testMode : {false, true}) {
        SCOPED_TRACE(testMode ? "test mode" : "a parent's run");
        App::testMode.store(testMode);
        // Different ids give different toast texts, so one round's toast cannot pass for the
        // other's.
        const int bookId = testMode ? 202 : 201;
        answerBook(bookId, "小猫钓鱼", "3.0");
        // No round pending on the manage thread, as with the service stopped or slow.
        App::message.store(0);
        ASSERT_TRUE(openPage(bookId));
        // With test mode off the id must not show up within the time allowed; with it on, it must.
        EXPECT_EQ(testMode, ui().toastShows(std::to_string(bookId), 4));
        settle();
    }
    App::testMode.store(false);
}

// With no service the page has to rely on what the device holds: the purchase noted in App and the
// unpacked folder. The empty download list must neither start a download nor cost the child the
// book.
TEST_F(DetailPage, OfflineTheFailedStatusClosesTheOverlayAndABookOnTheDeviceIsRead) {
    constexpr int kBook = 970;
    // No answers: every call fails. The member held the book, and its unpacked folder is on the
    // device, but the download list was emptied by a log-out reset.
    App::addBuyBook(kBook, 1700000000);
    const std::string json = App::getBookRead4Json_txtPath(kBook);
    std::filesystem::create_directories(std::filesystem::path(json).parent_path());
    std::ofstream(json) << "{}";
    // Comes after the file is written, so the files and the download list disagree, which is the
    // state under test.
    DownloadBook::getInstance()->clearBook();
    ASSERT_TRUE(openPage(kBook));
    EXPECT_TRUE(ui().toastShows(App::getString("SHUJIZHUANGTAIHUOQUSHIBAI")))
        << "the page says the status could not be had";
    ASSERT_TRUE(ui().drain());
    EXPECT_FALSE(ui().waiting()) << "the wait overlay closes with the failed status";
    // The relation request failed, so the single read button comes from the purchase added to App
    // above.
    ASSERT_EQ("duliyuedu", shownButtons());

    ui().advanceClock(1100);
    ASSERT_TRUE(ui().tap("duliyuedu"));
    ASSERT_TRUE(ui().drain());
    // SetBook holds the id of the book being read, so this shows that the tap led to reading.
    EXPECT_EQ(kBook, SetBook::getInstance()->getBookId()) << "read from the device";
    EXPECT_EQ(-999, MRWDownload::getInstance()->getTaskStatus(page()->zipTag()))
        << "no download of a book on the device";
    EXPECT_TRUE(std::filesystem::exists(json)) << "the book on the device is kept";
    ui().advance(0.5);
    ASSERT_TRUE(ui().drain());
}

// Does the same twice on one page, so that an answer given at the first opening cannot carry over
// to the second.
TEST_F(DetailPage, AWrongColourClosesTheCommentWriterAndTheNextOpeningAsksAgain) {
    constexpr int kBook = 975;
    answerRelation(8);
    answerBook(kBook, "彩虹桥", "6.0");
    answerComments(0, 0);
    ASSERT_TRUE(openPage(kBook));
    settle();
    ui().advanceClock(1100);
    ASSERT_TRUE(ui().tap("clickright"));
    ASSERT_TRUE(ui().drain());
    // Compared again after both rounds, so a comment sent in either of them would be noticed.
    const size_t sent = service().count("memberEvaluate/addEvaluate");
    const char* colours[] = {"red_btn", "yellow_btn", "blue_btn"};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ui().advanceClock(1100);
        ASSERT_TRUE(ui().tap("commentMe"));
        ASSERT_TRUE(ui().drain());
        SendComment* writer = ui().layer<SendComment>();
        ASSERT_NE(nullptr, writer);
        EXPECT_TRUE(ui().visible("parentSure/text_tip")) << "each opening asks the colour";
        // Adding 1 and then 2 modulo 3 cannot land on the right colour and covers both wrong ones.
        // With index 2 asked, the first round taps 0, red, and the second 1, yellow. The index is
        // read from the new writer in each round, since the asked colour may differ.
        const int wrong = (writer->getColourIndex() + 1 + round) % 3;
        ASSERT_TRUE(ui().tap(std::string("parentSure/") + colours[wrong]));
        ASSERT_TRUE(ui().drain());
        // The writer must be gone as a layer, and the check after it makes sure that its comment
        // panel did not stay behind either.
        EXPECT_EQ(nullptr, ui().layer<SendComment>()) << "a wrong colour closes the writer";
        EXPECT_EQ(nullptr, ui().find("comment/send_btn"));
        EXPECT_EQ("", ui().toast()) << "with no message";
    }
    EXPECT_EQ(sent, service().count("memberEvaluate/addEvaluate")) << "nothing was sent";
}

}  // namespace
}  // namespace detailtest
