/*
 * Feeds injected touches to widgets and checks what their listeners hear, then checks the pressed
 * and disabled looks, lookup by name and sizing. A touch test puts buttons under the scene,
 * attaches a string log with recordTouches and sends touches through TouchInjector. It then
 * compares the whole log, so a missing, extra or reordered event fails. A touch that ends on its
 * button logs "began", any "moved", "ended" and "click"; one that is lost logs "canceled" and no
 * click.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

using engine::Size;
using engine::ui::Button;
using engine::ui::Helper;
using engine::ui::ImageView;
using engine::ui::Layout;
using engine::ui::ScrollView;
using Strings = std::vector<std::string>;

class WidgetTouchTest : public UiTest {
protected:
    // The picture is made on the spot under the button's own name, 100 x 50, so the touch offsets
    // in the tests are measured against that size. Without a parent the button goes straight into
    // the scene; with one, the position counts in the parent's space.
    Button* addButton(const std::string& name, const Vec2& position,
                      engine::Node* parent = nullptr) {
        Button* button = Button::create(picture(name + ".png", 100, 50));
        button->setName(name);
        button->setPosition(position);
        (parent ? parent : scene())->addChild(button);
        return button;
    }
};

TEST_F(WidgetTouchTest, TapReportsBeganEndedThenClick) {
    Button* ok = addButton("ok", Vec2(300, 300));
    Strings log;
    recordTouches(ok, log);
    ASSERT_TRUE(TouchInjector::tapNamed("ok"));
    EXPECT_EQ(log, (Strings{"began", "ended", "click"}));
    // A finished tap must also take the pressed look away again, not only report its events.
    EXPECT_FALSE(ok->isHighlighted());
}

// Whether a touch clicks depends on where it ends, not on where it has been. A button 100 x 50
// reaches 50 to each side of its centre and 25 up and down, so (200, 0) is outside while (10, 5)
// and (20, 10) are inside.
TEST_F(WidgetTouchTest, SlidingOffCancelsAndSlidingBackClicks) {
    struct Case {
        const char* name;
        std::vector<Vec2> moves;  // relative to the button's centre
        Strings expected;
    };
    const std::vector<Case> cases = {
        {"off", {Vec2(200, 0)}, {"began", "moved", "canceled"}},
        {"off and back",
         {Vec2(200, 0), Vec2(10, 5)},
         {"began", "moved", "moved", "ended", "click"}},
        {"inside", {Vec2(20, 10)}, {"began", "moved", "ended", "click"}},
    };
    // One button serves all the cases, so a state left over from a canceled touch would spoil the
    // next round's list.
    Button* ok = addButton("ok", Vec2(300, 300));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Strings log;
        recordTouches(ok, log);
        Vec2 centre = centreOf(ok);
        TouchInjector::touchBegan(1, centre);
        for (const Vec2& move : c.moves)
            TouchInjector::touchMoved(1, centre + move);
        // The finger lifts where the last move left it, so a case needs at least one move; back()
        // on an empty list is undefined.
        TouchInjector::touchEnded(1, centre + c.moves.back());
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(WidgetTouchTest, SystemCancelReportsCanceledWithoutClick) {
    Button* ok = addButton("ok", Vec2(300, 300));
    Strings log;
    recordTouches(ok, log);
    TouchInjector::touchBegan(1, centreOf(ok));
    // The touch is still on the button when the system takes it away, so position alone would have
    // allowed a click here.
    TouchInjector::touchCancelled(1);
    EXPECT_EQ(log, (Strings{"began", "canceled"}));
}

TEST_F(WidgetTouchTest, LongPressStillClicksAndStaysPressedMeanwhile) {
    Button* ok = addButton("ok", Vec2(300, 300));
    Strings log;
    recordTouches(ok, log);
    TouchInjector::touchBegan(1, centreOf(ok));
    // The finger rests for 90 frames without a move: holding adds no event of its own and does not
    // use up the click.
    stepFrames(90);
    EXPECT_TRUE(ok->isHighlighted());
    EXPECT_EQ(ok->getShownPicture(), 0);  // no pressed picture: the normal one, darkened
    TouchInjector::touchEnded(1, centreOf(ok));
    EXPECT_EQ(log, (Strings{"began", "ended", "click"}));
}

TEST_F(WidgetTouchTest, SwallowingHidesTheTouchFromWidgetsBehind) {
    Button* back = addButton("back", Vec2(300, 300));
    // The two centres lie 10 apart and the pictures are 100 wide, so the buttons overlap and both
    // taps below land on both. The front one was added last and is asked first.
    Button* front = addButton("front", Vec2(310, 300));
    Strings log;
    recordTouches(back, log, "back:");
    recordTouches(front, log, "front:");
    TouchInjector::tapNode(front);
    EXPECT_EQ(log, (Strings{"front:began", "front:ended", "front:click"}));

    log.clear();
    front->setSwallowTouches(false);
    TouchInjector::tap(Vec2(300, 300));
    // Without swallowing both buttons get the full sequence. In each phase the front one is served
    // first, and its click comes before the back one hears that the touch ended.
    EXPECT_EQ(log, (Strings{"front:began", "back:began", "front:ended", "front:click", "back:ended",
                            "back:click"}));
}

TEST_F(WidgetTouchTest, HiddenDisabledOrUntouchableWidgetsDoNotClaim) {
    Layout* panel = Layout::create();
    panel->setContentSize(Size(400, 400));
    scene()->addChild(panel);
    Button* ok = addButton("ok", Vec2(200, 200), panel);
    Strings log;
    recordTouches(ok, log);

    // Hiding or disabling the panel must silence the button inside it, whose own flags are
    // untouched in these two steps. Only the third step changes the button itself.
    panel->setVisible(false);
    TouchInjector::tapNode(ok);
    panel->setVisible(true);
    panel->setEnabled(false);
    TouchInjector::tapNode(ok);
    panel->setEnabled(true);
    ok->setTouchEnabled(false);
    TouchInjector::tapNode(ok);
    EXPECT_TRUE(log.empty());

    // With the flags restored the same tap works, which shows that the silence above came from the
    // flags and not from a tap that missed.
    ok->setTouchEnabled(true);
    TouchInjector::tapNode(ok);
    EXPECT_EQ(log, (Strings{"began", "ended", "click"}));
}

TEST_F(WidgetTouchTest, WidgetStaysAliveWhileItsCallbackRemovesIt) {
    Button* ok = addButton("ok", Vec2(300, 300));
    stepFrames(1);  // the autorelease pool lets go: the scene holds the only reference
    // The count is taken after the listener-free button has settled in the scene, so a later drop
    // can only come from removing it.
    int64_t before = engine::Ref::liveObjectCount();
    std::string seenName;
    ok->addClickEventListener([&](engine::Ref* sender) {
        auto* button = static_cast<Button*>(sender);
        button->removeFromParent();
        // Still usable: the widget is retained until its callback returns.
        seenName = button->getName();
        button->setTitleText("gone");
    });
    TouchInjector::tapNamed("ok");
    EXPECT_EQ(seenName, "ok");
    // The count is compared one frame later, so that references held until the end of a frame are
    // gone as well.
    stepFrames(1);
    EXPECT_LT(engine::Ref::liveObjectCount(), before);
}

TEST_F(WidgetTouchTest, BrightAndEnabledChangeTheLook) {
    // The three pictures are normal, pressed and disabled, and getShownPicture() numbers them 0, 1
    // and 2 in that order.
    Button* ok = Button::create(picture("n.png", 80, 40), picture("p.png", 80, 40),
                                picture("d.png", 80, 40));
    ok->setPosition(300, 300);
    scene()->addChild(ok);
    EXPECT_EQ(ok->getShownPicture(), 0);
    TouchInjector::touchBegan(1, centreOf(ok));
    EXPECT_EQ(ok->getShownPicture(), 1);
    TouchInjector::touchEnded(1, centreOf(ok));
    EXPECT_EQ(ok->getShownPicture(), 0);

    ok->setBright(false);
    EXPECT_EQ(ok->getShownPicture(), 2);
    Strings log;
    recordTouches(ok, log);
    TouchInjector::tapNode(ok);  // not bright, still touchable
    // Three entries are "began", "ended" and "click": setBright changes the look alone.
    EXPECT_EQ(log.size(), 3u);
    ok->setEnabled(false);
    log.clear();
    TouchInjector::tapNode(ok);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ok->getShownPicture(), 2);
    // Enabling brings back the normal look too, although setBright(false) was called earlier and
    // never reversed by itself.
    ok->setEnabled(true);
    EXPECT_EQ(ok->getShownPicture(), 0);
}

TEST_F(WidgetTouchTest, ChildrenAreFoundByNameDirectlyAndBelowAScrollView) {
    Layout* root = Layout::create();
    root->setName("root");
    scene()->addChild(root);
    ScrollView* scroll = ScrollView::create();
    scroll->setName("ScrollView");
    scroll->setContentSize(Size(200, 200));
    root->addChild(scroll);
    Layout* row = Layout::create();
    row->setName("row");
    scroll->addChild(row);
    Button* deep = addButton("Button_20", Vec2(50, 50), row);

    EXPECT_EQ(root->getChildByName("ScrollView"), scroll);
    EXPECT_EQ(root->getChildByName("Button_20"), nullptr);  // not a direct child
    EXPECT_EQ(scroll->getChildByName("row"), row);          // in the inner container
    // The scroll view passes child calls on to its inner container, and the container itself is
    // not counted: one row was added, so the answer is 1.
    EXPECT_EQ(scroll->getChildrenCount(), 1u);
    // The seek functions go down through the levels, here root, scroll view, row and button, where
    // getChildByName stops at the first.
    EXPECT_EQ(Helper::seekWidgetByName(root, "Button_20"), deep);
    EXPECT_EQ(Helper::seekNodeByName(root, "Button_20"), deep);
    EXPECT_EQ(root->seekWidgetByName("row"), row);
    EXPECT_EQ(Helper::seekWidgetByName(root, "missing"), nullptr);
}

TEST_F(WidgetTouchTest, ImageViewAndTextSizeThemselvesUnlessFixed) {
    ImageView* image = ImageView::create(picture("img.png", 64, 32));
    EXPECT_EQ(image->getContentSize(), Size(64, 32));
    image->setContentSize(Size(10, 10));  // adapted to the picture: ignored
    EXPECT_EQ(image->getContentSize(), Size(64, 32));
    // The size refused above was remembered: switching the adaptation off makes it 10 x 10 at
    // once, without another setContentSize.
    image->ignoreContentAdaptWithSize(false);
    EXPECT_EQ(image->getContentSize(), Size(10, 10));
    image->setScale9Enabled(true);
    image->setContentSize(Size(200, 90));
    EXPECT_EQ(image->getContentSize(), Size(200, 90));
    // A sliced picture is drawn as a grid of three by three parts.
    EXPECT_EQ(image->getRenderer()->getPartCount(), 9u);

    // Slicing a picture without a size of its own keeps the picture's size.
    ImageView* door = ImageView::create(picture("door.png", 48, 96));
    door->setScale9Enabled(true);
    EXPECT_EQ(door->getContentSize(), Size(48, 96));
    // The same result is wanted when slicing is switched on before there is a picture to take a
    // size from.
    ImageView* late = ImageView::create();
    late->setScale9Enabled(true);
    late->loadTexture(picture("door.png", 48, 96));
    EXPECT_EQ(late->getContentSize(), Size(48, 96));

    // A failed load reports false and leaves the previous picture and its file name in place.
    EXPECT_FALSE(image->loadTexture("no/such/picture.png"));
    EXPECT_EQ(image->getTextureFile(), dir_.file("img.png"));

    auto* text = engine::ui::Text::create("Hello", "hkhb.TTF", 24);
    Size one = text->getContentSize();
    // The text is measured again inside setString; no frame is stepped before the new size is
    // read.
    text->setString("Hello Hello");
    EXPECT_GT(text->getContentSize().width, one.width);
    EXPECT_EQ(text->getContentSize(), text->getVirtualRendererSize());
    EXPECT_EQ(text->getString(), "Hello Hello");
}

}  // namespace
}  // namespace uitest
