#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "app/ControlScene.h"
#include "app/HttpWaiting.h"
#include "app/Toast.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Transition.h"
#include "engine/window/AppWindow.h"

namespace apptest {

/// The app fixture with a headless view of the design size, the null audio sink, and navigation,
/// the toast and the wait overlay back at their start state.
class UiTest : public AppTest {
protected:
    void SetUp() override {
        ::setenv("ENGINE_AUDIO_OUTPUT", "null", 1);
        AppTest::SetUp();
        engine::AppWindow::Options options;
        options.context.width = 1094;
        options.context.height = 614;
        view_ = std::make_unique<engine::AppWindow>();
        ASSERT_TRUE(view_->open(options)) << "no headless GL context";
        director()->setDesignResolutionSize(1094, 614, engine::ResolutionPolicy::FIXED_HEIGHT);
        ControlScene::getInstance()->reset();
    }

    void TearDown() override {
        HttpWaiting::getInstance()->remove();
        Toast::GetInstance()->dropNode();
        AppTest::TearDown();
        ControlScene::getInstance()->reset();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        view_.reset();
    }

    static engine::Scene* running() { return director()->getRunningScene(); }

    /// The layer of type T in the running scene once no transition runs, or null.
    template <typename T>
    static T* shown() {
        engine::Scene* scene = running();
        if (scene == nullptr || scene->isTransition())
            return nullptr;
        for (engine::Node* child : scene->getChildren()) {
            if (T* layer = dynamic_cast<T*>(child))
                return layer;
        }
        return nullptr;
    }

    static void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            director()->stepFrame(1.0f / 60);
    }

    /// Writes a screenshot of the running scene under "screenshots/" in the working directory.
    bool screenshot(const std::string& name) {
        return view_->saveScreenshot("screenshots/" + name + ".png");
    }

    std::unique_ptr<engine::AppWindow> view_;
};

}  // namespace apptest
