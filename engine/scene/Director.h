#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/Geometry.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

/// How the design resolution maps onto the frame.
enum class ResolutionPolicy {
    /// The design height is kept; the width follows the frame's aspect ratio (may be fractional).
    FIXED_HEIGHT,
    /// Design size as given, stretched to the frame.
    EXACT_FIT,
};

/// The frame loop and the scene that runs in it. One per process (`getInstance`); every member is
/// for the render thread only, except where a comment says otherwise.
///
/// One frame (`stepFrame`): the functions other threads queued (and those they queued in turn, a
/// few rounds), the scheduler (actions first, then updates, then keyed schedules), the switch to a
/// scene asked for by `replaceScene` and the queue once more for what waited on that switch, the
/// drawing of the running scene when a renderer is attached, and the drain of the autorelease
/// pool.
class Director {
public:
    static Director* getInstance();

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    // Resolution ------------------------------------------------------------------------------
    /// The size of the window or pbuffer in pixels.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    /// The size of the scene in points; with FIXED_HEIGHT it is the adjusted design size.
    Size getWinSize() const { return designSize_; }
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    /// Pixels per design point, per axis.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setContentScaleFactor(float scale) { contentScale_ = scale; }
    float getContentScaleFactor() const { return contentScale_; }

    // Scenes ----------------------------------------------------------------------------------
    /// Starts the first scene at once.
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the next frame (so it can be called from the running
    /// scene's own callbacks). A later call before that frame wins.
    void replaceScene(Scene* scene);
    /// The scene being run: a transition scene while one runs.
    Scene* getRunningScene() const { return runningScene_; }
    /// True while the next frame will switch scenes.
    bool hasPendingScene() const { return nextScene_ != nullptr; }
    /// Ends the running scene and stops the loop; `mainLoop` returns after the current frame.
    void end();
    bool isEnding() const { return ending_; }

    // The loop --------------------------------------------------------------------------------
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    /// Runs one frame with the given delta in seconds.
    void stepFrame(float dt);
    /// A stopped loop skips frames in `mainLoop` and `tick`; `stepFrame` still runs (tests).
    void stopAnimation() { animating_ = false; }
    void startAnimation();
    bool isAnimating() const { return animating_; }
    /// Runs one frame if the loop is animating, with the delta measured by the wall clock since
    /// the previous tick (capped at 0.2 s). For windows and the launcher.
    void tick();
    uint64_t getTotalFrames() const { return totalFrames_; }
    /// Sum of all deltas stepped so far, in seconds.
    double getFrameTime() const { return frameTime_; }
    float getDeltaTime() const { return deltaTime_; }

    // Drawing ---------------------------------------------------------------------------------
    /// The renderer nodes draw into; none while the engine runs without GL. Not owned.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    /// Draws the running scene once per frame (clear, visit, flush); set by the GL platform
    /// layer, which owns the context. Without one, frames skip drawing.
    void setSceneDrawer(std::function<void(Scene&)> drawer) { sceneDrawer_ = std::move(drawer); }
    /// Called after the scene was drawn in each frame, before the pool drains (read-back, swap).
    void setAfterDrawHook(std::function<void()> hook) { afterDraw_ = std::move(hook); }

    /// Called at the start of each frame, before the queued functions (input polling).
    void setBeforeFrameHook(std::function<void()> hook) { beforeFrame_ = std::move(hook); }

    /// Drops the running and pending scenes without lifecycle calls beyond exit and cleanup,
    /// clears actions, schedules and listeners, and drains the pool: a fresh director for the
    /// next test.
    void reset();

private:
    Director();
    ~Director();
    void setNextScene();
    void updateDesignSize();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;

    Size frameSize_{1094, 614};
    Size requestedDesignSize_{1094, 614};
    Size designSize_{1094, 614};
    ResolutionPolicy policy_ = ResolutionPolicy::FIXED_HEIGHT;
    float scaleX_ = 1, scaleY_ = 1;
    float contentScale_ = 1;

    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    bool ending_ = false;
    bool sceneWasTransition_ = false;

    double animationInterval_ = 1.0 / 60;
    bool animating_ = true;
    uint64_t totalFrames_ = 0;
    double frameTime_ = 0;
    float deltaTime_ = 0;
    std::chrono::steady_clock::time_point lastTick_{};
    bool haveLastTick_ = false;

    Renderer* renderer_ = nullptr;
    std::function<void(Scene&)> sceneDrawer_;
    std::function<void()> afterDraw_;
    std::function<void()> beforeFrame_;
};

}  // namespace engine
