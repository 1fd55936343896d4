#pragma once

#include <sys/types.h>

#include <functional>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine {
namespace ui {

/// A scroll view whose widget children are items laid out one after another: from the top
/// (vertical, the default) or from the left (horizontal), `getItemsMargin` points apart, aligned
/// across the list by the gravity. The inner container is as long as the items (at least the
/// view). Widgets added with `addChild` become items too.
///
/// Selection: a touch that begins on an item (or on a touch-enabled widget inside one) reports
/// ON_SELECTED_ITEM_START when it begins and, when it lifts as a tap (it was not taken over by a
/// drag), sets the selected index to that item and reports ON_SELECTED_ITEM_END, after the item's
/// own click. A drag reports no END and keeps the selected index. Render thread only.
class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    enum class EventType { ON_SELECTED_ITEM_START = 0, ON_SELECTED_ITEM_END = 1 };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static ListView* create();
    bool init() override;

    // Items ----------------------------------------------------------------------------------
    void pushBackCustomItem(Widget* item);
    /// Inserts at `index` (clamped to the item count).
    void insertCustomItem(Widget* item, ssize_t index);
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    /// Null for an index out of range.
    Widget* getItem(ssize_t index) const;
    const std::vector<Widget*>& getItems() const { return items_; }
    /// -1 when `item` is not an item.
    ssize_t getIndex(Widget* item) const;

    void setDirection(Direction direction) override;
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return gravity_; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return itemsMargin_; }

    // Selection ------------------------------------------------------------------------------
    /// -1 until an item is tapped.
    ssize_t getCurSelectedIndex() const { return selectedIndex_; }
    void setCurSelectedIndex(ssize_t index) { selectedIndex_ = index; }
    using ScrollView::addEventListener;
    /// Replaces the item-event callback (scroll events keep theirs).
    void addEventListener(const EventCallback& callback) { itemCallback_ = callback; }

    // Moving to an item ------------------------------------------------------------------------
    /// Scrolls so that the point `itemAnchorPoint` (unit coordinates of the item) lands on the
    /// point `positionRatioInView` (unit coordinates of the view), within the edges, over
    /// `timeInSec`.
    void scrollToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint,
                      float timeInSec = 1.0f);
    void jumpToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);

    /// Lays the items out now (it also happens at once on every change).
    void forceDoLayout() override;
    void refreshView() { forceDoLayout(); }

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    std::string describe() const override;

public:
    /// Prefer `create`; public so `createAutoreleased` can reach it.
    ListView() = default;
    ~ListView() override;

protected:
    void onSizeChanged() override;
    void doLayout() override;
    void onTrackBegan(Touch* touch, Widget* sender) override;
    void onTakeOver(Touch* touch) override;
    void onTap(Touch* touch, Widget* sender) override;
    void onTrackEnded(Touch* touch) override;

private:
    void addItem(Widget* item, ssize_t index, int z, bool hasZ);
    Widget* itemHolding(Widget* widget) const;
    Vec2 containerPositionFor(ssize_t index, const Vec2& ratio, const Vec2& anchor);
    void dispatchItemEvent(EventType type);
    void dropDetachedItems();

    /// Retained; children of the inner container, in order. An item taken out of the container
    /// by other means is dropped at the next placement.
    std::vector<Widget*> items_;
    Gravity gravity_ = Gravity::CENTER_HORIZONTAL;
    float itemsMargin_ = 0;
    ssize_t selectedIndex_ = -1;
    RefPtr<Widget> touchedItem_;
    EventCallback itemCallback_;
    bool inLayout_ = false;
};

}  // namespace ui
}  // namespace engine
