/*
 * Plays the change between two scenes as a scene of its own. initWithDuration retains the incoming
 * scene and the running one, onEnter starts the incoming scene and the per-frame update, and
 * update adds up time until finish hands the incoming scene to the Director. onExit then closes
 * down the outgoing scene and tells the incoming one that it has fully entered. Drawing and the
 * subclasses' values all derive from getProgress, so elapsed_ and duration_ are the only animation
 * state.
 */
#include "engine/scene/Transition.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

namespace engine {

TransitionScene::~TransitionScene() {
    // Either pointer may be null here: both are when initWithDuration refused, and outScene_ is
    // once onExit has released it.
    if (inScene_)
        inScene_->release();
    if (outScene_)
        outScene_->release();
}

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    if (!inScene || !Scene::init())
        return false;
    duration_ = duration;
    inScene_ = inScene;
    inScene_->retain();
    outScene_ = Director::getInstance()->getRunningScene();
    if (!outScene_) {
        // Nothing to turn away from: an empty scene stands in for the old one.
        outScene_ = Scene::create();
    }
    outScene_->retain();
    return true;
}

float TransitionScene::getProgress() const {
    // A zero or negative duration counts as complete, which also avoids the division.
    if (duration_ <= 0)
        return 1;
    return static_cast<float>(std::min(1.0, elapsed_ / duration_));
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    if (outScene_->isRunning())
        outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    if (finished_)
        return;
    elapsed_ += dt;
    // Summed frame times can land a hair under the duration; the tolerance lets 0.9999995 of 1
    // second finish now instead of a frame later.
    if (elapsed_ + 1e-6 >= duration_)
        finish();
}

void TransitionScene::finish() {
    finished_ = true;
    unscheduleUpdate();
    Director::getInstance()->replaceScene(inScene_);
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    if (outScene_) {
        if (outScene_->isRunning())
            outScene_->onExit();
        outScene_->cleanup();
        // Released at the hand-over, before the new scene hears that it has fully entered, so
        // the old scene's destructor has run by then.
        outScene_->release();
        outScene_ = nullptr;
    }
    inScene_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentTransform,
                            bool parentDirty) {
    drawScenes(renderer, parentTransform);
}

void TransitionScene::drawScenes(Renderer& renderer, const AffineTransform& transform) {
    // Exactly 0.5 already shows the in scene, as does any draw after onExit has cleared outScene_.
    Scene* shown = getProgress() < 0.5f && outScene_ ? outScene_ : inScene_;
    if (shown)
        shown->visit(renderer, transform, true);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* transition = new TransitionFade();
    if (transition->initWithDuration(duration, scene)) {
        transition->color_ = color;
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

uint8_t TransitionFade::getOverlayOpacity() const {
    float p = getProgress();
    // Rises to 1 at the midpoint and falls again: progress 0.25 and 0.75 both give 0.5, which
    // rounds to 128, and 0.5 gives 255.
    float alpha = p < 0.5f ? p * 2 : (1 - p) * 2;
    return static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255 + 0.5f);
}

TransitionPageTurn* TransitionPageTurn::create(float duration, Scene* scene, bool backwards) {
    auto* transition = new TransitionPageTurn();
    if (transition->initWithDuration(duration, scene)) {
        transition->backwards_ = backwards;
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

float TransitionPageTurn::getPageScale() const {
    float p = getProgress();
    return backwards_ ? p : 1 - p;
}

}  // namespace engine
