#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/MRWStruct.h"
#include "engine/scene/Layer.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/ui/TableView.h"

namespace engine {
class Sprite;
namespace ui {
class Layout;
}
}  // namespace engine

/// A scrolling table of a book's comments: one row per comment that the last comments answer left
/// in the app's cache, with the rating, the writer's name (an 11-character phone number shown as
/// 138****0000), the date and either the text or a voice bubble with its length, and, where the
/// geometry asks for it, the writer's round avatar. Rows are recycled by the table; a text row is
/// as high as its text. The detail page's small list and the end pages' larger one are this table
/// with their own `Geometry`.
///
/// Touches: a voice row plays its recording (a second tap stops it; one plays at a time, the
/// background music pauses meanwhile) with a ping-pong sound animation; a tap on one's own comment
/// offers to delete it, except on its voice bubble, which plays it. A confirmed deletion drops the
/// comment from the cache, asks the server to delete it and reloads the comments.
///
/// The rows, their widgets' contents, the playback and the deletion are `CommentRows`' (shared
/// with `MRWLayer::showCommentListView`).
///
/// Events: posts and hears "stopCommentVoice" (the id of the comment that plays on while every
/// other stops) and posts "showCommentListView" (the member filter) after a deletion.
///
/// Threads: render thread.
class CommentTable : public engine::ui::TableViewDataSource,
                     public engine::ui::TableViewDelegate,
                     public engine::Layer {
public:
    static constexpr int kItemTag = 1024;
    static constexpr int kAnimationTag = 1025;
    static constexpr int kAvatarTag = 1;
    static constexpr int kNameTag = 2;
    static constexpr int kStarsTag = 3;
    static constexpr int kTextTag = 4;
    static constexpr int kBubbleTag = 5;
    static constexpr int kSpriteTag = 6;
    static constexpr int kLengthTag = 7;
    static constexpr int kDateTag = 8;

    /// Where a row widget sits in its item (relative layout; the item is built at twice the row
    /// size and shown at half scale, so these are in the item's doubled points).
    struct Placement {
        engine::ui::RelativeLayoutParameter::RelativeAlign align;
        std::string relativeTo;
        engine::ui::Margin margin;
    };
    /// What tells one list from the other.
    struct Geometry {
        engine::Size view;      ///< the table's view
        engine::Size voiceRow;  ///< a voice row; a text row is as wide
        float textRowBase;      ///< a text row's height above half its label's
        float labelWidth;       ///< the comment text's line width (item points)
        engine::Vec2 labelAt;   ///< the comment text's bottom-left corner (item points)
        engine::Size divider;
        Placement dividerAt;
        Placement starsAt;
        Placement nameAt;
        Placement dateAt;
        bool avatar;  ///< a round avatar "headView" at `avatarAt`, which the name and stars follow
        Placement avatarAt;
    };

    bool init() override;

    /// Rebuilds the rows from the cache with every comment of the book (or only `memberId`'s;
    /// -1 for all), stops a playing recording, reloads the table; a copy of the rows.
    std::vector<MRWStructMap> loadData(int bookId);
    std::vector<MRWStructMap> loadData(int bookId, int memberId);

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, ssize_t idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(engine::ui::TableView* table) override;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ui::ScrollView*) override {}
    void scrollViewDidZoom(engine::ui::ScrollView*) override {}

    void handleYourOwnComments(engine::ui::TableView* table, engine::ui::TableViewCell* cell);
    void handleOtherComments(engine::ui::TableView* table, engine::ui::TableViewCell* cell);
    /// Animates the row's sound sprite (an animation already running goes on) and makes it stop
    /// on any "stopCommentVoice" but its own comment's.
    void playVoiceFrameAnimation(engine::Sprite* sprite, int commentId);
    static void showAnimationEnd(engine::Sprite* sprite);
    void soundPlayCompletes();
    static void stopAllAnimation();

    engine::ui::TableView* getTableView() const { return tableView; }
    const std::vector<MRWStructMap>& getRows() const { return rows; }
    int getPlayingRow() const { return playingRow; }
    const Geometry& getGeometry() const { return geometry; }

protected:
    explicit CommentTable(Geometry geometry) : geometry(std::move(geometry)) {}
    /// Makes `list` (new, not yet initialised) and returns it autoreleased, or null.
    template <typename List>
    static List* made(List* list) {
        if (list->init()) {
            list->autorelease();
            return list;
        }
        delete list;
        return nullptr;
    }

private:
    engine::ui::Layout* createItem(const MRWStructMap& row, int index);
    void addAvatar(engine::ui::Layout* item, const MRWStructMap& row);
    void reuseItem(engine::ui::TableViewCell* cell, const MRWStructMap& row, int index);
    void bindBubble(engine::ui::Widget* bubble, const MRWStructMap& row);
    void fill(engine::ui::Layout* item, const MRWStructMap& row, int index);
    engine::Size rowSize(const MRWStructMap& row) const;

    const Geometry geometry;
    engine::ui::TableView* tableView = nullptr;
    std::vector<MRWStructMap> rows;
    int playingRow = -999;
    bool ownVoiceTapped = false;
    int bookId = -999;
    int memberFilter = -1;
    // Ends with the list: a recording that finishes later leaves the rows alone.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};
