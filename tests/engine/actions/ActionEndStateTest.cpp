/*
 * Checks on which frame actions complete and what exact state they leave on a node. Two tables of
 * cases, one for action kinds and one for eases, go through runCase, which steps to one frame
 * before the expected end, confirms the action is still running, then takes the last step and
 * checks the node. The remaining tests cover what the tables can't: actions started in the middle
 * of a frame, other frame rates, zero durations, clamping, and values partway through. Frames are
 * counted from 1, and the first step after runAction already counts as a full frame.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ActionTestSupport.h"

using namespace engine;
using actiontest::ActionTest;
using testsupport::kFrame;

namespace {

constexpr double kPi = 3.14159265358979323846;

/// One kind of action: how to make it, on which frame it must complete, and the exact state the
/// node must be left in. Nodes start at (100, 100), rotation 0, scale 1, white, opaque, visible.
struct EndStateCase {
    std::string name;
    // Called once per run, so the action is created only when its case is about to use it.
    std::function<Action*()> make;
    // Duration times 60 for timed actions, and 1 for instants, since they too wait for a step
    // before they take effect.
    int completionFrame;
    std::function<void(Node*)> check;
};

// Compares floats exactly on purpose: a finished action must land on its target, not merely near
// it.
void expectPosition(Node* node, float x, float y) {
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_EQ(node->getPositionY(), y);
}

void expectColor(Node* node, uint8_t r, uint8_t g, uint8_t b) {
    // The channels are cast to int because a stream would print uint8_t values as characters.
    EXPECT_EQ(node->getColor(), Color3B(r, g, b))
        << int(node->getColor().r) << "," << int(node->getColor().g) << ","
        << int(node->getColor().b);
}

// Relative kinds are checked against the starting state described above. MoveBy by (50, -30) ends
// at (150, 70), and TintBy by (-100, -55, -255) takes white to (155, 200, 0).
std::vector<EndStateCase> endStateCases() {
    return {
        {"MoveTo", [] { return MoveTo::create(1, Vec2(250, 40)); }, 60,
         [](Node* n) { expectPosition(n, 250, 40); }},
        {"MoveBy", [] { return MoveBy::create(1, Vec2(50, -30)); }, 60,
         [](Node* n) { expectPosition(n, 150, 70); }},
        {"RotateTo", [] { return RotateTo::create(0.5f, 90); }, 30,
         [](Node* n) { EXPECT_EQ(n->getRotation(), 90); }},
        {"RotateTo shorter way keeps the asked angle", [] { return RotateTo::create(0.5f, 350); },
         30, [](Node* n) { EXPECT_EQ(n->getRotation(), 350); }},
        {"RotateTo per axis", [] { return RotateTo::create(0.5f, 30, -45); }, 30,
         [](Node* n) {
             EXPECT_EQ(n->getRotationSkewX(), 30);
             EXPECT_EQ(n->getRotationSkewY(), -45);
         }},
        {"RotateBy", [] { return RotateBy::create(2, 720); }, 120,
         [](Node* n) { EXPECT_EQ(n->getRotation(), 720); }},
        {"RotateBy per axis", [] { return RotateBy::create(1, 10, 20); }, 60,
         [](Node* n) {
             EXPECT_EQ(n->getRotationSkewX(), 10);
             EXPECT_EQ(n->getRotationSkewY(), 20);
         }},
        {"ScaleTo", [] { return ScaleTo::create(1, 0.3f); }, 60,
         [](Node* n) {
             // The expected value is the same float literal the action was given; a double 0.3
             // would not compare equal to it.
             EXPECT_EQ(n->getScaleX(), 0.3f);
             EXPECT_EQ(n->getScaleY(), 0.3f);
         }},
        {"ScaleTo per axis", [] { return ScaleTo::create(1, 1.92f, 0.96f); }, 60,
         [](Node* n) {
             EXPECT_EQ(n->getScaleX(), 1.92f);
             EXPECT_EQ(n->getScaleY(), 0.96f);
         }},
        {"ScaleBy", [] { return ScaleBy::create(0.25f, 3); }, 15,
         [](Node* n) {
             EXPECT_EQ(n->getScaleX(), 3);
             EXPECT_EQ(n->getScaleY(), 3);
         }},
        {"ScaleBy per axis", [] { return ScaleBy::create(1, 2, 0.5f); }, 60,
         [](Node* n) {
             EXPECT_EQ(n->getScaleX(), 2);
             EXPECT_EQ(n->getScaleY(), 0.5f);
         }},
        {"JumpTo", [] { return JumpTo::create(1, Vec2(300, 100), 80, 3); }, 60,
         [](Node* n) { expectPosition(n, 300, 100); }},
        {"JumpBy", [] { return JumpBy::create(0.5f, Vec2(-40, 20), 50, 2); }, 30,
         [](Node* n) { expectPosition(n, 60, 120); }},
        {"BezierTo",
         [] {
             // The third point is the end of the curve, here as an absolute position; the first
             // two only bend the path.
             return BezierTo::create(1, {Vec2(0, 300), Vec2(400, 300), Vec2(500, 50)});
         },
         60, [](Node* n) { expectPosition(n, 500, 50); }},
        {"BezierBy",
         [] {
             // Here the points are offsets from the start, so the end is (100 + 200, 100 - 20).
             return BezierBy::create(1, {Vec2(0, 100), Vec2(100, 100), Vec2(200, -20)});
         },
         60, [](Node* n) { expectPosition(n, 300, 80); }},
        {"Blink leaves the node as visible as it was", [] { return Blink::create(1, 5); }, 60,
         [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
        {"TintTo", [] { return TintTo::create(1, 10, 128, 200); }, 60,
         [](Node* n) { expectColor(n, 10, 128, 200); }},
        {"TintBy", [] { return TintBy::create(1, -100, -55, -255); }, 60,
         [](Node* n) { expectColor(n, 155, 200, 0); }},
        {"FadeTo", [] { return FadeTo::create(1, 77); }, 60,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 77); }},
        {"FadeOut", [] { return FadeOut::create(2); }, 120,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeIn after FadeTo",
         [] { return Sequence::create(FadeTo::create(0, 0), FadeIn::create(0.5f)); }, 30,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"DelayTime changes nothing", [] { return DelayTime::create(0.5f); }, 30,
         [](Node* n) { expectPosition(n, 100, 100); }},
        {"Sequence",
         [] {
             // Three children of half a second add up to 90 frames. The last move is absolute, so
             // the first one leaves no trace in the end position, while the rotation stays.
             return Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), RotateBy::create(0.5f, 45),
                                     MoveTo::create(0.5f, Vec2(0, 0)));
         },
         90,
         [](Node* n) {
             expectPosition(n, 0, 0);
             EXPECT_EQ(n->getRotation(), 45);
         }},
        {"Spawn lasts as long as its longest child",
         [] {
             // The fade ends on frame 30 and the move on frame 60. Both results must survive until
             // the scale ends the Spawn on frame 90.
             return Spawn::create(MoveBy::create(1, Vec2(20, 0)), FadeTo::create(0.5f, 0),
                                  ScaleTo::create(1.5f, 2));
         },
         90,
         [](Node* n) {
             expectPosition(n, 120, 100);
             EXPECT_EQ(n->getOpacity(), 0);
             EXPECT_EQ(n->getScale(), 2);
         }},
        {"Repeat", [] { return Repeat::create(MoveBy::create(0.25f, Vec2(10, 5)), 4); }, 60,
         [](Node* n) { expectPosition(n, 140, 120); }},
        {"Repeat of a Sequence",
         [] {
             // Every round returns to its start, so three rounds of half a second leave the
             // position exactly unchanged after 90 frames.
             return Repeat::create(Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)),
                                                    MoveBy::create(0.25f, Vec2(-10, 0))),
                                   3);
         },
         90, [](Node* n) { expectPosition(n, 100, 100); }},
        {"Speed doubles the pace", [] { return Speed::create(MoveBy::create(1, Vec2(6, 0)), 2); },
         30, [](Node* n) { expectPosition(n, 106, 100); }},
        {"Place", [] { return Place::create(Vec2(7, 8)); }, 1,
         [](Node* n) { expectPosition(n, 7, 8); }},
        {"Hide", [] { return Hide::create(); }, 1, [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"Show after Hide", [] { return Sequence::create(Hide::create(), Show::create()); }, 1,
         [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
        {"ToggleVisibility", [] { return ToggleVisibility::create(); }, 1,
         [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
    };
}

// Wraps the same one second move in each ease. An ease may bend the path but not the length or the
// end, so all cases share frame 60 and the target (400, 300).
std::vector<EndStateCase> easeCases() {
    auto move = [] { return MoveTo::create(1, Vec2(400, 300)); };
    auto wrap = [&](const char* name, std::function<ActionInterval*(ActionInterval*)> ease) {
        // The inner lambda captures by value because the returned case outlives this function;
        // references to ease or move would dangle by the time make is called.
        return EndStateCase{name, [=] { return ease(move()); }, 60,
                            [](Node* n) { expectPosition(n, 400, 300); }};
    };
    return {
        wrap("EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }),
        wrap("EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }),
        wrap("EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }),
        wrap("EaseCubicActionIn", [](ActionInterval* a) { return EaseCubicActionIn::create(a); }),
        wrap("EaseCubicActionOut", [](ActionInterval* a) { return EaseCubicActionOut::create(a); }),
        wrap("EaseCubicActionInOut",
             [](ActionInterval* a) { return EaseCubicActionInOut::create(a); }),
        wrap("EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 2.5f); }),
        wrap("EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 1); }),
        wrap("EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 3); }),
        wrap("EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }),
        wrap("EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }),
        wrap("EaseElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); }),
        wrap("EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.4f); }),
    };
}

// Takes a node in its starting state and leaves it with no running action when the case passes.
// The trace adds the case name to any failure, since all cases share these lines.
void runCase(Node* node, const EndStateCase& c) {
    SCOPED_TRACE(c.name);
    Action* action = node->runAction(c.make());
    // ASSERT returns from this function only, so the calling loop still goes on to the remaining
    // cases.
    ASSERT_NE(action, nullptr);
    auto* director = Director::getInstance();
    // Takes one step fewer than the completion frame. For instants that is no step at all, so the
    // next check also shows that runAction alone doesn't execute them.
    for (int frame = 1; frame < c.completionFrame; ++frame)
        director->stepFrame(kFrame);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u)
        << "finished before frame " << c.completionFrame;
    // This one step must finish the action; together with the check before it, it pins completion
    // to a single frame.
    director->stepFrame(kFrame);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u)
        << "still running after frame " << c.completionFrame;
    c.check(node);
}

// Gives each case a node of its own, so that nothing left by an earlier case shifts the starting
// state. It has to be in the scene before its actions are stepped.
Node* freshNode(Scene* scene) {
    Node* node = Node::create();
    node->setPosition(100, 100);
    scene->addChild(node);
    return node;
}

}  // namespace

TEST_F(ActionTest, EveryKindEndsExactlyOnItsFrame) {
    for (const EndStateCase& c : endStateCases())
        runCase(freshNode(scene()), c);
}

TEST_F(ActionTest, EveryEaseEndsExactlyOnItsFrame) {
    for (const EndStateCase& c : easeCases())
        runCase(freshNode(scene()), c);
}

TEST_F(ActionTest, OneSecondActionRunBeforeAFrameCompletesOnItsSixtiethStep) {
    // The reference keeps the move alive after it completes, so that isDone() can still be asked
    // at the end.
    RefPtr<MoveBy> move(MoveBy::create(1, Vec2(60, 0)));
    node()->runAction(move.get());
    stepFrames(1);
    // The first step already counts a whole frame: no step of zero progress.
    EXPECT_NEAR(node()->getPositionX(), 101, 1e-4);
    EXPECT_NEAR(move->getElapsed(), 1.0 / 60, 1e-7);
    // That makes 59 steps at one unit each, which leaves x at 159 and the move one step short of
    // done.
    stepFrames(58);
    EXPECT_NEAR(node()->getPositionX(), 159, 1e-3);
    EXPECT_FALSE(move->isDone());
    stepFrames(1);
    EXPECT_TRUE(move->isDone());
    EXPECT_EQ(node()->getPositionX(), 160);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, ActionRunDuringTheFramePassStartsInTheNextFrame) {
    // Run from a CallFunc in frame 1: the move's first step is in frame 2, its last in frame 61.
    node()->runAction(
        CallFunc::create([this] { node()->runAction(MoveBy::create(1, Vec2(60, 0))); }));
    stepFrames(1);
    EXPECT_EQ(node()->getPositionX(), 100);
    // Frame 60 is only the 59th step of the move, because frame 1 went to the callback that
    // started it.
    stepFrames(59);
    EXPECT_NEAR(node()->getPositionX(), 159, 1e-3);
    EXPECT_EQ(running(), 1u);
    stepFrames(1);
    EXPECT_EQ(node()->getPositionX(), 160);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, ActionRunFromAScheduledUpdateStartsInTheNextFrame) {
    // With a delay of 0 the callback fires within the first step, so the move is added while that
    // frame is already being processed.
    node()->scheduleOnce([this](float) { node()->runAction(MoveBy::create(0.5f, Vec2(30, 0))); }, 0,
                         "start");
    stepFrames(1);
    EXPECT_EQ(node()->getPositionX(), 100);
    // The half second move gets its full 30 steps, in frames 2 to 31, without losing one to the
    // frame it was started in.
    stepFrames(30);
    EXPECT_EQ(node()->getPositionX(), 130);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, CompletionFrameFollowsTheFrameRate) {
    node()->runAction(MoveBy::create(1, Vec2(30, 0)));
    // Durations are in seconds and not in frames: with steps of a thirtieth, one second takes 30
    // steps instead of 60.
    stepFrames(29, 1.0f / 30);
    EXPECT_EQ(running(), 1u);
    stepFrames(1, 1.0f / 30);
    EXPECT_EQ(running(), 0u);
    EXPECT_EQ(node()->getPositionX(), 130);
}

TEST_F(ActionTest, ZeroAndNegativeDurationsCompleteOnTheFirstStep) {
    // Each maker adds up to a move of (10, -10), so one expected position of (110, 90) serves them
    // all; the Repeat gets there with two rounds of (5, -5).
    const std::vector<std::function<FiniteTimeAction*(float)>> makers = {
        [](float d) { return MoveBy::create(d, Vec2(10, -10)); },
        [](float d) { return MoveTo::create(d, Vec2(110, 90)); },
        [](float d) { return JumpBy::create(d, Vec2(10, -10), 30, 2); },
        [](float d) {
            return BezierBy::create(d, {Vec2(5, 5), Vec2(5, 5), Vec2(10, -10)});
        },
        [](float d) {
            return Sequence::create(DelayTime::create(d), MoveBy::create(d, Vec2(10, -10)));
        },
        [](float d) {
            return Spawn::create(MoveBy::create(d, Vec2(10, -10)), FadeTo::create(d, 9));
        },
        [](float d) { return EaseSineOut::create(MoveBy::create(d, Vec2(10, -10))); },
        [](float d) { return Repeat::create(MoveBy::create(d, Vec2(5, -5)), 2); },
    };
    for (float duration : {0.0f, -1.0f}) {
        for (size_t i = 0; i < makers.size(); ++i) {
            SCOPED_TRACE("duration " + std::to_string(duration) + " case " + std::to_string(i));
            Node* node = freshNode(scene());
            FiniteTimeAction* action = makers[i](duration);
            // Negative durations must count as zero, also inside composites, where a negative
            // child could otherwise shorten the total.
            EXPECT_EQ(action->getDuration(), 0);
            node->runAction(action);
            stepFrames(1);
            EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
            expectPosition(node, 110, 90);
            EXPECT_FALSE(std::isnan(node->getScaleX()));
        }
    }
}

TEST_F(ActionTest, ScaleByOfZeroReversesWithoutInfinities) {
    node()->runAction(
        Sequence::create(ScaleBy::create(0.1f, 0, 2), ScaleBy::create(0.1f, 0, 2)->reverse()));
    // On x the reverse of a factor 0 would be 1/0, and 0 times infinity is NaN, so the axis is
    // expected to stay at 0. On y the factors 2 and 1/2 cancel to 1.
    stepFrames(12);
    EXPECT_EQ(node()->getScaleX(), 0);
    EXPECT_EQ(node()->getScaleY(), 1);
}

TEST_F(ActionTest, TintByStaysWithinTheChannelRange) {
    node()->setColor(Color3B(250, 5, 128));
    node()->runAction(TintBy::create(0.5f, 255, -255, 0));
    stepFrames(30);
    // 250 + 255 and 5 - 255 must stop at the ends of the range. Wrapping around in eight bits
    // would give 249 and 6 instead.
    expectColor(node(), 255, 0, 128);
}

TEST_F(ActionTest, RotateToTurnsTheShorterWay) {
    node()->setRotation(10);
    node()->runAction(RotateTo::create(1, 350));
    stepFrames(30);
    // Halfway through a 20 degree turn backwards, not a 340 degree turn forwards.
    EXPECT_NEAR(node()->getRotation(), 0, 0.05f);
    stepFrames(30);
    // The shorter way arrives at -10, which is the same angle as 350, yet the node must report the
    // value that was asked for.
    EXPECT_EQ(node()->getRotation(), 350);
}

TEST_F(ActionTest, JumpRisesBetweenItsEnds) {
    node()->runAction(JumpBy::create(1, Vec2(100, 0), 40, 1));
    stepFrames(30);
    // Halfway along, the jump is at its peak: half of the 100 units in x, and the whole height of
    // 40 above the starting y.
    EXPECT_NEAR(node()->getPositionX(), 150, 0.01f);
    EXPECT_NEAR(node()->getPositionY(), 140, 0.01f);
}

TEST_F(ActionTest, BlinkTogglesVisibilityMidway) {
    node()->runAction(Blink::create(1, 2));
    int hiddenFrames = 0;
    // Stops one frame short of the end, because the last step restores visibility and is checked
    // separately. The tolerance allows for changes that fall right on a step.
    for (int frame = 0; frame < 59; ++frame) {
        stepFrames(1);
        if (!node()->isVisible())
            ++hiddenFrames;
    }
    // Two blinks: hidden for the first half of each half second.
    EXPECT_NEAR(hiddenFrames, 30, 2);
    stepFrames(1);
    EXPECT_TRUE(node()->isVisible());
}

TEST_F(ActionTest, EaseCurvesHaveTheirShape) {
    // Calls the curve directly with a progress between 0 and 1, so no node or stepping is
    // involved.
    auto probe = [](ActionEase* ease, float t) { return ease->ease(t); };
    // Serves only as a template: each ease gets its own clone to wrap, and the distance has no
    // effect on the curve values.
    MoveBy* m = MoveBy::create(1, Vec2(1, 0));
    EXPECT_NEAR(probe(EaseSineIn::create(m->clone()), 0.5f), 1 - std::cos(kPi / 4), 1e-6);
    EXPECT_NEAR(probe(EaseSineOut::create(m->clone()), 0.5f), std::sin(kPi / 4), 1e-6);
    EXPECT_NEAR(probe(EaseSineInOut::create(m->clone()), 0.5f), 0.5, 1e-6);
    // The cubic values follow from t cubed: 0.5 gives 0.125 going in and 1 - 0.125 going out. The
    // combined curve uses 4 * 0.25 cubed = 0.0625 in its first half and mirrors that in the
    // second.
    EXPECT_NEAR(probe(EaseCubicActionIn::create(m->clone()), 0.5f), 0.125, 1e-6);
    EXPECT_NEAR(probe(EaseCubicActionOut::create(m->clone()), 0.5f), 0.875, 1e-6);
    EXPECT_NEAR(probe(EaseCubicActionInOut::create(m->clone()), 0.25f), 0.0625, 1e-6);
    EXPECT_NEAR(probe(EaseCubicActionInOut::create(m->clone()), 0.75f), 0.9375, 1e-6);
    // EaseIn raises t to the rate, 0.5 squared being 0.25, and EaseOut uses the inverse power, so
    // 0.25 gives its square root 0.5. EaseInOut at 0.25 gives (2 * 0.25) squared, halved, or
    // 0.125.
    EXPECT_NEAR(probe(EaseIn::create(m->clone(), 2), 0.5f), 0.25, 1e-6);
    EXPECT_NEAR(probe(EaseOut::create(m->clone(), 2), 0.25f), 0.5, 1e-6);
    EXPECT_NEAR(probe(EaseOut::create(m->clone(), 1), 0.3f), 0.3, 1e-6);
    EXPECT_NEAR(probe(EaseInOut::create(m->clone(), 2), 0.25f), 0.125, 1e-6);
    // These curves leave the range from 0 to 1 on the way, so code that takes eased progress can't
    // assume it stays within it.
    EXPECT_LT(probe(EaseBackIn::create(m->clone()), 0.2f), 0);
    EXPECT_GT(probe(EaseBackOut::create(m->clone()), 0.8f), 1);
    EXPECT_GT(probe(EaseElasticOut::create(m->clone()), 0.2f), 1);
    // A rate that is not positive acts as linear rather than producing infinities.
    EXPECT_NEAR(probe(EaseOut::create(m->clone(), 0), 0.3f), 0.3, 1e-6);
}

TEST_F(ActionTest, EaseSineOutIsAheadOfLinearMidway) {
    Node* linear = freshNode(scene());
    linear->runAction(MoveBy::create(1, Vec2(100, 0)));
    node()->runAction(EaseSineOut::create(MoveBy::create(1, Vec2(100, 0))));
    stepFrames(30);
    // The sine of 45 degrees is about 0.707, so the eased node is near x 170.7 while the linear
    // one, stepped in the same frames, is at 150.
    EXPECT_NEAR(node()->getPositionX(), 100 + 100 * std::sin(kPi / 4), 0.01);
    EXPECT_NEAR(linear->getPositionX(), 150, 0.01);
}
