// Reading from the detail page: against the local service from a store's cover to the player and
// back; with a held package, a download paused in the middle and resumed from its partial file;
// writing comments and deleting one's own.
#include <filesystem>
#include <string>

#include "DetailTestSupport.h"
#include "app/App.h"
#include "app/ControlScene.h"
#include "app/MyEditBox.h"
#include "app/SceneInfo.h"
#include "data/DownloadBook.h"
#include "data/MRWDownload.h"
#include "e2e/LocalService.h"
#include "net/AppHttp.h"
#include "player/BookParser.h"
#include "scenes/detail/BookInfoControl.h"
#include "scenes/detail/MRWTableViewBookInfoComment.h"
#include "scenes/detail/SendComment.h"

namespace detailtest {
namespace {

// Drives the detail page by widget name and checks what reaches the screen, the files on disk and
// the service. Tests on this fixture run as a member whose log-in is finished in set-up, while the
// last test uses the plain page fixture with scripted answers and its own package server. Network
// replies and scene changes arrive later, so a step is followed by a drain or a polled wait before
// its result is read. The user, download and reader singletons are shared with the app code, and
// the tests that open the player end by running the reader's quit callback.
class DetailWithService : public DetailPage {
protected:
    SceneDriver::Options options() const override {
        SceneDriver::Options options;
        options.service = SceneDriver::Service::Local;
        return options;
    }
    void SetUp() override {
        // Calls the grandparent's set-up by name, so nothing that DetailPage adds in its own
        // set-up is applied here.
        testsupport::SceneTest::SetUp();
        std::string account = SceneDriver::localAccount();
        AppHttp::getInstance()->httpLogIn(account, ui().localPassword());
        // The log-in answers asynchronously; a member id above 0 shows it has arrived. A fatal
        // failure here keeps the test body from running without a member.
        ASSERT_TRUE(
            ui().waitUntil([] { return User::getInstance()->getMemberId() > 0; }, "log-in"));
        ASSERT_TRUE(ui().drain());
    }
};

TEST_F(DetailWithService, AStoresCoverOpensTheDetailWhoseBookDownloadsIsReadAndComesBack) {
    ASSERT_TRUE(ui().open(IndexScene));
    ASSERT_TRUE(
        ui().open(BookCityCHILD, {{"bookStoreId", engine::Value(1)}, {"index", engine::Value(0)}}));
    ASSERT_TRUE(ui().waitUntil(
        [this] {
            // The condition moves scene time on at each poll, so the store keeps running while its
            // cover is awaited.
            ui().advance(0.25);
            return ui().visible("FileNode_5/FileNode_1/Image");
        },
        "the store's first cover"));
    ui().advance(1.0);
    ASSERT_TRUE(ui().tap("FileNode_5/FileNode_1/Image"));
    ASSERT_TRUE(ui().drain());
    ASSERT_EQ(BookInfoScene, ui().scene());
    const int bookId = page()->getBookId();
    ASSERT_EQ(101, bookId) << "the first book of the fairy-tale castle";
    // 101 is free and on the seeded member's shelf: the one read button.
    EXPECT_EQ("duliyuedu", shownButtons());
    EXPECT_FALSE(ui().text("LeftText").empty());
    settle();
    ui().snap("detail");

    ASSERT_TRUE(ui().tap("duliyuedu"));
    bool sawPercent = false;
    ASSERT_TRUE(ui().waitUntil(
        [&] {
            // The page may already have given way to the player during this wait, so both the page
            // and the button are looked up afresh on each poll.
            if (BookInfo* shown = page()) {
                const std::string title = ui().find<engine::ui::Button>("duliyuedu")
                                              ? button("duliyuedu")->getTitleText()
                                              : "";
                // Latched, because a percent is only a passing title: it counts even if the button
                // reads otherwise by the time the book opens.
                sawPercent = sawPercent || title.find('%') != std::string::npos;
                (void)shown;
            }
            ui().advance(0.05);
            return PQ::BookParser::getInstance()->getIsReading();
        },
        "the book opening"));
    EXPECT_TRUE(sawPercent) << "the read button showed the download's progress";
    ASSERT_TRUE(playerShows(ui(), bookId));
    EXPECT_TRUE(std::filesystem::exists(App::getBookRead4Json_txtPath(bookId)));
    EXPECT_EQ(1u, DownloadBook::getInstance()->getBooks().count(bookId));
    ui().snap("player");

    PQ::BookParser::getInstance()->runPageQuitCallBack();
    ASSERT_TRUE(ui().drain());
    ASSERT_TRUE(ui().goBack());
    ASSERT_EQ(BookInfoScene, ui().scene());
    // The page is fetched again after the return; only the book's id was carried over from before
    // the player, not a pointer.
    ASSERT_NE(nullptr, page());
    EXPECT_EQ(bookId, page()->getBookId());
    EXPECT_TRUE(page()->getControl()->IsBookExit());
    EXPECT_EQ("阅读", ui().text("duliyuedu"));
    // Unpacked: the next tap opens it at once.
    ui().advanceClock(1100);
    ASSERT_TRUE(ui().tap("duliyuedu"));
    ASSERT_TRUE(playerShows(ui(), bookId));
    PQ::BookParser::getInstance()->runPageQuitCallBack();
    ASSERT_TRUE(ui().drain());
}

TEST_F(DetailWithService, AShortCommentIsRefusedAndTenCharactersAreSentAndListed) {
    ASSERT_TRUE(openPage(101));
    settle();
    // Moves the clock past the guard on repeated taps, as tapPastGuard does in the recharge tests.
    ui().advanceClock(1100);
    ASSERT_TRUE(ui().tap("clickright"));
    ASSERT_TRUE(ui().drain());
    ui().advanceClock(1100);
    ASSERT_TRUE(ui().tap("commentMe"));
    ASSERT_TRUE(ui().drain());
    SendComment* writer = ui().layer<SendComment>();
    ASSERT_NE(nullptr, writer) << "a bought book may be commented";
    ui().snap("colour-check");
    // The order must match getColourIndex(): index 1 taps "parentSure/yellow_btn". An index
    // outside 0 to 2 would read past the array.
    const char* colours[] = {"red_btn", "yellow_btn", "blue_btn"};
    ASSERT_TRUE(ui().tap(std::string("parentSure/") + colours[writer->getColourIndex()]));
    ASSERT_TRUE(ui().drain());
    ASSERT_TRUE(ui().visible("comment/send_btn"));
    ASSERT_TRUE(ui().tap("comment/star3"));

    // Refused texts: what the filter keeps stays in the box, and the toast says what is wrong.
    // Nine Chinese characters are 27 bytes, one short of the 30 a comment needs.
    struct Refused {
        const char* typed;
        const char* kept;
        const char* message;
    };
    // The first text loses everything to the filter and gets the content error; the second loses
    // "Good " and "!", keeps nine characters and is refused for its length instead.
    for (const Refused& refused :
         {Refused{"Good!", "", "COMMENT_CONTENT_ERROR"},
          Refused{"Good 这本书真好看我喜欢!", "这本书真好看我喜欢", "COMMENT_CONTENT_SHORT"}}) {
        writer->getTextBox()->setString(refused.typed);
        ASSERT_TRUE(ui().tap("comment/send_btn"));
        ASSERT_TRUE(ui().drain());
        ui().step(2);
        EXPECT_EQ(refused.kept, writer->getTextBox()->getString()) << refused.typed;
        EXPECT_EQ(App::getString(refused.message), ui().toast()) << refused.typed;
        EXPECT_EQ(ui().layer<SendComment>(), writer) << "still open";
        settle();  // past the toast's time, so that the next one shows
    }
    ui().snap("comment-writer");

    // Ten characters: 30 bytes, sent with the three stars, and the list shows it.
    writer->getTextBox()->setString("这本书真好看我很喜欢");
    ASSERT_TRUE(ui().tap("comment/send_btn"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(nullptr, ui().layer<SendComment>());
    bool listed = false;
    ASSERT_TRUE(ui().waitUntil(
        [&] {
            ui().advance(0.1);
            // The list is looked up on each poll, and a missing one just means waiting longer.
            auto* list = ui().layer<MRWTableViewBookInfoComment>();
            if (list == nullptr)
                return false;
            for (const MRWStructMap& row : list->getRows())
                listed =
                    listed || MRWStruct::getMapString(row, "context", "") == "这本书真好看我很喜欢";
            return listed;
        },
        "the new comment listed"));
    settle();
    ui().snap("comment-listed");
}

TEST_F(DetailWithService, OnesOwnCommentIsDeletedAfterTheBoxAndTheListReloads) {
    // A comment of the member's own, sent straight.
    AppHttp::getInstance()->httpSendComment(102, 4, "小熊和小兔子是好朋友真有趣");
    // The comment has to be with the service before the page opens, or the list could load without
    // it.
    ASSERT_TRUE(ui().drain());
    ASSERT_TRUE(openPage(102));
    settle();
    ui().advanceClock(1100);
    ASSERT_TRUE(ui().tap("clickright"));
    ASSERT_TRUE(ui().drain());
    auto* list = ui().layer<MRWTableViewBookInfoComment>();
    ASSERT_NE(nullptr, list);
    int own = -1;
    for (size_t i = 0; i < list->getRows().size(); ++i) {
        // The row's "headportait" is compared with the member's id. A row without the field yields
        // -999, which cannot pass for a member; with several matches the last one is taken.
        if (MRWStruct::getMapInt64(list->getRows()[i], "headportait", -999) == App::getMemberId())
            own = static_cast<int>(i);
    }
    ASSERT_GE(own, 0) << "the member's comment is listed";
    const size_t before = list->getRows().size();
    engine::ui::TableViewCell* cell = list->getTableView()->cellAtIndex(own);
    ASSERT_NE(nullptr, cell);
    // Hands the touch straight to the list's handler, so the row's position on the screen does not
    // matter.
    list->tableCellTouched(list->getTableView(), cell);
    ASSERT_TRUE(ui().drain());
    ASSERT_TRUE(ui().visible("Text_9")) << "the deletion box";
    ui().snap("delete-box");
    ASSERT_TRUE(ui().tap("Button_1"));
    ASSERT_TRUE(ui().waitUntil(
        [&] {
            ui().advance(0.1);
            // The same list object is read throughout, so this relies on the reload refilling it
            // rather than replacing it.
            return list->getRows().size() == before - 1;
        },
        "the list without the comment"));
    // Holds only if the member had exactly one comment here: a second one would satisfy the count
    // above and still fail this loop.
    for (const MRWStructMap& row : list->getRows())
        EXPECT_NE(App::getMemberId(), MRWStruct::getMapInt64(row, "headportait", -999));
}

TEST_F(DetailPage, ADownloadPausedInTheMiddleResumesFromItsPartialFileAndOpens) {
    std::string why;
    const std::string books = e2e::sampleBooks(SCENE_BOOK_CACHE, why);
    ASSERT_FALSE(books.empty()) << why;
    HeldPackageServer package(books + "/feature.zip");
    ASSERT_TRUE(package.start());
    // The answers are scripted before the page opens and asks for them. With relation 8 the read
    // button is the only one shown, although the book has a price.
    answerRelation(8);
    answerComments(0, 0);
    answerBook(620, "会跳舞的小猪", "9.9", package.url(620));
    ASSERT_TRUE(openPage(620));
    ASSERT_EQ("duliyuedu", shownButtons());

    ASSERT_TRUE(ui().tap("duliyuedu"));
    // Taken while the page still exists; the tag is the key to the partial file's size below.
    const std::string tag = page()->zipTag();
    ASSERT_TRUE(ui().waitUntil(
        [&] {
            const std::string title = button("duliyuedu")->getTitleText();
            // "0%" is not enough: a title such as "3%" shows that part of the package has arrived,
            // so the pause falls inside the download.
            return title.find('%') != std::string::npos && title != "0%";
        },
        "a percent on the button"));
    ui().advanceClock(1100);
    ASSERT_TRUE(ui().tap("duliyuedu"));
    EXPECT_EQ("暂停", ui().text("duliyuedu"));
    // The title changes at once but the transfer stops later. Measuring the file before the count
    // reaches 0 could catch it still growing.
    ASSERT_TRUE(ui().waitUntil(
        [&] { return MRWDownload::getInstance()->getDownloadingCount() == 0; }, "the pause"));
    ui().step(3);
    EXPECT_EQ("暂停", ui().text("duliyuedu")) << "progress after the pause is not shown";
    const long long partial = MRWDownload::getLocalFileSize(tag);
    // Both bounds matter: an empty file would make the resume a fresh start, and a complete one
    // would leave nothing to ask for.
    EXPECT_GT(partial, 0);
    EXPECT_LT(partial, static_cast<long long>(package.size()));
    settle();
    ui().snap("paused");

    // Measured again right before the resume, since the range asked for starts at the size on disk
    // at that moment.
    const long long atResume = MRWDownload::getLocalFileSize(tag);
    package.release();
    ui().advanceClock(1100);
    ASSERT_TRUE(ui().tap("duliyuedu"));
    EXPECT_EQ("0%", ui().text("duliyuedu"));
    ASSERT_TRUE(playerShows(ui(), 620));
    // One request for the start and one for the resume; a third would mean the download had begun
    // again.
    EXPECT_EQ(2, package.requests());
    // With 4096 bytes on disk the header must read "bytes=4096-", open-ended up to the package's
    // last byte.
    EXPECT_EQ("bytes=" + std::to_string(atResume) + "-", package.lastRange())
        << "the second request asked for the rest";
    PQ::BookParser::getInstance()->runPageQuitCallBack();
    ASSERT_TRUE(ui().drain());
}

}  // namespace
}  // namespace detailtest
