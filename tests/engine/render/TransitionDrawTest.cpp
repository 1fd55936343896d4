/*
 * Runs scene transitions from a red scene to a blue one and reads pixels back at chosen moments.
 * The fixture fills both scenes with plain colours, so the colour at a point tells which scene is
 * showing there. Each test hands the new scene to a transition, steps frames to a given progress,
 * samples the target, and then steps past the end to see the new scene alone.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

using engine::Color4B;
using engine::LayerColor;
using engine::Scene;
using engine::TransitionScene;
using rendertest::colorNear;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

class TransitionDrawTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        scene()->addChild(LayerColor::create(kRed));
        next_ = Scene::create();
        next_->addChild(LayerColor::create(kBlue));
    }

    /// Steps until the running transition has reached `progress`; returns the frame drawn then.
    engine::Image frameAt(float progress) {
        // The limit keeps a transition that never gets there from hanging the test. At 60 steps a
        // second, 200 steps are about 3.3 s, well beyond the longest transition here, 1 s. A
        // failed cast means that no transition is running at that moment, and the loop simply
        // steps on.
        for (int i = 0; i < 200; ++i) {
            stepFrames(1);
            auto* transition = dynamic_cast<TransitionScene*>(director()->getRunningScene());
            if (transition && transition->getProgress() >= progress)
                break;
        }
        return renderer().readTarget();
    }

    TransitionScene* running() const {
        return dynamic_cast<TransitionScene*>(director()->getRunningScene());
    }

    // A plain pointer with no retain here. Each test passes it to a transition before it steps any
    // frame.
    Scene* next_ = nullptr;
};

TEST_F(TransitionDrawTest, FadeDarkensTheOldSceneThenBrightensTheNewOne) {
    director()->replaceScene(engine::TransitionFade::create(0.5f, next_));
    engine::Image early = frameAt(0.25f);
    auto* fade = dynamic_cast<engine::TransitionFade*>(running());
    ASSERT_NE(fade, nullptr);
    // The opacity is read back and not assumed, because steps seldom land exactly on the requested
    // progress. An overlay of 102, for example, leaves 255 * 153 / 255 = 153 of the red.
    int overlay = fade->getOverlayOpacity();
    EXPECT_TRUE(colorNear(pixel(early, 500, 300),
                          Color4B(static_cast<uint8_t>(255 * (255 - overlay) / 255), 0, 0, 255),
                          3));

    engine::Image late = frameAt(0.75f);
    overlay = fade->getOverlayOpacity();
    EXPECT_TRUE(colorNear(pixel(late, 500, 300),
                          Color4B(0, 0, static_cast<uint8_t>(255 * (255 - overlay) / 255), 255),
                          3));

    // About a quarter of 0.5 s is left, some 8 steps, so 40 are ample.
    stepFrames(40);
    EXPECT_EQ(director()->getRunningScene(), next_);
    EXPECT_TRUE(colorNear(pixel(renderer().readTarget(), 500, 300), kBlue));
}

TEST_F(TransitionDrawTest, PageTurnForwardUncoversTheNewSceneFromTheRight) {
    director()->replaceScene(engine::TransitionPageTurn::create(1.0f, next_, false));
    engine::Image middle = frameAt(0.5f);
    // The old page is squeezed towards the spine on the left, showing the new scene beside it.
    Color4B left = pixel(middle, 50, 100);
    // A loose bound, since the turning page need not show the full red of 255. Blue must be
    // exactly 0, which rules out the new scene at this point.
    EXPECT_GT(left.r, 100);
    EXPECT_EQ(left.b, 0);
    EXPECT_TRUE(colorNear(pixel(middle, 1000, 300), kBlue));
    stepFrames(70);
    EXPECT_TRUE(colorNear(pixel(renderer().readTarget(), 50, 100), kBlue));
}

TEST_F(TransitionDrawTest, PageTurnBackwardBringsTheNewPageBackOverTheOldOne) {
    director()->replaceScene(engine::TransitionPageTurn::create(1.0f, next_, true));
    // Only a quarter of the way in, the returning page has reached the left side but not x = 1000.
    engine::Image early = frameAt(0.25f);
    Color4B left = pixel(early, 20, 100);
    EXPECT_GT(left.b, 100) << "the returning page lies at the spine";
    EXPECT_TRUE(colorNear(pixel(early, 1000, 300), kRed)) << "the old page is still uncovered";
    stepFrames(90);
    EXPECT_TRUE(colorNear(pixel(renderer().readTarget(), 1000, 300), kBlue));
}

}  // namespace
