/*
 * Turns the cached castles of the book city into the columns of a horizontal table. `loadData`
 * packs the cache's display order into two parallel vectors, `m_types` and `m_storePairs`, and
 * then reloads the table, whose callbacks look a column up in both by the same index. A cell is
 * either built by `createItem` or, when the table hands back one of the same kind, refilled by
 * `reuseItem`, which finds the buttons again by the tags `createItem` gave them. `init` has to
 * succeed before `loadData`, which reloads the table created there.
 */
#include "scenes/city/CityTableView.h"

#include <map>

#include "app/App.h"
#include "data/BookCityCache.h"
#include "data/CityButtonInfo.h"
#include "engine/scene/Director.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"

namespace {

using engine::ui::RelativeLayoutParameter;

const engine::Size kSmallCastle(168, 176);
const engine::Size kLargeCastle(280, 294);
// Shared by the table's own height and by both column sizes, so a column fills the view from top
// to bottom.
const float kCellHeight = 600;
// `reuseItem` finds the buttons of a recycled content by these tags, so they must stay distinct
// within one column.
const int kFirstSmallTag = 0;
const int kSecondSmallTag = 1;
const int kLargeTag = 3;

/// A top-left alignment with those margins, named for the relative layout.
RelativeLayoutParameter* topLeft(const char* name, const engine::ui::Margin& margin,
                                 const char* relativeTo = nullptr) {
    RelativeLayoutParameter* parameter = RelativeLayoutParameter::create();
    parameter->setAlign(RelativeLayoutParameter::RelativeAlign::PARENT_TOP_LEFT);
    parameter->setRelativeName(name);
    if (relativeTo != nullptr)
        parameter->setRelativeToWidgetName(relativeTo);
    parameter->setMargin(margin);
    return parameter;
}

/// A castle button for `storeId` from its record; null when the button cannot be built.
CityButton* castleButton(int storeId, const engine::Size& size, CityButtonType type) {
    // The hidden partner of a lone small castle has no record: asking the cache for store 0
    // would hold (and later save) a castle that does not exist.
    if (storeId == 0)
        return CityButton::create("", 0, size, type);
    CityButtonInfo* info = BookCityCache::getInstance()->getCityButtonInfo(storeId);
    return CityButton::create(info->url, info->storeId, size, type);
}

/// The record of `storeId` when the cache knows it (in memory or in a file); ids of 0 or below
/// name no castle.
CityButtonInfo* knownCastle(int storeId) {
    // The 0 that marks a lone castle's empty second place ends here as null, which makes
    // `reuseItem` hide that button without asking the cache.
    if (storeId <= 0)
        return nullptr;
    return BookCityCache::getInstance()->getCityButtonInfo(storeId);
}

}  // namespace

// The view comes back autoreleased: the caller has to add it to a parent or retain it to keep it.
// When `init` fails the half-built view is deleted and the caller gets null.
CityTableView* CityTableView::create() {
    auto* view = new CityTableView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool CityTableView::init() {
    if (!engine::Layer::init())
        return false;
    // The table is 40 units narrower than the visible area: 1136 wide gives a table of 1096.
    const float width = engine::Director::getInstance()->getVisibleSize().width - 40;
    m_tableView = engine::ui::TableView::create(this, engine::Size(width, kCellHeight));
    if (m_tableView == nullptr)
        return false;
    m_tableView->setAnchorPoint(engine::Vec2(0, 0));
    m_tableView->setPosition(engine::Vec2(0, 0));
    m_tableView->setDelegate(this);
    m_tableView->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    m_tableView->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TOP_DOWN);
    addChild(m_tableView);
    return true;
}

void CityTableView::loadData() {
    BookCityCache* cache = BookCityCache::getInstance();
    // A sequence of 0 or 1 castles counts as not loaded yet; from 2 on it is used as it stands.
    if (cache->getSequence().size() < 2)
        cache->loadData();
    // Both vectors are emptied and filled together, because index i must describe the same column
    // in each.
    m_types.clear();
    m_storePairs.clear();
    // Copies: building a button may read a castle file into the cache's map.
    const std::map<int, CityButtonInfo*> stores = cache->getStoreMap();
    const std::vector<int> order = cache->getSequence();
    // Looks only in the copied map, so an id of the sequence without a record gives null here and
    // does not make the cache read a file.
    auto record = [&stores](int storeId) -> CityButtonInfo* {
        auto found = stores.find(storeId);
        return found == stores.end() ? nullptr : found->second;
    };
    // Small A, small B, large C, small D become the columns (A, B), (C, 0) and (D, 0). Ids without
    // a record get no column.
    for (size_t i = 0; i < order.size(); ++i) {
        CityButtonInfo* info = record(order[i]);
        if (info == nullptr)
            continue;
        const CityButtonType type = info->type ? CityButtonTypeSmall : CityButtonTypeLarge;
        StorePair pair(info->storeId, 0);
        if (type == CityButtonTypeSmall && i + 1 < order.size()) {
            CityButtonInfo* next = record(order[i + 1]);
            // Only the very next id is considered as a partner. If it has no record or is large,
            // the small castle stays alone, even when another small one comes later.
            if (next != nullptr && next->type) {
                pair.second = next->storeId;
                // Skips the partner, which would otherwise get a column of its own as well.
                ++i;
            }
        }
        m_types.push_back(type);
        m_storePairs.push_back(pair);
    }
    // Comes last, since the table asks for counts, sizes and cells out of the vectors filled
    // above.
    m_tableView->reloadData();
}

engine::Size CityTableView::tableCellSizeForIndex(engine::ui::TableView*, ssize_t idx) {
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
    // An index out of range gets the large size.
    const bool small = idx >= 0 && static_cast<size_t>(idx) < m_types.size() &&
                       m_types[idx] == CityButtonTypeSmall;
    return small ? engine::Size(248, kCellHeight) : engine::Size(320, kCellHeight);
}

ssize_t CityTableView::numberOfCellsInTableView(engine::ui::TableView*) {
    return static_cast<ssize_t>(m_storePairs.size());
}

engine::ui::TableViewCell* CityTableView::tableCellAtIndex(engine::ui::TableView* table,
                                                           ssize_t idx) {
    // There is no range check here: `idx` must be below `numberOfCellsInTableView`.
    const int wanted = m_types[idx] == CityButtonTypeSmall ? kSmallCellTag : kLargeCellTag;
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell != nullptr && cell->getTag() == wanted) {
        reuseItem(cell, m_storePairs[idx], idx);
    } else {
        // A recycled cell of the other kind is dropped (the pool releases it).
        cell = engine::ui::TableViewCell::create();
        if (engine::ui::Widget* content = createItem(m_storePairs[idx], idx))
            cell->addChild(content);
    }
    // The next `dequeueCell` that returns this cell compares this tag to learn which buttons the
    // content holds.
    cell->setTag(wanted);
    return cell;
}

engine::ui::Widget* CityTableView::createItem(const StorePair& pair, ssize_t i) {
    engine::ui::Layout* content = engine::ui::Layout::create();
    content->setLayoutType(engine::ui::Layout::Type::RELATIVE);
    content->setTag(kContentTag);
    if (m_types[i] == CityButtonTypeSmall) {
        // A button that could not be built is left out, and the column is still returned with
        // whatever else it has.
        if (CityButton* first = castleButton(pair.first, kSmallCastle, CityButtonTypeSmall)) {
            first->setTag(kFirstSmallTag);
            first->setLayoutParameter(topLeft("cover0", engine::ui::Margin(40, 40, 40, 0)));
            content->addChild(first);
        }
        // Every small column holds both buttons; a lone castle's partner is hidden.
        CityButton* second = castleButton(pair.second, kSmallCastle, CityButtonTypeSmall);
        if (second != nullptr) {
            second->setTag(kSecondSmallTag);
            second->setLayoutParameter(
                topLeft("cover1", engine::ui::Margin(40, 250, 40, 0), "cover0"));
            // The partner is created even for id 0, so a recycled column can later show a real
            // second castle by refilling it.
            second->setVisible(pair.second != 0);
            content->addChild(second);
        }
    } else if (CityButton* large = castleButton(pair.first, kLargeCastle, CityButtonTypeLarge)) {
        large->setTag(kLargeTag);
        large->setLayoutParameter(topLeft("cover0", engine::ui::Margin(20, 100, 20, 0)));
        content->addChild(large);
    }
    // Takes the size from the same function the table asks, so content and cell agree.
    content->setContentSize(tableCellSizeForIndex(m_tableView, i));
    return content;
}

// Expects a cell of the same kind as column `i`, which `tableCellAtIndex` checks by tag; the
// content of the other kind has no buttons under the tags looked up here.
void CityTableView::reuseItem(engine::ui::TableViewCell* cell, const StorePair& pair, ssize_t i) {
    engine::Node* content = cell->getChildByTag(kContentTag);
    if (content == nullptr)
        return;
    auto refill = [content](int tag, CityButtonInfo* info) {
        auto* button = dynamic_cast<CityButton*>(content->getChildByTag(tag));
        if (button == nullptr)
            return false;
        if (info == nullptr) {
            button->setVisible(false);
            return false;
        }
        // The button may have been hidden when the cell last showed a lone castle, so it has to be
        // made visible again.
        button->setVisible(true);
        button->reloadUrl(info->url, info->storeId);
        return true;
    };
    if (m_types[i] == CityButtonTypeSmall) {
        refill(kFirstSmallTag, knownCastle(pair.first));
        refill(kSecondSmallTag, knownCastle(pair.second));
    } else {
        CityButtonInfo* info = BookCityCache::getInstance()->getCityButtonInfo(pair.first);
        if (auto* button = dynamic_cast<CityButton*>(content->getChildByTag(kLargeTag)))
            button->reloadUrl(info->url, info->storeId);
    }
    content->setContentSize(tableCellSizeForIndex(m_tableView, i));
}
