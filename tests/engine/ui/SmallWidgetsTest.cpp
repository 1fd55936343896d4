/*
 * Drives menus, check boxes, loading bars and layout panels through injected touches and direct
 * calls, then checks what their listeners were told and where things ended up. The touch tests
 * append callbacks to a string log, so one comparison covers both the events and their order. The
 * placement tests use panels and children of fixed size, so each expected position can be worked
 * out by hand, with y growing upwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Menu.h"

namespace uitest {
namespace {

using engine::Rect;
using engine::Size;
using engine::ui::Button;
using engine::ui::CheckBox;
using engine::ui::Layout;
using engine::ui::LinearLayoutParameter;
using engine::ui::LoadingBar;
using engine::ui::Margin;
using engine::ui::Menu;
using engine::ui::MenuItemImage;
using engine::ui::RelativeLayoutParameter;
using Strings = std::vector<std::string>;
using Align = RelativeLayoutParameter::RelativeAlign;

class SmallWidgetsTest : public UiTest {};

TEST_F(SmallWidgetsTest, MenuClaimsOnlyOnVisibleItemsAndSwallows) {
    Button* behind = Button::create(picture("big.png", 600, 400));
    behind->setPosition(400, 300);
    scene()->addChild(behind);
    Strings log;
    recordTouches(behind, log, "behind:");

    engine::Ref* sender = nullptr;
    auto* shown = MenuItemImage::create(picture("n.png", 80, 80), picture("s.png", 80, 80),
                                        [&](engine::Ref* s) {
                                            sender = s;
                                            log.push_back("shown");
                                        });
    auto* hidden = MenuItemImage::create(picture("n.png", 80, 80), picture("s.png", 80, 80),
                                         [&](engine::Ref*) { log.push_back("hidden"); });
    shown->setPosition(300, 300);
    hidden->setPosition(500, 300);
    hidden->setVisible(false);
    Menu* menu = Menu::create(shown, hidden, nullptr);
    scene()->addChild(menu);

    TouchInjector::tap(Vec2(300, 300));
    EXPECT_EQ(log, (Strings{"shown"}));  // swallowed: nothing behind saw it
    EXPECT_EQ(sender, shown);

    log.clear();
    TouchInjector::tap(Vec2(500, 300));  // on the hidden item: the menu lets it through
    EXPECT_EQ(log, (Strings{"behind:began", "behind:ended", "behind:click"}));

    log.clear();
    // Held rather than tapped, so the pressed state can be read before the release.
    TouchInjector::touchBegan(1, Vec2(300, 300));
    EXPECT_TRUE(shown->isSelected());
    EXPECT_TRUE(shown->getSelectedImage()->isVisible());
    TouchInjector::touchMoved(1, Vec2(300, 100));  // slid off: no activation
    EXPECT_FALSE(shown->isSelected());
    TouchInjector::touchEnded(1, Vec2(300, 100));
    // The menu claimed this touch when it began and keeps it to the end, so the button behind logs
    // nothing even though the finger left the item.
    EXPECT_TRUE(log.empty());

    menu->setVisible(false);
    TouchInjector::tap(Vec2(300, 300));
    EXPECT_EQ(log, (Strings{"behind:began", "behind:ended", "behind:click"}));
}

TEST_F(SmallWidgetsTest, CheckBoxTogglesOnTapAfterTheClick) {
    CheckBox* box = CheckBox::create(picture("bg.png", 40, 40), picture("x.png", 30, 30));
    box->setName("agree");
    box->setPosition(200, 200);
    scene()->addChild(box);
    Strings log;
    box->addClickEventListener([&](engine::Ref*) { log.push_back("click"); });
    box->addEventListener([&](engine::Ref*, CheckBox::EventType type) {
        log.push_back(type == CheckBox::EventType::SELECTED ? "selected" : "unselected");
    });
    // The size comes from the 40 x 40 background, not from the 30 x 30 cross.
    EXPECT_EQ(box->getContentSize(), Size(40, 40));
    EXPECT_FALSE(box->isCrossShown());
    TouchInjector::tapNamed("agree");
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->isCrossShown());
    TouchInjector::tapNamed("agree");
    EXPECT_EQ(log, (Strings{"click", "selected", "click", "unselected"}));
    box->setSelected(true);  // silent
    // setSelected changes the state and the cross without calling the state listener, so the log
    // stays at four entries. The next test relies on this, as its click listeners call setSelected
    // on both boxes.
    EXPECT_EQ(log.size(), 4u);
    EXPECT_TRUE(box->isCrossShown());
}

TEST_F(SmallWidgetsTest, CheckBoxKeepsTheStateItsListenerSets) {
    // Two boxes where one excludes the other: each box's click listener sets both. The tap's own
    // turn comes before the listener, so the listener's choice is what stays.
    CheckBox* boy = CheckBox::create(picture("bg.png", 40, 40), picture("x.png", 30, 30));
    CheckBox* girl = CheckBox::create(picture("bg.png", 40, 40), picture("x.png", 30, 30));
    boy->setName("boy");
    girl->setName("girl");
    boy->setPosition(200, 200);
    girl->setPosition(300, 200);
    scene()->addChild(boy);
    scene()->addChild(girl);
    Strings seen;
    auto choose = [&](bool boyChosen) {
        // Read before the setSelected calls below, which would overwrite the turn the tap has just
        // made.
        const bool turnedOn = (boyChosen ? boy : girl)->isSelected();
        seen.push_back(std::string(boyChosen ? "boy" : "girl") + (turnedOn ? ":on" : ":off"));
        boy->setSelected(boyChosen);
        girl->setSelected(!boyChosen);
    };
    boy->addClickEventListener([&](engine::Ref*) { choose(true); });
    girl->addClickEventListener([&](engine::Ref*) { choose(false); });
    // Only girl's state events are kept. The last tap on boy switches girl off through
    // setSelected, which is silent, so it adds nothing here.
    Strings reported;
    girl->addEventListener([&](engine::Ref*, CheckBox::EventType type) {
        reported.push_back(type == CheckBox::EventType::SELECTED ? "selected" : "unselected");
    });

    struct Tap {
        const char* box;
        bool boySelected;
        bool girlSelected;
    };
    // On the second tap boy is turned off, its listener logs boy:off and sets it on again, so it
    // stays selected. The second tap on girl goes the same way.
    for (const Tap& tap :
         {Tap{"boy", true, false}, Tap{"boy", true, false}, Tap{"girl", false, true},
          Tap{"girl", false, true}, Tap{"boy", true, false}}) {
        TouchInjector::tapNamed(tap.box);
        EXPECT_EQ(tap.boySelected, boy->isSelected()) << "after a tap on " << tap.box;
        EXPECT_EQ(tap.girlSelected, girl->isSelected()) << "after a tap on " << tap.box;
        EXPECT_EQ(tap.boySelected, boy->isCrossShown());
    }
    EXPECT_EQ(seen, (Strings{"boy:on", "boy:off", "girl:on", "girl:off", "boy:on"}))
        << "the listener sees the box already turned";
    // Both taps on girl end with it on, so both report selected; an event built from the tap's own
    // turn would say unselected for the second.
    EXPECT_EQ(reported, (Strings{"selected", "selected"})) << "the state the listener left";
}

TEST_F(SmallWidgetsTest, LoadingBarShowsItsShareFromEitherSide) {
    LoadingBar* bar = LoadingBar::create(picture("bar.png", 200, 20), 25);
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    // 25 percent of the 200 wide picture is 50, cut from its left edge.
    EXPECT_EQ(bar->getRenderer()->getTextureRect(), Rect(0, 0, 50, 20));
    EXPECT_EQ(bar->getRenderer()->getPosition(), Vec2(0, 0));
    bar->setDirection(LoadingBar::Direction::RIGHT);
    // From the right, the texture x and the position both become 200 - 50 = 150, so the picture
    // stays in place and only the visible part differs.
    EXPECT_EQ(bar->getRenderer()->getTextureRect(), Rect(150, 0, 50, 20));
    EXPECT_EQ(bar->getRenderer()->getPosition(), Vec2(150, 0));
    // Percentages are clamped to 0..100, and at 0 the renderer is hidden.
    bar->setPercent(140);
    EXPECT_EQ(bar->getPercent(), 100);
    bar->setPercent(-3);
    EXPECT_EQ(bar->getPercent(), 0);
    EXPECT_FALSE(bar->getRenderer()->isVisible());
    // From here the bar takes the size it is given instead of the picture's. The share is still
    // cut in picture units, half of 200 = 100, and scaling makes it fit: 400 / 200 = 2 across, 10
    // / 20 = 0.5 up.
    bar->ignoreContentAdaptWithSize(false);
    bar->setContentSize(Size(400, 10));
    bar->setDirection(LoadingBar::Direction::LEFT);
    bar->setPercent(50);
    EXPECT_EQ(bar->getRenderer()->getTextureRect(), Rect(0, 0, 100, 20));
    EXPECT_FLOAT_EQ(bar->getRenderer()->getScaleX(), 2);
    EXPECT_FLOAT_EQ(bar->getRenderer()->getScaleY(), 0.5f);
}

/// A 400 x 300 panel; children of 100 x 50 (anchor in the middle) placed by parameters.
class LayoutPlacementTest : public UiTest {
protected:
    Layout* panel() {
        Layout* layout = Layout::create();
        layout->setContentSize(Size(400, 300));
        scene()->addChild(layout);
        return layout;
    }
    // With the anchor in the middle, getPosition gives the centre, 50 and 25 in from the edges.
    // The child is attached before it has a parameter, so setting one later has to place it again.
    Layout* child(Layout* parent, const std::string& name) {
        Layout* w = Layout::create();
        w->setContentSize(Size(100, 50));
        w->setAnchorPoint(Vec2(0.5f, 0.5f));
        w->setName(name);
        parent->addChild(w);
        return w;
    }
    static RelativeLayoutParameter* relative(Align align, const Margin& margin,
                                             const std::string& name = "",
                                             const std::string& to = "") {
        auto* p = RelativeLayoutParameter::create();
        p->setAlign(align);
        p->setMargin(margin);
        p->setRelativeName(name);
        p->setRelativeToWidgetName(to);
        return p;
    }
};

// Each position is an edge, the margin on that side and half the child. Top left: x 20 + 50 = 70,
// y 300 - 10 - 25 = 265. Right of base: left edge 140 + 20 = 160, centre 210; top 260 - 2 = 258,
// centre 233. Below: top 210 - 30 = 180, centre 155. Above: bottom 260 + 10 = 270, centre 295; its
// top is then 320, past the panel's 300, so placement is not held inside the parent.
TEST_F(LayoutPlacementTest, RelativeAlignmentsAgainstParentAndSibling) {
    struct Case {
        const char* name;
        Align align;
        Margin margin;
        Vec2 expected;  // the child's position (its centre)
    };
    // The sibling "base" sits at the top-left with margins 40 / 40: its box is x 40..140,
    // y 210..260.
    const std::vector<Case> cases = {
        {"top left", Align::PARENT_TOP_LEFT, Margin(20, 10, 0, 0), Vec2(70, 265)},
        {"centre", Align::CENTER_IN_PARENT, Margin(), Vec2(200, 150)},
        {"right bottom", Align::PARENT_RIGHT_BOTTOM, Margin(0, 0, 10, 5), Vec2(340, 30)},
        {"top centre", Align::PARENT_TOP_CENTER_HORIZONTAL, Margin(0, 4, 0, 0), Vec2(200, 271)},
        {"right of, tops aligned", Align::LOCATION_RIGHT_OF_TOPALIGN, Margin(20, 2, 0, 0),
         Vec2(210, 233)},
        {"below, left aligned", Align::LOCATION_BELOW_LEFTALIGN, Margin(0, 30, 0, 0),
         Vec2(90, 155)},
        {"above, centred", Align::LOCATION_ABOVE_CENTER, Margin(0, 0, 0, 10), Vec2(90, 295)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout* layout = panel();
        layout->setLayoutType(Layout::Type::RELATIVE);
        // Added first but placed after the sibling it refers to.
        Layout* subject = child(layout, "subject");
        subject->setLayoutParameter(relative(c.align, c.margin, "subject", "base"));
        Layout* base = child(layout, "base");
        base->setLayoutParameter(relative(Align::PARENT_TOP_LEFT, Margin(40, 40, 0, 0), "base"));
        // Checked first because a misplaced sibling would shift the subject too. No frame is
        // stepped before the positions are read.
        EXPECT_EQ(base->getPosition(), Vec2(90, 235));
        EXPECT_EQ(subject->getPosition(), c.expected);
        layout->removeFromParent();
    }
}

// A new size of either the panel or the child must place the child again: 400 - 50 = 350, then 600
// - 50 = 550, then 600 - 100 = 500 with y at 50.
TEST_F(LayoutPlacementTest, RelayoutFollowsSizeChanges) {
    Layout* layout = panel();
    layout->setLayoutType(Layout::Type::RELATIVE);
    Layout* corner = child(layout, "corner");
    corner->setLayoutParameter(relative(Align::PARENT_RIGHT_BOTTOM, Margin()));
    EXPECT_EQ(corner->getPosition(), Vec2(350, 25));
    layout->setContentSize(Size(600, 300));
    EXPECT_EQ(corner->getPosition(), Vec2(550, 25));
    corner->setContentSize(Size(200, 100));
    EXPECT_EQ(corner->getPosition(), Vec2(500, 50));
}

// Gravity works across the stacking direction. In the column a ends at y 250, so b starts at 240
// and its centre is 215. In the row c ends at x 100, so d starts at 105 and its centre is 155.
// Without a parameter, a and c go to the top left.
TEST_F(LayoutPlacementTest, LinearLayoutsStackWithMarginsAndGravity) {
    Layout* column = panel();
    column->setLayoutType(Layout::Type::VERTICAL);
    Layout* a = child(column, "a");
    Layout* b = child(column, "b");
    auto* pb = LinearLayoutParameter::create();
    pb->setMargin(Margin(0, 10, 0, 0));
    pb->setGravity(LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL);
    b->setLayoutParameter(pb);
    EXPECT_EQ(a->getPosition(), Vec2(50, 275));
    EXPECT_EQ(b->getPosition(), Vec2(200, 215));

    Layout* row = panel();
    row->setLayoutType(Layout::Type::HORIZONTAL);
    Layout* c = child(row, "c");
    Layout* d = child(row, "d");
    auto* pd = LinearLayoutParameter::create();
    pd->setMargin(Margin(5, 0, 0, 0));
    pd->setGravity(LinearLayoutParameter::LinearGravity::BOTTOM);
    d->setLayoutParameter(pd);
    EXPECT_EQ(c->getPosition(), Vec2(50, 275));
    EXPECT_EQ(d->getPosition(), Vec2(155, 25));
}

TEST_F(LayoutPlacementTest, ClippingPanelKeepsTouchesOutsideFromItsChildren) {
    Layout* layout = panel();
    layout->setPosition(100, 100);
    layout->setClippingEnabled(true);
    Button* wide = Button::create(picture("wide.png", 600, 50));
    wide->setPosition(300, 150);  // reaches past the panel's right edge
    layout->addChild(wide);
    Strings log;
    recordTouches(wide, log);
    // In the scene the button spans x 100..700 but the panel only 100..500.
    TouchInjector::tap(Vec2(650, 250));  // on the button, outside the panel
    EXPECT_TRUE(log.empty());
    TouchInjector::tap(Vec2(450, 250));
    EXPECT_EQ(log.size(), 3u);
}

}  // namespace
}  // namespace uitest
