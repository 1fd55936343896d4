// The book city driven as a child meets it: the castles of the list in their columns, taps and
// drags on them, the opening of a castle's store, back and the bookshelf.
#include <set>

#include "CityTestSupport.h"
#include "data/BookCityCache.h"

namespace {

using citytest::Castle;
using citytest::castleList;
using citytest::CityTest;

using BookCityTest = CityTest;

/// The cell widths and hidden second castles of the table as it stands.
std::vector<float> cellWidths(CityTableView* table) {
    std::vector<float> widths;
    // The count comes from the CityTableView and the rects from the engine view it wraps, so the
    // widths are those of the columns as laid out, in column order.
    for (ssize_t i = 0; i < table->numberOfCellsInTableView(table->getTableView()); ++i)
        widths.push_back(table->getTableView()->rectForCell(i).size.width);
    return widths;
}

// Pairing runs along the display order. Castle 12 joins 11. Castle 13 is small too, but the next
// castle is large, so 13 keeps a column to itself. In a StorePair a second id of 0 means that the
// column has no second castle, which holds for a lone small castle and for a large one alike.
TEST_F(BookCityTest, SmallCastlesArePairedInDisplayOrderAndALargeOneStandsAlone) {
    // The answer must be in place before openCity(), which sends the castle request and waits
    // until it has been dealt with.
    service().answer(
        "castle",
        castleList({{11, true, "A"}, {12, true, "B"}, {13, true, "C"}, {14, false, "D"}}));
    openCity();
    CityTableView* table = this->table();
    using Pair = CityTableView::StorePair;
    EXPECT_EQ((std::vector<Pair>{{11, 12}, {13, 0}, {14, 0}}), table->getStorePairs());
    // A column with one small castle is as wide as a full pair, 248. The width follows the kind of
    // the castle, not how many stand in the column.
    EXPECT_EQ((std::vector<float>{248, 248, 320}), cellWidths(table));

    // Column 1 is the {13, 0} pair, the one whose second button has nothing to show.
    engine::ui::TableViewCell* lone = table->getTableView()->cellAtIndex(1);
    ASSERT_NE(nullptr, lone);
    engine::Node* content = lone->getChildByTag(CityTableView::kContentTag);
    ASSERT_NE(nullptr, content);
    auto* first = dynamic_cast<CityButton*>(content->getChildByTag(0));
    auto* second = dynamic_cast<CityButton*>(content->getChildByTag(1));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second) << "a lone small castle's column still holds both buttons";
    EXPECT_EQ(13, first->getStoreId());
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    // The hidden button must carry id 0 and not a leftover id, since taps and look-ups go by the
    // store id.
    EXPECT_EQ(0, second->getStoreId());
    EXPECT_EQ(0u, BookCityCache::getInstance()->getStoreMap().count(0))
        << "the hidden partner is no castle of the cache";
    // The small castles stand one above the other, 40 and 250 points below the cell's top.
    const engine::Rect top = ui().screenRect(castle(11));
    const engine::Rect below = ui().screenRect(castle(12));
    EXPECT_FLOAT_EQ(168, top.size.width);
    EXPECT_FLOAT_EQ(176, top.size.height);
    // The y axis points up, so a button's top edge is getMaxY() and distances from the top are
    // taken off 600. The upper castle spans 560 down to 384 (176 high) and the lower one starts at
    // 350, which leaves 34 points between them.
    EXPECT_FLOAT_EQ(600 - 40, top.getMaxY());
    EXPECT_FLOAT_EQ(600 - 250, below.getMaxY());
    // The 40 is the margin that centres a button 168 wide in a cell 248 wide: (248 - 168) / 2.
    EXPECT_FLOAT_EQ(20 + 40, top.getMinX());
    EXPECT_FLOAT_EQ(600 - 100, ui().screenRect(castle(14)).getMaxY());
    ui().snap("paired");
}

TEST_F(BookCityTest, TheCastlesOfThePackagedFilesShowBeforeTheListAnswersAndWhenItFails) {
    // No answer for the castle list: the request fails and the packaged castles stay.
    openCity();
    EXPECT_FALSE(ui().waiting()) << "the failed request closes the wait overlay";
    // The sequence is copied, so the loop below does not depend on what the cache does meanwhile.
    const std::vector<int> order = BookCityCache::getInstance()->getSequence();
    // Without this check an empty sequence would let the loop pass without looking at a single
    // castle.
    ASSERT_GE(order.size(), 2u);
    for (int storeId : order) {
        CityButton* button = castle(storeId);
        ASSERT_NE(nullptr, button) << storeId;
        // castle() returns visible buttons only, so finding one proves that it shows. The texture
        // name then proves that its picture is the packaged one for that id.
        EXPECT_EQ(CityButton::packagedFrameName(storeId), button->getTextureFile()) << storeId;
    }
    EXPECT_TRUE(ui().visible("back"));
    EXPECT_TRUE(ui().visible("Button_1"));
    ui().snap("packaged");
}

// The columns go from small, large, large to large, small, large. The first two change kind, so a
// cell reused there without regard to its kind would keep the wrong buttons and the wrong width.
TEST_F(BookCityTest, ARecycledCellOfTheOtherKindIsRebuiltAndOneOfTheSameKindRefilled) {
    service().answer(
        "castle",
        castleList({{11, true, "A"}, {12, true, "B"}, {14, false, "D"}, {15, false, "E"}}));
    openCity();
    CityTableView* table = this->table();
    // The pointers are kept only to be compared later. They are not dereferenced, so it does not
    // matter if the table has let go of a cell by then.
    std::set<engine::ui::TableViewCell*> before;
    for (ssize_t i = 0; i < 3; ++i)
        before.insert(table->getTableView()->cellAtIndex(i));

    // Now a large castle leads and the small ones come last.
    service().answer(
        "castle",
        castleList({{14, false, "D"}, {11, true, "A"}, {12, true, "B"}, {15, false, "E"}}));
    // The open city takes up the new list on this event, so the second answer has to be set before
    // it is posted.
    ui().postEvent("CitySceneReferView");
    ui().drain();
    size_t reused = 0;
    for (ssize_t i = 0; i < 3; ++i) {
        engine::ui::TableViewCell* cell = table->getTableView()->cellAtIndex(i);
        ASSERT_NE(nullptr, cell) << i;
        const bool small = table->getTypes()[i] == CityButtonTypeSmall;
        // The tag tells which kind of content a cell was built for, and it has to agree with the
        // type of the column the cell now serves.
        EXPECT_EQ(small ? CityTableView::kSmallCellTag : CityTableView::kLargeCellTag,
                  cell->getTag())
            << i;
        engine::Node* content = cell->getChildByTag(CityTableView::kContentTag);
        ASSERT_NE(nullptr, content) << i;
        // A small column holds the buttons tagged 0 and 1, a large one the button tagged 3.
        EXPECT_EQ(small, content->getChildByTag(0) != nullptr) << i;
        EXPECT_EQ(!small, content->getChildByTag(3) != nullptr) << i;
        EXPECT_FLOAT_EQ(small ? 248 : 320, content->getContentSize().width) << i;
        // count() on a set gives 0 or 1, so this adds one for a cell that was already there before
        // the reload.
        reused += before.count(cell);
    }
    // Only a lower bound is checked, because which old cell serves which column is up to the table
    // view.
    EXPECT_GE(reused, 1u) << "cells of the same kind are refilled, not rebuilt";
    ASSERT_NE(nullptr, castle(14));
    ASSERT_NE(nullptr, castle(11));
    EXPECT_NE(nullptr, castle(12));
}

TEST_F(BookCityTest,
       ACastleTappedWithAFingerThatMovedThirtyPointsOpensItsStoreAfterOnePointOneSeconds) {
    service().answer("castle", castleList({{11, true, "A"}, {12, true, "B"}, {14, false, "D"}}));
    openCity();
    // A finger that moved 31 points up is a drag: nothing opens.
    engine::Vec2 at = centreOf(castle(12));
    ui().drag(at, at + engine::Vec2(0, 31));
    EXPECT_TRUE(BookCityScene::isMoved());
    // 1.5 s is longer than the 1.1 s opening, so a store opened by mistake would be on screen by
    // now.
    ui().advance(1.5);
    EXPECT_EQ(BookCity, ui().scene());
    EXPECT_FLOAT_EQ(0, table()->getPositionY()) << "nothing moved";

    at = centreOf(castle(12));
    // Exactly 30 points still counts as a tap; the limit lies between 30 and the 31 of the first
    // drag.
    ui().drag(at, at + engine::Vec2(0, 30));
    EXPECT_FALSE(BookCityScene::isMoved());
    ui().advance(0.5);
    ui().snap("wobble");
    ui().advance(0.5);
    EXPECT_EQ(BookCity, ui().scene()) << "not yet: the room opens first";
    ui().snap("opening");
    EXPECT_GT(table()->getPositionY(), 300) << "the castles rise";
    // The steps add up to 0.5 + 0.5 + 0.15 = 1.15 s, just past the 1.1 s at which the scene
    // changes. The check before this one stood at 1.0 s.
    ui().advance(0.15);
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(BookCityCHILD, ui().scene());
    EXPECT_EQ(12, sceneValue(BookCityCHILD, "bookStoreId"));
    EXPECT_EQ(0, sceneValue(BookCityCHILD, "index"));
    ASSERT_FALSE(ui().backStack().empty());
    EXPECT_EQ(BookCity, ui().backStack().back()) << "the store's back returns to the city";
    ASSERT_NE(nullptr, store());
    EXPECT_EQ(12, store()->getStoreId());
    EXPECT_EQ("B", ui().text("name"));
}

// Eight large castles make 8 x 320 = 2560 points of columns, which gives the table room to scroll.
// The two seconds after the drag outlast the 1.1 s opening, so the unchanged scene shows that
// castle 22 did not take the drag for a tap.
TEST_F(BookCityTest, AHorizontalDragScrollsTheCastlesAndOpensNothing) {
    std::vector<Castle> castles;
    for (int id = 21; id <= 28; ++id)
        castles.push_back({id, false, "X"});
    service().answer("castle", castleList(castles));
    openCity();
    const engine::Vec2 at = centreOf(castle(22));
    ui().drag(at, at + engine::Vec2(-200, 0));
    ui().advance(2.0);
    EXPECT_EQ(BookCity, ui().scene());
    // Scrolling towards later castles makes the offset negative. The bound is looser than the
    // finger's 200 points, so the exact scroll distance is left open.
    EXPECT_LT(table()->getTableView()->getContentOffset().x, -100);
}

TEST_F(BookCityTest, StoreIdsTooLargeForAFloatStayExact) {
    // 2^24 + 1 is the first whole number a float cannot hold.
    const int big = 16777217;
    // Above 2^24 floats lie 2 apart, so 16777217 would become 16777216 and 16777219 would become
    // 16777220. An id that passed through a float anywhere on its way to the pair, the button or
    // the scene record would show up as a different number.
    service().answer("castle", castleList({{big, true, "Big"}, {big + 2, true, "Bigger"}}));
    openCity();
    EXPECT_EQ((std::vector<CityTableView::StorePair>{{big, big + 2}}), table()->getStorePairs());
    ASSERT_TRUE(ui().tap(castle(big + 2)));
    ui().advance(1.2);
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(BookCityCHILD, ui().scene());
    EXPECT_EQ(big + 2, sceneValue(BookCityCHILD, "bookStoreId"));
}

TEST_F(BookCityTest, ACastleWithANegativeIdStandsWithoutABorder) {
    // Ids -1 and -3 would ask for "border0.png" and "border-2.png", which do not exist.
    service().answer("castle",
                     castleList({{-1, true, "Odd"}, {-3, true, "Odder"}, {14, false, "D"}}));
    openCity();
    for (int id : {-1, -3}) {
        CityButton* button = castle(id);
        ASSERT_NE(nullptr, button) << id;
        EXPECT_EQ(nullptr, button->getBorder()) << id;
    }
    // Castle 14 does get a border, so the missing ones belong to the negative ids and not to
    // borders failing to load in general.
    ASSERT_NE(nullptr, castle(14));
    EXPECT_NE(nullptr, castle(14)->getBorder());
    ui().snap("no-border");
}

TEST_F(BookCityTest, BackLeavesThroughTheBackStackAndTheCastlesAreDroppedWithTheCity) {
    // The index scene is opened first so that the back stack holds a scene for the city's back
    // button to return to.
    ASSERT_TRUE(ui().open(IndexScene));
    openCity();
    // The list has no answer here, so these are the packaged castles. They must be present now, or
    // the emptiness checked after leaving would prove nothing.
    EXPECT_FALSE(BookCityCache::getInstance()->getSequence().empty());
    ASSERT_TRUE(ui().tap("back"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(IndexScene, ui().scene());
    EXPECT_TRUE(BookCityCache::getInstance()->getSequence().empty());
    EXPECT_TRUE(BookCityCache::getInstance()->getStoreMap().empty());
}

TEST_F(BookCityTest, TheBookshelfButtonPushesTheBookshelf) {
    openCity();
    ASSERT_TRUE(ui().tap("Button_1"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(BookRoomScene, ui().scene());
    ASSERT_FALSE(ui().backStack().empty());
    // The city stays on the back stack, so the bookshelf is laid over it as a step forward and
    // back leads here again.
    EXPECT_EQ(BookCity, ui().backStack().back());
}

}  // namespace
