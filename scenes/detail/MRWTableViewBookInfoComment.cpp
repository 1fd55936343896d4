#include "scenes/detail/MRWTableViewBookInfoComment.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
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

long long number(const MRWStructMap& row, const char* name, long long otherwise) {
    return CommentRows::number(row, name, otherwise);
}

RelativeLayoutParameter* place(const std::string& name, Align align, const std::string& relativeTo,
                               engine::ui::Margin margin) {
    RelativeLayoutParameter* parameter = RelativeLayoutParameter::create();
    parameter->setRelativeName(name);
    parameter->setAlign(align);
    parameter->setRelativeToWidgetName(relativeTo);
    parameter->setMargin(margin);
    return parameter;
}

engine::Label* commentLabel(const std::string& text) {
    engine::Label* label = engine::Label::createWithTTF(text, kTextFont, 48);
    if (label != nullptr)
        label->setMaxLineWidth(620);
    return label;
}

engine::ui::Text* textWidget(const std::string& font, float size, engine::Color4B colour) {
    engine::ui::Text* text = engine::ui::Text::create("", font, size);
    text->setTextColor(colour);
    return text;
}

engine::Sprite* spriteOf(engine::ui::TableViewCell* cell) {
    engine::Node* item =
        cell == nullptr ? nullptr : cell->getChildByTag(MRWTableViewBookInfoComment::kItemTag);
    engine::Node* bubble =
        item == nullptr ? nullptr : item->getChildByTag(MRWTableViewBookInfoComment::kBubbleTag);
    return bubble == nullptr ? nullptr
                             : dynamic_cast<engine::Sprite*>(
                                   bubble->getChildByTag(MRWTableViewBookInfoComment::kSpriteTag));
}

}  // namespace

MRWTableViewBookInfoComment* MRWTableViewBookInfoComment::create() {
    auto* list = new MRWTableViewBookInfoComment();
    if (list->init()) {
        list->autorelease();
        return list;
    }
    delete list;
    return nullptr;
}

bool MRWTableViewBookInfoComment::init() {
    if (!engine::Layer::init())
        return false;
    tableView = engine::ui::TableView::create(this, engine::Size(320, 270));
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

std::vector<MRWStructMap> MRWTableViewBookInfoComment::loadData(int book) {
    return loadData(book, memberFilter);
}

std::vector<MRWStructMap> MRWTableViewBookInfoComment::loadData(int book, int memberId) {
    bookId = book;
    memberFilter = memberId;
    rows = CommentRows::read(book, memberId);
    soundPlayCompletes();
    tableView->reloadData();
    return rows;
}

engine::Size MRWTableViewBookInfoComment::rowSize(const MRWStructMap& row) {
    if (number(row, "type", 1) != 0)
        return engine::Size(360, 100);
    engine::Label* label = commentLabel(CommentRows::text(row, "context"));
    const float height = label == nullptr ? 0 : label->getContentSize().height;
    return engine::Size(360, 60 + height / 2);
}

engine::Size MRWTableViewBookInfoComment::tableCellSizeForIndex(engine::ui::TableView*,
                                                                ssize_t idx) {
    if (idx < 0 || static_cast<size_t>(idx) >= rows.size())
        return engine::Size(360, 100);
    return rowSize(rows[idx]);
}

ssize_t MRWTableViewBookInfoComment::numberOfCellsInTableView(engine::ui::TableView*) {
    return static_cast<ssize_t>(rows.size());
}

engine::ui::TableViewCell* MRWTableViewBookInfoComment::tableCellAtIndex(
    engine::ui::TableView* table, ssize_t idx) {
    const MRWStructMap& row = rows[idx];
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell != nullptr && cell->getChildByTag(kItemTag) != nullptr) {
        reuseItem(cell, row, static_cast<int>(idx));
        return cell;
    }
    cell = engine::ui::TableViewCell::create();
    cell->addChild(createItem(row, static_cast<int>(idx)));
    return cell;
}

engine::ui::Layout* MRWTableViewBookInfoComment::createItem(const MRWStructMap& row, int index) {
    engine::ui::Layout* item = engine::ui::Layout::create();
    item->setLayoutType(engine::ui::Layout::Type::RELATIVE);
    item->setTag(kItemTag);
    item->setAnchorPoint(engine::Vec2::ZERO);
    item->setPosition(engine::Vec2::ZERO);

    auto* divider = engine::ui::ImageView::create("other/block.png");
    divider->ignoreContentAdaptWithSize(false);
    divider->setContentSize(engine::Size(720, 4));
    divider->setLayoutParameter(place("text", Align::PARENT_LEFT_BOTTOM, "", {0, 20, 0, 20}));
    item->addChild(divider);

    auto* stars = engine::ui::ImageView::create();
    stars->ignoreContentAdaptWithSize(false);
    stars->setContentSize(engine::Size(207, 39));
    stars->setTag(kStarsTag);
    stars->setLayoutParameter(place("xingji", Align::PARENT_TOP_LEFT, "", {20, 2, 0, 0}));
    item->addChild(stars);

    engine::ui::Text* name = textWidget(kNameFont, 32, engine::Color4B(90, 160, 141, 255));
    name->setTag(kNameTag);
    name->setLayoutParameter(
        place("name", Align::LOCATION_RIGHT_OF_TOPALIGN, "xingji", {20, 2, 0, 0}));
    item->addChild(name);

    engine::ui::Text* date = textWidget(kNameFont, 28, engine::Color4B(151, 151, 151, 255));
    date->setTag(kDateTag);
    date->setLayoutParameter(
        place("day", Align::LOCATION_RIGHT_OF_TOPALIGN, "name", {20, 2, 0, 0}));
    item->addChild(date);

    engine::Label* label = commentLabel("");
    label->setTextColor(engine::Color4B(69, 69, 69, 255));
    label->setAnchorPoint(engine::Vec2::ZERO);
    label->setPosition(engine::Vec2(20, 44));
    label->setTag(kTextTag);
    item->addChild(label);

    auto* bubble = engine::ui::ImageView::create("other/Backcover_voice_background_736h.png");
    bubble->setTag(kBubbleTag);
    bubble->setLayoutParameter(
        place("yuying", Align::LOCATION_BELOW_LEFTALIGN, "xingji", {0, 30, 0, 0}));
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

    fill(item, row, index);
    return item;
}

void MRWTableViewBookInfoComment::fill(engine::ui::Layout* item, const MRWStructMap& row,
                                       int index) {
    const bool voice = CommentRows::isVoice(row);
    auto* bubble = dynamic_cast<engine::ui::Widget*>(item->getChildByTag(kBubbleTag));
    CommentRows::Widgets widgets;
    widgets.name = dynamic_cast<engine::ui::Text*>(item->getChildByTag(kNameTag));
    widgets.stars = dynamic_cast<engine::ui::ImageView*>(item->getChildByTag(kStarsTag));
    widgets.date = dynamic_cast<engine::ui::Text*>(item->getChildByTag(kDateTag));
    if (bubble != nullptr)
        widgets.length = dynamic_cast<engine::ui::Text*>(bubble->getChildByTag(kLengthTag));
    CommentRows::fill(widgets, row, 207, 39);
    if (auto* label = dynamic_cast<engine::Label*>(item->getChildByTag(kTextTag))) {
        label->setVisible(!voice);
        label->setString(CommentRows::text(row, "context"));
    }
    if (bubble != nullptr) {
        bubble->setVisible(voice);
        bindBubble(bubble, row);
        if (auto* sprite = dynamic_cast<engine::Sprite*>(bubble->getChildByTag(kSpriteTag))) {
            if (index == playingRow)
                playVoiceFrameAnimation(sprite, static_cast<int>(number(row, "voicepath", -999)));
            else
                CommentRows::still(sprite);  // a recycled sprite may run its last row's animation
        }
    }
    const engine::Size size = rowSize(row);
    item->setContentSize(size * 2);
    item->setScale(0.5f);
    item->forceDoLayout();
}

void MRWTableViewBookInfoComment::reuseItem(engine::ui::TableViewCell* cell,
                                            const MRWStructMap& row, int index) {
    if (auto* item = dynamic_cast<engine::ui::Layout*>(cell->getChildByTag(kItemTag)))
        fill(item, row, index);
}

void MRWTableViewBookInfoComment::bindBubble(engine::ui::Widget* bubble, const MRWStructMap& row) {
    bubble->setTouchEnabled(true);
    bubble->setSwallowTouches(false);
    const long long memberId = number(row, "headportait", -999);
    bubble->addClickEventListener([this, memberId](engine::Ref*) {
        if (memberId >= 1 && memberId == App::getMemberId())
            ownVoiceTapped = true;
    });
}

void MRWTableViewBookInfoComment::tableCellTouched(engine::ui::TableView* table,
                                                   engine::ui::TableViewCell* cell) {
    const ssize_t idx = cell->getIdx();
    if (idx < 0 || static_cast<size_t>(idx) >= rows.size())
        return;
    if (CommentRows::isOwn(rows[idx]))
        handleYourOwnComments(table, cell);
    else
        handleOtherComments(table, cell);
}

void MRWTableViewBookInfoComment::handleYourOwnComments(engine::ui::TableView* table,
                                                        engine::ui::TableViewCell* cell) {
    if (ownVoiceTapped) {
        handleOtherComments(table, cell);
        ownVoiceTapped = false;
        return;
    }
    CommentRows::offerDeletion(rows[cell->getIdx()], bookId, memberFilter, "showCommentListView");
    soundPlayCompletes();
    ownVoiceTapped = false;
}

void MRWTableViewBookInfoComment::handleOtherComments(engine::ui::TableView*,
                                                      engine::ui::TableViewCell* cell) {
    const int index = static_cast<int>(cell->getIdx());
    const MRWStructMap& row = rows[index];
    if (number(row, "type", 1) != 1)
        return;
    if (index == playingRow) {
        soundPlayCompletes();
        return;
    }
    std::weak_ptr<char> alive = alive_;
    const bool started = CommentRows::play(row, [this, alive] {
        if (!alive.expired())
            playingRow = -999;
        stopAllAnimation();
    });
    if (!started)
        return;
    playingRow = index;
    const int commentId = static_cast<int>(number(row, "voicepath", -999));
    MRWLayer::sendNotify(kStopEvent, "", commentId);
    if (engine::Sprite* sprite = spriteOf(cell))
        playVoiceFrameAnimation(sprite, commentId);
}

void MRWTableViewBookInfoComment::playVoiceFrameAnimation(engine::Sprite* sprite, int commentId) {
    CommentRows::animate(sprite, commentId, kStopEvent);
}

void MRWTableViewBookInfoComment::showAnimationEnd(engine::Sprite* sprite) {
    CommentRows::showStillFrame(sprite);
}

void MRWTableViewBookInfoComment::soundPlayCompletes() {
    playingRow = -999;
    CommentRows::stopPlayback(kStopEvent);
}

void MRWTableViewBookInfoComment::stopAllAnimation() {
    MRWLayer::sendNotify(kStopEvent, "", -999);
}
