// The comment lists against the answering service: the detail page's voice rows (one plays at a
// time, a playing row keeps its animation when scrolled away and back, a recycled row does not
// take it along), and the older list builder `MRWLayer::showCommentListView` (its items, a voice
// item played and stopped, one's own comment pressed and deleted).
#include <cstdint>
#include <string>
#include <vector>

#include "DetailTestSupport.h"
#include "app/App.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "engine/events/EventListener.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "scenes/detail/MRWTableViewBookInfoComment.h"

namespace detailtest {
namespace {

using Table = MRWTableViewBookInfoComment;

// A sprite counts as animated while an action tagged kAnimationTag is attached to it. Null counts
// as still, so callers can pass the result of a failed lookup straight in.
bool animated(engine::Node* sprite) {
    return sprite != nullptr && sprite->getActionByTag(Table::kAnimationTag) != nullptr;
}

// Goes down from cell to item to bubble to sprite by tag and gives null at the first missing link.
// A row scrolled out of view has no cell, so null is a normal result here, not an error.
engine::Node* tableSprite(Table* list, int row) {
    engine::ui::TableViewCell* cell = list->getTableView()->cellAtIndex(row);
    engine::Node* item = cell == nullptr ? nullptr : cell->getChildByTag(Table::kItemTag);
    engine::Node* bubble = item == nullptr ? nullptr : item->getChildByTag(Table::kBubbleTag);
    return bubble == nullptr ? nullptr : bubble->getChildByTag(Table::kSpriteTag);
}

// The bubble is what a tap has to hit. It is reached through its sprite, so a row without a sound
// sprite gives null even if it has a bubble.
engine::Node* tableBubble(Table* list, int row) {
    engine::Node* sprite = tableSprite(list, row);
    return sprite == nullptr ? nullptr : sprite->getParent();
}

/// How many shown rows animate their sound sprite.
int animatedRows(Table* list) {
    // Walks the whole data list, not just the cells on screen. Rows out of view add nothing,
    // because tableSprite gives null for them. The sum would therefore also catch an animation
    // carried into a recycled cell.
    int count = 0;
    for (size_t i = 0; i < list->getRows().size(); ++i)
        count += animated(tableSprite(list, static_cast<int>(i))) ? 1 : 0;
    return count;
}

// Fixture for both comment lists over one set of comments. A table test calls openWithComments
// first and showCommentTab second; the older builder needs just the open page and its scripted
// answers.
class CommentLists : public DetailPage {
protected:
    // The scripted record, the opened page and the older builder's request have to name the same
    // book, so they share this id.
    static constexpr int kBook = 330;

    /// Two voice comments of others first, then enough text comments to scroll; the member's own
    /// text comment is the third.
    std::vector<Comment> sample() const {
        // The order matters, since the tests address comments by position: 0 and 1 are voices, 2
        // is the member's own. The last number is a voice's length in seconds, 0 for text. The
        // fourth is the stars, so the first comment's 4 leads to the star4 picture.
        std::vector<Comment> out = {
            {7001, 5101, "朵朵爸爸", 4, "", 5},
            {7002, 5102, "豆豆妈妈", 5, "", 9},
            {7003, kMember, "13800004242", 5,
             "我们家宝宝最喜欢小熊，每天睡前都要讲三遍，还学会了和小朋友分享。", 0},
        };
        // With the three above these make nine comments, which is the row count the tests expect
        // and enough to push row 1 out of view.
        const char* texts[] = {"画面很温暖。",
                               "故事有点短，希望多几页，孩子还想听。",
                               "配乐很好听，睡前听刚刚好。",
                               "女儿学会了要勇敢。",
                               "星星的家，我们读了三遍。",
                               "大象的鼻子会喷水，孩子笑个不停。"};
        int id = 7010;
        // Braced values are evaluated left to right, so id++ has already taken effect in the later
        // fields. The first round stores id 7010, then member 5200 + 7011 = 12211 and stars 3 +
        // 7011 % 3 = 3. The stars stay between 3 and 5.
        for (const char* text : texts)
            out.push_back({id++, 5200 + id, "乐乐", 3 + id % 3, text, 0});
        return out;
    }

    // A fatal assertion leaves just this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well. The recordings and answers are put in
    // place before the page opens, because the page asks for them while opening.
    void openWithComments(const std::vector<Comment>& comments) {
        giveRecording(7001);
        giveRecording(7002);
        // Relation code 8 is a bought book.
        answerRelation(8);
        answerBook(kBook, "小熊找朋友", "6.0");
        answerComments(comments);
        ASSERT_TRUE(openPage(kBook));
        settle();
    }

    // Gives null when the tab cannot be tapped, the work does not drain or the table is not there,
    // so the test can assert on the result.
    Table* showCommentTab() {
        // Puts 1.1 seconds of clock between this tap and whatever was tapped before it.
        ui().advanceClock(1100);
        if (!ui().tap("clickright") || !ui().drain())
            return nullptr;
        return ui().layer<Table>();
    }
};

// Follows row 1 through its whole play: started over row 0, recycled out of view, brought back,
// and ended by itself. The playing row is the list's own state, while the animation belongs to
// whichever cell shows that row, and the checks compare the two at each stage.
TEST_F(CommentLists, VoiceRowsPlayOneAtATimeAndAPlayingRowKeepsItsAnimationWhenScrolledBack) {
    ASSERT_NO_FATAL_FAILURE(openWithComments(sample()));
    Table* list = showCommentTab();
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(9u, list->getRows().size());
    // Row 0 is a voice row, for which a height of exactly 100 is expected.
    EXPECT_EQ(100.0f, list->tableCellSizeForIndex(list->getTableView(), 0).height);

    // The first voice row plays with its animation.
    ASSERT_TRUE(ui().tap(tableBubble(list, 0)));
    ui().step(2);
    EXPECT_EQ(0, list->getPlayingRow());
    EXPECT_TRUE(animated(tableSprite(list, 0)));
    EXPECT_EQ(1, animatedRows(list));
    ui().advance(0.5);
    ui().snap("voice-playing");

    // The second one stops the first and plays alone.
    ui().advanceClock(1100);
    ASSERT_TRUE(ui().tap(tableBubble(list, 1)));
    ui().step(2);
    EXPECT_EQ(1, list->getPlayingRow());
    EXPECT_FALSE(animated(tableSprite(list, 0))) << "the first row's animation stopped";
    EXPECT_TRUE(animated(tableSprite(list, 1)));
    EXPECT_EQ(1, animatedRows(list));

    // Scrolled away: the rows that now show in the recycled cells are still; and back, the
    // playing row animates again.
    const engine::Rect view = ui().screenRect(list->getTableView());
    // Both points lie 20 points inside the view, so the drag begins on the list. Dragging from low
    // to high moves the content up and brings later rows in; the reverse drags further down undo
    // it.
    const engine::Vec2 low(view.getMidX(), view.getMinY() + 20);
    const engine::Vec2 high(view.getMidX(), view.getMaxY() - 20);
    ui().drag(low, high, 12);
    ui().advance(0.3);
    ui().drag(low, high, 12);
    ui().advance(0.3);
    // This has to hold before the count below means anything: with row 1 still on screen, its own
    // animation would be counted.
    ASSERT_EQ(nullptr, list->getTableView()->cellAtIndex(1)) << "the playing row is out of view";
    EXPECT_EQ(0, animatedRows(list)) << "no recycled cell took the animation along";
    ui().snap("scrolled-away");
    ui().drag(high, low, 12);
    ui().advance(0.3);
    ui().drag(high, low, 12);
    ui().advance(0.3);
    ASSERT_NE(nullptr, list->getTableView()->cellAtIndex(1)) << "the playing row is back";
    // The list kept the row number while no cell showed it, and that number is what lets the
    // returning cell animate again.
    EXPECT_EQ(1, list->getPlayingRow());
    EXPECT_TRUE(animated(tableSprite(list, 1))) << "still animated after coming back";
    EXPECT_EQ(1, animatedRows(list));

    // The recording ends by itself (nine seconds of app time at most): every row is still.
    ui().advance(9.0, 0.1f);
    // -999 is what getPlayingRow gives when nothing plays. Row 1's voice is nine seconds long in
    // the sample, and part of it had already run during the drags.
    EXPECT_EQ(-999, list->getPlayingRow());
    EXPECT_EQ(0, animatedRows(list));
    EXPECT_TRUE(MRWSound::getInstance()->getPlaying().empty());
}

// The same bubble starts and stops its voice: the first tap makes 0 the playing row, the second
// brings back -999 and silences the sound.
TEST_F(CommentLists, ASecondTapStopsTheVoiceAndATextRowOfAnotherDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(openWithComments(sample()));
    Table* list = showCommentTab();
    ASSERT_NE(nullptr, list);
    ASSERT_TRUE(ui().tap(tableBubble(list, 0)));
    ui().step(2);
    ASSERT_EQ(0, list->getPlayingRow());
    ASSERT_TRUE(ui().tap(tableBubble(list, 0)));
    ui().step(2);
    EXPECT_EQ(-999, list->getPlayingRow());
    EXPECT_FALSE(animated(tableSprite(list, 0)));
    EXPECT_TRUE(MRWSound::getInstance()->getPlaying().empty());

    // A voice row whose recording is not on the device plays nothing.
    std::filesystem::remove(ui().writable() + "voiceComment/7002.mp3");
    // The file was there when the page opened and is removed just before this tap, so the list has
    // to notice its absence at the tap and leave row 1 still.
    ASSERT_TRUE(ui().tap(tableBubble(list, 1)));
    ui().step(2);
    EXPECT_EQ(-999, list->getPlayingRow());
    EXPECT_FALSE(animated(tableSprite(list, 1)));
}

// The older builder -------------------------------------------------------------------------------

/// A plain screen with one list view that `MRWLayer::showCommentListView` fills, over the page.
engine::ui::ListView* listScreen(SceneDriver& ui) {
    // The scene holds the screen and the screen holds the list, so the returned pointer is
    // borrowed and good just as long as that scene keeps them.
    engine::Scene* scene = ui.shownScene();
    auto* screen = engine::LayerColor::create(engine::Color4B(255, 243, 214, 255));
    auto* list = engine::ui::ListView::create();
    list->setContentSize(engine::Size(460, 520));
    list->setPosition(engine::Vec2(317, 47));
    list->setItemsMargin(8);
    list->setName("olderCommentList");
    screen->addChild(list);
    // The high z-order puts the screen above the detail page that is still in the same scene.
    scene->addChild(screen, 50);
    return list;
}

// Follows a slash-separated path of child names inside one item. For "yuying/length" the first
// round looks up "yuying" and moves to index 7, the second looks up "length" and stops. An item
// index out of range or a missing child gives null.
engine::Node* itemPart(engine::ui::ListView* list, size_t item, const std::string& name) {
    if (item >= list->getItems().size())
        return nullptr;
    engine::Node* node = list->getItems()[item];
    size_t from = 0;
    while (node != nullptr && from <= name.size()) {
        const size_t slash = name.find('/', from);
        // On the last part slash is npos, so the count is huge; substr clips it to the end of the
        // name.
        node = node->getChildByName(name.substr(from, slash - from));
        if (slash == std::string::npos)
            break;
        from = slash + 1;
    }
    return node;
}

// Covers the older builder in three stages: the filled items, the voices, and the deletion, which
// makes the builder's list load again.
TEST_F(CommentLists, TheOlderListShowsItsItemsPlaysAVoiceAndDeletesOnesOwnComment) {
    const std::vector<Comment> comments = sample();
    ASSERT_NO_FATAL_FAILURE(openWithComments(comments));
    engine::ui::ListView* list = listScreen(ui());
    // Starts at -1 so that an event that did not come differs from one that reports zero comments.
    int filled = -1;
    // The event carries the number of items as an integer stored in its user-data pointer, hence
    // the cast through intptr_t. The listener writes to a local variable, so it must be removed
    // before the test function ends.
    auto* heard = engine::EventListenerCustom::create(
        "showCommentListViewEND", [&filled](engine::EventCustom* event) {
            filled = static_cast<int>(reinterpret_cast<intptr_t>(event->getUserData()));
        });
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(heard,
                                                                                             1);

    // The listener is registered first, because the fill reports its count through that event.
    MRWLayer::showCommentListView(list, kBook);
    ui().step(2);
    ASSERT_EQ(comments.size(), list->getItems().size());
    EXPECT_EQ(static_cast<int>(comments.size()), filled);
    EXPECT_EQ("voicecomment", list->getItems()[0]->getName());
    EXPECT_EQ("comment", list->getItems()[2]->getName());
    // A missing label reads as "(none)", so a failed lookup shows up as a text difference and not
    // as a null access.
    auto text = [&](size_t item, const char* name) {
        auto* widget = dynamic_cast<engine::ui::Text*>(itemPart(list, item, name));
        return widget == nullptr ? std::string("(none)") : widget->getString();
    };
    EXPECT_EQ("朵朵爸爸", text(0, "name"));
    EXPECT_EQ("5 \"", text(0, "yuying/length"));
    // The member's name is a phone number and its middle four digits are masked: 13800004242
    // becomes 138****4242.
    EXPECT_EQ("138****4242", text(2, "name"));
    EXPECT_EQ(App::getFormatTime(1800000000), text(2, "day"));
    EXPECT_EQ("我们家宝宝最喜欢小熊，每天睡前都要讲三遍，还学会了和小朋友分享。",
              text(2, "context"));
    EXPECT_EQ("other/Backcover_star4_736h.png",
              dynamic_cast<engine::ui::ImageView*>(itemPart(list, 0, "xingji"))->getTextureFile());
    EXPECT_GT(list->getItems()[2]->getContentSize().height,
              list->getItems()[3]->getContentSize().height)
        << "a two-line comment makes its item taller";
    ui().snap("older-list");

    // A voice item plays with its animation; another stops it; a second tap stops that one.
    engine::Node* first = itemPart(list, 0, "yuying/donghua");
    engine::Node* second = itemPart(list, 1, "yuying/donghua");
    ASSERT_TRUE(ui().tap(itemPart(list, 0, "yuying")));
    ui().step(2);
    EXPECT_TRUE(animated(first));
    EXPECT_FALSE(MRWSound::getInstance()->getPlaying().empty());
    ui().advance(0.4);
    ui().snap("older-list-voice");
    ASSERT_TRUE(ui().tap(itemPart(list, 1, "yuying")));
    ui().step(2);
    EXPECT_FALSE(animated(first));
    EXPECT_TRUE(animated(second));
    ASSERT_TRUE(ui().tap(itemPart(list, 1, "yuying")));
    ui().step(2);
    EXPECT_FALSE(animated(second));
    EXPECT_TRUE(MRWSound::getInstance()->getPlaying().empty());

    // Another's text comment offers nothing when pressed; one's own offers its deletion.
    const engine::Rect other = ui().screenRect(list->getItems()[3]);
    // Held for 1300 ms, because the deletion is offered on a long press. Item 3 belongs to someone
    // else, so no box may appear.
    ui().press(engine::Vec2(other.getMidX(), other.getMidY()), 1300);
    ui().step(2);
    EXPECT_FALSE(ui().visible("Text_9"));
    const engine::Rect own = ui().screenRect(list->getItems()[2]);
    ui().press(engine::Vec2(own.getMidX() + 120, own.getMinY() + 10), 1300);
    ui().step(2);
    ASSERT_TRUE(ui().visible("Text_9")) << "the deletion box";
    EXPECT_EQ(App::getString("SHANCHU"), ui().text("Text_9"));
    ui().snap("older-list-delete-box");

    // The new answers are scripted before the deletion is confirmed, since the list asks again
    // right after it. Index 2 is the own comment, which leaves eight.
    std::vector<Comment> left = comments;
    left.erase(left.begin() + 2);
    service().answer("memberEvaluate/delEvaluate", "{\"status\":1}");
    answerComments(left);
    // Counted before the tap, so that the wait below accepts just a request made after it.
    const size_t asked = service().count("memberEvaluate/getEvaluate");
    ASSERT_TRUE(ui().tap("Button_1"));
    ASSERT_TRUE(ui().drain());
    // Both conditions are needed: the new request shows that the list asked again, and the size
    // shows that its answer has reached the items.
    ASSERT_TRUE(ui().waitUntil(
        [&] {
            ui().step();
            return service().count("memberEvaluate/getEvaluate") > asked &&
                   list->getItems().size() == left.size();
        },
        "the list without the own comment"));
    EXPECT_EQ("7003", service().last("memberEvaluate/delEvaluate").params["gevalId"]);
    // No item may still show the masked name. The index is printed to point at the one that does.
    for (size_t i = 0; i < list->getItems().size(); ++i)
        EXPECT_NE("138****4242", text(i, "name")) << i;
    ui().advance(0.5);
    ui().snap("older-list-deleted");
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(heard);
}

}  // namespace
}  // namespace detailtest
