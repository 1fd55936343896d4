// A bookshelf slot: the lock rule, the progress display, its listeners across refills and the
// cover it shows, fetches and replaces.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ShelfTestSupport.h"
#include "app/App.h"
#include "app/MRWLayer.h"
#include "data/MRWDownload.h"
#include "data/MRWDownloadImages.h"
#include "data/downloads/PackageServer.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "scenes/shelf/BookRoom.h"

namespace {

using shelftest::LibraryBook;
using shelftest::ShelfTest;
using shelftest::unpackFakeBook;

// Binary mode and the buffer iterators keep every byte, white space included. A file that cannot
// be opened reads as an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using ShelfSlot = ShelfTest;

TEST_F(ShelfSlot, TheLockOpensForABoughtBookAVipMemberOrARentInForce) {
    struct Case {
        const char* what;
        LibraryBook book;
        bool vipMember;
        bool locked;
        bool badge;
    };
    // The second column tells bought "1", VIP "2" and rent "3" apart. For a rent the third
    // decides: "0" leaves 2003 open, "2" locks 2004. The badge marks only the VIP book that the
    // membership opens; without the membership the same book shows the lock instead.
    const Case cases[] = {
        {"bought", {2001, "1", "0", "", ""}, false, false, false},
        {"bought, VIP member", {2001, "1", "0", "", ""}, true, false, false},
        {"VIP book, VIP member", {2002, "2", "0", "", ""}, true, false, true},
        {"VIP book, the VIP ran out", {2002, "2", "0", "", ""}, false, true, false},
        {"rent in force", {2003, "3", "0", "", ""}, false, false, false},
        {"rent ended", {2004, "3", "2", "", ""}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        signIn(c.vipMember);
        setLibrary({c.book});
        ASSERT_TRUE(reenterShelf());
        engine::Node* slot = slotOf(c.book.id);
        ASSERT_NE(nullptr, slot);
        EXPECT_EQ(c.locked, BookRoom::bookIsSuo(c.book.id));
        EXPECT_EQ(c.locked, ui().visible(slot->getChildByName("suo1")));
        EXPECT_EQ(c.badge, ui().visible(slot->getChildByName("Sprite_1")));
        // A locked book shows no download display; an open one shows it may be fetched.
        EXPECT_EQ(!c.locked, ui().visible(slot->getChildByName("Download")));
        EXPECT_FALSE(ui().visible(slot->getChildByName("DownloadBackground")));
    }
    // A guest is never a VIP member.
    signIn(true);
    // The account has just been signed in as a VIP member, so visitor mode must outweigh the
    // membership.
    MRWVisitor::getInstance()->setVisitorMode(true);
    EXPECT_FALSE(BookRoom::userIsVip());
    EXPECT_TRUE(BookRoom::bookIsSuo(2002));
}

TEST_F(ShelfSlot, TheProgressDisplayShowsEachStatus) {
    setLibrary(shelftest::boughtBooks(1));
    ASSERT_TRUE(enterShelf());
    engine::Node* slot = slotOf(1001);
    ASSERT_NE(nullptr, slot);
    auto* icon = slot->getChildByName<engine::Sprite*>("Download");
    auto* back = slot->getChildByName<engine::Sprite*>("DownloadBackground");
    auto* text = slot->getChildByName<engine::ui::Text*>("Text");
    struct Case {
        int status;
        bool icon;
        bool back;
        bool text;
        std::string shown;
    };
    const std::string paused = App::getString("ZANTING");
    // The rows run in order on the same three nodes, so some results come from the row before. 100
    // hides the text without changing it, and "42%" remains. 150 turns on the background and the
    // text but leaves the icon and the paused text as the 9000 row had them. A negative status
    // shows as 0%.
    const Case cases[] = {
        {-5, false, true, true, "0%"},
        {0, false, true, true, "0%"},
        {42, false, true, true, "42%"},
        {100, false, false, false, "42%"},
        {999, true, false, false, "42%"},
        {8000, false, true, true, paused},
        {9000, true, false, false, paused},
        // Any other value above 99 changes only what must show.
        {150, true, true, true, paused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        BookRoom::showStauts(c.status, icon, back, text);
        EXPECT_EQ(c.icon, icon->isVisible());
        EXPECT_EQ(c.back, back->isVisible());
        EXPECT_EQ(c.text, text->isVisible());
        EXPECT_EQ(c.shown, text->getString());
    }
    BookRoom::showStauts(42, nullptr, nullptr, nullptr);  // any part may be missing
}

TEST_F(ShelfSlot, RefillsKeepOneListenerOfEachKindAndAnEmptySlotHearsNothing) {
    setLibrary(shelftest::boughtBooks(2));
    ASSERT_TRUE(enterShelf());
    BookRoom* room = shelf();
    engine::Node* slot = slotOf(1001);
    ASSERT_NE(nullptr, slot);
    // Not on the device, no cover yet: its progress, the cover, the refill and the host's cover.
    const size_t kinds = room->slotListenerCount(slot);
    EXPECT_EQ(4u, kinds);
    for (int i = 0; i < 50; ++i)
        room->refershBookNode(slot, 1001);
    // A refill must not add to the listeners already there: if each of the fifty left four more,
    // the count would be 4 + 50 * 4 = 204.
    EXPECT_EQ(kinds, room->slotListenerCount(slot));

    // The book's progress reaches its slot once.
    ui().postEvent(MRWDownload::bookProgressEvent(BookRoom::zipTag(1001)), 42);
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ("42%", ui().text("book0/Text"));

    // Once on the device, the refill event shows its mark.
    unpackFakeBook(1001);
    // The event carries the book's id. The 42 above had put up the download background, so the
    // refill must also take that down.
    ui().postEvent(BookRoom::kRefillEvent, 1001);
    ASSERT_TRUE(ui().drain());
    EXPECT_TRUE(ui().visible(slot->getChildByName("BookHome_yixiazaibiaoshi_736h_1")));
    EXPECT_FALSE(ui().visible(slot->getChildByName("DownloadBackground")));

    engine::Node* second = slotOf(1002);
    ASSERT_NE(nullptr, second);
    // The id -999 empties the slot: it is hidden and loses all its listeners.
    room->refershBookNode(second, -999);
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(0u, room->slotListenerCount(second));
    // Both events are for the book the slot held before. A listener left behind could write 42%
    // into the slot or show it again.
    ui().postEvent(MRWDownload::bookProgressEvent(BookRoom::zipTag(1002)), 42);
    ui().postEvent(BookRoom::kRefillEvent, 1002);
    ASSERT_TRUE(ui().drain());
    EXPECT_FALSE(second->isVisible());
    EXPECT_NE("42%", second->getChildByName<engine::ui::Text*>("Text")->getString());
}

TEST_F(ShelfSlot, ADamagedCoverGoesAndComesAgainButNeverWhileItsDownloadRuns) {
    const std::string picture = readAll(
        engine::FileUtils::getInstance()->fullPathForFilename("BookRoom/res/help_card.png"));
    // With an empty picture, the byte comparisons below would also pass for a cover that cannot be
    // read.
    ASSERT_FALSE(picture.empty());
    downloadtest::PackageServer covers;
    covers.serve("/cover.png", picture);
    const std::string path = App::getBookCoverPngPath(1001);
    // An output stream creates no folders. If this one were missing, the damaged file would
    // silently not be written and the test would start without a cover.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "not a picture";

    setLibrary({{1001, "1", "0", "", covers.url("/cover.png")}});
    ASSERT_TRUE(enterShelf());
    ASSERT_TRUE(ui().waitUntil([&] { return ui().picture("book0/Image") == path; },
                               "the cover fetched again"));
    // The damaged file lay at the same path, so the path alone does not prove a new cover; the
    // bytes do.
    EXPECT_EQ(picture, readAll(path));

    // While the picture queue writes the cover, a fill leaves whatever lies at its path.
    downloadtest::Behaviour held;
    held.holdAt = 100;
    covers.serve("/held.png", picture, held);
    covers.hold();
    // This is the file the download below is to write, 1001.png in the cover folder. It is damaged
    // like the one that was replaced above, so only the running download can make the difference.
    std::ofstream(path) << "half a picture";
    bool arrived = false;
    ASSERT_TRUE(MRWDownloadImages::newDownloadImage(
        covers.url("/held.png"), App::getCoverDir(), "1001.png", 0, 0,
        [&arrived](std::string) { arrived = true; }, nullptr));
    // Only from here is the download known to be running. A refill before that could treat the
    // file as plain damage and remove it.
    ASSERT_TRUE(covers.waitUntilHolding(1, 20));
    shelf()->refershBookNode(slotOf(1001), 1001);
    EXPECT_TRUE(std::filesystem::exists(path));
    // The half-written file is kept but not shown; the slot falls back to the general cover.
    EXPECT_EQ("other/Book_cover.png", ui().picture("book0/Image"));
    covers.release();
    // The callback writes to the local variable arrived, so the test waits for it before it ends,
    // and the file is compared only once it is whole.
    ASSERT_TRUE(ui().waitUntil([&] { return arrived; }, "the held cover"));
    EXPECT_EQ(picture, readAll(path));
}

}  // namespace
