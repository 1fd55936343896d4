#pragma once

#include <sys/types.h>

#include <deque>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace ui {

class TableView;

/// One cell of a TableView: a plain node the data source fills. Its index is set by the table.
class TableViewCell : public Node {
public:
    static constexpr ssize_t INVALID_INDEX = -1;

    static TableViewCell* create();
    ssize_t getIdx() const { return idx_; }
    void setIdx(ssize_t idx) { idx_ = idx; }
    /// Forgets the index (the table does this when the cell goes to the reuse queue).
    void reset() { idx_ = INVALID_INDEX; }
    std::string describe() const override;

public:
    /// Prefer `create`; public so `createAutoreleased` can reach it.
    TableViewCell() = default;
    ~TableViewCell() override = default;

protected:
private:
    ssize_t idx_ = INVALID_INDEX;
};

/// What a table view shows: how many cells, how large each is, and the cell for an index.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    /// The size of cell `idx`; by default `cellSizeForTable`.
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx) {
        return cellSizeForTable(table);
    }
    /// One size for every cell.
    virtual Size cellSizeForTable(TableView* table) { return Size::ZERO; }
    /// The cell to show at `idx`: a reused one from `dequeueCell` or a new one.
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

/// Told when a scroll view's container moves.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) {}
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

/// Told about touches on a table view's cells.
class TableViewDelegate : public ScrollViewDelegate {
public:
    /// A tap (no take-over) ended on the cell.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {}
    /// A touch began on the cell.
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    /// That touch ended or was taken over; before tableCellTouched.
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
    /// The cell leaves the view for the reuse queue.
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
};

/// A scroll view that shows only the cells in view, asking its data source for each as it comes
/// into view and keeping cells that leave in a reuse queue (`dequeueCell`), first in first out.
///
/// Cells follow one another along the direction (horizontal, or vertical filled from the top by
/// default) with the sizes the data source gives; the inner container is their total length (at
/// least the view). A cell's position is its bottom-left corner, its anchor (0, 0).
///
/// Touch: the table tracks touches like a scroll view; a tap on a cell calls tableCellTouched.
/// A widget inside a cell that does not swallow gets the touch first, so its click runs before
/// the cell's tap on the same touch; a tap on one that swallows is that widget's alone. A drag
/// beyond the take-over distance cancels the taps (dragging works on any widget inside).
/// Data source and delegate are not owned. Render thread only.
class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    bool initWithViewSize(const Size& viewSize);

    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
    TableViewDelegate* getDelegate() const { return delegate_; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }
    void setDirection(Direction direction) override;
    void setViewSize(const Size& size) { setContentSize(size); }
    const Size& getViewSize() const { return getContentSize(); }

    /// Asks the data source again for everything. The view goes back to the first cell unless
    /// `keepOffset`, which keeps the container where it is (within the new edges).
    void reloadData(bool keepOffset = false);
    /// A cell from the reuse queue (autoreleased; add it to nothing, return it from
    /// tableCellAtIndex), or null when the queue is empty.
    TableViewCell* dequeueCell();
    /// The cell shown at `idx`, or null when it is not in view.
    TableViewCell* cellAtIndex(ssize_t idx) const;
    /// Asks the data source for cell `idx` again when it is in view.
    void updateCellAtIndex(ssize_t idx);
    /// Same as the inner container's position.
    Vec2 getContentOffset() const { return getInnerContainerPosition(); }
    /// Moves the container (within the edges), over 0.3 s when animated.
    void setContentOffset(const Vec2& offset, bool animated = false);
    /// The rectangle of cell `idx` in the inner container.
    Rect rectForCell(ssize_t idx) const;

    size_t getUsedCellCount() const { return used_.size(); }
    size_t getQueuedCellCount() const { return queue_.size(); }
    ssize_t getCellCount() const { return cellCount_; }
    std::string describe() const override;

public:
    /// Prefer `create`; public so `createAutoreleased` can reach it.
    TableView() = default;
    ~TableView() override;

protected:
    void onSizeChanged() override;
    void onContainerMoved() override;
    void onTrackBegan(Touch* touch, Widget* sender) override;
    void onTakeOver(Touch* touch) override;
    void onTap(Touch* touch, Widget* sender) override;
    void onTrackEnded(Touch* touch) override;

private:
    void computeOffsets();
    void updateVisibleCells();
    void recycle(TableViewCell* cell);
    void placeCell(TableViewCell* cell, ssize_t idx);
    TableViewCell* cellForTouch(Touch* touch) const;

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::TOP_DOWN;
    ssize_t cellCount_ = 0;
    std::vector<Size> sizes_;
    std::vector<float> offsets_;        // cellCount_ + 1 running lengths
    std::vector<TableViewCell*> used_;  // children of the inner container, retained
    std::deque<TableViewCell*> queue_;  // retained
    RefPtr<TableViewCell> touchedCell_;
    bool updating_ = false;
};

}  // namespace ui
}  // namespace engine
