// The bookshelf's edit mode: the long press, what closes it, and the delete that removes only the
// confirmed book's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ShelfTestSupport.h"
#include "app/App.h"
#include "data/BookRemoval.h"
#include "scenes/shelf/BookRoom.h"

namespace {

using shelftest::LibraryBook;
using shelftest::ShelfTest;
using shelftest::unpackFakeBook;

namespace fs = std::filesystem;

class ShelfEdit : public ShelfTest {
protected:
    void SetUp() override {
        ShelfTest::SetUp();
        setLibrary({{1001, "1", "0", "", ""},
                    {1002, "1", "0", "", ""},
                    {1003, "1", "0", "", ""},
                    {1004, "2", "0", "", ""}});  // a VIP book of a member without VIP: locked
        unpackFakeBook(1001);
        unpackFakeBook(1002);
    }
    /// Holds a finger on the book's cover long enough for the edit mode.
    bool longPress(int bookId, int ms = 1300) {
        engine::Node* slot = slotOf(bookId);
        return slot != nullptr && pressNode(slot->getChildByName("Image"), ms);
    }
    bool masked() { return ui().visible("bookroom/Image_3"); }
};

TEST_F(ShelfEdit, AHeldCoverOpensTheMaskWithTheBooksCopyAndItsButton) {
    ASSERT_TRUE(enterShelf());
    ASSERT_TRUE(longPress(1002));
    ui().step(2);
    EXPECT_TRUE(shelf()->isEditMode());
    EXPECT_EQ(1002, shelf()->getLongClickId());
    EXPECT_TRUE(masked());
    engine::Node* copy = ui().find("book0_0");
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(ui().visible(copy));
    EXPECT_EQ(1002, copy->getChildByName("FileNode_1")->getChildByName("Image")->getTag());
    EXPECT_EQ(ui().screenRect(slotOf(1002)->getChildByName("Image")).origin,
              ui().screenRect(copy->getChildByName("FileNode_1")->getChildByName("Image")).origin)
        << "the copy stands over the pressed book";
    EXPECT_TRUE(ui().visible("book0_0/Button_1")) << "delete, for a book on the device";
    EXPECT_FALSE(ui().visible("book0_0/Button_2"));
    ui().snap("edit-mask");

    // While it is on, a cover tap on an open book does nothing.
    ui().advanceClock(600);
    ASSERT_TRUE(ui().tap("book0_0/FileNode_1/Image"));
    EXPECT_EQ(BookRoomScene, ui().scene());

    // A tap on the mask closes it.
    ui().tap(engine::Vec2(1050, 200));
    EXPECT_FALSE(shelf()->isEditMode());
    EXPECT_FALSE(masked());
    EXPECT_FALSE(ui().visible("book0_0"));

    // A book not on the device offers its download instead.
    ASSERT_TRUE(longPress(1003));
    ui().step(2);
    EXPECT_FALSE(ui().visible("book0_0/Button_1"));
    EXPECT_TRUE(ui().visible("book0_0/Button_2"));
}

TEST_F(ShelfEdit, ALockedCoverADragAndAShortPressNeverOpenIt) {
    ASSERT_TRUE(enterShelf());
    ASSERT_TRUE(BookRoom::bookIsSuo(1004));
    ASSERT_TRUE(longPress(1004, 2000));
    EXPECT_FALSE(shelf()->isEditMode());

    // A finger that slides 40 points while it is held.
    const engine::Rect cover = ui().screenRect(slotOf(1001)->getChildByName("Image"));
    const engine::Vec2 centre(cover.getMidX(), cover.getMidY());
    ui().drag(centre, centre + engine::Vec2(0, -40), 4);
    ui().advance(1.5, 0.1f);
    EXPECT_FALSE(shelf()->isEditMode());
    EXPECT_FALSE(masked());

    // Right after another touch, a press must last a second from that touch's start.
    ui().tap(engine::Vec2(90, 380));
    ASSERT_TRUE(longPress(1001, 300));
    ui().advance(1.5, 0.1f);
    EXPECT_FALSE(shelf()->isEditMode());
}

TEST_F(ShelfEdit, TheNextTouchClosesItWithinASecond) {
    ASSERT_TRUE(enterShelf());
    ASSERT_TRUE(longPress(1001));
    ASSERT_TRUE(shelf()->isEditMode());
    // A touch on the copy's cover passes to the shelf, whose closing check then runs.
    ASSERT_TRUE(ui().press("book0_0/FileNode_1/Image", 50));
    ui().advance(1.2, 0.1f);
    EXPECT_FALSE(shelf()->isEditMode());
    EXPECT_FALSE(masked());
}

TEST_F(ShelfEdit, DeleteRemovesOnlyThatBooksFolderAfterItsConfirmation) {
    fs::create_directories(App::getReadZipDir());
    std::ofstream(App::getBookReadZipPath(1001)) << "kept";
    ASSERT_TRUE(enterShelf({{"bookMode", engine::Value(BookRoom::kDownloaded)}}));
    EXPECT_EQ((std::vector<int>{1001, 1002}), shownBooks());
    ASSERT_TRUE(longPress(1001));
    ASSERT_TRUE(ui().tap("book0_0/Button_1"));
    ASSERT_TRUE(ui().visible("messagebox2"));
    EXPECT_EQ(App::getString("QUEDINGSHANCHU"), ui().text("messagebox2/Text_1"));
    ui().snap("delete-box");

    // Cancel keeps the book.
    ASSERT_TRUE(ui().tap("messagebox2/Button_2"));
    ASSERT_TRUE(ui().drain());
    EXPECT_TRUE(fs::exists(App::getBookReadPath(1001)));
    EXPECT_FALSE(masked());

    ui().advanceClock(1100);  // past the delete button's guard
    ASSERT_TRUE(longPress(1001));
    ASSERT_TRUE(ui().tap("book0_0/Button_1"));
    ASSERT_TRUE(ui().tap("messagebox2/Button_1"));
    ASSERT_TRUE(ui().drain());
    EXPECT_FALSE(fs::exists(App::getBookReadPath(1001)));
    EXPECT_TRUE(fs::exists(App::getBookReadPath(1002)));
    EXPECT_TRUE(fs::exists(App::getBookReadZipPath(1001))) << "only the unpacked book goes";
    EXPECT_TRUE(fs::is_empty(BookRemoval::trashDir())) << "it went through the trash, now empty";
    EXPECT_FALSE(masked());
    EXPECT_EQ(std::vector<int>{1002}, shownBooks());

    // The bought tab still has it, to be fetched again.
    ASSERT_TRUE(ui().tap("Image_14"));
    engine::Node* slot = slotOf(1001);
    ASSERT_NE(nullptr, slot);
    EXPECT_TRUE(ui().visible(slot->getChildByName("Download")));
    EXPECT_FALSE(ui().visible(slot->getChildByName("BookHome_yixiazaibiaoshi_736h_1")));
}

TEST_F(ShelfEdit, ALongPressOnAnotherBookBeforeOkStillDeletesTheFirst) {
    ASSERT_TRUE(enterShelf());
    ASSERT_TRUE(longPress(1001));
    ASSERT_TRUE(ui().tap("book0_0/Button_1"));
    ASSERT_TRUE(ui().visible("messagebox2"));
    // The box is modal: a tap inside it off its buttons, one beside it and a long press on
    // another cover reach nothing under it, so the edit mode and the chosen book stay.
    ui().tap(ui().screenRect(ui().find("messagebox2/Text_1")).origin + engine::Vec2(2, 2));
    ui().tap(engine::Vec2(1050, 200));
    ui().advance(1.2, 0.1f);
    EXPECT_TRUE(shelf()->isEditMode());
    ASSERT_TRUE(ui().visible("messagebox2"));
    ui().advanceClock(1100);
    ASSERT_TRUE(longPress(1002));
    ui().step(2);
    EXPECT_EQ(1001, shelf()->getLongClickId());
    ASSERT_TRUE(ui().tap("messagebox2/Button_1"));
    ASSERT_TRUE(ui().drain());
    EXPECT_FALSE(fs::exists(App::getBookReadPath(1001)));
    EXPECT_TRUE(fs::exists(App::getBookReadPath(1002)));
}

}  // namespace
