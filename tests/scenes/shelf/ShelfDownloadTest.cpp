// The bookshelf against the real local service: entered from the home scene's door, downloads
// paused, resumed, failed and finished after the shelf is gone, a book read and another deleted.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ShelfTestSupport.h"
#include "app/App.h"
#include "app/ControlScene.h"
#include "app/SceneInfo.h"
#include "data/DownloadBook.h"
#include "data/MRWDownload.h"
#include "data/ReadBook.h"
#include "data/SetBook.h"
#include "data/downloads/PackageServer.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "net/AppHttp.h"
#include "player/PageLayer.h"
#include "scenes/home/Index.h"
#include "scenes/shelf/BookRoom.h"

namespace {

using testsupport::SceneDriver;
namespace fs = std::filesystem;

// Runs the shelf as a logged-in member of the local service. Helpers look books up by id through
// the slots now on screen, so a book on another page or tab is not found.
class ShelfLocal : public testsupport::SceneTest {
protected:
    SceneDriver::Options options() const override {
        SceneDriver::Options options;
        options.service = SceneDriver::Service::Local;
        options.host = true;
        return options;
    }
    void SetUp() override {
        testsupport::SceneTest::SetUp();
        // The remembered place on the shelf is dropped before the log-in, so each test enters from
        // the same start.
        shelftest::forgetShelfPlace();
        ASSERT_TRUE(logIn());
    }

    bool logIn() {
        // The listener is in place before the request is sent, so the event cannot be missed. It
        // captures a local and is therefore removed on success and on timeout alike.
        bool in = false;
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        auto* listener = dispatcher->addCustomEventListener(
            "USER_LOGIN_SUCCESS", [&in](engine::EventCustom*) { in = true; });
        std::string account = SceneDriver::localAccount();
        std::string password = ui().localPassword();
        AppHttp::getInstance()->httpLogIn(account, password);
        const bool done = ui().waitUntil([&] { return in; }, "the seeded member's log-in");
        dispatcher->removeEventListener(listener);
        return done && ui().drain();
    }
    bool enterShelf() { return ui().open(BookRoomScene) && ui().drain() && shelf() != nullptr; }
    BookRoom* shelf() { return ui().layer<BookRoom>(); }

    engine::Node* slotOf(int bookId) {
        if (shelf() == nullptr)
            return nullptr;
        // The cover's tag holds the book id. Hidden slots are passed over, so an id found there
        // does not count as shown.
        for (engine::Node* slot : shelf()->getSlots()) {
            if (slot->isVisible() && slot->getChildByName("Image")->getTag() == bookId)
                return slot;
        }
        // Reports the missing book at once, since callers get null and may go on with it.
        ADD_FAILURE() << "no slot shows book " << bookId;
        return nullptr;
    }
    std::vector<int> shownBooks() {
        std::vector<int> ids;
        for (engine::Node* slot : shelf()->getSlots()) {
            if (slot->isVisible())
                ids.push_back(slot->getChildByName("Image")->getTag());
        }
        return ids;
    }
    /// The shown picture books (their packages are served; the game books' are not).
    std::vector<int> pictureBooks() {
        std::vector<int> ids;
        for (int id : shownBooks()) {
            if (id < 200)
                ids.push_back(id);
        }
        return ids;
    }
    bool tapCover(int bookId) {
        engine::Node* slot = slotOf(bookId);
        if (slot == nullptr)
            return false;
        // Moves the clock past the half second in which a repeated tap is ignored, so each call
        // counts as a new tap.
        ui().advanceClock(600);
        return ui().tap(slot->getChildByName("Image"));
    }
    std::string progressText(int bookId) {
        engine::Node* slot = slotOf(bookId);
        // Empty stands for a missing slot, a missing text and a hidden text alike.
        auto* text = slot != nullptr ? slot->getChildByName<engine::ui::Text*>("Text") : nullptr;
        return text != nullptr && text->isVisible() ? text->getString() : "";
    }
    bool unpacked(int bookId) {
        engine::Node* slot = slotOf(bookId);
        return slot != nullptr &&
               ui().visible(slot->getChildByName("BookHome_yixiazaibiaoshi_736h_1"));
    }
    bool waitUnpacked(int bookId) {
        return ui().waitUntil([&] { return unpacked(bookId); }, "book on the device", 30);
    }

    /// The book's package as the service serves it.
    std::string packageOf(int bookId) {
        const std::string url = App::getPlayUrlMap()[bookId];
        // Splits the address at the first slash after the host: what comes before is the client's
        // base, the rest is the path to request.
        const size_t path = url.find('/', url.find("//") + 2);
        httplib::Client client(url.substr(0, path));
        auto answer = client.Get(url.substr(path));
        // A failed connection and a status other than 200 both give an empty string, which the
        // size check in serveHeld then reports.
        return answer && answer->status == 200 ? answer->body : std::string();
    }
    /// Serves the book's package from `server`, stopping halfway while held.
    void serveHeld(downloadtest::PackageServer& server, int bookId) {
        // The real package has to be fetched before setPlayUrl below points the book at the held
        // server; afterwards this would ask that server instead.
        const std::string body = packageOf(bookId);
        ASSERT_GT(body.size(), 1000u);
        packageSize_ = body.size();
        downloadtest::Behaviour behaviour;
        // Half the body is sent and then the transfer waits until release(), so a test can act at
        // a known point of the download.
        behaviour.holdAt = static_cast<long long>(body.size() / 2);
        const std::string path = "/" + std::to_string(bookId) + ".zip";
        server.serve(path, body, behaviour);
        server.hold();
        App::setPlayUrl(bookId, server.url(path));
    }

    // Upper bound for the offset at which a resumed download may begin.
    size_t packageSize_ = 0;
};

TEST_F(ShelfLocal, FromTheHomeDoorBooksAreFetchedPausedResumedReadAndDeleted) {
    ASSERT_TRUE(ui().open(IndexScene));
    Index* home = ui().layer<Index>();
    ASSERT_NE(nullptr, home);
    ASSERT_TRUE(ui().tap(home->getDoor()));
    // Two seconds in steps of a tenth let the opening animation run and the change of scene
    // follow.
    ui().advance(2, 0.1f);  // the door opens
    ASSERT_TRUE(ui().drain());
    ASSERT_EQ(BookRoomScene, ui().scene());
    ASSERT_NE(nullptr, shelf());
    EXPECT_EQ(BookRoom::kBought, shelf()->getBookMode());
    EXPECT_GE(shelf()->getBookSum(), 7) << "the seeded member's free books";
    // A page has six slots, so at least seven books mean that there is more than one page.
    EXPECT_EQ(6u, shownBooks().size());
    ASSERT_TRUE(ui().waitUntil(
        [&] {
            for (int id : shownBooks()) {
                auto* cover = slotOf(id)->getChildByName<engine::ui::ImageView*>("Image");
                // The placeholder picture marks a cover that has not arrived; the wait ends when
                // no shown slot has it any more.
                if (cover->getTextureFile() == "other/Book_cover.png")
                    return false;
            }
            return true;
        },
        "the covers from the service"));
    ui().snap("shelf");

    const std::vector<int> books = pictureBooks();
    ASSERT_GE(books.size(), 2u);
    const int first = books[0];
    const int second = books[1];
    // Gives the second book a reading record, which the recently-read tab must show later. The
    // first gets none and must be missing there.
    ReadBook::getInstance()->addBook(second, 1700000000);

    // The first book's package stops halfway.
    downloadtest::PackageServer packages;
    serveHeld(packages, first);
    ASSERT_TRUE(tapCover(first));
    // The server is waiting at the halfway point from here on, so the download cannot finish
    // before the test pauses it.
    ASSERT_TRUE(packages.waitUntilHolding(1, 20));
    ASSERT_TRUE(ui().waitUntil(
        [&] {
            const std::string text = progressText(first);
            return !text.empty() && text != "0%";
        },
        "a percent"));
    // A second tap within half a second does nothing.
    ui().tap(slotOf(first)->getChildByName("Image"));
    EXPECT_NE(App::getString("ZANTING"), progressText(first));
    ui().snap("downloading");

    // A tap pauses it at once; the transfer stops and keeps its part.
    ASSERT_TRUE(tapCover(first));
    EXPECT_EQ(App::getString("ZANTING"), progressText(first));
    // The tag names the task and is also the path of the package file, which is why it serves for
    // the status, the size and the existence check.
    const std::string tag = BookRoom::zipTag(first);
    ASSERT_EQ(2, MRWDownload::getInstance()->getTaskStatus(tag));
    // The text changes at once but the transfer ends a little later. The file is measured after
    // that, when it no longer grows.
    ASSERT_TRUE(MRWDownload::getInstance()->waitIdle(60000)) << "the transfer stops";
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(App::getString("ZANTING"), progressText(first));
    const auto part = fs::file_size(tag);
    EXPECT_GT(part, 0u);

    // The next tap goes on from the partial file.
    packages.release();
    ASSERT_TRUE(tapCover(first));
    ASSERT_TRUE(waitUnpacked(first));
    const std::vector<std::string> ranges = packages.ranges();
    // Exactly two requests: the first without a range, the second with the offset to go on from.
    ASSERT_EQ(2u, ranges.size());
    EXPECT_EQ("", ranges[0]);
    // From the bytes already there (the transfer may have written a few more as it stopped).
    const size_t at = ranges[1].find("bytes=");
    ASSERT_NE(std::string::npos, at) << ranges[1];
    // Skips the six characters of "bytes="; atoll then stops at the first character that is not a
    // digit.
    const long long from = std::atoll(ranges[1].c_str() + at + 6);
    EXPECT_GE(from, static_cast<long long>(part));
    EXPECT_LT(from, static_cast<long long>(packageSize_));
    EXPECT_FALSE(fs::exists(tag)) << "the package goes once unpacked";

    // The second straight from the service.
    ASSERT_TRUE(tapCover(second));
    ASSERT_TRUE(waitUnpacked(second));

    ASSERT_TRUE(ui().tap("Image_14_2"));
    // The second book was finished later, so it stands before the first. The delete step below
    // relies on this order.
    EXPECT_EQ((std::vector<int>{second, first}), shownBooks()) << "newest download first";
    ASSERT_TRUE(ui().tap("Image_14_1"));
    EXPECT_EQ(std::vector<int>{second}, shownBooks());
    ui().snap("recently-read");

    // The second deleted in the edit mode.
    ASSERT_TRUE(ui().tap("Image_14_2"));
    // The place is read before the press, since a long press needs a point and not a node. Held
    // for 1300 milliseconds, the cover switches the shelf to edit mode.
    const engine::Rect held = ui().screenRect(slotOf(second)->getChildByName("Image"));
    ui().press(engine::Vec2(held.getMidX(), held.getMidY()), 1300);
    ui().step(2);
    ASSERT_TRUE(shelf()->isEditMode());
    ui().snap("edit-mask");
    // book0_0 is the first slot and so holds the second book. The message box then asks for
    // confirmation before anything is removed.
    ASSERT_TRUE(ui().tap("book0_0/Button_1"));
    ASSERT_TRUE(ui().tap("messagebox2/Button_1"));
    ASSERT_TRUE(ui().drain());
    EXPECT_FALSE(fs::exists(App::getBookReadPath(second)));
    EXPECT_EQ(std::vector<int>{first}, shownBooks());
    ui().snap("after-delete");

    // The first opens in the player; the shelf keeps its tab for the way back.
    ASSERT_TRUE(tapCover(first));
    ASSERT_TRUE(ui().waitUntil([&] { return ui().layer<PQ::PageLayer>() != nullptr; },
                               "the book's first page"));
    ui().drain();
    EXPECT_EQ(first, SetBook::getInstance()->getBookId());
    // The shelf's record outlives its scene. The default of -1 is no real mode here, so a tab that
    // was not saved fails the comparison.
    SceneInfo* record = ControlScene::getInstance()->getSceneInfo(BookRoomScene);
    EXPECT_EQ(BookRoom::kDownloaded, record->getData("bookMode", engine::Value(-1)).asInt());
    EXPECT_EQ(BookRoomScene, ui().backStack().back());
    ui().snap("reading");
}

TEST_F(ShelfLocal, AFailedTransferOrUnpackingShowsTheDownloadSymbolAgainAndSaysWhy) {
    ASSERT_TRUE(enterShelf());
    const std::vector<int> books = pictureBooks();
    ASSERT_FALSE(books.empty());
    struct Case {
        const char* what;
        int status;
        std::string body;
        const char* toast;
    };
    // The first case fails in the transfer. The second arrives whole but is 4000 times the letter
    // x, so it fails in the unpacking and needs another message.
    const Case cases[] = {
        {"no package (404)", 404, "", "XIAZAICUOWUCHANGXINXIAZAI"},
        {"a damaged package", 200, std::string(4000, 'x'), "JIEYACUOWUCHANGXINXIAZAI"},
    };
    downloadtest::PackageServer packages;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int id = books[0];
        downloadtest::Behaviour behaviour;
        behaviour.status = c.status;
        // Both cases use the same path and the same book, so the second also shows that a book can
        // be tried again after a failure.
        packages.serve("/broken.zip", c.body, behaviour);
        App::setPlayUrl(id, packages.url("/broken.zip"));
        ASSERT_TRUE(tapCover(id));
        ASSERT_TRUE(
            ui().waitUntil([&] { return ui().toast() == App::getString(c.toast); }, c.toast, 30));
        ui().drain();
        engine::Node* slot = slotOf(id);
        ASSERT_NE(nullptr, slot);
        EXPECT_TRUE(ui().visible(slot->getChildByName("Download")));
        EXPECT_FALSE(ui().visible(slot->getChildByName("DownloadBackground")));
        EXPECT_FALSE(fs::exists(App::getBookReadPath(id)));
        // Only the damaged package was fully received, so the check that its file has been removed
        // belongs to this case.
        if (c.status == 200) {
            EXPECT_FALSE(fs::exists(BookRoom::zipTag(id))) << "a damaged package goes";
            ui().snap("unpacking-failed");
        }
        // Clears the message before the next case, whose wait looks at the toast again.
        ui().advanceClock(4000);  // the toast goes
        ui().drain();
    }
}

TEST_F(ShelfLocal, ADownloadFinishedAfterTheShelfIsGoneIsRecordedWithTheEarlierOnes) {
    ASSERT_TRUE(enterShelf());
    const std::vector<int> books = pictureBooks();
    ASSERT_GE(books.size(), 2u);
    // One book is completed first, so that there is an earlier record which the later one must not
    // replace.
    ASSERT_TRUE(tapCover(books[1]));
    ASSERT_TRUE(waitUnpacked(books[1]));

    downloadtest::PackageServer packages;
    serveHeld(packages, books[0]);
    ASSERT_TRUE(tapCover(books[0]));
    ASSERT_TRUE(packages.waitUntilHolding(1, 20));
    // Leaves the shelf while the package is still held, so the rest of the transfer and the
    // unpacking happen without it.
    ASSERT_TRUE(ui().open(IndexScene));
    packages.release();
    // The unpacked file and the download record are waited for separately, because the record may
    // follow the file.
    ASSERT_TRUE(ui().waitUntil([&] { return fs::exists(App::getBookRead4Json_txtPath(books[0])); },
                               "the unpacking", 30));
    ASSERT_TRUE(
        ui().waitUntil([&] { return DownloadBook::getInstance()->getBooks().count(books[0]) > 0; },
                       "the download record"));

    ASSERT_TRUE(enterShelf());
    ASSERT_TRUE(ui().tap("Image_14_2"));
    // Both books are present with the newest first, so the record made without the shelf was added
    // to the earlier one.
    EXPECT_EQ((std::vector<int>{books[0], books[1]}), shownBooks());
    EXPECT_TRUE(unpacked(books[0]));
}

TEST_F(ShelfLocal, ABookWithoutAKnownPackageOpensItsDetailAndTheWayBackKeepsThePage) {
    ASSERT_TRUE(enterShelf());
    const int id = shownBooks().at(0);
    // With the map empty the book has no address entry at all, and the tap leads to its detail
    // page instead of a download.
    App::clearPlayUrlMap();
    ASSERT_TRUE(tapCover(id));
    ASSERT_TRUE(ui().drain());
    ASSERT_EQ(BookInfoScene, ui().scene());
    EXPECT_EQ(id, ControlScene::getInstance()
                      ->getSceneInfo(BookInfoScene)
                      ->getData("bookId", engine::Value(-1))
                      .asInt());
    ASSERT_TRUE(ui().goBack());
    ASSERT_TRUE(ui().drain());
    ASSERT_EQ(BookRoomScene, ui().scene());
    EXPECT_EQ(BookRoom::kBought, shelf()->getBookMode());

    // A known but empty address only says so.
    App::setPlayUrl(id, "");
    ASSERT_TRUE(tapCover(id));
    ASSERT_TRUE(ui().waitUntil(
        [&] { return ui().toast() == App::getString("WEIZHAODAOXIAZAIDIZHI"); }, "the toast"));
    EXPECT_EQ(BookRoomScene, ui().scene());
}

}  // namespace
