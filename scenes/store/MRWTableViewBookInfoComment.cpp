/*
 * Lists a book's text and voice comments in a table, plays the voice ones and lets members delete
 * their own. `loadData` copies the matching cache entries into `rows`, and the table then asks for
 * sizes and cells, which are built once by `createItem` and refilled by `fill` when recycled. Taps
 * go from `tableCellTouched` to playback or to the delete box. `playingRow` says which row is
 * sounding, and the "stopCommentVoice" event carries a comment id that tells the other rows'
 * sprites to stop. An index into `rows` is good until the next load, so playback is reset whenever
 * the rows are replaced.
 */
#include "scenes/store/MRWTableViewBookInfoComment.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>

#include "app/App.h"
#include "app/FrameAnimation.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "engine/actions/Action.h"
#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/ui/Text.h"
#include "net/AppHttp.h"

namespace {

using engine::ui::RelativeLayoutParameter;
using Align = RelativeLayoutParameter::RelativeAlign;

const char* const kVoiceSheet = "other/yuying.plist";
const char* const kVoiceFrames = "other/Backcover_voice_donghua%d_736h.png";
const char* const kStillFrame = "other/Backcover_voice_donghua2_736h.png";
const char* const kTextFont = "FZHLJW.TTF";
const char* const kNameFont = "wryh.TTF";
const char* const kLengthFont = "Impact.TTF";
const char* const kUnnamed = "绘本读者";
const char* const kStopEvent = "stopCommentVoice";

// Builds a cache key from a format with one integer. The buffer holds 96 bytes including the
// terminator, and a longer key would be cut, so new formats must stay below that.
std::string key(const char* format, int a) {
    char text[96];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

std::string key(const char* format, int a, int b) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

long long number(const MRWStructMap& row, const char* name, long long otherwise) {
    return MRWStruct::getMapInt64(row, name, otherwise);
}

std::string words(const MRWStructMap& row, const char* name) {
    return MRWStruct::getMapString(row, name, "");
}

// One entry carries a number and a text side by side, and the rows rely on it: "headportait" holds
// the member id and the avatar address, "userName" the book id and the name, "voicepath" the
// comment id and the file path.
void put(MRWStructMap& row, const char* name, long long value, const std::string& text) {
    row[name] = MRWStruct(value, text, nullptr);
}

// `name` is what other widgets refer to in their own `relativeTo`, so the two strings have to
// match for a widget to find its neighbour.
RelativeLayoutParameter* place(const std::string& name, Align align, const std::string& relativeTo,
                               engine::ui::Margin margin) {
    RelativeLayoutParameter* parameter = RelativeLayoutParameter::create();
    parameter->setRelativeName(name);
    parameter->setAlign(align);
    parameter->setRelativeToWidgetName(relativeTo);
    parameter->setMargin(margin);
    return parameter;
}

// Used both to measure a row and to draw it. Font, size and line width must stay the same for
// both, or the text would not fit the height reserved for it.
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

// Formats 12 as the number, a space and a double quote, the sign for seconds.
std::string lengthText(long long seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld \"", seconds);
    return text;
}

// Walks from cell to item to bubble by tag and gives null as soon as one level is missing.
engine::Sprite* spriteOf(engine::ui::TableViewCell* cell) {
    engine::Node* item =
        cell == nullptr ? nullptr : cell->getChildByTag(MRWTableViewBookInfoComment::kItemTag);
    engine::Node* bubble =
        item == nullptr ? nullptr : item->getChildByTag(MRWTableViewBookInfoComment::kBubbleTag);
    return bubble == nullptr ? nullptr
                             : dynamic_cast<engine::Sprite*>(
                                   bubble->getChildByTag(MRWTableViewBookInfoComment::kSpriteTag));
}

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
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
    // This object is the table's data source and, through `setDelegate`, also receives its cell
    // touches.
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

std::string MRWTableViewBookInfoComment::maskedName(const std::string& name) {
    // Counts bytes, not characters. An 11-byte name such as "abcdefghijk" becomes "abc****hijk";
    // names of another length are returned whole.
    if (name.size() != 11)
        return name;
    for (unsigned char c : name) {
        // Masking inside a multi-byte character would cut it into invalid text.
        if (c >= 0x80)
            return name;
    }
    return name.substr(0, 3) + "****" + name.substr(7);
}

// Ratings outside 1 to 4, including 0, get the five-star picture.
std::string MRWTableViewBookInfoComment::starPicture(int rating) {
    if (rating >= 1 && rating <= 4)
        return "other/Backcover_star" + std::to_string(rating) + "_736h.png";
    return "other/Backcover_star5_736h.png";
}

std::vector<MRWStructMap> MRWTableViewBookInfoComment::readRows(int bookId, int memberFilter) {
    std::vector<MRWStructMap> out;
    const std::string writable = engine::FileUtils::getInstance()->getWritablePath();
    // Held for the whole read, so the count and the entries belong to one state of the cache.
    std::lock_guard<std::mutex> lock(App::getDataMutex());
    const MRWStructMap& cache = App::GetInstance()->myData;
    const long long count = MRWStruct::getMapInt64(cache, key("comment_bookid=%d", bookId), 0);
    // The server's count may exceed what one answer carries: only the stored entries are rows.
    const long long stored =
        MRWStruct::getMapInt64(cache, key("comment_bookid=%d+stored", bookId), 0);
    // With a count of 40 and 20 stored entries, indexes 0 to 19 are read.
    const long long last = std::min(count, stored);
    for (int i = 0; i < last; ++i) {
        const std::string indexKey = key("comment_bookid=%d+index=%d", bookId, i);
        const long long commentId = MRWStruct::getMapInt64(cache, indexKey, -999);
        // A missing entry is a gap, such as the one left by a deleted comment; the entries after
        // it keep their indexes.
        if (commentId == -999)
            continue;
        const int id = static_cast<int>(commentId);
        const std::string kind = MRWStruct::getMapString(cache, indexKey, "");
        const std::string authorKey = key("comment_gevalId=%d+commentTime+memberName+memberId", id);
        long long rating = 0;
        long long time = 0;
        long long length = 0;
        // A kind other than the two below keeps these defaults and becomes a text row with no
        // words.
        int type = 0;
        std::string text;
        std::string name;
        if (kind == "TEXT") {
            const std::string contentKey = key("comment_gevalId=%d+score+content", id);
            rating = MRWStruct::getMapInt64(cache, contentKey, 4);
            text = MRWStruct::getMapString(cache, contentKey, "");
            time = MRWStruct::getMapInt64(cache, authorKey, 0);
            name = MRWStruct::getMapString(cache, authorKey, kUnnamed);
        } else if (kind == "VOICE") {
            const std::string voiceKey = key("comment_gevalId=%d+score+url+gevalTime", id);
            rating = MRWStruct::getMapInt64(cache, voiceKey, 3);
            // The length travels in the entry's pointer field as a plain integer. It is converted
            // back here and must not be dereferenced.
            length = static_cast<long long>(
                reinterpret_cast<intptr_t>(MRWStruct::getMapRef(cache, voiceKey, nullptr)));
            time = MRWStruct::getMapInt64(cache, authorKey, 0);
            name = MRWStruct::getMapString(cache, authorKey, kUnnamed);
            type = 1;
        }
        const std::string avatarKey = key("comment_gevalId=%d+memberId+AvatarUrl", id);
        const long long memberId = MRWStruct::getMapInt64(cache, avatarKey, 0);
        // -1 lets every member through. The id compared is the one stored with the avatar, not one
        // from the author entry.
        if (memberFilter != -1 && memberFilter != memberId)
            continue;
        MRWStructMap row;
        put(row, "headportait", memberId, MRWStruct::getMapString(cache, avatarKey, ""));
        put(row, "userName", bookId, maskedName(name));
        put(row, "startCount", rating, "");
        put(row, "context", -999, text);
        put(row, "type", type, "");
        put(row, "voicelength", length, "");
        put(row, "time", time, "");
        put(row, "voicepath", id, writable + "voiceComment/" + std::to_string(id) + ".mp3");
        // The place in the cache, which can differ from the place in `rows`. If entry 1 of 0 to 2
        // is gone, the second row has cache index 2, and deleting it must use that number.
        put(row, "cacheIndex", i, "");
        out.push_back(std::move(row));
    }
    return out;
}

// Reloads with the member filter of the previous load.
std::vector<MRWStructMap> MRWTableViewBookInfoComment::loadData(int book) {
    return loadData(book, memberFilter);
}

std::vector<MRWStructMap> MRWTableViewBookInfoComment::loadData(int book, int memberId) {
    bookId = book;
    memberFilter = memberId;
    rows = readRows(book, memberId);
    // Runs before the table reloads, because `fill` compares each row with `playingRow`: an old
    // index would animate whichever comment now stands at that place.
    soundPlayCompletes();
    tableView->reloadData();
    return rows;
}

// Sizes are in the table's units, half of those the item is laid out in. A text label 110 high
// gives a row of 60 + 55 = 115. A row without a type counts as a voice row here, in `fill` and in
// `handleOtherComments`.
engine::Size MRWTableViewBookInfoComment::rowSize(const MRWStructMap& row) {
    if (number(row, "type", 1) != 0)
        return engine::Size(360, 100);
    engine::Label* label = commentLabel(words(row, "context"));
    const float height = label == nullptr ? 0 : label->getContentSize().height;
    return engine::Size(360, 60 + height / 2);
}

engine::Size MRWTableViewBookInfoComment::tableCellSizeForIndex(engine::ui::TableView*,
                                                                ssize_t idx) {
    // An index outside the rows gets the height of a voice row instead of reading past the end.
    if (idx < 0 || static_cast<size_t>(idx) >= rows.size())
        return engine::Size(360, 100);
    return rowSize(rows[idx]);
}

ssize_t MRWTableViewBookInfoComment::numberOfCellsInTableView(engine::ui::TableView*) {
    return static_cast<ssize_t>(rows.size());
}

// Expects an index below the count given by `numberOfCellsInTableView`; it is not checked here.
engine::ui::TableViewCell* MRWTableViewBookInfoComment::tableCellAtIndex(
    engine::ui::TableView* table, ssize_t idx) {
    const MRWStructMap& row = rows[idx];
    engine::ui::TableViewCell* cell = table->dequeueCell();
    // A recycled cell is taken only if it already holds an item; otherwise a new cell is built.
    if (cell != nullptr && cell->getChildByTag(kItemTag) != nullptr) {
        reuseItem(cell, row, static_cast<int>(idx));
        return cell;
    }
    cell = engine::ui::TableViewCell::create();
    cell->addChild(createItem(row, static_cast<int>(idx)));
    return cell;
}

// Builds the widgets of both kinds of comment, whatever the row is, so that a recycled cell can
// later show the other kind. `fill` then decides which of them are visible. Tags are how `fill`
// finds them again, and positions are at twice the final size.
engine::ui::Layout* MRWTableViewBookInfoComment::createItem(const MRWStructMap& row, int index) {
    engine::ui::Layout* item = engine::ui::Layout::create();
    item->setLayoutType(engine::ui::Layout::Type::RELATIVE);
    item->setTag(kItemTag);
    item->setAnchorPoint(engine::Vec2::ZERO);
    item->setPosition(engine::Vec2::ZERO);

    auto* divider = engine::ui::ImageView::create("other/block.png");
    // Makes the size set next count instead of the picture's own.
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
    // Gives the sprite its resting frame before any voice has been played.
    showAnimationEnd(sprite);
    sprite->setTag(kSpriteTag);
    sprite->setPosition(engine::Vec2(bubbleSize.width / 5, bubbleSize.height / 2));
    bubble->addChild(sprite);
    engine::ui::Text* length = textWidget(kLengthFont, 44, engine::Color4B(17, 106, 95, 255));
    length->setTag(kLengthTag);
    length->setPosition(engine::Vec2(bubbleSize.width * 7 / 10, bubbleSize.height / 2 - 4));
    bubble->addChild(length);
    item->addChild(bubble);

    // Comes last, since it looks the children up by tag and lays the item out.
    fill(item, row, index);
    return item;
}

void MRWTableViewBookInfoComment::fill(engine::ui::Layout* item, const MRWStructMap& row,
                                       int index) {
    const bool voice = number(row, "type", 1) != 0;
    if (auto* name = dynamic_cast<engine::ui::Text*>(item->getChildByTag(kNameTag)))
        name->setString(words(row, "userName"));
    if (auto* stars = dynamic_cast<engine::ui::ImageView*>(item->getChildByTag(kStarsTag))) {
        const std::string picture = starPicture(static_cast<int>(number(row, "startCount", 0)));
        if (engine::FileUtils::getInstance()->isFileExist(
                engine::FileUtils::getInstance()->fullPathForFilename(picture))) {
            stars->loadTexture(picture);
            stars->setContentSize(engine::Size(207, 39));
        }
    }
    if (auto* label = dynamic_cast<engine::Label*>(item->getChildByTag(kTextTag))) {
        label->setVisible(!voice);
        label->setString(words(row, "context"));
    }
    if (auto* date = dynamic_cast<engine::ui::Text*>(item->getChildByTag(kDateTag)))
        date->setString(App::getFormatTime(static_cast<long>(number(row, "time", 0))));
    if (auto* bubble = dynamic_cast<engine::ui::Widget*>(item->getChildByTag(kBubbleTag))) {
        bubble->setVisible(voice);
        // The tap handler holds the member id of the row shown before, so it is bound again on
        // each refill.
        bindBubble(bubble, row);
        if (auto* length = dynamic_cast<engine::ui::Text*>(bubble->getChildByTag(kLengthTag)))
            length->setString(lengthText(number(row, "voicelength", 0)));
        if (auto* sprite = dynamic_cast<engine::Sprite*>(bubble->getChildByTag(kSpriteTag))) {
            // A row scrolled away and back while its voice sounds gets its animation again here.
            if (index == playingRow) {
                playVoiceFrameAnimation(sprite, static_cast<int>(number(row, "voicepath", -999)));
            } else {
                // A recycled sprite may still run the animation of the row it showed before.
                sprite->stopAllActions();
                // The old listener compares against the previous row's comment id, so it goes
                // together with the animation.
                dispatcher()->removeEventListenersForTarget(sprite);
                showAnimationEnd(sprite);
            }
        }
    }
    const engine::Size size = rowSize(row);
    // The item is laid out at double size and scaled by half, which brings it back to the row's
    // size. A row of 360 by 115 is laid out as 720 by 230, the width of the divider.
    item->setContentSize(size * 2);
    item->setScale(0.5f);
    // The relative positions depend on the item's size, so the layout runs after the size is set.
    item->forceDoLayout();
}

void MRWTableViewBookInfoComment::reuseItem(engine::ui::TableViewCell* cell,
                                            const MRWStructMap& row, int index) {
    if (auto* item = dynamic_cast<engine::ui::Layout*>(cell->getChildByTag(kItemTag)))
        fill(item, row, index);
}

void MRWTableViewBookInfoComment::bindBubble(engine::ui::Widget* bubble, const MRWStructMap& row) {
    bubble->setTouchEnabled(true);
    // The touch has to go on to the table, whose cell callback does the actual work; the bubble
    // just leaves a flag.
    bubble->setSwallowTouches(false);
    const long long memberId = number(row, "headportait", -999);
    bubble->addClickEventListener([this, memberId](engine::Ref*) {
        // Marks that the tap landed on the voice bubble of the member's own comment, which
        // `handleYourOwnComments` takes as a wish to listen rather than to delete. Ids below 1 do
        // not count as the member's own.
        if (memberId >= 1 && memberId == App::getMemberId())
            ownVoiceTapped = true;
    });
}

void MRWTableViewBookInfoComment::tableCellTouched(engine::ui::TableView* table,
                                                   engine::ui::TableViewCell* cell) {
    const ssize_t idx = cell->getIdx();
    if (idx < 0 || static_cast<size_t>(idx) >= rows.size())
        return;
    const long long memberId = number(rows[idx], "headportait", -999);
    // A tap on the member's own row may open the delete box; a tap on another row can only start
    // or stop a voice.
    if (memberId > 0 && memberId == App::getMemberId())
        handleYourOwnComments(table, cell);
    else
        handleOtherComments(table, cell);
}

void MRWTableViewBookInfoComment::handleYourOwnComments(engine::ui::TableView* table,
                                                        engine::ui::TableViewCell* cell) {
    // The flag serves one tap and is cleared on both ways out, so the next tap beside the bubble
    // opens the delete box.
    if (ownVoiceTapped) {
        handleOtherComments(table, cell);
        ownVoiceTapped = false;
        return;
    }
    // Copies, because the box's action runs later, when `rows`, the book or the filter may have
    // changed. The action does not capture `this` either, so it does not depend on the list still
    // existing.
    const MRWStructMap row = rows[cell->getIdx()];
    const int list = bookId;
    const int filter = memberFilter;
    auto refreshed = [filter] { MRWLayer::sendNotify("showCommentListView", "", filter); };
    auto deletion = [row, list, filter, refreshed] {
        const int commentId = static_cast<int>(number(row, "voicepath", -999));
        const int book = static_cast<int>(number(row, "userName", -999));
        const int cacheIndex = static_cast<int>(number(row, "cacheIndex", -999));
        const std::string entry = key("comment_bookid=%d+index=%d", book, cacheIndex);
        auto forget = [entry] {
            // Guards just the removal. The refresh events are sent after the lock is released, as
            // a handler that reloads the list takes the same mutex in `readRows`, and a
            // `std::mutex` cannot be locked twice by one thread.
            std::lock_guard<std::mutex> lock(App::getDataMutex());
            MRWStruct::deleteMapMRWStruct(&App::GetInstance()->myData, entry);
        };
        // The cache entry and the local voice file go at once, before the server is asked.
        forget();
        const std::string voice = engine::FileUtils::getInstance()->getWritablePath() +
                                  "voiceComment/" + std::to_string(commentId) + ".mp3";
        if (engine::FileUtils::getInstance()->isFileExist(voice))
            engine::FileUtils::getInstance()->removeFile(voice);
        AppHttp::getInstance()->httpDeleteComment(
            commentId,
            [forget, list, filter, refreshed] {
                forget();
                MRWLayer::sendNotify("showCommentListView", "", filter);
                AppHttp::getInstance()->httpComments(list, refreshed);
            },
            [list, refreshed] { AppHttp::getInstance()->httpComments(list, refreshed); });
    };
    MRWLayer* box = MRWLayer::MyMessageBox(App::getString("SHANCHUPINGLUN"),
                                           App::getString("SHANCHU"), deletion, "", nullptr);
    if (box != nullptr)
        engine::Director::getInstance()->getRunningScene()->addChild(box, 0);
    // The voice stops as soon as the box is put up, whatever the member then chooses.
    soundPlayCompletes();
    ownVoiceTapped = false;
}

void MRWTableViewBookInfoComment::handleOtherComments(engine::ui::TableView*,
                                                      engine::ui::TableViewCell* cell) {
    const int index = static_cast<int>(cell->getIdx());
    const MRWStructMap& row = rows[index];
    if (number(row, "type", 1) != 1)
        return;
    // A second tap on the row that is playing stops it.
    if (index == playingRow) {
        soundPlayCompletes();
        return;
    }
    const std::string path = words(row, "voicepath");
    // A voice whose file is not on the device is ignored, and whatever is playing goes on.
    if (!engine::FileUtils::getInstance()->isFileExist(path))
        return;
    MRWSound* sound = MRWSound::getInstance();
    // The music is paused and other sounds are stopped before the new voice starts, so that two
    // comments are not heard together.
    sound->pauseBackGroundMusic();
    sound->stopAll();
    // The sound can finish after the list is gone. The weak pointer expires with the list, and
    // `playingRow` is written only while it has not.
    std::weak_ptr<char> alive = alive_;
    sound->play(
        path,
        [this, alive](int, std::string) {
            if (!alive.expired())
                playingRow = -999;
            stopAllAnimation();
            MRWSound::getInstance()->resumeBackGroundMusic();
        },
        false, 1.0f);
    playingRow = index;
    const int commentId = static_cast<int>(number(row, "voicepath", -999));
    // Sprites showing other comments stop on this event, while one with the same id ignores it.
    // The new animation starts afterwards.
    MRWLayer::sendNotify(kStopEvent, "", commentId);
    // Without a sprite the voice still plays, just with no animation.
    if (engine::Sprite* sprite = spriteOf(cell))
        playVoiceFrameAnimation(sprite, commentId);
}

void MRWTableViewBookInfoComment::playVoiceFrameAnimation(engine::Sprite* sprite, int commentId) {
    engine::Action* running = sprite->getActionByTag(kAnimationTag);
    // An animation that is still running is left alone, so a refill of the playing row does not
    // restart it.
    if (running == nullptr || running->isDone()) {
        engine::Action* animation = FrameAnimation::create(3, kVoiceSheet, kVoiceFrames, 0.2f);
        animation->setTag(kAnimationTag);
        sprite->runAction(animation);
    }
    // Leaves the sprite with one stop listener, the one for the comment it shows now.
    dispatcher()->removeEventListenersForTarget(sprite);
    auto* listener = engine::EventListenerCustom::create(
        kStopEvent, [sprite, commentId](engine::EventCustom* event) {
            // The id arrives as the pointer's value, not as an address to read. No data, or the id
            // of another comment, stops this sprite.
            const int playing = static_cast<int>(reinterpret_cast<intptr_t>(event->getUserData()));
            if (event->getUserData() != nullptr && playing == commentId)
                return;
            sprite->stopAllActions();
            showAnimationEnd(sprite);
        });
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, sprite);
}

void MRWTableViewBookInfoComment::showAnimationEnd(engine::Sprite* sprite) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Loads the sheet on first need. The second lookup covers a sheet that did not provide the
    // frame, in which case the sprite keeps what it shows.
    if (frames->getSpriteFrameByName(kStillFrame) == nullptr)
        frames->addSpriteFramesWithFile(kVoiceSheet);
    if (frames->getSpriteFrameByName(kStillFrame) != nullptr)
        sprite->setSpriteFrame(kStillFrame);
}

// Brings row state, animation, sound and music back to rest together. It is also used when nothing
// is playing, on each load and when the delete box opens.
void MRWTableViewBookInfoComment::soundPlayCompletes() {
    playingRow = -999;
    stopAllAnimation();
    MRWSound::getInstance()->stopAll();
    MRWSound::getInstance()->resumeBackGroundMusic();
}

void MRWTableViewBookInfoComment::stopAllAnimation() {
    // -999 stands for no comment, so the sprites that are listening go back to their resting
    // frame.
    MRWLayer::sendNotify(kStopEvent, "", -999);
}
