/*
 * Builds MRWLayer pop-ups from parameter and hook maps and checks how they live on a scene: hook
 * order, control lookup, timelines, button actions and touch blocking. A layer is created first,
 * which loads its layout, and then added to the running scene, which brings the later hooks. Where
 * a tap is injected at a box, a frame is stepped after adding it. The last fixture tests the limit
 * on repeated taps, moving a test clock forward instead of waiting.
 */
#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "app/MRWLayer.h"
#include "engine/events/EventListener.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/TouchInjector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

using apptest::UiTest;

class PopupTest : public UiTest {
protected:
    // An entry has a number and a text. Text entries pass -999 as the number, while numeric ones,
    // such as csbTimeLine below, pass an empty text. With an empty csb the key is left out
    // altogether, which gives a layer without a layout.
    static MRWParamMap params(const std::string& csb, const std::string& className = "Dialog") {
        MRWParamMap map;
        MRWLayer::insertMap4ParaType(map, "className", -999, className);
        if (!csb.empty())
            MRWLayer::insertMap4ParaType(map, "csb", -999, csb);
        return map;
    }

    static size_t count(const std::string& text, const std::string& part) {
        size_t n = 0;
        // The search resumes one character after the last hit, so overlapping matches would count
        // too.
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

TEST_F(PopupTest, HooksRunOnceEachInTheirOrder) {
    std::vector<std::string> calls;
    std::string nameDuringCacheLoad;
    MRWHookMap hooks;
    for (const char* key : {"initCacheLoad", "initLayer", "initEvent", "initHttp",
                            "onEnterTransitionDidFinish", "cleanup"}) {
        // The key is captured by value because the loop variable changes; the two result variables
        // are captured by reference and outlive the layer's use of the hooks in this test.
        hooks[key] = [&calls, &nameDuringCacheLoad, key](MRWLayer* layer) {
            calls.push_back(key);
            if (calls.size() == 1)
                nameDuringCacheLoad = layer->getClassName();
            if (std::string(key) == "initLayer") {
                EXPECT_NE(nullptr, layer->getParentNode()) << "the layout is in by now";
            }
        };
    }
    hooks["initHttp"] = nullptr;  // an empty entry is skipped
    MRWLayer* layer = MRWLayer::create(params("MessageBox/csb/messagebox2.csb"), hooks);
    ASSERT_NE(nullptr, layer);
    // The first hook runs before the className parameter is applied, so the layer still reports
    // its initial name, the literal "className". Once create() returns, it reports "Dialog".
    EXPECT_EQ("className", nameDuringCacheLoad);
    EXPECT_EQ("Dialog", layer->getClassName());
    // create() runs only these three. The other two wait until the layer enters the running scene
    // and is removed from it with clean-up.
    EXPECT_EQ((std::vector<std::string>{"initCacheLoad", "initLayer", "initEvent"}), calls);
    running()->addChild(layer);
    layer->removeFromParentAndCleanup(true);
    EXPECT_EQ((std::vector<std::string>{"initCacheLoad", "initLayer", "initEvent",
                                        "onEnterTransitionDidFinish", "cleanup"}),
              calls);
    EXPECT_EQ(1u, layer->getParamMap().count("csb"));
    const std::string log = logText();
    // npos is the largest size_t value, so this fails when the line is absent.
    EXPECT_LT(log.find("MRWLayer::cleanup"), log.size()) << "the clean-up logs its line";
}

TEST_F(PopupTest, FindControlLooksOnlyAtTheRootsChildrenAndCachesHits) {
    // Button_9 sits inside Panel_1, two levels below the root, so a lookup that searched
    // recursively would find it and fail the test.
    apptest::writeAll(writable_ + "nested.csb", R"({"version": 1, "root": {"kind": "node",
        "children": [{"kind": "panel", "name": "Panel_1", "size": [100, 100],
        "children": [{"kind": "button", "name": "Button_9"}]}]}})");
    MRWLayer* layer = MRWLayer::create(params(writable_ + "nested.csb"));
    ASSERT_NE(nullptr, layer);
    EXPECT_NE(nullptr, layer->findControl("Panel_1"));
    EXPECT_EQ(layer->findControl("Panel_1"), layer->findControl("Panel_1"));
    EXPECT_EQ(nullptr, layer->findControl("Button_9")) << "a grandchild is not looked for";
    // Lookups made earlier may have logged the same line, so the test compares counts. Two misses
    // on one name must add two lines: a miss is not remembered.
    size_t missesBefore = count(logText(), "controlName is null");
    layer->findControl("missing");
    layer->findControl("missing");
    EXPECT_EQ(missesBefore + 2, count(logText(), "controlName is null"));

    // Without a layout the layer is still created, but its parent node is null and lookups return
    // null. A csb path that cannot be loaded, tried further down, ends the same way.
    MRWLayer* empty = MRWLayer::create(params(""));
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(nullptr, empty->getParentNode());
    EXPECT_EQ(nullptr, empty->findControl("Panel_1"));
    EXPECT_NE(std::string::npos, logText().find("parentNode is null"));
    MRWLayer* broken = MRWLayer::create(params("no/such.csb"));
    ASSERT_NE(nullptr, broken);
    EXPECT_EQ(nullptr, broken->getParentNode());
}

TEST_F(PopupTest, ATimelineParameterPlaysTheLayoutsTimeline) {
    MRWParamMap map = params("WaitMessageBox/csb/wait.csb");
    MRWLayer::insertMap4ParaType(map, "csbTimeLine", 12, "");
    MRWLayer::insertMap4ParaType(map, "gotoFrameAndPlayIsLoop", 1, "");
    MRWLayer* layer = MRWLayer::create(map, MRWHookMap{});
    ASSERT_NE(nullptr, layer);
    running()->addChild(layer);
    // Exactly one action, both now and after 40 frames: the timeline neither stops nor starts a
    // second time on top of itself.
    EXPECT_EQ(1u, layer->getParentNode()->getNumberOfRunningActions());
    stepFrames(40);
    EXPECT_EQ(1u, layer->getParentNode()->getNumberOfRunningActions()) << "it keeps looping";
}

TEST_F(PopupTest, MessageBoxButtonsRemoveTheBoxThenRunTheirAction) {
    int pressed = 0;
    bool boxGoneFirst = false;
    // 30 characters is the longest message that keeps the font size of 40; the 31-character one
    // further down is shrunk to 32.
    MRWLayer* box = MRWLayer::MyMessageBox(
        std::string(30, 'x'), "", [&] { pressed = 1; }, "Keep",
        [&] {
            pressed = 2;
            // The action looks the box up by name while it runs, so a null result proves that the
            // box left the scene before its action was called.
            boxGoneFirst = running()->getChildByName("box") == nullptr;
        });
    ASSERT_NE(nullptr, box);
    box->setName("box");
    auto* text1 = dynamic_cast<engine::ui::Text*>(box->findControl("Text_1"));
    ASSERT_NE(nullptr, text1);
    EXPECT_FLOAT_EQ(40, text1->getFontSize()) << "30 bytes keep the layout's size";
    // The first button's label was passed empty, so it gets the built-in text, while the second
    // shows the given "Keep".
    EXPECT_EQ("\xe7\xa1\xae\xe5\xae\x9a",
              dynamic_cast<engine::ui::Text*>(box->findControl("Text_9"))->getString());
    EXPECT_EQ("Keep", dynamic_cast<engine::ui::Text*>(box->findControl("Text_10"))->getString());
    EXPECT_FLOAT_EQ(547, box->getParentNode()->getPosition().x);
    EXPECT_FLOAT_EQ(307, box->getParentNode()->getPosition().y);
    running()->addChild(box, 100);
    stepFrames(1);
    ASSERT_TRUE(engine::TouchInjector::tapNode(box->findControl("Button_2")));
    EXPECT_EQ(2, pressed);
    EXPECT_TRUE(boxGoneFirst);

    MRWLayer* longer = MRWLayer::MyMessageBox(std::string(31, 'y'), "Yes", nullptr, "", nullptr);
    auto* longText = dynamic_cast<engine::ui::Text*>(longer->findControl("Text_1"));
    EXPECT_FLOAT_EQ(32, longText->getFontSize());
    // Tapping the button removes the box from its parent, which could free it; the extra reference
    // keeps the pointer valid for the getParent() check.
    engine::RefPtr<MRWLayer> keep(longer);  // to look at it once it is off the scene
    running()->addChild(longer);
    stepFrames(1);
    ASSERT_TRUE(engine::TouchInjector::tapNode(longer->findControl("Button_1")));
    EXPECT_EQ(nullptr, longer->getParent()) << "an empty action still closes the box";
}

TEST_F(PopupTest, EveryKindOfBoxKeepsTouchesFromWhatItCovers) {
    // Below the boxes: a screen-wide listener bound to a node, as a screen's own taps are, and a
    // fixed-priority one after the node-bound listeners, as a game page's are.
    engine::Node* screen = engine::Node::create();
    running()->addChild(screen, 0);
    int below = 0;
    auto* bound = engine::EventListenerTouchOneByOne::create();
    // The condition is true on every call, so the listener claims each touch it gets and counts
    // it. One uncovered tap adds 2 to below, one from this listener and one from the
    // fixed-priority one.
    bound->onTouchBegan = [&below](engine::Touch*, engine::Event*) { return ++below > 0; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(bound, screen);
    auto* fixed = engine::EventListenerTouchOneByOne::create();
    fixed->onTouchBegan = [&below](engine::Touch*, engine::Event*) { return ++below > 0; };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(fixed, 2);

    struct Kind {
        const char* name;
        std::function<MRWLayer*(std::function<void()>)> make;
    };
    // Only the two-button box uses the callback it is handed. The plain pop-up is moved to (547,
    // 307) by hand, the place MyMessageBox gives its own layout.
    const std::vector<Kind> kinds = {
        {"two-button box",
         [](std::function<void()> onButton) {
             return MRWLayer::MyMessageBox("text", "", onButton, "", nullptr);
         }},
        {"pop-up",
         [](std::function<void()> onButton) {
             MRWLayer* layer = MRWLayer::create(params("MessageBox/csb/hintVisitorLogin.csb"));
             if (layer != nullptr && layer->getParentNode() != nullptr)
                 layer->getParentNode()->setPosition(engine::Vec2(547, 307));
             return layer;
         }},
        {"pop-up with hooks and a timeline",
         [](std::function<void()>) {
             MRWParamMap map = params("MessageBox/csb/messagebox2.csb");
             MRWLayer::insertMap4ParaType(map, "csbTimeLine", 10, "");
             return MRWLayer::create(map, MRWHookMap{{"initLayer", [](MRWLayer*) {}}});
         }},
    };
    // One point on the box itself and four far out from it, since a box has to block the whole
    // screen and not just the area it draws on.
    const engine::Vec2 points[] = {{547, 307}, {5, 5}, {1090, 610}, {5, 610}, {1090, 5}};
    for (const Kind& kind : kinds) {
        bool pressed = false;
        MRWLayer* box = kind.make([&pressed] { pressed = true; });
        ASSERT_NE(nullptr, box) << kind.name;
        running()->addChild(box, 10);
        stepFrames(1);
        // Reset after the frame, so that only the taps on this kind of box are counted.
        below = 0;
        for (const engine::Vec2& point : points)
            engine::TouchInjector::tap(point);
        EXPECT_EQ(0, below) << kind.name << ": a tap went through the box";
        // A hidden box (kept for later) covers nothing.
        box->setVisible(false);
        engine::TouchInjector::tap(points[0]);
        // Both listeners below get the tap, hence 2 and not 1.
        EXPECT_EQ(2, below) << kind.name << ": hidden";
        box->setVisible(true);
        below = 0;
        // This box is closed by its own button, and that tap must not leak to the listeners below.
        // The other kinds are removed directly.
        if (std::string(kind.name) == "two-button box") {
            ASSERT_TRUE(engine::TouchInjector::tapNode(box->findControl("Button_1")));
            EXPECT_TRUE(pressed) << "the box's own button still answers";
            EXPECT_EQ(0, below);
        } else {
            box->removeFromParentAndCleanup(true);
        }
        stepFrames(1);
        engine::TouchInjector::tap(points[0]);
        EXPECT_EQ(2, below) << kind.name << ": once the box is gone, the screen has its taps again";
    }
    // This listener is tied to no node, so removing screen would not take it along, and it refers
    // to the local counter below.
    director()->getEventDispatcher()->removeEventListener(fixed);
    screen->removeFromParent();
}

class TapGuardTest : public PopupTest {
protected:
    struct Result {
        int allowed = 0;
        int tooSoon = 0;
    };
    // Both outcomes are counted in result, which the tests read right after the call.
    void tap(float seconds, const std::string& key) {
        MRWLayer::controlTouchTime(
            seconds, key, [this] { ++result.allowed; }, [this] { ++result.tooSoon; });
    }
    Result result;
};

TEST_F(TapGuardTest, AKeyIsAllowedOncePerInterval) {
    struct Row {
        float seconds;
        long long tooSoonAfterMs;
        long long allowedAfterMs;
    };
    // Each row tests the limit to the millisecond: with 1.0 s, a tap 999 ms after the allowed one
    // is refused and one at 1000 ms is allowed.
    const Row rows[] = {{1.0f, 999, 1000}, {0.5f, 499, 500}, {60.0f, 59999, 60000}};
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        // A new key for each row (button0, button1, button2) means that no time stored by an
        // earlier row can get in the way.
        std::string key = "button" + std::to_string(n++);
        result = {};
        tap(row.seconds, key);  // a key with no stored time is allowed
        EXPECT_EQ(1, result.allowed);
        clock_->advanceMilliseconds(row.tooSoonAfterMs);
        tap(row.seconds, key);
        EXPECT_EQ(1, result.tooSoon);
        // The refused tap did not move the stored time.
        clock_->advanceMilliseconds(row.allowedAfterMs - row.tooSoonAfterMs);
        // Only 1 ms has passed since the refused tap, but 999 + 1 = 1000 ms since the allowed one.
        // Had the refusal restarted the interval, this tap would be refused too.
        tap(row.seconds, key);
        EXPECT_EQ(2, result.allowed);
    }
    // Empty callbacks are skipped.
    MRWLayer::controlTouchTime(1, "empty", nullptr, nullptr);
    // The first call takes the allowed path and this one, made at once with the same key, the
    // refused path, so both null callbacks are met.
    MRWLayer::controlTouchTime(1, "empty", nullptr, nullptr);
}

TEST_F(TapGuardTest, TheClockWrapAllowsTheTap) {
    long long now = AppClock::steadyMilliseconds();
    // The time left until the steady clock reaches the next multiple of 100000000 ms. At 250000000
    // the remainder is 50000000, so 50000000 are left; exactly on a multiple it is a full round,
    // never zero.
    long long toWrap = 100000000 - now % 100000000;
    clock_->advanceMilliseconds(toWrap - 5);
    tap(1, "wrap");
    clock_->advanceMilliseconds(10);  // just past the wrap
    tap(1, "wrap");
    // The taps are 10 ms apart, far less than the 1 s interval, but the remainder drops from
    // 99999995 to 5 between them, and the second tap is allowed as well.
    EXPECT_EQ(2, result.allowed);
}

}  // namespace
