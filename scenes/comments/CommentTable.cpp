/*
 * Shows a book's comments as a vertical table of text and voice rows. `loadData` reads the rows,
 * resets playback and reloads the table, whose callbacks index into `rows`. Each item holds the
 * widgets of both kinds, and `createItem` and `reuseItem` both end in `fill`, which shows the
 * right ones and sets the size. A tap reaches `tableCellTouched`, which leads to playback or, on
 * one's own comment outside the voice bubble, to the offer of deletion. `playingRow` is the index
 * of the row being heard, -999 for none, and must be reset whenever the rows change.
 */
#include "scenes/comments/CommentTable.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/App.h"
#include "app/MRWImageView.h"
#include "app/MRWLayer.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/ui/Text.h"
#include "scenes/comments/CommentRows.h"

namespace {

using engine::ui::RelativeLayoutParameter;
using Align = RelativeLayoutParameter::RelativeAlign;

const char* const kTextFont = "FZHLJW.TTF";
const char* const kNameFont = "wryh.TTF";
const char* const kLengthFont = "Impact.TTF";
const char* const kStopEvent = "stopCommentVoice";
// The round avatar of the rows that have one, until the member's own picture is cut.
const char* const kAvatarPicture = "other/User_bg_ipad@2x.png";
// In the item's own units: `fill` scales the item by one half, so the avatar appears 70 wide.
constexpr float kAvatarSide = 140;

long long number(const MRWStructMap& row, const char* name, long long otherwise) {
    return CommentRows::number(row, name, otherwise);
}

RelativeLayoutParameter* place(const std::string& name, Align align, const std::string& relativeTo,
                               engine::ui::Margin margin) {
    RelativeLayoutParameter* parameter = RelativeLayoutParameter::create();
    // This name is what other widgets of the same item refer to: the bubble hangs below "xingji",
    // the name given to the stars.
    parameter->setRelativeName(name);
    parameter->setAlign(align);
    parameter->setRelativeToWidgetName(relativeTo);
    parameter->setMargin(margin);
    return parameter;
}

RelativeLayoutParameter* place(const std::string& name, const CommentTable::Placement& at) {
    return place(name, at.align, at.relativeTo, at.margin);
}

engine::Label* commentLabel(const std::string& text, float width) {
    // `rowSize` measures with this label and `createItem` displays with it. Font, size and wrap
    // width must stay the same for both, or the row height would not fit its text.
    engine::Label* label = engine::Label::createWithTTF(text, kTextFont, 48);
    if (label != nullptr)
        label->setMaxLineWidth(width);
    return label;
}

engine::ui::Text* textWidget(const std::string& font, float size, engine::Color4B colour) {
    engine::ui::Text* text = engine::ui::Text::create("", font, size);
    text->setTextColor(colour);
    return text;
}

engine::Sprite* spriteOf(engine::ui::TableViewCell* cell) {
    // Goes down from cell to item to bubble to sprite by tag; a missing step gives null, and the
    // caller then simply animates nothing.
    engine::Node* item = cell == nullptr ? nullptr : cell->getChildByTag(CommentTable::kItemTag);
    engine::Node* bubble =
        item == nullptr ? nullptr : item->getChildByTag(CommentTable::kBubbleTag);
    return bubble == nullptr
               ? nullptr
               : dynamic_cast<engine::Sprite*>(bubble->getChildByTag(CommentTable::kSpriteTag));
}

}  // namespace

bool CommentTable::init() {
    if (!engine::Layer::init())
        return false;
    // The view size is read from `geometry` here, so `geometry` has to be set before `init` runs.
    tableView = engine::ui::TableView::create(this, geometry.view);
    if (tableView == nullptr)
        return false;
    tableView->setAnchorPoint(engine::Vec2::ZERO);
    tableView->setPosition(engine::Vec2::ZERO);
    tableView->setDelegate(this);
    tableView->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    tableView->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TOP_DOWN);
    addChild(tableView);
    return true;
}

std::vector<MRWStructMap> CommentTable::loadData(int book) {
    // Keeps the member filter of the last load, for reloading the same list or changing only the
    // book.
    return loadData(book, memberFilter);
}

std::vector<MRWStructMap> CommentTable::loadData(int book, int memberId) {
    bookId = book;
    memberFilter = memberId;
    rows = CommentRows::read(book, memberId);
    // Must stand between the new rows and the reload: `playingRow` is an index into the old rows,
    // and `fill` would otherwise animate whichever comment now has that place.
    soundPlayCompletes();
    tableView->reloadData();
    return rows;
}

engine::Size CommentTable::rowSize(const MRWStructMap& row) const {
    // Voice rows have a fixed height, and a row without a type counts as one.
    if (number(row, "type", 1) != 0)
        return geometry.voiceRow;
    engine::Label* label = commentLabel(CommentRows::text(row, "context"), geometry.labelWidth);
    const float height = label == nullptr ? 0 : label->getContentSize().height;
    // The label is measured in the item's units, which are shown at half size, so a text 120 high
    // adds 60 to the row. The label made for measuring is not added to any parent.
    return engine::Size(geometry.voiceRow.width, geometry.textRowBase + height / 2);
}

engine::Size CommentTable::tableCellSizeForIndex(engine::ui::TableView*, ssize_t idx) {
    // An index beyond the rows gets the voice row's size instead of reading outside the vector.
    if (idx < 0 || static_cast<size_t>(idx) >= rows.size())
        return geometry.voiceRow;
    return rowSize(rows[idx]);
}

ssize_t CommentTable::numberOfCellsInTableView(engine::ui::TableView*) {
    return static_cast<ssize_t>(rows.size());
}

engine::ui::TableViewCell* CommentTable::tableCellAtIndex(engine::ui::TableView* table,
                                                          ssize_t idx) {
    const MRWStructMap& row = rows[idx];
    engine::ui::TableViewCell* cell = table->dequeueCell();
    // The kind of row does not matter for reuse, since every item has the widgets for text and for
    // voice.
    if (cell != nullptr && cell->getChildByTag(kItemTag) != nullptr) {
        reuseItem(cell, row, static_cast<int>(idx));
        return cell;
    }
    cell = engine::ui::TableViewCell::create();
    cell->addChild(createItem(row, static_cast<int>(idx)));
    return cell;
}

engine::ui::Layout* CommentTable::createItem(const MRWStructMap& row, int index) {
    engine::ui::Layout* item = engine::ui::Layout::create();
    item->setLayoutType(engine::ui::Layout::Type::RELATIVE);
    item->setTag(kItemTag);
    // With the anchor at the lower left corner the later scaling by one half shrinks the item
    // towards the cell's origin and does not shift it.
    item->setAnchorPoint(engine::Vec2::ZERO);
    item->setPosition(engine::Vec2::ZERO);

    auto* divider = engine::ui::ImageView::create("other/block.png");
    divider->ignoreContentAdaptWithSize(false);
    divider->setContentSize(geometry.divider);
    divider->setLayoutParameter(place("text", geometry.dividerAt));
    item->addChild(divider);
    // Avatars depend on the list's geometry, which is why `reuseItem` looks for one by tag and
    // does not assume it.
    if (geometry.avatar)
        addAvatar(item, row);

    auto* stars = engine::ui::ImageView::create();
    stars->ignoreContentAdaptWithSize(false);
    stars->setContentSize(engine::Size(207, 39));
    stars->setTag(kStarsTag);
    stars->setLayoutParameter(place("xingji", geometry.starsAt));
    item->addChild(stars);

    engine::ui::Text* name = textWidget(kNameFont, 32, engine::Color4B(90, 160, 141, 255));
    name->setTag(kNameTag);
    name->setLayoutParameter(place("name", geometry.nameAt));
    item->addChild(name);

    engine::ui::Text* date = textWidget(kNameFont, 28, engine::Color4B(151, 151, 151, 255));
    date->setTag(kDateTag);
    date->setLayoutParameter(place("day", geometry.dateAt));
    item->addChild(date);

    engine::Label* label = commentLabel("", geometry.labelWidth);
    label->setTextColor(engine::Color4B(69, 69, 69, 255));
    label->setAnchorPoint(engine::Vec2::ZERO);
    // A label is a plain node and not a widget, so the relative layout does not place it and it
    // needs a position of its own.
    label->setPosition(geometry.labelAt);
    label->setTag(kTextTag);
    item->addChild(label);

    auto* bubble = engine::ui::ImageView::create("other/Backcover_voice_background_736h.png");
    bubble->setTag(kBubbleTag);
    bubble->setLayoutParameter(
        place("yuying", Align::LOCATION_BELOW_LEFTALIGN, "xingji", {0, 30, 0, 0}));
    // Both children are placed from the bubble's picture size: in a bubble of 300 x 80 the sprite
    // sits at (60, 40) and the length at (210, 36).
    const engine::Size bubbleSize = bubble->getContentSize();
    engine::Sprite* sprite = engine::Sprite::create();
    CommentRows::showStillFrame(sprite);
    sprite->setTag(kSpriteTag);
    sprite->setPosition(engine::Vec2(bubbleSize.width / 5, bubbleSize.height / 2));
    bubble->addChild(sprite);
    engine::ui::Text* length = textWidget(kLengthFont, 44, engine::Color4B(17, 106, 95, 255));
    length->setTag(kLengthTag);
    length->setPosition(engine::Vec2(bubbleSize.width * 7 / 10, bubbleSize.height / 2 - 4));
    bubble->addChild(length);
    item->addChild(bubble);

    // Runs after all children are added, because it finds them by their tags.
    fill(item, row, index);
    return item;
}

void CommentTable::addAvatar(engine::ui::Layout* item, const MRWStructMap& row) {
    MRWImageView* avatar =
        MRWImageView::create(CommentRows::text(row, "headportait"),
                             static_cast<int>(number(row, "headportait", -999)), kAvatarPicture);
    // An item can do without its avatar; the other widgets are still added.
    if (avatar == nullptr)
        return;
    avatar->ignoreContentAdaptWithSize(false);
    avatar->setContentSize(engine::Size(kAvatarSide, kAvatarSide));
    avatar->setTag(kAvatarTag);
    avatar->setLayoutParameter(place("headView", geometry.avatarAt));
    item->addChild(avatar);
}

void CommentTable::fill(engine::ui::Layout* item, const MRWStructMap& row, int index) {
    const bool voice = CommentRows::isVoice(row);
    auto* bubble = dynamic_cast<engine::ui::Widget*>(item->getChildByTag(kBubbleTag));
    CommentRows::Widgets widgets;
    // Each lookup gives null when the child is missing or of another type, and `CommentRows::fill`
    // skips null widgets.
    widgets.name = dynamic_cast<engine::ui::Text*>(item->getChildByTag(kNameTag));
    widgets.stars = dynamic_cast<engine::ui::ImageView*>(item->getChildByTag(kStarsTag));
    widgets.date = dynamic_cast<engine::ui::Text*>(item->getChildByTag(kDateTag));
    if (bubble != nullptr)
        widgets.length = dynamic_cast<engine::ui::Text*>(bubble->getChildByTag(kLengthTag));
    CommentRows::fill(widgets, row, 207, 39);
    if (auto* label = dynamic_cast<engine::Label*>(item->getChildByTag(kTextTag))) {
        // Text label and voice bubble exist side by side; exactly one of them is visible. A
        // recycled item may come from the other kind, so both are set every time.
        label->setVisible(!voice);
        label->setString(CommentRows::text(row, "context"));
    }
    if (bubble != nullptr) {
        bubble->setVisible(voice);
        // Has to be repeated on each fill, as the click listener holds the member id of the row it
        // was made for.
        bindBubble(bubble, row);
        if (auto* sprite = dynamic_cast<engine::Sprite*>(bubble->getChildByTag(kSpriteTag))) {
            // A playing row that was scrolled away and comes back in another cell takes up its
            // animation here.
            if (index == playingRow)
                playVoiceFrameAnimation(sprite, static_cast<int>(number(row, "voicepath", -999)));
            else
                CommentRows::still(sprite);  // a recycled sprite may run its last row's animation
        }
    }
    const engine::Size size = rowSize(row);
    // Laid out at double size and shown at half: a row of 600 x 100 gets a content of 1200 x 200.
    // All sizes and margins inside the item are therefore twice what appears on screen.
    item->setContentSize(size * 2);
    item->setScale(0.5f);
    // The margins are resolved against the item's size, so the layout is done after that size is
    // set.
    item->forceDoLayout();
}

void CommentTable::reuseItem(engine::ui::TableViewCell* cell, const MRWStructMap& row, int index) {
    auto* item = dynamic_cast<engine::ui::Layout*>(cell->getChildByTag(kItemTag));
    if (item == nullptr)
        return;
    // A recycled row shows its new writer's avatar.
    if (auto* avatar = dynamic_cast<MRWImageView*>(item->getChildByTag(kAvatarTag)))
        avatar->reloadUrl(CommentRows::text(row, "headportait"),
                          static_cast<int>(number(row, "headportait", -999)));
    fill(item, row, index);
}

void CommentTable::bindBubble(engine::ui::Widget* bubble, const MRWStructMap& row) {
    bubble->setTouchEnabled(true);
    // Lets the touch pass on to the table. If the bubble swallowed it, `tableCellTouched` would
    // not run and the recording could not be started from the bubble.
    bubble->setSwallowTouches(false);
    const long long memberId = number(row, "headportait", -999);
    // Captures the id and not the row, since a reference into `rows` would dangle after the next
    // load. The click only raises the flag; playback starts in `handleYourOwnComments`, which
    // needs the flag to be set by then.
    bubble->addClickEventListener([this, memberId](engine::Ref*) {
        if (memberId >= 1 && memberId == App::getMemberId())
            ownVoiceTapped = true;
    });
}

void CommentTable::tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) {
    const ssize_t idx = cell->getIdx();
    if (idx < 0 || static_cast<size_t>(idx) >= rows.size())
        return;
    if (CommentRows::isOwn(rows[idx]))
        handleYourOwnComments(table, cell);
    else
        handleOtherComments(table, cell);
}

void CommentTable::handleYourOwnComments(engine::ui::TableView* table,
                                         engine::ui::TableViewCell* cell) {
    // On one's own comment a tap on the bubble plays the recording, and a tap elsewhere offers to
    // delete it. Both ways clear the flag, so it counts for a single tap.
    if (ownVoiceTapped) {
        handleOtherComments(table, cell);
        ownVoiceTapped = false;
        return;
    }
    // `offerDeletion` copies the row into its callback, so `rows` may be reloaded while the box is
    // open. Playback ends as soon as the question is asked, whatever the answer.
    CommentRows::offerDeletion(rows[cell->getIdx()], bookId, memberFilter, "showCommentListView");
    soundPlayCompletes();
    ownVoiceTapped = false;
}

void CommentTable::handleOtherComments(engine::ui::TableView*, engine::ui::TableViewCell* cell) {
    const int index = static_cast<int>(cell->getIdx());
    const MRWStructMap& row = rows[index];
    if (number(row, "type", 1) != 1)
        return;
    // A second tap on the row being heard stops it and does not start it again.
    if (index == playingRow) {
        soundPlayCompletes();
        return;
    }
    // The recording can outlast this table. The weak pointer expires with `alive_`, and the
    // callback then leaves `playingRow` alone.
    std::weak_ptr<char> alive = alive_;
    const bool started = CommentRows::play(row, [this, alive] {
        if (!alive.expired())
            playingRow = -999;
        stopAllAnimation();
    });
    if (!started)
        return;
    // Set only after `play` has succeeded: when the file is missing, `play` leaves the earlier
    // sound running and its row has to stay marked.
    playingRow = index;
    const int commentId = static_cast<int>(number(row, "voicepath", -999));
    // Posted with the new id, so the sprite of the row heard before goes still, while one already
    // bound to this comment keeps moving.
    MRWLayer::sendNotify(kStopEvent, "", commentId);
    if (engine::Sprite* sprite = spriteOf(cell))
        playVoiceFrameAnimation(sprite, commentId);
}

void CommentTable::playVoiceFrameAnimation(engine::Sprite* sprite, int commentId) {
    CommentRows::animate(sprite, commentId, kStopEvent);
}

void CommentTable::showAnimationEnd(engine::Sprite* sprite) {
    CommentRows::showStillFrame(sprite);
}

void CommentTable::soundPlayCompletes() {
    // The mark is cleared first, so a row filled from here on is drawn still.
    playingRow = -999;
    CommentRows::stopPlayback(kStopEvent);
}

void CommentTable::stopAllAnimation() {
    // Only posts the event: this runs when a recording has ended by itself, and
    // `CommentRows::play` resumes the music on its own.
    MRWLayer::sendNotify(kStopEvent, "", -999);
}
