// The screen half of `MRWLayer`: the older comment list builder, which fills a list view with the
// rows `CommentRows` reads (declared with the pop-up layer in app/MRWLayer.h).

#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "scenes/comments/CommentRows.h"
#include "scenes/kit/ScreenKit.h"

namespace {

// A voice comment and a text comment have separate layouts. The child names looked up in makeItem
// have to exist in them, though a missing child is skipped and does not stop the row.
const char* const kTextItem = "BookInfo/csb/comment.csb";
const char* const kVoiceItem = "BookInfo/csb/voicecomment.csb";
const char* const kReloadEvent = "showCommentListView";
// Posted at the end of each fill with the number of items the list then holds, so a listener can
// tell an empty list from a filled one.
const char* const kFilledEvent = "showCommentListViewEND";
// Carries the id of the comment that starts playing, or -999 when a recording has finished.
const char* const kStopEvent = "StopAnimation";
const char* const kPressKey = "commentLongPress";
constexpr float kPressSeconds = 1.0f;
// A finger that moves further than this is scrolling, not pressing.
constexpr float kPressSlack = 20.0f;
constexpr float kStarsWidth = 104;
constexpr float kStarsHeight = 20;

/// What one filled list keeps: what it shows, which comment plays, and its reload listener. Held
/// by the list view as its user object, so it goes with the list.
class CommentListState : public engine::Ref {
public:
    int bookId = -999;
    int memberFilter = -1;
    // The number under "voicepath" of the comment now playing. -999 means that none plays, so
    // every path that ends playback has to put it back.
    int playing = -999;
    // Keeps a second showCommentListView on the same list from adding a second listener, which
    // would fill the list twice for each reload event.
    bool listening = false;
    // Ends with the list: a recording that finishes later leaves it alone.
    std::shared_ptr<char> alive = std::make_shared<char>(0);
};

// Bytes that App::getData delivers are built into a node directly, with the path passed along.
// Otherwise the loader is given the path alone.
engine::Node* loadItem(const char* path) {
    engine::Data bytes;
    if (App::getData(path, bytes))
        return engine::LayoutLoader::createNode(bytes, path);
    return engine::LayoutLoader::createNode(path);
}

// Null when the parent is null, the child is missing or it has another type. The null parent
// matters for text rows, where a missing bubble is itself passed on as a parent.
template <typename T>
T* child(engine::Node* parent, const char* name) {
    return parent == nullptr ? nullptr : dynamic_cast<T*>(parent->getChildByName(name));
}

void stopPlaying(CommentListState* state) {
    state->playing = -999;
    CommentRows::stopPlayback(kStopEvent);
}

/// A text grows its item: everything above the text moves up by what the text needs beyond one
/// line, so the item stays as the layout drew it for a short comment.
void fitText(engine::ui::Widget* item, engine::ui::Text* text, const std::string& words) {
    // Measured before the new words go in, since this is the height of the single line that the
    // layout drew.
    const float lineHeight = text->getContentSize().height;
    // The text's left offset is kept free on the right as well: an item 600 wide with its text at
    // x 20 leaves a line width of 560.
    const float width = item->getContentSize().width - 2 * text->getPositionX();
    text->setTextAreaSize(engine::Size(width, 0));
    text->setString(words);
    // With a drawn line of 30 and words that wrap to a height of 90, extra is 60 and the item
    // becomes 60 higher. Words that fit on one line leave the item untouched.
    const float extra = text->getContentSize().height - lineHeight;
    if (extra <= 0)
        return;
    item->setContentSize(
        engine::Size(item->getContentSize().width, item->getContentSize().height + extra));
    // Positions count from the bottom edge, so raising each direct child by the same amount keeps
    // its distance from the item's new top edge.
    for (engine::Node* node : item->getChildren())
        node->setPositionY(node->getPositionY() + extra);
}

void bindVoice(engine::ui::Widget* bubble, const MRWStructMap& row, CommentListState* state) {
    auto* sprite = child<engine::Sprite>(bubble, "donghua");
    CommentRows::still(sprite);
    const int commentId = static_cast<int>(CommentRows::number(row, "voicepath", -999));
    // Only a weak reference: fillList swaps state->alive for a new one, which expires this copy
    // and turns the handlers of removed items into no-ops before they touch state or sprite.
    std::weak_ptr<char> alive = state->alive;
    bubble->setTouchEnabled(true);
    bubble->addClickEventListener([row, commentId, sprite, state, alive](engine::Ref*) {
        if (alive.expired())
            return;
        // A tap on the comment that already plays is a stop, not a restart.
        if (state->playing == commentId) {
            stopPlaying(state);
            return;
        }
        // When the recording ends, the state is touched only if this filling of the list still
        // stands. The stop event goes out in either case, because it needs nothing from the list.
        const bool started = CommentRows::play(row, [state, alive] {
            if (!alive.expired())
                state->playing = -999;
            MRWLayer::sendNotify(kStopEvent, "", -999);
        });
        if (!started)
            return;
        // The new id is recorded and announced before this sprite is animated. The event carries
        // that id so that listeners can tell the comment that goes on from those that must stop.
        state->playing = commentId;
        MRWLayer::sendNotify(kStopEvent, "", commentId);
        CommentRows::animate(sprite, commentId, kStopEvent);
    });
}

void bindPress(engine::ui::Widget* item, const MRWStructMap& row, CommentListState* state) {
    if (!CommentRows::isOwn(row))
        return;
    // The item needs touches for the long press but does not swallow them, so a drag that starts
    // on it can still scroll the list.
    item->setTouchEnabled(true);
    item->setSwallowTouches(false);
    std::weak_ptr<char> alive = state->alive;
    item->addTouchEventListener([item, row, state, alive](engine::Ref*,
                                                          engine::ui::Widget::TouchEventType type) {
        using Type = engine::ui::Widget::TouchEventType;
        if (type == Type::BEGAN) {
            // The press is a timer under kPressKey. Moving too far, lifting the finger or a
            // cancelled touch removes it by the same key before the second is up.
            item->scheduleOnce(
                [row, state, alive](float) {
                    if (alive.expired())
                        return;
                    CommentRows::offerDeletion(row, state->bookId, state->memberFilter,
                                               kReloadEvent);
                    stopPlaying(state);
                },
                kPressSeconds, kPressKey);
        } else if (type == Type::MOVED) {
            // The distance is taken from where the finger went down, not from the last move: 20
            // points still count as a press, 21 end it.
            if (item->getTouchMovePosition().distance(item->getTouchBeganPosition()) > kPressSlack)
                item->unschedule(kPressKey);
        } else {
            item->unschedule(kPressKey);
        }
    });
}

// Builds one row's item and ties its handlers to the current state->alive, so fillList has to
// renew that before it calls this. Null when the layout cannot be loaded, and the row is then left
// out.
engine::ui::Widget* makeItem(const MRWStructMap& row, CommentListState* state) {
    const bool voice = CommentRows::isVoice(row);
    auto* item = dynamic_cast<engine::ui::Widget*>(loadItem(voice ? kVoiceItem : kTextItem));
    if (item == nullptr) {
        App::log(std::string("showCommentListView: no item layout ") +
                 (voice ? kVoiceItem : kTextItem));
        return nullptr;
    }
    CommentRows::Widgets widgets;
    widgets.name = child<engine::ui::Text>(item, "name");
    widgets.stars = child<engine::ui::ImageView>(item, "xingji");
    widgets.date = child<engine::ui::Text>(item, "day");
    auto* bubble = child<engine::ui::Widget>(item, "yuying");
    widgets.length = child<engine::ui::Text>(bubble, "length");
    CommentRows::fill(widgets, row, kStarsWidth, kStarsHeight);
    if (auto* text = child<engine::ui::Text>(item, "context"))
        fitText(item, text, CommentRows::text(row, "context"));
    if (voice && bubble != nullptr)
        bindVoice(bubble, row, state);
    bindPress(item, row, state);
    return item;
}

// Rebuilds the whole list from the state's book and filter. Playback stops first, then the old
// handlers expire, and only then are their items removed.
void fillList(engine::ui::ListView* list, CommentListState* state) {
    stopPlaying(state);
    // The old items' handlers must not outlive them.
    state->alive = std::make_shared<char>(0);
    list->removeAllItems();
    const std::vector<MRWStructMap> rows = CommentRows::read(state->bookId, state->memberFilter);
    for (const MRWStructMap& row : rows) {
        if (engine::ui::Widget* item = makeItem(row, state))
            list->pushBackCustomItem(item);
    }
    // The items are laid out before the event goes out, so a listener finds them in their final
    // places.
    list->forceDoLayout();
    MRWLayer::sendNotify(kFilledEvent, "", static_cast<int>(list->getItems().size()));
}

}  // namespace

void MRWLayer::showCommentListView(engine::ui::ListView* listView, int bookId, int memberId) {
    if (listView == nullptr)
        return;
    logb("MRWLayer::showCommentListView(" + std::to_string(bookId) + ")");
    auto* state = dynamic_cast<CommentListState*>(listView->getUserObject());
    if (state == nullptr) {
        // The list view retains its user object, so after the release below it is the only owner,
        // and the state ends with the list.
        state = new CommentListState();
        listView->setUserObject(state);
        state->release();
    }
    // Set before the fill and kept in the state, so a later reload event uses the latest book and
    // filter although the listener was made on the first call.
    state->bookId = bookId;
    state->memberFilter = memberId;
    if (!state->listening) {
        state->listening = true;
        auto* listener = engine::EventListenerCustom::create(
            kReloadEvent, [listView, state](engine::EventCustom*) { fillList(listView, state); });
        // Tying the listener to the list view removes it along with the view, which is why its
        // lambda may hold listView and state as plain pointers.
        ScreenKit::dispatcher()->addEventListenerWithSceneGraphPriority(listener, listView);
    }
    fillList(listView, state);
    loge("MRWLayer::showCommentListView");
}
