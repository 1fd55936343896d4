/*
 * Checks the order in which scenes and nodes enter, exit and are released while the Director
 * switches between them. Recorder nodes write their lifecycle calls into the fixture's journal; a
 * typical test runs a scene, steps a frame, clears the journal, makes one change and compares the
 * whole list. replaceScene only asks for a switch that a later frame carries out, so the number of
 * steps matters as much as the order. The last group checks that work queued around a switch
 * finishes within the same frame.
 */
#include <string>
#include <vector>

#include "engine/base/Scheduler.h"
#include "engine/events/EventListener.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Transition.h"
#include "support/EngineTest.h"

using namespace engine;
using testsupport::kFrame;

namespace {

/// A node that records its lifecycle calls into a shared journal.
class Recorder : public Node {
public:
    // The label and journal are set only after init(), so nothing may be noted before that. The
    // pool holds the one reference, so the caller has to add the node to a parent or retain it
    // before the pool lets go.
    static Recorder* create(const std::string& label, std::vector<std::string>* journal) {
        auto* node = new Recorder();
        node->init();
        node->label_ = label;
        node->journal_ = journal;
        node->autorelease();
        return node;
    }
    // As in the other overrides, Node does its own work first, so an entry means that the step is
    // done.
    void onEnter() override {
        Node::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        note("enterFinished");
    }
    void onExitTransitionDidStart() override {
        Node::onExitTransitionDidStart();
        note("exitStart");
    }
    void onExit() override {
        Node::onExit();
        note("exit");
    }
    // Writes to the journal too, so the journal has to outlive every recorder that points to it.
    ~Recorder() override { note("release"); }

private:
    void note(const std::string& what) { journal_->push_back(label_ + ":" + what); }
    std::string label_;
    // Not owned; it points to the test fixture's vector.
    std::vector<std::string>* journal_ = nullptr;
};

/// A scene holding one recorder, so the scene's lifecycle shows in the journal.
Scene* recordedScene(const std::string& label, std::vector<std::string>* journal) {
    Scene* scene = Scene::create();
    scene->addChild(Recorder::create(label, journal));
    return scene;
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { director()->setFrameSize(1094, 614); }
    // Drops the scenes while `journal` still exists, because their recorders write to it as they
    // die.
    void TearDown() override { director()->reset(); }
    static Director* director() { return Director::getInstance(); }
    void step(int frames) {
        for (int i = 0; i < frames; ++i)
            director()->stepFrame(kFrame);
    }
    std::vector<std::string> journal;
};

TEST_F(LifecycleTest, ReplaceWithoutTransitionTakesEffectNextFrame) {
    // runWithScene enters the scene at once, without a step, unlike replaceScene below.
    director()->runWithScene(recordedScene("old", &journal));
    EXPECT_EQ(journal, (std::vector<std::string>{"old:enter", "old:enterFinished"}));
    step(1);  // the pool lets go of the new objects, as it has long done in a real run
    journal.clear();

    Scene* next = recordedScene("new", &journal);
    director()->replaceScene(next);
    EXPECT_TRUE(journal.empty()) << "replace must wait for the next frame";
    EXPECT_NE(director()->getRunningScene(), next);

    step(1);
    EXPECT_EQ(director()->getRunningScene(), next);
    // The release follows the exit directly because the pool gave up its reference in the earlier
    // step. Without that step the pool would still keep the old recorder alive here.
    EXPECT_EQ(journal, (std::vector<std::string>{"old:exitStart", "old:exit", "old:release",
                                                 "new:enter", "new:enterFinished"}));
}

struct TransitionCase {
    const char* name;
    float duration;
    // Builds the transition around the incoming scene. It is a function because the kinds take
    // different arguments: a page turn also needs its direction.
    std::function<Scene*(float, Scene*)> make;
};

class TransitionLifecycleTest : public LifecycleTest,
                                public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(TransitionLifecycleTest, OrderAndDispatcherSwitch) {
    const TransitionCase& param = GetParam();
    director()->runWithScene(recordedScene("old", &journal));
    step(1);
    journal.clear();

    Scene* incoming = recordedScene("new", &journal);
    Scene* transition = param.make(param.duration, incoming);
    director()->replaceScene(transition);
    // The transition itself becomes the running scene. The old scene has begun to leave but has
    // not exited, the new one has entered but not finished, and event dispatch is off meanwhile.
    step(1);
    EXPECT_EQ(director()->getRunningScene(), transition);
    EXPECT_TRUE(director()->getRunningScene()->isTransition());
    EXPECT_EQ(journal, (std::vector<std::string>{"old:exitStart", "new:enter"}));
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());

    // The transition lasts `duration` of frame time; the hand-over happens in the frame after.
    int frames = static_cast<int>(param.duration * 60 + 0.5f);
    // For 0.5 s, `frames` is 30: the added 0.5 rounds to the nearest whole number instead of
    // cutting down. With the step above, these 29 make 30, and the transition must still be
    // running.
    step(frames - 1);
    EXPECT_EQ(director()->getRunningScene(), transition) << "ended early";
    step(1);  // the transition completes and asks for the in scene
    step(1);  // which takes over at the next frame
    EXPECT_EQ(director()->getRunningScene(), incoming);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    EXPECT_EQ(journal, (std::vector<std::string>{"old:exitStart", "new:enter", "old:exit",
                                                 "old:release", "new:enterFinished"}));
}

// The names in the table become part of the test names, so GoogleTest needs them unique and
// without spaces.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TransitionLifecycleTest,
    ::testing::Values(TransitionCase{"Fade", 0.5f,
                                     [](float d, Scene* s) -> Scene* {
                                         return TransitionFade::create(d, s);
                                     }},
                      TransitionCase{"PageTurnForwards", 1.0f,
                                     [](float d, Scene* s) -> Scene* {
                                         return TransitionPageTurn::create(d, s, false);
                                     }},
                      TransitionCase{"PageTurnBackwards", 1.0f,
                                     [](float d, Scene* s) -> Scene* {
                                         return TransitionPageTurn::create(d, s, true);
                                     }}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) { return info.param.name; });

TEST_F(LifecycleTest, ReplacingWithTheRunningSceneChangesNothing) {
    director()->runWithScene(recordedScene("only", &journal));
    step(1);
    journal.clear();
    director()->replaceScene(director()->getRunningScene());
    // Gives a switch that was wrongly queued the frame it would need to happen.
    step(1);
    EXPECT_TRUE(journal.empty()) << "the running scene must not exit and enter again";
}

TEST_F(LifecycleTest, ChildrenEnterInZOrderWithTiesByInsertion) {
    Scene* scene = Scene::create();
    scene->addChild(Recorder::create("b", &journal), 1);
    scene->addChild(Recorder::create("a", &journal), -1);
    scene->addChild(Recorder::create("c", &journal), 1);
    director()->runWithScene(scene);
    // "a" comes first because of its z order of -1; "b" and "c" share 1 and keep the order of
    // adding. The finish calls form a second pass, which starts only after all the children have
    // entered.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:enter", "b:enter", "c:enter", "a:enterFinished",
                                                 "b:enterFinished", "c:enterFinished"}));
}

TEST_F(LifecycleTest, ChildAddedToRunningSceneFinishesItsEnterAtOnce) {
    director()->runWithScene(Scene::create());
    // No frame is stepped: the scene is already running, so both calls happen inside addChild.
    director()->getRunningScene()->addChild(Recorder::create("late", &journal));
    EXPECT_EQ(journal, (std::vector<std::string>{"late:enter", "late:enterFinished"}));
}

TEST_F(LifecycleTest, ReplaceFromInsideAScheduledCallbackAndLastCallWins) {
    director()->runWithScene(recordedScene("old", &journal));
    step(1);
    Scene* first = recordedScene("first", &journal);
    Scene* second = recordedScene("second", &journal);
    Node* holder = director()->getRunningScene();
    // Runs on a schedule of the old scene itself, and the switch releases that scene's content.
    // The switch therefore has to wait until the callback has returned, though it still falls in
    // the same frame.
    holder->scheduleOnce(
        [&](float) {
            director()->replaceScene(first);
            director()->replaceScene(second);
        },
        0, "swap");
    journal.clear();
    step(1);
    EXPECT_EQ(director()->getRunningScene(), second);
    // The first scene was never shown; it dies when the frame's pool lets go of it.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"old:exitStart", "old:exit", "old:release", "second:enter",
                                        "second:enterFinished", "first:release"}));
}

TEST_F(LifecycleTest, RemovingAChildRunsExitAndCleanupStopsItsSchedules) {
    director()->runWithScene(Scene::create());
    Recorder* child = Recorder::create("child", &journal);
    director()->getRunningScene()->addChild(child);
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, "tick");
    step(2);
    EXPECT_EQ(ticks, 2);
    journal.clear();
    // Keeps the child alive after it leaves its parent. The journal then shows no release, and the
    // steps below test that cleanup stopped the schedule, not that the node was destroyed.
    child->retain();
    child->removeFromParent();
    EXPECT_EQ(journal, (std::vector<std::string>{"child:exitStart", "child:exit"}));
    step(2);
    EXPECT_EQ(ticks, 2);
    // Balances the retain above, once nothing more is asked of the child.
    child->release();
}

// A scene made by queued work asks the service for its data; the answer comes back on the queue at
// once (a local service) and notifies the scene's node-bound listener. That listener is paused
// until the scene enters, so the chain must wait for the switch and then still land in the same
// frame.
class QueuedSwitchTest : public LifecycleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(QueuedSwitchTest, AnAnswerToANewScenesRequestReachesItsListenerInTheSwitchFrame) {
    const bool withFade = GetParam();
    director()->runWithScene(recordedScene("old", &journal));
    step(1);
    Scheduler* queue = director()->getScheduler();
    std::vector<std::string> heard;
    // Three levels of queued work: the outer one builds the scene and asks for the switch, the
    // next stands for the answer, and the innermost sends the notification. Locals are captured by
    // reference, so all of it has to run before the test returns.
    queue->runOnRenderThread([&] {
        Scene* scene = Scene::create();
        Node* page = Node::create();
        scene->addChild(page);
        auto* listener = EventListenerCustom::create(
            "answered", [&heard](EventCustom*) { heard.push_back("answered"); });
        // Binds the listener to `page`, so it hears nothing until the scene holding that node has
        // entered.
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, page);
        director()->replaceScene(withFade ? static_cast<Scene*>(TransitionFade::create(0.5f, scene))
                                          : scene);
        // The request's answer, then its notification, as the network and the app queue them.
        queue->runOnRenderThread([&] {
            queue->runOnRenderThread([&] {
                // A transition turns the dispatcher off when it starts, so with the fade the event
                // would otherwise reach no listener.
                director()->getEventDispatcher()->setEnabled(true);
                director()->getEventDispatcher()->dispatchCustomEvent("answered");
            });
        });
    });
    // A single step must carry the switch and every nested call. One more frame would hide an
    // answer that arrived late or was sent before the listener woke.
    step(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"answered"}));
    // Nothing may be left waiting for a later frame.
    EXPECT_EQ(queue->queuedFunctionCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Switches, QueuedSwitchTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ThroughAFade" : "Plain";
                         });

}  // namespace
