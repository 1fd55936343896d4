// Sections, in order: the helpers and the orbit and drift actions' cases; the text helpers' cases;
// every style of one animation step run to its end on a node; styles without an action and unsafe
// factors; frame animations from a sheet; combinations of members.

#include <cmath>
#include <fstream>
#include <functional>

#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "player/AnimationBuilder.h"
#include "player/DiyRotateBy.h"
#include "player/Util.h"
#include "tests/player/games/GamesTestSupport.h"

namespace {

using engine::Vec2;
using gamestest::txt;

constexpr float kPi = 3.14159265f;

class DiyRotateByTest : public testsupport::EngineTest {
protected:
    // Adding the node to the running scene is what lets stepFrames advance its actions; a loose
    // node would stay where it is.
    engine::Node* nodeAt(float x, float y) {
        engine::Node* node = engine::Node::create();
        node->setPosition(x, y);
        scene()->addChild(node);
        return node;
    }
};

// The node starts at the top of a circle of radius 50 about (100, 100) and goes round clockwise
// while it turns. Frames count as 1/60 s, so 30 of them are half of the 1 s action: 45 degrees,
// with both coordinates at about 135.36.
TEST_F(DiyRotateByTest, OrbitsTheCentreWhileTurning) {
    engine::Node* node = nodeAt(100, 150);
    node->runAction(DiyRotateBy::create(1, 90, 50, Vec2(100, 100)));
    stepFrames(30);
    EXPECT_NEAR(node->getRotation(), 45, 1e-3);
    EXPECT_NEAR(node->getPositionX(), 100 + 50 * std::sin(kPi / 4), 1e-3);
    EXPECT_NEAR(node->getPositionY(), 100 + 50 * std::cos(kPi / 4), 1e-3);
    // The second half brings the node to the right of the centre, at (150, 100). The action must
    // also have left the node by then, so the count of running actions drops to 0.
    stepFrames(30);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    EXPECT_NEAR(node->getPositionX(), 150, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 100, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The drift angle is the place on the circle where the orbit begins, in radians clockwise from the
// top: right is pi/2, bottom is pi, left is 3 * pi/2. For a node beyond the radius it is not the
// true bearing: (300, 120) lies at about 1.47 from the centre, yet the expected angle is pi/2. The
// ratio 200 / 50 = 4 has no inverse sine, hence the checks for NaN.
TEST_F(DiyRotateByTest, DriftAngleByQuarter) {
    struct Case {
        Vec2 start;
        float drift;
    } cases[] = {{{100, 150}, 0},
                 {{150, 100}, kPi / 2},
                 {{100, 50}, kPi},
                 {{50, 100}, 3 * kPi / 2},
                 {{100, 100}, 0},
                 // Farther out than the radius: clamped onto the circle, never NaN.
                 {{300, 120}, kPi / 2},
                 {{-200, 80}, 3 * kPi / 2}};
    for (const auto& c : cases) {
        engine::Node* node = nodeAt(c.start.x, c.start.y);
        DiyRotateBy* action = DiyRotateBy::create(1, 90, 50, Vec2(100, 100));
        // Starting the action by hand computes the drift angle without any frame passing, so it
        // can be read before the node moves.
        action->startWithTarget(node);
        EXPECT_NEAR(action->getDriftAngle(), c.drift, 1e-4) << c.start.x << "," << c.start.y;
        // The argument is the share of the action that is done, not seconds; 0.5 is the halfway
        // point.
        action->update(0.5f);
        EXPECT_FALSE(std::isnan(node->getPositionX()));
        EXPECT_FALSE(std::isnan(node->getPositionY()));
    }
    // A node at the centre jumps to the top of the circle at the first update.
    engine::Node* centred = nodeAt(100, 100);
    DiyRotateBy* action = DiyRotateBy::create(1, 90, 50, Vec2(100, 100));
    action->startWithTarget(centred);
    // Even at share 0 the update places the node on the circle: drift 0 and radius 50 give (100,
    // 150).
    action->update(0);
    EXPECT_NEAR(centred->getPositionX(), 100, 1e-4);
    EXPECT_NEAR(centred->getPositionY(), 150, 1e-4);
}

// Three nodes run side by side for 0.5 s, which is 30 frames and the full length of each action.
TEST_F(DiyRotateByTest, NegativeDegreesSkewedNodesAndZeroRadius) {
    engine::Node* back = nodeAt(100, 150);
    // Negative degrees go round anticlockwise, so a quarter from the top ends at the left, (50,
    // 100), with a rotation of -90.
    back->runAction(DiyRotateBy::create(0.5f, -90, 50, Vec2(100, 100)));
    engine::Node* skewed = nodeAt(10, 10);
    // With unequal skews the node has no single rotation. The action then adds its 30 degrees to
    // each skew, 10 to 40 and 20 to 50, and leaves the position alone instead of orbiting.
    skewed->setRotationSkewX(10);
    skewed->setRotationSkewY(20);
    skewed->runAction(DiyRotateBy::create(0.5f, 30, 50, Vec2(100, 100)));
    engine::Node* spinner = nodeAt(7, 8);
    // A radius of 0 means turning on the spot: the centre is ignored and the node stays at (7, 8).
    spinner->runAction(DiyRotateBy::create(0.5f, 30, 0, Vec2(100, 100)));
    stepFrames(30);
    EXPECT_NEAR(back->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(back->getPositionY(), 100, 1e-3);
    EXPECT_FLOAT_EQ(back->getRotation(), -90);
    EXPECT_FLOAT_EQ(skewed->getRotationSkewX(), 40);
    EXPECT_FLOAT_EQ(skewed->getRotationSkewY(), 50);
    EXPECT_EQ(skewed->getPosition(), Vec2(10, 10));
    EXPECT_FLOAT_EQ(spinner->getRotation(), 30);
    EXPECT_EQ(spinner->getPosition(), Vec2(7, 8));
}

TEST_F(DiyRotateByTest, CloneKeepsParametersAndReverseGivesNothing) {
    DiyRotateBy* action = DiyRotateBy::create(2, 45, 30, Vec2(5, 6));
    DiyRotateBy* copy = action->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->getDuration(), 2);
    EXPECT_FLOAT_EQ(copy->getDegrees(), 45);
    EXPECT_FLOAT_EQ(copy->getRadius(), 30);
    EXPECT_EQ(copy->getCentre(), Vec2(5, 6));
    // There is no reversed orbit, so code that wants to play an action backwards has to check for
    // null first.
    EXPECT_EQ(action->reverse(), nullptr);
}

TEST(UtilTest, SplitDropsEmptyPiecesAndLowByteTruncates) {
    using V = std::vector<std::string>;
    EXPECT_EQ(PQ::Util::split("a__b_", "_"), (V{"a", "b"}));
    EXPECT_EQ(PQ::Util::split("a-b--c-", "-"), (V{"a", "b", "c"}));
    EXPECT_EQ(PQ::Util::split("-x-", "-"), (V{"x"}));
    // Each character of the separator text splits on its own; "-_" is not looked for as a whole.
    EXPECT_EQ(PQ::Util::split("a-b_c", "-_"), (V{"a", "b", "c"}));
    // Without separators the result is empty, not the whole text as one piece.
    EXPECT_TRUE(PQ::Util::split("abc", "").empty());
    EXPECT_TRUE(PQ::Util::split("", "-").empty());
    // The fraction is cut off and the low eight bits stay: 300 is 256 + 44 and gives 44, 255.9
    // gives 255, and 256 gives 0. Negative, huge and non-finite values all give 0, so -5 does not
    // wrap round to 251.
    struct {
        float in;
        int out;
    } bytes[] = {{300, 44},  {255.9f, 255}, {0.7f, 0},     {-5, 0},   {256, 0},
                 {1e12f, 0}, {NAN, 0},      {INFINITY, 0}, {100, 100}};
    for (const auto& b : bytes)
        EXPECT_EQ(PQ::Util::lowByte(b.in), b.out) << b.in;
}

// Every style of one animation step, run to its end on a node.
class AnimationKindsTest : public testsupport::EngineTest {
protected:
    // Makes the node on first use and then returns the same one until node_ is set to null. The
    // start values matter to the relative styles: moving by (30, 40) from (10, 20) ends at (40,
    // 60), and tinting by 10 from 100 ends at 110.
    engine::Node* node() {
        if (!node_) {
            node_ = engine::Sprite::create();
            node_->setPosition(10, 20);
            node_->setColor(engine::Color3B(100, 100, 100));
            scene()->addChild(node_);
        }
        return node_;
    }
    // removeFromParent does not clear this pointer, so the loops set it to null before each row.
    engine::Node* node_ = nullptr;
};

// Numbers are handed over as text, so the duration goes through txt. Every step made here is a
// touch step unless the caller sets another category.
PQ::AnimationData step(const std::string& style, float duration = 0.5f) {
    PQ::AnimationData data;
    data.setStyleId(style);
    data.setCategoryId("touch");
    data.setDuration(txt(duration));
    return data;
}

TEST_F(AnimationKindsTest, EachStyleEndsInItsState) {
    // With this vector and a factor of 1 the coordinates arrive as written: "100", "50" ends at
    // (100, 50).
    const Vec2 none;
    // In each row, set fills in the fields its style reads and expect checks the node once the
    // action is over. Colour and opacity values keep only their low byte, so "300" ends as 44 in
    // the tint and fade rows.
    struct Row {
        const char* style;
        std::function<void(PQ::AnimationData&)> set;
        std::function<void(engine::Node*)> expect;
    } rows[] = {
        {"move", [&](auto& d) { d.setEndPosition("100", "50", 1, none, false); },
         [](engine::Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100, 50)); }},
        {"moveby", [&](auto& d) { d.setEndPosition("30", "40", 1, none, true); },
         [](engine::Node* n) { EXPECT_EQ(n->getPosition(), Vec2(40, 60)); }},
        {"rotate", [](auto& d) { d.setAngle("90"); },
         [](engine::Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 90); }},
        {"rotateby", [](auto& d) { d.setAngle("45"); },
         [](engine::Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 45); }},
        {"scale", [](auto& d) { d.setScale("2", 1); },
         [](engine::Node* n) { EXPECT_FLOAT_EQ(n->getScale(), 2); }},
        {"scaleby", [](auto& d) { d.setScale("3", 1); },
         [](engine::Node* n) { EXPECT_FLOAT_EQ(n->getScale(), 3); }},
        {"jump",
         [&](auto& d) {
             // The two hops of height 30 shape only the way there; the node still lands exactly on
             // the end position.
             d.setEndPosition("100", "50", 1, none, false);
             d.setHeight("30", 1);
             d.setJumps("2");
         },
         [](engine::Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100, 50)); }},
        {"jumpby",
         [&](auto& d) {
             d.setEndPosition("30", "40", 1, none, true);
             d.setHeight("30", 1);
             d.setJumps("2");
         },
         [](engine::Node* n) { EXPECT_EQ(n->getPosition(), Vec2(40, 60)); }},
        {"blink", [](auto& d) { d.setBlinks("3"); },
         [](engine::Node* n) { EXPECT_TRUE(n->isVisible()); }},
        {"tint", [](auto& d) { d.setRGBColor("10", "20", "300"); },
         [](engine::Node* n) { EXPECT_EQ(n->getColor(), engine::Color3B(10, 20, 44)); }},
        {"tintby", [](auto& d) { d.setRGBColor("10", "20", "30"); },
         [](engine::Node* n) { EXPECT_EQ(n->getColor(), engine::Color3B(110, 120, 130)); }},
        {"fade", [](auto& d) { d.setOpacity("300"); },
         [](engine::Node* n) { EXPECT_EQ(n->getOpacity(), 44); }},
        {"delaytime", [](auto& d) { d.setDelay("0.25"); },
         [](engine::Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10, 20)); }},
        {"bezier",
         [&](auto& d) {
             d.setEndPosition("100", "50", 1, none, false);
             // These two control points bend the path and are not reached as an end; the node
             // finishes at the end position set above.
             d.setBezierPoint("0", "100", "50", "100", 1, none);
         },
         [](engine::Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100, 50)); }},
        {"bezierby",
         [&](auto& d) {
             d.setEndPosition("30", "40", 1, none, true);
             d.setBezierPoint("0", "10", "5", "10", 1, none);
         },
         [](engine::Node* n) {
             // The relative curve is compared with a tolerance, since its sum of floats need not
             // hit (40, 60) exactly.
             EXPECT_NEAR(n->getPositionX(), 40, 1e-3);
             EXPECT_NEAR(n->getPositionY(), 60, 1e-3);
         }},
        {"place", [&](auto& d) { d.setPosition("70", "80", 1, none); },
         [](engine::Node* n) { EXPECT_EQ(n->getPosition(), Vec2(70, 80)); }},
        {"scaleXY", [](auto& d) { d.setScaleXY("2", "1", 0.96f); },
         [](engine::Node* n) {
             // Both axes end at 0.96, the factor given along with the step, and not at the step's
             // own 2 and 1.
             EXPECT_FLOAT_EQ(n->getScaleX(), 0.96f);
             EXPECT_FLOAT_EQ(n->getScaleY(), 0.96f);
         }},
        {"scaleXYby", [](auto& d) { d.setScaleXY("2", "4", 1); },
         [](engine::Node* n) {
             // This style returns to the scale it began with, so the factors 2 and 4 leave no
             // trace at the end.
             EXPECT_NEAR(n->getScaleX(), 1, 1e-5);
             EXPECT_NEAR(n->getScaleY(), 1, 1e-5);
         }},
        {"rotateXY", [](auto& d) { d.setRotateXY("30", "60"); },
         [](engine::Node* n) {
             EXPECT_FLOAT_EQ(n->getRotationSkewX(), 30);
             EXPECT_FLOAT_EQ(n->getRotationSkewY(), 60);
         }},
        {"rotateXYby", [](auto& d) { d.setRotateXY("10", "20"); },
         [](engine::Node* n) {
             EXPECT_FLOAT_EQ(n->getRotationSkewX(), 10);
             EXPECT_FLOAT_EQ(n->getRotationSkewY(), 20);
         }},
        {"diyrotateby",
         [&](auto& d) {
             // The centre lies 50 below the node's start at (10, 20), so the node begins at the
             // top of the circle without a jump. A quarter turn then takes it to (60, -30).
             d.setCenter("10", "-30", 1, none);
             d.setRadius("50");
             d.setDegrees("90");
         },
         [](engine::Node* n) {
             EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
             EXPECT_NEAR(n->getPositionY(), -30, 1e-3);
             EXPECT_FLOAT_EQ(n->getRotation(), 90);
         }},
        {"hide", [](auto&) {}, [](engine::Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"show", [](auto&) {}, [](engine::Node* n) { EXPECT_TRUE(n->isVisible()); }},
    };
    // The book path may stay empty, because no style in the table loads a picture. The 0.96 does
    // not touch the positions: the move row still ends at 100, not 96.
    PQ::AnimationBuilder::Context context{"", 0.96f};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.style);
        // A fresh node for each row keeps the results apart; on the node left by "move" at (100,
        // 50), "moveby" would end at (130, 90).
        node_ = nullptr;
        PQ::AnimationData data = step(row.style);
        row.set(data);
        engine::FiniteTimeAction* action = PQ::AnimationBuilder::actionFor(data, context);
        ASSERT_NE(action, nullptr);
        // The node is hidden first, since a node that was visible all along would pass the check
        // even if "show" did nothing.
        if (std::string(row.style) == "show")
            node()->setVisible(false);
        node()->runAction(action);
        // 70 frames are a little over a second, enough for the 0.5 s steps and for a style that
        // goes somewhere and comes back.
        stepFrames(70);
        EXPECT_EQ(node()->getNumberOfRunningActions(), 0u);
        row.expect(node());
        node()->removeFromParent();
    }
}

// A null action is the builder's answer for a step it cannot run, so callers must test for it
// before calling runAction.
TEST_F(AnimationKindsTest, StylesWithoutActionAndUnsafeFactors) {
    PQ::AnimationBuilder::Context context;
    // Style names are matched with their case: "move" has an action, "Move" has none.
    for (const char* style : {"EaseIn", "EaseOut", "imagereplace", "wobble", "Move", ""})
        EXPECT_EQ(PQ::AnimationBuilder::actionFor(step(style), context), nullptr) << style;
    // One bad axis is enough to refuse the step. A factor of 0 or infinity has no usable inverse,
    // and this style has to come back to the scale it started from.
    for (auto [x, y] : {std::pair<const char*, const char*>{"0", "2"}, {"2", "0"}, {"inf", "1"}}) {
        PQ::AnimationData data = step("scaleXYby");
        data.setScaleXY(x, y, 1);
        EXPECT_EQ(PQ::AnimationBuilder::actionFor(data, context), nullptr) << x << "," << y;
    }
    // "delaytime" waits its delay, not its duration.
    PQ::AnimationData wait = step("delaytime", 5);
    wait.setDelay("0.25");
    EXPECT_FLOAT_EQ(PQ::AnimationBuilder::actionFor(wait, context)->getDuration(), 0.25f);
}

TEST_F(AnimationKindsTest, FrameAnimationLoadsTheSheetAndSkipsMissingFrames) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs at the same time out of each other's folder.
    fs::path book = fs::temp_directory_path() / ("frames-book-" + std::to_string(::getpid()));
    fs::create_directories(book / "image");
    {
        // The block closes the stream, so the whole sheet is on disk before the builder reads it.
        // The sheet's name follows from the image id: x0000.png leads to xani.plist.
        std::ofstream plist(book / "image" / "xani.plist");
        plist << "<plist version=\"1.0\"><dict><key>frames</key><dict>";
        // Three frames, x0000.png to x0002.png, each 10 by 10 and side by side at x = 0, 10 and
        // 20.
        for (int i = 0; i < 3; ++i)
            plist << "<key>x000" << i << ".png</key><dict><key>frame</key><string>{{" << i * 10
                  << ",0},{10,10}}</string></dict>";
        plist << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                 "<key>textureFileName</key><string>xani.png</string></dict></dict></plist>";
    }
    {
        // Four bytes per pixel, all 255, make an opaque white picture of 30 by 10, just wide
        // enough for the three frames.
        std::vector<uint8_t> rgba(30 * 10 * 4, 255);
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), 30, 10, false));
        ASSERT_TRUE(image.saveToFile((book / "image" / "xani.png").string()));
    }
    PQ::AnimationData data = step("animation");
    data.setImageId("x0000.png");
    // Five frames are asked for but the sheet holds three. The missing two are skipped and take no
    // time, so the length is 3 * 0.1 = 0.3 s; the step's own duration of 0.5 s plays no part.
    data.setFramecount("5");
    data.setDelay("0.1");
    auto* action = PQ::AnimationBuilder::actionFor(data, {book.string(), 1});
    ASSERT_NE(action, nullptr);
    EXPECT_NEAR(action->getDuration(), 0.3f, 1e-5);
    PQ::AnimationData noMarker = step("animation");
    // Without the digits of x0000.png no sheet name can be formed, and the builder gives null.
    noMarker.setImageId("x.png");
    EXPECT_EQ(PQ::AnimationBuilder::actionFor(noMarker, {book.string(), 1}), nullptr);
    fs::remove_all(book);
}

// A step of 0.5 s that moves only sideways, so the x a node ends at tells which steps ran.
PQ::AnimationData idStep(const std::string& id, const std::string& category, float dx) {
    PQ::AnimationData data = step("moveby", 0.5f);
    data.setAnimationId(id);
    data.setCategoryId(category);
    data.setEndPosition(txt(dx), "0", 1, Vec2(), true);
    return data;
}

TEST_F(AnimationKindsTest, MemberCombinationsEndStates) {
    // Each row describes a member, the category asked for and what must become of a node that
    // starts at x = 10.
    struct Row {
        const char* name;
        std::string type;
        // Kept as text; an empty text counts as 0 runs, so such a repeat still gives an action,
        // but the node stays at 10.
        std::string times;
        std::vector<PQ::AnimationData> steps;
        // Once a member has a combination, the listed ids choose the steps and the category no
        // longer counts: "1-2" asked for with "swipe" runs both touch steps, 10 + 5 + 7 = 22, and
        // leaves out the third. Empty pieces in the ids are dropped, so "1--2-" means the same.
        std::vector<std::pair<std::string, std::string>> combos;  // type, ids
        std::string category;
        bool expectAction;
        // The endless repeat moves 5 every 0.5 s, so it has done 6 runs by then: 10 + 30 = 40.
        float endX;    // x after 3 s
        bool forever;  // still running after 3 s
    } rows[] = {
        {"null takes the first of its category",
         "null",
         "",
         {idStep("1", "touch", 5), idStep("2", "auto", 7)},
         {},
         "touch",
         true,
         15,
         false},
        {"null for auto",
         "null",
         "",
         {idStep("1", "touch", 5), idStep("2", "auto", 7)},
         {},
         "auto",
         true,
         17,
         false},
        {"sequence of only auto steps gives none for touch",
         "sequence",
         "",
         {idStep("1", "auto", 5)},
         {},
         "touch",
         false,
         10,
         false},
        {"sequence adds up",
         "sequence",
         "",
         {idStep("1", "touch", 5), idStep("2", "touch", 7)},
         {},
         "touch",
         true,
         22,
         false},
        {"spawn adds up side by side",
         "spawn",
         "",
         {idStep("1", "touch", 5), idStep("2", "touch", 7)},
         {},
         "touch",
         true,
         22,
         false},
        {"repeat 3 times", "repeat", "3", {idStep("1", "touch", 5)}, {}, "touch", true, 25, false},
        {"repeat without times runs 0 times",
         "repeat",
         "",
         {idStep("1", "touch", 5)},
         {},
         "touch",
         true,
         10,
         false},
        {"repeatforever keeps going",
         "repeatforever",
         "",
         {idStep("1", "touch", 5)},
         {},
         "touch",
         true,
         40,
         true},
        {"unknown type gives none",
         "parallel",
         "",
         {idStep("1", "touch", 5)},
         {},
         "touch",
         false,
         10,
         false},
        {"combination ignores categories and unlisted steps",
         "null",
         "",
         {idStep("1", "touch", 5), idStep("2", "touch", 7), idStep("3", "touch", 100)},
         {{"spawn", "1-2"}},
         "swipe",
         true,
         22,
         false},
        {"sequence member of one spawn combination",
         "sequence",
         "",
         {idStep("1", "touch", 5), idStep("2", "touch", 7)},
         {{"spawn", "1--2-"}},
         "touch",
         true,
         22,
         false},
        {"combination without known ids gives none",
         "sequence",
         "",
         {idStep("1", "touch", 5)},
         {{"spawn", "9"}},
         "touch",
         false,
         10,
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PQ::AnimationGroupMemberData member;
        member.setAnimationType(row.type);
        member.setTimes(row.times);
        // Each call appends, so the steps keep the order of the row.
        for (const auto& s : row.steps)
            member.setAnimationData(s);
        for (const auto& [type, ids] : row.combos) {
            PQ::AnimationComboData combo;
            combo.setAnimationType(type);
            combo.setAnimationIds(ids);
            member.setAnimationComboData(combo);
        }
        // The default context will do, because these steps only move the node and need nothing
        // from a book.
        engine::Action* action = PQ::AnimationBuilder::memberAction(member, row.category, {});
        EXPECT_EQ(action != nullptr, row.expectAction);
        node_ = nullptr;
        if (action)
            node()->runAction(action);
        // 180 frames are the 3 s the table counts with. The node is checked in rows without an
        // action too: it must still be at 10 with nothing running.
        stepFrames(180);
        EXPECT_NEAR(node()->getPositionX(), row.endX, 1e-3);
        EXPECT_EQ(node()->getNumberOfRunningActions() > 0, row.forever);
        node()->removeFromParent();
    }
}

}  // namespace
