// A book from the server to the reader: the package flow posts its progress, unpacks and records
// the book, and SetBook opens it in the player and tells the host how the reading ended.
#include <filesystem>
#include <fstream>

#include "DownloadTestSupport.h"
#include "app/ControlScene.h"
#include "app/MRWLayer.h"
#include "data/DownloadBook.h"
#include "data/SetBook.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TouchInjector.h"
#include "engine/ui/Menu.h"
#include "engine/ui/Widget.h"
#include "player/BookParser.h"
#include "player/PageLayer.h"
#include "player/book/PlayerTestSupport.h"
#include "support/ReadingSession.h"

namespace {

using namespace downloadtest;
namespace fs = std::filesystem;

// Drives whole book flows through a PackageServer, the download manager and the player: a download
// posts numbers to an event named after its zip path, and SetBook then opens the unpacked book. A
// test either downloads a book or lays one down with placeBook, opens it with openAndWait, and
// turns or quits pages through the shared parser. What the host is told lands in finished_, while
// overlay and button find the player's nodes by tag in the running scene. SetUp therefore hooks
// the callbacks before a book is opened, and TearDown ends the reading before the base fixture
// goes.
class BookFlowTest : public GlDownloadTest {
protected:
    void SetUp() override {
        GlDownloadTest::SetUp();
        // The lambda holds this fixture, and each SetUp replaces it, so a reading's closing text
        // goes to the running test's own finished_.
        SetBook::setFinishActivity([this](const std::string& text) { finished_.push_back(text); });
        // The parser is reached through getInstance, so a page menu callback set on it earlier is
        // dropped before the test starts.
        parser()->setPageMenuChangeCallBack(nullptr);
        // The path is built on writable_, which comes from the base fixture, so the base SetUp has
        // to run first.
        scratch_ = writable_ + "scratch";
        fs::create_directories(scratch_);
    }
    void TearDown() override {
        // An open book is ended while everything the base fixture provides still stands; the
        // reverse order would tear that down under a running reading.
        testsupport::endReadingSession();
        GlDownloadTest::TearDown();
    }
    static PQ::BookParser* parser() { return PQ::BookParser::getInstance(); }

    // Two standard pages, each with one picture.
    std::string bookZip(size_t padding = 150000) {
        const std::string picture = scratch_ + "/a.png";
        rendertest::writeSolidPng(picture, 64, 64, engine::Color4B(200, 40, 40, 255));
        const std::string page =
            playertest::standardPage(playertest::sprite(1, "a.png", 500, 300, 1));
        // The same page text is used twice, so the book has pages 1 and 2, and one page turn
        // reaches the last.
        const std::string json = playertest::bookOf({page, page});
        const std::string path = scratch_ + "/book.zip";
        // The path is the same on each call, so a zip from an earlier call is removed first. When
        // there is none, remove just returns an error, which is ignored.
        std::remove(path.c_str());
        // The padding sets the package's size: with the default 150000 bytes, the cut at 60000 and
        // the hold at 50000 used below fall inside the transfer. placeBook passes 10, as it
        // transfers nothing.
        writeZip(path, {{"Iphone1334/json.txt", json},
                        {"Iphone1334/image/a.png", apptest::readAll(picture)},
                        {"Iphone1334/movie/padding.bin", noise(padding, 1)}});
        return apptest::readAll(path);
    }
    // The book unpacked as a download would leave it.
    void placeBook(int id) {
        const std::string zipDir = writable_ + "bookZip";
        fs::create_directories(zipDir);
        apptest::writeAll(zipDir + "/" + std::to_string(id) + ".zip", bookZip(10));
        // A failed ASSERT_TRUE in a helper returns from the helper only, so the calling test goes
        // on and fails at its own openAndWait.
        ASSERT_TRUE(MRWDownload::uncompress(zipDir, std::to_string(id), App::getReadDir(), nullptr,
                                            nullptr));
    }
    static engine::Node* overlay() {
        engine::Scene* scene = director()->getRunningScene();
        // During a transition the result is null too, so a wait for a non-null overlay also waits
        // until the transition is over.
        return scene == nullptr || scene->isTransition()
                   ? nullptr
                   : scene->getChildByTag(PQ::PageLayer::kOverlayTag);
    }
    static engine::Node* button(int tag) {
        engine::Node* page = overlay();
        // A missing overlay, menu or button gives null instead of a crash, so tests can assert on
        // the result before using it.
        engine::Node* menu = page ? page->getChildByTag(PQ::PageLayer::kMenuTag) : nullptr;
        return menu ? menu->getChildByTag(tag) : nullptr;
    }
    bool openAndWait(int id) {
        SetBook::getInstance()->readBook(id, false);
        // The reading flag alone is not enough: the tests go on to look up buttons, which needs
        // the overlay in a settled scene.
        return waitFor([] { return parser()->getIsReading() && overlay() != nullptr; });
    }
    bool turnDone() {
        // As in openAndWait, the overlay must be found again as well, so the next step meets a
        // settled page.
        return waitFor([] { return !parser()->isTurning() && overlay() != nullptr; });
    }

    // One entry for each reading that ended, in order, so its size also tells how often the host
    // was called.
    std::vector<std::string> finished_;
    std::string scratch_;
};

TEST_F(BookFlowTest, APackageIsDownloadedUnpackedRecordedAndRead) {
    PackageServer server;
    server.serve("/books/42.zip", bookZip());
    // The event name is derived from the zip path, which is also the tag downloadBook returns.
    // Listening starts before the request so that early reports are not missed.
    const std::string event = MRWDownload::bookProgressEvent(App::getBookReadZipPath(42));
    listen(event);
    listen("BookDeleteOrDownloadInBookRoom");
    EXPECT_EQ(manager()->downloadBook(42, server.url("/books/42.zip")),
              App::getBookReadZipPath(42));
    ASSERT_TRUE(waitFor([&] { return eventSeen(event, MRWDownload::kBookReady); }));
    const std::vector<int> values = events(event);
    // At least one percent report must come before the closing one; this also keeps the index
    // size() - 2 below in range.
    ASSERT_GE(values.size(), 2u);
    EXPECT_EQ(values.back(), 100);
    // Sorted order and no equal neighbours together mean strictly rising values: 10, 55, 100
    // passes, 10, 10, 100 fails the second check and 55, 10, 100 this one.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_LT(values[values.size() - 2], 100) << "percent reports stay below 100";
    EXPECT_EQ(std::adjacent_find(values.begin(), values.end()), values.end()) << "each once";
    // The shelf's event is waited for on its own, since having seen the ready value does not show
    // that this one has arrived.
    ASSERT_TRUE(waitFor([&] { return !events("BookDeleteOrDownloadInBookRoom").empty(); }));
    EXPECT_TRUE(fs::exists(App::getBookRead4Json_txtPath(42)));
    EXPECT_FALSE(fs::exists(App::getBookReadZipPath(42)));
    EXPECT_EQ(DownloadBook::getInstance()->getBooks().count(42), 1u);

    // Left on the first page: the host hears "".
    ASSERT_TRUE(openAndWait(42));
    // The book path is absolute and reaches into the package's inner folder, while the draw path
    // is relative to the writable folder and ends in a slash.
    EXPECT_EQ(parser()->getBookPath(), writable_ + "bookUNZip/42/Iphone1334");
    EXPECT_EQ(parser()->getDrawFilePath(), "bookUNZip/42/");
    EXPECT_EQ(parser()->getBookPlayModeState(), 0);
    ASSERT_NE(button(10004), nullptr);
    EXPECT_FALSE(button(10004)->isVisible()) << "sharing is hidden";
    // Quitting calls the host before it returns, so finished_ is checked with no wait.
    parser()->runPageQuitCallBack();
    EXPECT_EQ(finished_, std::vector<std::string>{""});
    EXPECT_FALSE(parser()->getIsReading());

    // Read to the end with the next-page button: the object with the id, and "activation".
    ASSERT_TRUE(openAndWait(42));
    parser()->runPageDownCallBack();
    ASSERT_TRUE(turnDone());
    EXPECT_EQ(parser()->getCurrentPage(), 2);
    // Page 2 is the last one, so the turn onto it has already written the mark.
    EXPECT_EQ(MRWLayer::getFileValue("activation", ""), "1");
    // With the mark deleted, finding it again below proves a second write and not a leftover of
    // the first.
    MRWLayer::deleteFileValue("activation");
    parser()->runPageDownCallBack();  // on the last page: written again
    EXPECT_EQ(MRWLayer::getFileValue("activation", ""), "1");
    parser()->runPageQuitCallBack();
    // Entry 0 is the empty text from the first reading; the second reading adds entry 1.
    ASSERT_EQ(finished_.size(), 2u);
    EXPECT_EQ(finished_[1], "{\"bookid\":\"42\",\"type\":\"1\"}");
}

TEST_F(BookFlowTest, AFailedUnpackingPosts999AndKeepsTheBookReadBefore) {
    // An older book stands under the same id, so the test can show that a failed package does not
    // overwrite it.
    apptest::writeAll(App::getBookRead4Json_txtPath(43), "the book read before");
    // Without a length, a cut transfer looks complete; the zip check catches it.
    PackageServer server;
    Behaviour cut;
    cut.sendLength = false;
    cut.dropAfter = 60000;
    server.serve("/43.zip", bookZip(), cut);
    const std::string event = MRWDownload::bookProgressEvent(App::getBookReadZipPath(43));
    listen(event);
    manager()->downloadBook(43, server.url("/43.zip"));
    ASSERT_TRUE(waitFor([&] { return eventSeen(event, MRWDownload::kBookFailed); }));
    // The checks that follow are about things that must not happen, so they wait until no work is
    // left that could still cause them.
    ASSERT_TRUE(manager()->waitIdle(60000));
    EXPECT_FALSE(eventSeen(event, MRWDownload::kBookReady));
    EXPECT_EQ(apptest::readAll(App::getBookRead4Json_txtPath(43)), "the book read before");
    EXPECT_FALSE(fs::exists(App::getBookReadZipPath(43))) << "a damaged zip is fetched anew";
    EXPECT_EQ(DownloadBook::getInstance()->getBooks().count(43), 0u);
    EXPECT_NE(logText().find("Unable to open the zip file"), std::string::npos);
}

TEST_F(BookFlowTest, FailedAndPausedTransfersTellTheShelf) {
    PackageServer server;
    Behaviour missing;
    missing.status = 404;
    server.serve("/44.zip", "", missing);
    Behaviour held;
    held.holdAt = 50000;
    server.serve("/45.zip", bookZip(), held);
    const std::string failed = MRWDownload::bookProgressEvent(App::getBookReadZipPath(44));
    const std::string paused = MRWDownload::bookProgressEvent(App::getBookReadZipPath(45));
    listen(failed);
    listen(paused);
    listen("BookDeleteOrDownloadInBookRoom");
    manager()->downloadBook(44, server.url("/44.zip"));
    ASSERT_TRUE(waitFor([&] { return eventSeen(failed, MRWDownload::kBookFailed); }));
    // The hold is switched on before the request, so the transfer stops at 50000 bytes and cannot
    // finish before the pause.
    server.hold();
    const std::string tag = manager()->downloadBook(45, server.url("/45.zip"));
    // Pausing only once the server is holding guarantees that a running transfer is paused, not
    // one still queued or already done.
    ASSERT_TRUE(server.waitUntilHolding());
    manager()->pause(tag);
    ASSERT_TRUE(waitFor([&] { return eventSeen(paused, MRWDownload::kBookPaused); }));
    // The server is let go only after the paused value was seen; the manager can then come to rest
    // before the absence of the shelf event is checked.
    server.release();
    ASSERT_TRUE(manager()->waitIdle(60000));
    EXPECT_TRUE(events("BookDeleteOrDownloadInBookRoom").empty());
    EXPECT_FALSE(fs::exists(App::getBookReadPath(44)));
}

TEST_F(BookFlowTest, ABookThatCannotBeOpenedTellsTheHostAtOnce) {
    engine::Scene* before = director()->getRunningScene();
    // No book was placed or downloaded under 777, so opening it has to fail.
    SetBook::getInstance()->readBook(777, true);
    ASSERT_TRUE(waitFor([&] { return !finished_.empty(); }));
    EXPECT_EQ(finished_, std::vector<std::string>{""});
    EXPECT_EQ(SetBook::getInstance()->getBookId(), 777);
    // Two frames give a wrongly started scene change the chance to show before the running scene
    // is compared.
    stepFrames(2);
    EXPECT_EQ(director()->getRunningScene(), before);
    EXPECT_FALSE(parser()->getIsReading());
}

TEST_F(BookFlowTest, PageButtonsTakeTheirPackagedPicturesAndTheVisibleHeight) {
    placeBook(46);
    // The packaged pictures, found through the search paths.
    const std::string art = writable_ + "art";
    fs::create_directories(art);
    files()->addSearchPath(art, true);
    // Three names in two states make six pictures, each 40 by 30, a width the test recognises
    // later.
    for (const char* name : {"shangyiye", "xiayiye", "tuichu"}) {
        for (const char* state : {"nor", "pre"}) {
            rendertest::writeSolidPng(
                art + "/yueduyemianyouhua-button-" + name + "-" + state + "_736h.png", 40, 30,
                engine::Color4B(0, 0, 200, 255));
        }
    }
    ASSERT_TRUE(openAndWait(46));
    // Float division gives about 0.3997; with integers it would be 0.
    const float scale = 614.0f / 1536.0f;
    for (int tag : {10001, 10002, 10003}) {
        ASSERT_NE(button(tag), nullptr) << tag;
        EXPECT_FLOAT_EQ(button(tag)->getScale(), scale) << tag;
        // The content size does not include the scale, so a width of 40 shows that the written
        // picture is in use.
        EXPECT_FLOAT_EQ(button(tag)->getContentSize().width, 40) << tag;
    }
    EXPECT_FALSE(button(10004)->isVisible());
}

TEST_F(BookFlowTest, WithoutUsablePicturesTheButtonsKeepThePlayersOwn) {
    placeBook(47);
    // Broken copies of the packaged pictures, found first through the search paths.
    const std::string art = writable_ + "broken-art";
    fs::create_directories(art);
    files()->addSearchPath(art, true);
    for (const char* name : {"shangyiye", "xiayiye", "tuichu"}) {
        for (const char* state : {"nor", "pre"}) {
            // The temporary stream closes at the end of the statement, so each file is complete
            // before the book is opened.
            std::ofstream(art + "/yueduyemianyouhua-button-" + name + "-" + state + "_736h.png")
                << "not a picture";
        }
    }
    ASSERT_TRUE(openAndWait(47));
    ASSERT_NE(button(10003), nullptr);
    // A scale other than the one expected for packaged pictures shows that the broken files were
    // not applied.
    EXPECT_NE(button(10003)->getScale(), 614.0f / 1536.0f);
    EXPECT_NE(logText().find("page button pictures missing"), std::string::npos);
}

// The reader's own page menu: its list opens the box, whose close button takes it away, whose
// share button asks the host to share the book, and whose leave button ends the reading.
TEST_F(BookFlowTest, TheOwnMenusBoxClosesSharesAndLeaves) {
    placeBook(48);
    ASSERT_TRUE(openAndWait(48));
    engine::Layer* layer = engine::Layer::create();
    // The layer joins the scene that is running now, so the book has to be open first.
    director()->getRunningScene()->addChild(layer, 50);
    SetBook::getInstance()->initResource(layer);
    engine::Node* menu = layer->getChildByTag(10000);
    ASSERT_NE(menu, nullptr) << "the menu pictures are packaged";
    for (int tag : {10001, 10002, 10003})
        EXPECT_FLOAT_EQ(menu->getChildByTag(tag)->getScale(), 614.0f / 1536.0f) << tag;

    // The box is looked for among the scene's children, so null means that it is no longer
    // attached there.
    auto shownBox = [&]() -> MRWLayer* {
        for (engine::Node* child : director()->getRunningScene()->getChildren()) {
            auto* box = dynamic_cast<MRWLayer*>(child);
            if (box != nullptr && box->getClassName() == "readbook")
                return box;
        }
        return nullptr;
    };
    auto openBox = [&]() -> MRWLayer* {
        // The guard also applies between two openings, so the clock moves on before each tap.
        clock_->advanceMilliseconds(4000);  // past the list's 3-second guard
        // This is EXPECT because an ASSERT returns without a value and would not compile in a
        // lambda that returns a pointer.
        EXPECT_TRUE(engine::TouchInjector::tapNode(menu->getChildByTag(10003)));
        return shownBox();
    };
    MRWLayer* box = openBox();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->getParentNode(), nullptr) << "Book/csb/readbook.csb is packaged";
    engine::ui::Widget* background = box->findControl("bg_0");
    ASSERT_NE(background, nullptr);
    // The background must take and swallow touches, or taps beside the box's buttons would reach
    // what lies below.
    EXPECT_TRUE(background->isTouchEnabled());
    EXPECT_TRUE(background->isSwallowTouches());
    stepFrames(2);
    EXPECT_TRUE(screenshot("readbook-box"));
    ASSERT_TRUE(engine::TouchInjector::tapNode(box->findControl("Button_3")));
    EXPECT_EQ(shownBox(), nullptr) << "closing removed (and released) the box";

    // Closing released the first box, so its pointer is dead and the new box has to be looked up.
    box = openBox();
    ASSERT_NE(box, nullptr);
    // The default of -1 comes back while no share time is stored, so any other value after the tap
    // proves the share ran.
    EXPECT_EQ(App::getTime("shareBookTime", -1), -1);
    ASSERT_TRUE(engine::TouchInjector::tapNode(box->findControl("Button_2")));
    EXPECT_NE(App::getTime("shareBookTime", -1), -1) << "the share went through its guard";

    // Sharing leaves the box open, so the same pointer still serves for the leave button.
    ASSERT_TRUE(engine::TouchInjector::tapNode(box->findControl("Button_1")));
    EXPECT_FALSE(parser()->getIsReading());
    EXPECT_TRUE(waitFor([] { return ControlScene::getInstance()->isReady(); }))
        << "navigation is ready again a while after leaving";
}

}  // namespace
