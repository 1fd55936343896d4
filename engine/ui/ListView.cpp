/*
 * Keeps an ordered array of retained widgets beside the inner container's children, and derives
 * the container's length and the items' positions from it. Changes to the items, gravity, margin,
 * direction or size end in forceDoLayout; doLayout first drops items that have left the container,
 * then sizes the container, then places what remains. The touch hooks remember the item under the
 * finger in touchedItem_: a drag or the end of the touch clears it, and a tap turns it into the
 * selected index and an event. Scrolling to an item works from the positions that the last
 * placement left.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

#include "engine/events/Touch.h"

namespace engine {
namespace ui {

ListView* ListView::create() {
    return createAutoreleased<ListView>();
}

ListView::~ListView() {
    // Gives back the reference that addItem took on each item still listed.
    for (Widget* item : items_)
        item->release();
}

bool ListView::init() {
    if (!ScrollView::init())
        return false;
    setDirection(Direction::VERTICAL);
    return true;
}

void ListView::setDirection(Direction direction) {
    // A list runs along one axis, so BOTH and NONE fall back to VERTICAL.
    if (direction == Direction::BOTH || direction == Direction::NONE)
        direction = Direction::VERTICAL;
    ScrollView::setDirection(direction);
    bool vertical = direction == Direction::VERTICAL;
    // Gravity only has meaning across the list. One that fits the new direction is kept, otherwise
    // it becomes the centre value for that axis: LEFT survives a switch to VERTICAL but turns into
    // CENTER_VERTICAL on a switch to HORIZONTAL.
    bool gravityAcross = vertical ? (gravity_ == Gravity::LEFT || gravity_ == Gravity::RIGHT ||
                                     gravity_ == Gravity::CENTER_HORIZONTAL)
                                  : (gravity_ == Gravity::TOP || gravity_ == Gravity::BOTTOM ||
                                     gravity_ == Gravity::CENTER_VERTICAL);
    if (!gravityAcross)
        gravity_ = vertical ? Gravity::CENTER_HORIZONTAL : Gravity::CENTER_VERTICAL;
    forceDoLayout();
}

void ListView::setGravity(Gravity gravity) {
    gravity_ = gravity;
    forceDoLayout();
}

void ListView::setItemsMargin(float margin) {
    itemsMargin_ = margin;
    forceDoLayout();
}

// Items -----------------------------------------------------------------------------------------

void ListView::pushBackCustomItem(Widget* item) {
    addItem(item, static_cast<ssize_t>(items_.size()), 0, false);
}

void ListView::insertCustomItem(Widget* item, ssize_t index) {
    addItem(item, index, 0, false);
}

void ListView::addItem(Widget* item, ssize_t index, int z, bool hasZ) {
    // A widget that already has a parent is ignored, so it must be detached from the old parent
    // before it is added here.
    if (!item || item->getParent())
        return;
    // With 3 items, index -1 becomes 0 and index 10 becomes 3, which appends; the iterator
    // arithmetic below needs this range.
    index = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(items_.size()));
    item->retain();
    items_.insert(items_.begin() + index, item);
    // Goes to the inner container directly, since the named addChild of this class would lead back
    // here. Without a z order from the caller, the item keeps its own.
    inner_->addChild(item, hasZ ? z : item->getLocalZOrder(), item->getName());
    forceDoLayout();
}

void ListView::removeItem(ssize_t index) {
    Widget* item = getItem(index);
    if (!item)
        return;
    // Forgotten first, so that a touch still in progress no longer refers to an item that has left
    // the list.
    if (touchedItem_.get() == item)
        touchedItem_.reset();
    // The item leaves the array before the container lets go of it; the list's own reference keeps
    // it alive through removeChild and is given back last.
    items_.erase(items_.begin() + index);
    inner_->removeChild(item, true);
    item->release();
    // An index past the new end means no selection: with 3 items and index 2 selected, removing
    // one leaves 2 items and the index becomes -1.
    if (selectedIndex_ >= static_cast<ssize_t>(items_.size()))
        selectedIndex_ = -1;
    forceDoLayout();
}

// On an empty list the index is -1, which removeItem ignores.
void ListView::removeLastItem() {
    removeItem(static_cast<ssize_t>(items_.size()) - 1);
}

void ListView::removeAllItems() {
    touchedItem_.reset();
    // The swap empties the list before the first child is removed, so code reached from
    // removeChild sees no items rather than a half cleared array. The local array carries the
    // references until they are released.
    std::vector<Widget*> items;
    items.swap(items_);
    for (Widget* item : items) {
        inner_->removeChild(item, true);
        item->release();
    }
    selectedIndex_ = -1;
    forceDoLayout();
}

Widget* ListView::getItem(ssize_t index) const {
    if (index < 0 || index >= static_cast<ssize_t>(items_.size()))
        return nullptr;
    return items_[static_cast<size_t>(index)];
}

ssize_t ListView::getIndex(Widget* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<ssize_t>(it - items_.begin());
}

void ListView::addChild(Node* child) {
    Node::addChild(child);
}

void ListView::addChild(Node* child, int localZOrder) {
    Node::addChild(child, localZOrder);
}

void ListView::addChild(Node* child, int localZOrder, int tag) {
    Node::addChild(child, localZOrder, tag);
}

void ListView::addChild(Node* child, int localZOrder, const std::string& name) {
    auto* widget = dynamic_cast<Widget*>(child);
    // Only widgets become items. Plain nodes, the inner container itself and calls made before it
    // exists take the base path; without the test for inner_ the container would be listed as its
    // own item.
    if (!inner_ || child == inner_ || !widget) {
        ScrollView::addChild(child, localZOrder, name);
        return;
    }
    widget->setName(name);
    addItem(widget, static_cast<ssize_t>(items_.size()), localZOrder, true);
}

void ListView::removeChild(Node* child, bool cleanup) {
    auto* widget = dynamic_cast<Widget*>(child);
    // Items go through removeItem so that the array, the remembered touch and the selected index
    // stay in step. A child that is no widget casts to null, which is never listed, and so falls
    // to the base.
    ssize_t index = getIndex(widget);
    if (index >= 0) {
        removeItem(index);
        return;
    }
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildren() {
    removeAllItems();
    ScrollView::removeAllChildren();
}

// Placement -------------------------------------------------------------------------------------

void ListView::forceDoLayout() {
    Layout::forceDoLayout();
}

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    // The container's size and the alignment across the list both depend on the view's size.
    forceDoLayout();
}

void ListView::dropDetachedItems() {
    // Reading the parent of a detached item is valid because the list's reference keeps it alive.
    // The iterator moves on by itself for a kept item and through erase for a dropped one, so no
    // neighbour is skipped.
    for (auto it = items_.begin(); it != items_.end();) {
        if ((*it)->getParent() == inner_) {
            ++it;
            continue;
        }
        if (touchedItem_.get() == *it)
            touchedItem_.reset();
        (*it)->release();
        it = items_.erase(it);
    }
}

void ListView::doLayout() {
    if (!inner_)
        return;
    dropDetachedItems();
    bool vertical = getDirection() == Direction::VERTICAL;
    // Scaled item lengths plus a margin between neighbours, with none after the last: three items
    // 40 high with a margin of 10 give 3 * 40 + 2 * 10 = 140.
    float total = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Widget* item = items_[i];
        total += vertical ? item->getContentSize().height * item->getScaleY()
                          : item->getContentSize().width * item->getScaleX();
        if (i + 1 < items_.size())
            total += itemsMargin_;
    }
    if (vertical)
        setInnerContainerSize(Size(contentSize_.width, total));
    else
        setInnerContainerSize(Size(total, contentSize_.height));
    // Read back instead of reusing the total, because the container is at least as large as the
    // view: 140 of items in a view 200 high gives 200, and the first item still starts at the top.
    Size inner = getInnerContainerSize();

    // y grows upwards, so a vertical list starts at the top edge and works down. With a height of
    // 140, items 40 high and a margin of 10, the bottoms are 100, 50 and 0.
    float cursor = vertical ? inner.height : 0;
    for (Widget* item : items_) {
        float w = item->getContentSize().width * item->getScaleX();
        float h = item->getContentSize().height * item->getScaleY();
        Vec2 anchor = item->getAnchorPoint();
        float left, bottom;
        if (vertical) {
            bottom = cursor - h;
            cursor = bottom - itemsMargin_;
            if (gravity_ == Gravity::LEFT)
                left = 0;
            else if (gravity_ == Gravity::RIGHT)
                left = inner.width - w;
            else
                left = (inner.width - w) / 2;
        } else {
            left = cursor;
            cursor = left + w + itemsMargin_;
            if (gravity_ == Gravity::BOTTOM)
                bottom = 0;
            else if (gravity_ == Gravity::TOP)
                bottom = inner.height - h;
            else
                bottom = (inner.height - h) / 2;
        }
        // A position refers to the anchor point, so the anchor's share of the scaled size is added
        // to the lower left corner: bottom 100, height 40 and anchor 0.5 give y = 120.
        item->setPosition(left + anchor.x * w, bottom + anchor.y * h);
    }
}

// Moving to an item -----------------------------------------------------------------------------

Vec2 ListView::containerPositionFor(ssize_t index, const Vec2& ratio, const Vec2& anchor) {
    Widget* item = getItem(index);
    Vec2 position = getInnerContainerPosition();
    if (!item)
        return position;
    float w = item->getContentSize().width * item->getScaleX();
    float h = item->getContentSize().height * item->getScaleY();
    Vec2 itemAnchor = item->getAnchorPoint();
    Vec2 point(item->getPositionX() - itemAnchor.x * w + anchor.x * w,
               item->getPositionY() - itemAnchor.y * h + anchor.y * h);
    // The container must move so that the item's point meets the view's point. In a view 100 high
    // with ratio 0.5, an item point at y 120 asks for 50 - 120 = -70, before the clamp to the
    // edges.
    Vec2 wanted(ratio.x * contentSize_.width - point.x, ratio.y * contentSize_.height - point.y);
    // Only the list's own axis moves; the other keeps its current value.
    if (getDirection() == Direction::VERTICAL)
        wanted.x = position.x;
    else
        wanted.y = position.y;
    return clampToEdges(wanted);
}

void ListView::scrollToItem(ssize_t index, const Vec2& positionRatioInView,
                            const Vec2& itemAnchorPoint, float timeInSec) {
    // For a bad index containerPositionFor answers with the current position, so this check avoids
    // starting a scroll that goes nowhere.
    if (!getItem(index))
        return;
    scrollToInnerPosition(containerPositionFor(index, positionRatioInView, itemAnchorPoint),
                          timeInSec, true);
}

void ListView::jumpToItem(ssize_t index, const Vec2& positionRatioInView,
                          const Vec2& itemAnchorPoint) {
    if (!getItem(index))
        return;
    jumpToInnerPosition(containerPositionFor(index, positionRatioInView, itemAnchorPoint));
}

// Selection -------------------------------------------------------------------------------------

Widget* ListView::itemHolding(Widget* widget) const {
    // Climbs from the touched widget to the ancestor directly under the inner container, so a
    // button inside an item yields that item. A container child that is not listed yields null.
    for (Node* node = widget; node; node = node->getParent()) {
        if (node->getParent() == inner_) {
            auto* item = dynamic_cast<Widget*>(node);
            return getIndex(item) >= 0 ? item : nullptr;
        }
        if (node == this)
            break;
    }
    return nullptr;
}

void ListView::onTrackBegan(Touch* touch, Widget* sender) {
    Widget* item = sender ? itemHolding(sender) : nullptr;
    if (!item) {
        // A touch on an item that takes no touches itself.
        Vec2 local = inner_->convertToNodeSpace(touch->getLocation());
        // The first match in list order wins. The bounding boxes are in the container's space,
        // hence the conversion above.
        for (Widget* candidate : items_) {
            if (candidate->isVisible() && candidate->getBoundingBox().containsPoint(local)) {
                item = candidate;
                break;
            }
        }
    }
    touchedItem_ = item;
    if (item)
        dispatchItemEvent(EventType::ON_SELECTED_ITEM_START);
}

void ListView::onTakeOver(Touch* touch) {
    // A drag has claimed the touch; with no item remembered, onTap has nothing to select.
    touchedItem_.reset();
}

void ListView::onTap(Touch* touch, Widget* sender) {
    // The local reference keeps the item alive while the member is already clear, so the callback
    // may remove items.
    RefPtr<Widget> item = touchedItem_;
    touchedItem_.reset();
    if (!item)
        return;
    // Looked up now because the list may have changed since the touch began: an item inserted
    // before this one shifts its index, and an item taken out gives -1 and no event.
    ssize_t index = getIndex(item.get());
    if (index < 0)
        return;
    // Set before the event so that the callback reads the new index.
    selectedIndex_ = index;
    dispatchItemEvent(EventType::ON_SELECTED_ITEM_END);
}

void ListView::onTrackEnded(Touch* touch) {
    touchedItem_.reset();
}

void ListView::dispatchItemEvent(EventType type) {
    if (!itemCallback_)
        return;
    // The callback may release the list or replace the listener, so the list is held and a copy of
    // the callback runs.
    RefPtr<ListView> keepAlive(this);
    EventCallback callback = itemCallback_;
    callback(this, type);
}

std::string ListView::describe() const {
    std::string text = "<ListView";
    if (!name_.empty())
        text += " name=" + name_;
    return text + " items=" + std::to_string(items_.size()) + ">";
}

}  // namespace ui
}  // namespace engine
