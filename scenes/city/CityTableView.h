#pragma once

#include <utility>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/TableView.h"
#include "scenes/city/CityButton.h"

namespace engine {
namespace ui {
class Widget;
}
}  // namespace engine

/// The book city's horizontal row of castles: one column per large castle, one column per two
/// small castles following each other in the city's display order (a small castle followed by a
/// large one, or the last one, stands alone with the column's second button hidden). Columns are
/// 248 x 600 (small) or 320 x 600 (large); cells are recycled by kind, so a cell of the same kind
/// only has its buttons refilled and a cell of the other kind is dropped for a new one.
///
/// Threads: render thread only.
class CityTableView : public engine::Layer,
                      public engine::ui::TableViewDataSource,
                      public engine::ui::TableViewDelegate {
public:
    /// Two store ids of one column; the second is 0 when the column holds one castle.
    using StorePair = std::pair<int, int>;

    static CityTableView* create();
    bool init() override;

    /// Rebuilds the columns from `BookCityCache` (loading its files first when it knows fewer
    /// than two castles) and reloads the table.
    void loadData();

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, ssize_t idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(engine::ui::TableView* table) override;

    /// A new cell content for column `i` (a relative-layout container, tag 1024).
    engine::ui::Widget* createItem(const StorePair& pair, ssize_t i);
    /// Refills the content of a recycled cell of the same kind with column `i`.
    void reuseItem(engine::ui::TableViewCell* cell, const StorePair& pair, ssize_t i);

    engine::ui::TableView* getTableView() const { return m_tableView; }
    const std::vector<CityButtonType>& getTypes() const { return m_types; }
    const std::vector<StorePair>& getStorePairs() const { return m_storePairs; }

    /// The tag of a cell's content and the cell tags of the two kinds.
    static constexpr int kContentTag = 1024;
    static constexpr int kSmallCellTag = 2;
    static constexpr int kLargeCellTag = 1;

public:
    /// Prefer `create`.
    CityTableView() = default;

private:
    engine::ui::TableView* m_tableView = nullptr;  // a child
    std::vector<CityButtonType> m_types;
    std::vector<StorePair> m_storePairs;
};
