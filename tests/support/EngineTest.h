/*
 * Sizes the shared director and runs an empty scene on it before each test, then resets it. A
 * derived fixture that overrides SetUp or TearDown has to call these too.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace testsupport {

constexpr float kFrame = 1.0f / 60;

/// Gives each test a running empty scene and a fresh director afterwards.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->setFrameSize(1094, 614);
        director()->setDesignResolutionSize(1094, 614, engine::ResolutionPolicy::FIXED_HEIGHT);
        scene_ = engine::Scene::create();
        director()->runWithScene(scene_);
    }
    void TearDown() override { director()->reset(); }

    static engine::Director* director() { return engine::Director::getInstance(); }
    engine::Scene* scene() const { return scene_; }
    // Frames follow each other without waiting, so 60 at the default step are one second for the
    // director.
    void stepFrames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i)
            director()->stepFrame(dt);
    }

private:
    engine::Scene* scene_ = nullptr;
};

}  // namespace testsupport
