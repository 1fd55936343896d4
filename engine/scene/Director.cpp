/*
 * Advances the engine one frame at a time and holds a reference to the running and to the pending
 * scene. A scene change takes two steps: replaceScene only stores the retained scene, and
 * stepFrame makes the switch after the scheduler has run, so replaceScene does not tear a scene
 * down inside its own scheduled callback. tick measures the elapsed time and hands it to
 * stepFrame, which can also be called directly. While a scene is pending, the scheduler's function
 * queue is told to hold until the switch is done.
 */
#include "engine/scene/Director.h"

#include <algorithm>
#include <climits>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* director = new Director();
    return director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {
    // Actions step before every other update of the frame.
    scheduler_->scheduleUpdate(actionManager_.get(), INT_MIN,
                               [this](float dt) { actionManager_->update(dt); });
    scheduler_->setQueueHold([this] { return nextScene_ != nullptr; });
}

Director::~Director() = default;

void Director::setFrameSize(float width, float height) {
    frameSize_ = Size(width, height);
    updateDesignSize();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    requestedDesignSize_ = Size(width, height);
    policy_ = policy;
    updateDesignSize();
}

void Director::updateDesignSize() {
    // A frame without area would divide by zero below, so the earlier sizes stay in force.
    if (frameSize_.width <= 0 || frameSize_.height <= 0)
        return;
    if (policy_ == ResolutionPolicy::FIXED_HEIGHT) {
        // A 1200 by 600 frame with a requested height of 300 gives a width of 600, and both scales
        // come out as 2.
        designSize_ = Size(frameSize_.width * requestedDesignSize_.height / frameSize_.height,
                           requestedDesignSize_.height);
    } else {
        designSize_ = requestedDesignSize_;
    }
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
}

void Director::runWithScene(Scene* scene) {
    if (!scene)
        return;
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    runningScene_ = scene;
    sceneWasTransition_ = scene->isTransition();
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene)
        return;
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    if (scene == nextScene_)
        return;
    // With another scene pending, a request for the running one goes through, so the later call
    // still wins.
    if (scene == runningScene_ && !nextScene_)
        return;  // already shown: nothing to switch
    // Retained first, since the pending scene released next may hold the last reference to it.
    scene->retain();
    if (nextScene_)
        nextScene_->release();
    nextScene_ = scene;
}

void Director::setNextScene() {
    Scene* previous = runningScene_;
    Scene* next = nextScene_;
    // Cleared before any lifecycle call, so a replaceScene made from one is kept for the next
    // frame.
    nextScene_ = nullptr;
    bool previousIsTransition = previous && previous->isTransition();
    bool nextIsTransition = next->isTransition();

    // A transition exits the old scene itself; otherwise the director does it here.
    if (previous && !nextIsTransition) {
        if (!previousIsTransition)
            previous->onExitTransitionDidStart();
        previous->onExit();
        previous->cleanup();
    }
    runningScene_ = next;
    // Released once runningScene_ points at the new scene, so a destructor that asks for the
    // running scene does not get the dying one.
    if (previous)
        previous->release();
    // The scene at the end of a transition already entered when the transition started.
    if (!previousIsTransition || nextIsTransition) {
        next->onEnter();
        if (!nextIsTransition)
            next->onEnterTransitionDidFinish();
    }
}

void Director::end() {
    ending_ = true;
    animating_ = false;
}

void Director::startAnimation() {
    animating_ = true;
    haveLastTick_ = false;
}

void Director::stepFrame(float dt) {
    deltaTime_ = dt;
    if (beforeFrame_)
        beforeFrame_();
    scheduler_->update(dt);
    if (nextScene_) {
        setNextScene();
        // What the queue held back while the scene waited (an answer to the scene's own request,
        // its notifications) now reaches the scene's listeners, before the frame is drawn.
        scheduler_->continueQueuedFunctions();
    }
    if (sceneDrawer_ && runningScene_)
        sceneDrawer_(*runningScene_);
    if (afterDraw_)
        afterDraw_();
    // Drained last, so objects autoreleased during the frame live through the drawing and the
    // hooks.
    AutoreleasePool::instance().drain();
    ++totalFrames_;
    frameTime_ += dt;
}

void Director::tick() {
    if (!animating_)
        return;
    auto now = std::chrono::steady_clock::now();
    float dt = static_cast<float>(animationInterval_);
    if (haveLastTick_) {
        // A stall of 3 s counts as 0.2 s; a first tick has nothing to measure from and uses the
        // animation interval.
        dt = std::min(0.2f, std::chrono::duration<float>(now - lastTick_).count());
    }
    lastTick_ = now;
    haveLastTick_ = true;
    stepFrame(dt);
}

void Director::reset() {
    if (nextScene_) {
        nextScene_->release();
        nextScene_ = nullptr;
    }
    if (runningScene_) {
        Scene* scene = runningScene_;
        // Cleared first, so callbacks and destructors set off below find no running scene.
        runningScene_ = nullptr;
        if (scene->isRunning())
            scene->onExit();
        scene->cleanup();
        scene->release();
    }
    actionManager_->removeAllActions();
    eventDispatcher_->removeAllEventListeners();
    eventDispatcher_->setEnabled(true);
    scheduler_->runQueuedFunctions();
    AutoreleasePool::instance().drain();
    ending_ = false;
    animating_ = true;
    haveLastTick_ = false;
    totalFrames_ = 0;
    frameTime_ = 0;
}

}  // namespace engine
