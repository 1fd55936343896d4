/*
 * Lays out a data source's cells along one axis of a scroll container and keeps only those that
 * intersect the view attached, reusing the rest. A reload takes every cell out, measures the
 * source again into running offsets, repositions the container and then fills the view. After that
 * each container move drops the cells that left and requests the ones that entered. A cell in use
 * and a cell in the queue each carry one reference, handed over as the cell passes between the two
 * lists. A shared flag stops the fill from re-entering itself while offsets or cells are changing.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

#include "engine/events/Touch.h"

namespace engine {
namespace ui {

// TableViewCell ---------------------------------------------------------------------------------

TableViewCell* TableViewCell::create() {
    return createAutoreleased<TableViewCell>();
}

std::string TableViewCell::describe() const {
    return "<TableViewCell idx=" + std::to_string(static_cast<long long>(idx_)) + ">";
}

// TableView -------------------------------------------------------------------------------------

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    // No cells are requested here; they first appear with reloadData. The initial reference goes
    // to the autorelease pool, so a caller that keeps the table must retain it.
    auto* table = new TableView();
    table->dataSource_ = dataSource;
    if (table->initWithViewSize(viewSize)) {
        table->autorelease();
        return table;
    }
    delete table;
    return nullptr;
}

// Each list owns one reference per cell, and a cell is in at most one of them, so one release each
// balances the count.
TableView::~TableView() {
    for (TableViewCell* cell : used_)
        cell->release();
    for (TableViewCell* cell : queue_)
        cell->release();
}

bool TableView::initWithViewSize(const Size& viewSize) {
    if (!ScrollView::init())
        return false;
    setContentSize(viewSize);
    return true;
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == fillOrder_)
        return;
    fillOrder_ = order;
    if (cellCount_ > 0)
        reloadData(true);
}

void TableView::setDirection(Direction direction) {
    // Cells follow one another along a single axis, so the two directions without a single axis
    // fall back to vertical.
    if (direction == Direction::BOTH || direction == Direction::NONE)
        direction = Direction::VERTICAL;
    ScrollView::setDirection(direction);
    if (cellCount_ > 0)
        reloadData();
}

// Cells -----------------------------------------------------------------------------------------

void TableView::computeOffsets() {
    bool vertical = getDirection() == Direction::VERTICAL;
    // A null data source or a negative count gives an empty table.
    cellCount_ =
        dataSource_ ? std::max<ssize_t>(0, dataSource_->numberOfCellsInTableView(this)) : 0;
    sizes_.assign(static_cast<size_t>(cellCount_), Size::ZERO);
    // One entry more than there are cells, so offsets_[i + 1] is the far end of cell i and the
    // last entry the total length. Heights 40, 60 and 50 give 0, 40, 100, 150. Even an empty table
    // has one entry, which onSizeChanged uses to tell that a load has happened.
    offsets_.assign(static_cast<size_t>(cellCount_) + 1, 0);
    float across = 0;
    for (ssize_t i = 0; i < cellCount_; ++i) {
        Size size = dataSource_->tableCellSizeForIndex(this, i);
        sizes_[static_cast<size_t>(i)] = size;
        offsets_[static_cast<size_t>(i) + 1] =
            offsets_[static_cast<size_t>(i)] + (vertical ? size.height : size.width);
        across = std::max(across, vertical ? size.width : size.height);
    }
    float total = offsets_.back();
    if (vertical)
        setInnerContainerSize(Size(contentSize_.width, total));
    else
        setInnerContainerSize(Size(total, contentSize_.height));
}

Rect TableView::rectForCell(ssize_t idx) const {
    if (idx < 0 || idx >= cellCount_)
        return Rect::ZERO;
    size_t i = static_cast<size_t>(idx);
    const Size& size = sizes_[i];
    if (getDirection() != Direction::VERTICAL)
        return Rect(offsets_[i], 0, size.width, size.height);
    if (fillOrder_ == VerticalFillOrder::BOTTOM_UP)
        return Rect(0, offsets_[i], size.width, size.height);
    // y grows upwards, so filling from the top measures back from the container's height. With
    // offsets 0, 40, 100 and a height of 200, cell 0 sits at y 160 and cell 1 at y 100.
    float innerHeight = getInnerContainerSize().height;
    return Rect(0, innerHeight - offsets_[i + 1], size.width, size.height);
}

void TableView::reloadData(bool keepOffset) {
    RefPtr<TableView> keepAlive(this);
    Vec2 old = getInnerContainerPosition();
    // Resizing the container can move it and so call updateVisibleCells; the flag keeps that from
    // running on half-built offsets.
    updating_ = true;
    while (!used_.empty())
        recycle(used_.back());
    computeOffsets();
    updating_ = false;
    if (keepOffset) {
        jumpToInnerPosition(old);
    } else if (getDirection() != Direction::VERTICAL) {
        jumpToLeft();
    } else if (fillOrder_ == VerticalFillOrder::TOP_DOWN) {
        jumpToTop();
    } else {
        jumpToBottom();
    }
    // Fills the view even when the jump left the container where it already was.
    updateVisibleCells();
}

TableViewCell* TableView::dequeueCell() {
    if (queue_.empty())
        return nullptr;
    TableViewCell* cell = queue_.front();
    queue_.pop_front();
    // The queue's reference goes to the autorelease pool: the caller hands the cell back to us.
    cell->autorelease();
    return cell;
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
    for (TableViewCell* cell : used_) {
        if (cell->getIdx() == idx)
            return cell;
    }
    return nullptr;
}

void TableView::updateCellAtIndex(ssize_t idx) {
    if (idx < 0 || idx >= cellCount_ || !dataSource_)
        return;
    // Recycling first puts the old cell at the back of the queue, so the data source can dequeue
    // that same cell only if no other was waiting.
    if (TableViewCell* cell = cellAtIndex(idx))
        recycle(cell);
    TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
    if (cell)
        placeCell(cell, idx);
}

// Does nothing for a cell not in use, so a cell cannot be queued twice. The delegate is called
// before reset, while the cell still has its index.
void TableView::recycle(TableViewCell* cell) {
    auto it = std::find(used_.begin(), used_.end(), cell);
    if (it == used_.end())
        return;
    used_.erase(it);
    if (delegate_)
        delegate_->tableCellWillRecycle(this, cell);
    if (touchedCell_.get() == cell) {
        if (delegate_)
            delegate_->tableCellUnhighlight(this, cell);
        touchedCell_.reset();
    }
    // Without cleanup: the cell's widgets keep their listeners for when it comes back.
    if (cell->getParent())
        cell->getParent()->removeChild(cell, false);
    cell->reset();
    queue_.push_back(cell);  // keeps the reference used_ had
}

void TableView::placeCell(TableViewCell* cell, ssize_t idx) {
    // Retained before the queue's reference is dropped, so the cell survives the handover. If it
    // is already in use, the extra reference is given back and the cell just moves to the new
    // index.
    cell->retain();
    // The queue may still hold it when the data source did not dequeue it.
    auto queued = std::find(queue_.begin(), queue_.end(), cell);
    if (queued != queue_.end()) {
        queue_.erase(queued);
        cell->release();
    }
    if (std::find(used_.begin(), used_.end(), cell) != used_.end()) {
        cell->release();
    } else {
        used_.push_back(cell);
    }
    cell->setIdx(idx);
    Rect rect = rectForCell(idx);
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setIgnoreAnchorPointForPosition(false);
    cell->setPosition(rect.origin);
    cell->setContentSize(rect.size);
    if (cell->getParent() != inner_) {
        if (cell->getParent())
            cell->getParent()->removeChild(cell, false);
        inner_->addChild(cell);
    }
}

void TableView::updateVisibleCells() {
    if (updating_ || !inner_)
        return;
    updating_ = true;
    RefPtr<TableView> keepAlive(this);
    Vec2 position = getInnerContainerPosition();
    // The view's rectangle in container coordinates: a container at (0, -300) under a 100 by 200
    // view shows y 300 to 500. The comparisons are strict, so a cell that only touches the border,
    // or has no area, is not in view.
    Rect visible(-position.x, -position.y, contentSize_.width, contentSize_.height);
    auto inView = [&visible](const Rect& r) {
        return r.size.width > 0 && r.size.height > 0 && r.getMaxX() > visible.getMinX() &&
               r.getMinX() < visible.getMaxX() && r.getMaxY() > visible.getMinY() &&
               r.getMinY() < visible.getMaxY();
    };
    // Collected first because recycle erases from used_, which would invalidate the loop over it.
    std::vector<TableViewCell*> leaving;
    for (TableViewCell* cell : used_) {
        ssize_t idx = cell->getIdx();
        if (idx < 0 || idx >= cellCount_ || !inView(rectForCell(idx)))
            leaving.push_back(cell);
    }
    for (TableViewCell* cell : leaving)
        recycle(cell);
    // The count and data source are read again on each pass, since the calls made in the loop may
    // change them.
    for (ssize_t idx = 0; idx < cellCount_ && dataSource_; ++idx) {
        if (!inView(rectForCell(idx)) || cellAtIndex(idx))
            continue;
        TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
        if (cell)
            placeCell(cell, idx);
    }
    updating_ = false;
}

void TableView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated)
        scrollToInnerPosition(offset, kBounceBackDuration, true);
    else
        jumpToInnerPosition(offset);
}

void TableView::onSizeChanged() {
    ScrollView::onSizeChanged();
    // Before the first load there are no offsets, so setting the size in initWithViewSize does not
    // query the data source.
    if (dataSource_ && !offsets_.empty() && !updating_) {
        updating_ = true;
        computeOffsets();
        updating_ = false;
        updateVisibleCells();
    }
}

void TableView::onContainerMoved() {
    // Cells are brought up to date before the delegate hears of the move, unless an update is
    // already running.
    updateVisibleCells();
    if (delegate_)
        delegate_->scrollViewDidScroll(this);
}

// Touch -----------------------------------------------------------------------------------------

TableViewCell* TableView::cellForTouch(Touch* touch) const {
    // Cell positions are in container space, so the touch is converted to it; with anchor (0, 0) a
    // position is the cell's lower-left corner.
    Vec2 local = inner_->convertToNodeSpace(touch->getLocation());
    for (TableViewCell* cell : used_) {
        Rect rect(cell->getPosition(), cell->getContentSize());
        if (cell->isVisible() && rect.containsPoint(local))
            return cell;
    }
    return nullptr;
}

void TableView::onTrackBegan(Touch* touch, Widget* sender) {
    touchedCell_ = cellForTouch(touch);
    if (touchedCell_ && delegate_)
        delegate_->tableCellHighlight(this, touchedCell_.get());
}

void TableView::onTakeOver(Touch* touch) {
    // The local reference keeps the cell alive through the callback. Clearing the member first
    // means onTrackEnded finds nothing and does not unhighlight a second time.
    RefPtr<TableViewCell> cell = touchedCell_;
    touchedCell_.reset();
    if (cell && delegate_)
        delegate_->tableCellUnhighlight(this, cell.get());
}

void TableView::onTap(Touch* touch, Widget* sender) {
    RefPtr<TableViewCell> cell = touchedCell_;
    touchedCell_.reset();
    // A cell that is no longer in use gets no tap.
    if (!cell || std::find(used_.begin(), used_.end(), cell.get()) == used_.end())
        return;
    if (!delegate_)
        return;
    delegate_->tableCellUnhighlight(this, cell.get());
    // A widget that swallows its tap keeps it: the cell is not tapped too.
    if (sender && sender != this && sender->isSwallowTouches())
        return;
    delegate_->tableCellTouched(this, cell.get());
}

void TableView::onTrackEnded(Touch* touch) {
    // Only a cell that neither a take-over, a tap nor a recycle has cleared is left here, as when
    // a touch is cancelled.
    RefPtr<TableViewCell> cell = touchedCell_;
    touchedCell_.reset();
    if (cell && delegate_)
        delegate_->tableCellUnhighlight(this, cell.get());
}

std::string TableView::describe() const {
    std::string text = "<TableView";
    if (!name_.empty())
        text += " name=" + name_;
    return text + " cells=" + std::to_string(static_cast<long long>(cellCount_)) + ">";
}

}  // namespace ui
}  // namespace engine
