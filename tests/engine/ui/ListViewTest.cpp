/*
 * Drives list and scroll views with injected touches and stepped frames, checking layout,
 * selection, dragging and automatic scrolling. The fixture's list and the touch recorder can write
 * to the same log, which makes the order between an item's events and the list's selection events
 * visible. Positions have their origin at the bottom left, so a vertical list showing its top has
 * a negative container position that rises to 0 at the bottom. Scrolling over time is checked by
 * counting steps at 60 a second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"

namespace uitest {
namespace {

using engine::Size;
using engine::ui::Layout;
using engine::ui::ListView;
using engine::ui::ScrollView;
using Strings = std::vector<std::string>;

/// A vertical list of 300 x 200 at (100, 100) holding ten touch-enabled rows of 300 x 50
/// named "item0" to "item9", so rows 0 to 3 show at first.
class ListViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        list = ListView::create();
        list->setContentSize(Size(300, 200));
        list->setPosition(100, 100);
        for (int i = 0; i < 10; ++i) {
            Layout* row = Layout::create();
            row->setContentSize(Size(300, 50));
            row->setTouchEnabled(true);
            row->setName("item" + std::to_string(i));
            row->setTag(i);
            list->pushBackCustomItem(row);
        }
        scene()->addChild(list);
        // Selection has two events here, so whatever is not the start is logged as the end. The
        // tests rely on these exact words.
        list->addEventListener([this](engine::Ref*, ListView::EventType type) {
            log.push_back(type == ListView::EventType::ON_SELECTED_ITEM_START ? "start" : "end");
        });
    }

    ListView* list = nullptr;
    Strings log;
};

TEST_F(ListViewTest, ItemsStackFromTheTopWithTheirMargin) {
    // Ten rows of 50 make 500. The view is 200 high, so showing the top needs an offset of 200 -
    // 500 = -300, and the first row sits at 500 - 50 = 450 inside the container.
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 500));
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -300));  // the top shows
    EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(0, 450));
    list->setItemsMargin(10);
    // Margins lie between items only: 10 * 50 + 9 * 10 = 590.
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 590));
    // From the top, 50 for the first row, then 60 for the margin and the second row's own height,
    // which gives 480.
    EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(0, 590 - 50 - 60));
    EXPECT_EQ(list->getItems().size(), 10u);
    EXPECT_EQ(list->getIndex(list->getItem(3)), 3);
}

TEST_F(ListViewTest, TapSelectsTheItemAfterItsClick) {
    recordTouches(list->getItem(1), log, "item:");
    ASSERT_TRUE(TouchInjector::tapNamed("item1"));
    // The item hears of each touch before the list does, so the selected index is updated only
    // after the click handler has run.
    EXPECT_EQ(log, (Strings{"item:began", "start", "item:ended", "item:click", "end"}));
    EXPECT_EQ(list->getCurSelectedIndex(), 1);
}

TEST_F(ListViewTest, UntouchableListNeitherSelectsNorScrolls) {
    list->setTouchEnabled(false);
    recordTouches(list->getItem(1), log, "item:");
    TouchInjector::tapNode(list->getItem(1));
    // Switching off touches on the list does not reach its children: the row still gets its click,
    // but "start" and "end" are missing.
    EXPECT_EQ(log, (Strings{"item:began", "item:ended", "item:click"}));
    Vec2 start = centreOf(list->getItem(1));
    drag(start, start + Vec2(0, 60), 2);
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -300));
    EXPECT_EQ(list->getCurSelectedIndex(), -1);
}

TEST_F(ListViewTest, ItemsThatTakeNoTouchesAreSelectedToo) {
    list->getItem(2)->setTouchEnabled(false);
    // A row that takes no touches lets them through to the list, which still works out which row
    // was hit.
    TouchInjector::tapNode(list->getItem(2));
    EXPECT_EQ(log, (Strings{"start", "end"}));
    EXPECT_EQ(list->getCurSelectedIndex(), 2);
}

TEST_F(ListViewTest, DragTakesOverAndCancelsTheItemTap) {
    recordTouches(list->getItem(1), log, "item:");
    Vec2 start = centreOf(list->getItem(1));
    TouchInjector::touchBegan(1, start);
    // Stays 2 points short of the distance at which the list claims the touch.
    TouchInjector::touchMoved(1, start + Vec2(0, ScrollView::kTakeOverDistance - 2));
    EXPECT_TRUE(list->getItem(1)->isHighlighted());  // a small wobble is still a tap
    TouchInjector::touchMoved(1, start + Vec2(0, 60));
    EXPECT_TRUE(list->isDragging());
    // The whole 60 points count from where the touch began, including the part before the list
    // took over: -300 + 60 = -240.
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -240));  // followed the finger
    TouchInjector::touchEnded(1, start + Vec2(0, 60));

    // The move that crosses the distance still reaches the item, then the list takes over.
    EXPECT_EQ(log, (Strings{"item:began", "start", "item:moved", "item:moved", "item:canceled"}));
    // The list logged a start but no end, so an interrupted tap selects nothing.
    EXPECT_EQ(list->getCurSelectedIndex(), -1);
}

TEST_F(ListViewTest, HorizontalListScrollsAnItemToAPlaceOverItsDuration) {
    ListView* train = ListView::create();
    train->setDirection(ScrollView::Direction::HORIZONTAL);
    train->setGravity(ListView::Gravity::BOTTOM);
    train->setContentSize(Size(600, 300));
    for (int i = 0; i < 10; ++i) {
        Layout* car = Layout::create();
        // The first car is lower than the rest, so that gravity matters: with heights of 100 and
        // 250, both must rest at y = 0.
        car->setContentSize(Size(200, i == 0 ? 100 : 250));
        train->pushBackCustomItem(car);
    }
    scene()->addChild(train);
    EXPECT_EQ(train->getItem(0)->getPosition(), Vec2(0, 0));  // bottom gravity
    EXPECT_EQ(train->getItem(2)->getPosition(), Vec2(400, 0));

    std::vector<ScrollView::EventType> events;
    train->addEventListener(
        [&events](engine::Ref*, ScrollView::EventType type) { events.push_back(type); });
    // Item 2's bottom-left corner to 5 % of the view's width: x = 30 - 400.
    train->scrollToItem(2, Vec2(0.05f, 0), Vec2(0, 0), 1.5f);
    // 1.5 s are 90 steps. After 89 the container is still on its way left to -370, and the next
    // step has to land there exactly and end the scroll.
    stepFrames(89);
    EXPECT_GT(train->getInnerContainerPosition().x, -370);
    EXPECT_TRUE(train->isAutoScrolling());
    stepFrames(1);
    EXPECT_EQ(train->getInnerContainerPosition(), Vec2(-370, 0));
    EXPECT_FALSE(train->isAutoScrolling());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), ScrollView::EventType::AUTOSCROLL_ENDED);

    // Item 9 starts at x = 1800, but with 2000 of content in a view of 600 the container can go no
    // further left than -1400.
    train->jumpToItem(9, Vec2(0, 0), Vec2(0, 0));  // clamped at the right edge
    EXPECT_EQ(train->getInnerContainerPosition(), Vec2(600 - 2000, 0));
    train->jumpToLeft();
    EXPECT_EQ(train->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(ListViewTest, JumpToTopAndBottomReportTheEdges) {
    using Type = ScrollView::EventType;
    std::vector<Type> events;
    list->addEventListener([&events](engine::Ref*, Type type) { events.push_back(type); });
    list->jumpToBottom();
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, 0));
    // The movement is reported before the edge it arrives at.
    EXPECT_EQ(events, (std::vector<Type>{Type::CONTAINER_MOVED, Type::SCROLL_TO_BOTTOM}));
    events.clear();
    list->jumpToTop();
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -300));
    EXPECT_EQ(events, (std::vector<Type>{Type::CONTAINER_MOVED, Type::SCROLL_TO_TOP}));
    list->jumpToTop();  // already there: nothing moves, nothing is reported
    EXPECT_EQ(events.size(), 2u);
    // Percentages run from the top, -300, to the bottom, 0, so 50 gives -150.
    list->jumpToPercentVertical(50);
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -150));
}

TEST_F(ListViewTest, InertiaCarriesOnAfterAFlickAndStopsAtTheEdge) {
    list->setInertiaScrollEnabled(true);
    Vec2 start = centreOf(list->getItem(2));
    drag(start, start + Vec2(0, 80), 4);  // 20 points a frame
    float released = list->getInnerContainerPosition().y;
    // During the drag itself the list follows the finger one to one. Only the steps after the
    // release add the speed of the flick.
    EXPECT_FLOAT_EQ(released, -300 + 80);
    stepFrames(5);
    EXPECT_GT(list->getInnerContainerPosition().y, released);
    stepFrames(300);
    EXPECT_FALSE(list->isAutoScrolling());
    // Zero is the bottom edge, and the coasting list must not come to rest beyond it.
    EXPECT_LE(list->getInnerContainerPosition().y, 0);
}

TEST_F(ListViewTest, BounceLetsTheListPastItsEdgeAndSpringsBack) {
    list->setBounceEnabled(true);
    // Without inertia, only the spring can move the list after the release.
    list->setInertiaScrollEnabled(false);
    std::vector<ScrollView::EventType> events;
    list->addEventListener(
        [&events](engine::Ref*, ScrollView::EventType type) { events.push_back(type); });
    Vec2 start = centreOf(list->getItem(1));
    drag(start, start - Vec2(0, 60), 3);  // pulls the top down past its edge
    float pulled = list->getInnerContainerPosition().y;
    EXPECT_LT(pulled, -300);
    // At half speed, 60 points past the edge would give about -330, while following the finger
    // fully would give -360.
    EXPECT_GT(pulled, -360);  // at half speed past the edge
    stepFrames(static_cast<int>(ScrollView::kBounceBackDuration * 60));
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -300));
    EXPECT_NE(std::find(events.begin(), events.end(), ScrollView::EventType::BOUNCE_TOP),
              events.end());

    list->setBounceEnabled(false);
    drag(start, start - Vec2(0, 60), 3);
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -300));  // stops at the edge
}

TEST_F(ListViewTest, NestedViewsEachScrollAlongTheirOwnAxis) {
    ScrollView* page = ScrollView::create();  // vertical, around a horizontal row
    page->setContentSize(Size(300, 200));
    page->setInnerContainerSize(Size(300, 600));
    page->setPosition(500, 100);
    page->setInertiaScrollEnabled(false);
    ListView* row = ListView::create();
    row->setDirection(ScrollView::Direction::HORIZONTAL);
    row->setContentSize(Size(300, 100));
    row->setInertiaScrollEnabled(false);
    // The row takes up the top 100 points of the 600 high page. The page starts at 200 - 600 =
    // -400, so the row is visible from the start.
    row->setPosition(0, 500);
    for (int i = 0; i < 6; ++i) {
        Layout* cover = Layout::create();
        cover->setContentSize(Size(100, 100));
        cover->setTouchEnabled(true);
        row->pushBackCustomItem(cover);
    }
    page->addChild(row);
    scene()->addChild(page);
    Strings coverLog;
    recordTouches(row->getItem(1), coverLog);
    Vec2 start = centreOf(row->getItem(1));

    drag(start, start + Vec2(3, 50), 2);  // mostly up: the page scrolls
    // -400 + 50 = -350. The 3 points sideways are not passed on to the row.
    EXPECT_EQ(page->getInnerContainerPosition(), Vec2(0, -350));
    EXPECT_EQ(row->getInnerContainerPosition(), Vec2(0, 0));
    EXPECT_EQ(coverLog.back(), "canceled");

    // The page has carried the row up by 50, so the touch point has to be worked out again.
    start = centreOf(row->getItem(1));
    drag(start, start + Vec2(-80, 4), 2);  // mostly left: the row scrolls
    EXPECT_EQ(row->getInnerContainerPosition(), Vec2(-80, 0));
    EXPECT_EQ(page->getInnerContainerPosition(), Vec2(0, -350));
    // The fixture's list ends at x = 400 and the page begins at 500, so these touches never fall
    // on it.
    EXPECT_EQ(log, Strings{});  // the list of the fixture saw nothing
}

TEST_F(ListViewTest, ClippedItemsOutsideTheViewTakeNoTouches) {
    // Item 6 lies below the view: its place on screen belongs to what is behind the list.
    Vec2 hidden = centreOf(list->getItem(6));
    // Row 6 begins at 150 in the container, which puts its centre at 100 - 300 + 175 = -25 on
    // screen, under the view's lower edge at 100.
    EXPECT_LT(hidden.y, 100);
    recordTouches(list->getItem(6), log, "item6:");
    TouchInjector::tap(hidden);
    EXPECT_TRUE(log.empty());
}

TEST_F(ListViewTest, RemovingItemsRelaysTheList) {
    list->removeItem(0);
    EXPECT_EQ(list->getItems().size(), 9u);
    EXPECT_EQ(list->getItem(0)->getName(), "item1");
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 450));
    list->getItem(0)->setContentSize(Size(300, 100));
    // A changed item size is taken up without a call to lay the list out again: 100 + 8 * 50 =
    // 500.
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 500));
    list->getItem(0)->removeFromParent();  // behind the list's back
    // The list has to notice that a child left by way of the general node interface, or its items
    // would still include the removed row.
    EXPECT_EQ(list->getItems().size(), 8u);
    EXPECT_EQ(list->getItem(0)->getName(), "item2");
    list->removeAllItems();
    // The container never shrinks below the view, so an empty list reports the view's own size and
    // not zero.
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 200));
    EXPECT_EQ(list->getItem(0), nullptr);
}

}  // namespace
}  // namespace uitest
