/*
 * Checks a table view that builds cells only for the rows in view and reuses them while scrolling.
 * The fixture is both data source and delegate: the table asks it for counts, sizes and cells, and
 * reports taps and highlights back to it. Tests change the fixture's fields and call reloadData to
 * make the table read them again, then compare the log, the counters and the cell positions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TableView.h"

namespace uitest {
namespace {

using engine::Size;
using engine::ui::ImageView;
using engine::ui::ScrollView;
using engine::ui::TableView;
using engine::ui::TableViewCell;
using Strings = std::vector<std::string>;

/// Fifty rows of 320 x 100 in a 320 x 270 view at (100, 100); each row holds a 100 x 60 "bubble"
/// at its left that takes touches without swallowing them, as the comment rows do.
class TableViewTest : public UiTest,
                      public engine::ui::TableViewDataSource,
                      public engine::ui::TableViewDelegate {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Set before reloadData, since building a cell reads this path.
        bubblePicture = picture("bubble.png", 100, 60);
        table = TableView::create(this, Size(320, 270));
        table->setDelegate(this);
        table->setPosition(100, 100);
        scene()->addChild(table);
        table->reloadData();
    }

    ssize_t numberOfCellsInTableView(TableView*) override { return cellCount; }
    Size tableCellSizeForIndex(TableView*, ssize_t idx) override {
        return Size(320, idx == 0 ? rowZeroHeight : 100);
    }
    TableViewCell* tableCellAtIndex(TableView* view, ssize_t idx) override {
        // Null when no cell is waiting for reuse; only then is a new cell built with its bubble.
        TableViewCell* cell = view->dequeueCell();
        if (cell) {
            ++reused;
        } else {
            ++created;
            cell = TableViewCell::create();
            ImageView* bubble = ImageView::create(bubblePicture);
            bubble->setName("bubble");
            bubble->setAnchorPoint(Vec2(0, 0));
            bubble->setPosition(10, 20);
            bubble->setTouchEnabled(true);
            bubble->setSwallowTouches(false);
            cell->addChild(bubble);
        }
        auto* bubble = static_cast<ImageView*>(cell->getChildByName("bubble"));
        // Set for reused cells as well: the lambda captures idx, so a bubble left with its old
        // listener would report the row it showed before.
        bubble->addClickEventListener([this, idx](engine::Ref*) {
            log.push_back("bubble:" + std::to_string(static_cast<long>(idx)));
        });
        bubble->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType t) {
            if (t == engine::ui::Widget::TouchEventType::CANCELED)
                log.push_back("bubble:canceled");
        });
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override {
        log.push_back("cell:" + std::to_string(static_cast<long>(cell->getIdx())));
    }
    // Counts up here and down in the next method, so 0 after a touch means no cell was left
    // highlighted.
    void tableCellHighlight(TableView*, TableViewCell* cell) override { ++highlights; }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override { --highlights; }

    /// World point `offset` from the cell's bottom-left corner.
    Vec2 inCell(ssize_t idx, const Vec2& offset) {
        // The row must be in view, as cellAtIndex gives null otherwise. The check is an EXPECT
        // because a gtest ASSERT cannot be used in a function that returns a value.
        TableViewCell* cell = table->cellAtIndex(idx);
        EXPECT_NE(cell, nullptr);
        return cell ? cell->convertToWorldSpace(offset) : Vec2();
    }

    std::string bubblePicture;
    TableView* table = nullptr;
    ssize_t cellCount = 50;
    float rowZeroHeight = 100;
    int created = 0;
    int reused = 0;
    int highlights = 0;
    Strings log;
};

TEST_F(TableViewTest, ShowsOnlyCellsInViewFromTheTop) {
    EXPECT_EQ(table->getInnerContainerSize(), Size(320, 5000));
    EXPECT_EQ(table->getUsedCellCount(), 3u);  // 270 points show rows 0, 1 and part of 2
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    // Row 0 is at the top of a 5000 high container, so its bottom edge is 5000 - 100 = 4900.
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 4900));
    EXPECT_EQ(table->cellAtIndex(3), nullptr);
    EXPECT_EQ(created, 3);
}

TEST_F(TableViewTest, ScrollingReusesCellsFromTheQueue) {
    // Each drag moves the finger up 200 points, two rows, in four moves. It starts 200 points into
    // the row, beside the bubble, which ends at 110.
    for (int i = 0; i < 10; ++i) {
        Vec2 from(300, 150);
        drag(from, from + Vec2(0, 200), 4);
    }
    stepFrames(300);  // inertia runs out
    EXPECT_LE(created, 5);
    EXPECT_GT(reused, 10);
    // 270 points can touch four rows at once, for example 15 + 100 + 100 + 55.
    EXPECT_LE(table->getUsedCellCount(), 4u);
    // Every cell in view sits where its index says.
    float top = table->getInnerContainerSize().height;
    for (ssize_t idx = 0; idx < 50; ++idx) {
        if (TableViewCell* cell = table->cellAtIndex(idx)) {
            EXPECT_EQ(cell->getPosition().y, top - 100 * (idx + 1));
            EXPECT_EQ(cell->getIdx(), idx);
        }
    }
}

// The bubble covers x 10..110 and y 20..80 of its cell, so (40, 40) hits it and (250, 50) does
// not.
TEST_F(TableViewTest, InnerWidgetTapComesBeforeTheCellTap) {
    TouchInjector::tap(inCell(1, Vec2(40, 40)));  // on the bubble
    EXPECT_EQ(log, (Strings{"bubble:1", "cell:1"}));
    log.clear();
    TouchInjector::tap(inCell(1, Vec2(250, 50)));  // beside it
    EXPECT_EQ(log, (Strings{"cell:1"}));
    EXPECT_EQ(highlights, 0);

    log.clear();
    table->cellAtIndex(1)->getChildByName<engine::ui::Widget*>("bubble")->setSwallowTouches(true);
    TouchInjector::tap(inCell(1, Vec2(40, 40)));  // a swallowing widget keeps its tap
    EXPECT_EQ(log, (Strings{"bubble:1"}));
    EXPECT_EQ(highlights, 0);
}

TEST_F(TableViewTest, DragFromAnInnerWidgetCancelsBothTaps) {
    Vec2 start = inCell(0, Vec2(40, 40));
    drag(start, start + Vec2(0, 50), 2);
    // The move turns the touch into a scroll: the bubble gets a cancel instead of a click, and the
    // cell gets no tap.
    EXPECT_EQ(log, (Strings{"bubble:canceled"}));
    EXPECT_EQ(highlights, 0);
}

TEST_F(TableViewTest, ReloadKeepsTheOffsetOnlyWhenAsked) {
    // The view then shows container y 4000..4270, and row 8 lies at 4100..4200.
    table->setContentOffset(Vec2(0, -4000));
    ASSERT_NE(table->cellAtIndex(8), nullptr);
    rowZeroHeight = 150;
    table->reloadData(true);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -4000));
    // 49 rows of 100 and one of 150.
    EXPECT_EQ(table->getInnerContainerSize(), Size(320, 5050));
    table->reloadData();
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 270 - 5050));
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(table->cellAtIndex(0)->getContentSize(), Size(320, 150));

    cellCount = 1;
    table->reloadData(true);  // the old offset no longer exists: clamped
    // One row of 150 is shorter than the 270 view, so there is nothing to scroll.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(table->getUsedCellCount(), 1u);
}

TEST_F(TableViewTest, HorizontalTableLaysCellsLeftToRight) {
    table->setDirection(ScrollView::Direction::HORIZONTAL);
    table->reloadData();
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(table->getInnerContainerSize(), Size(50 * 320, 270));
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 0));
    EXPECT_EQ(table->getUsedCellCount(), 1u);
    // The view now shows x 500..820: row 1 covers 320..640 and row 2 640..960, while row 0 ended
    // at 320.
    table->setContentOffset(Vec2(-500, 0));
    EXPECT_NE(table->cellAtIndex(1), nullptr);
    EXPECT_NE(table->cellAtIndex(2), nullptr);
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
}

}  // namespace
}  // namespace uitest
