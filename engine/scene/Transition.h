#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Scene.h"

namespace engine {

/// A scene that animates the change from the running scene to `inScene` over its duration and
/// then hands over to it. Lifecycle order: the old scene's onExitTransitionDidStart, then the new
/// scene's onEnter; at the end the old scene's onExit and cleanup (and its release), then the new
/// scene's onEnterTransitionDidFinish. The event dispatcher is off while it runs.
class TransitionScene : public Scene {
public:
    bool isTransition() const override { return true; }
    Scene* getInScene() const { return inScene_; }
    Scene* getOutScene() const { return outScene_; }
    float getDuration() const { return duration_; }
    /// Progress from 0 to 1.
    float getProgress() const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform,
               bool parentDirty) override;

protected:
    TransitionScene() = default;
    ~TransitionScene() override;
    bool initWithDuration(float duration, Scene* inScene);
    /// Draws both scenes for the current progress; the default draws the out scene for the first
    /// half and the in scene for the second.
    virtual void drawScenes(Renderer& renderer, const AffineTransform& transform);
    void finish();

    Scene* inScene_ = nullptr;
    Scene* outScene_ = nullptr;
    float duration_ = 0;
    double elapsed_ = 0;
    bool finished_ = false;
};

/// Fades the old scene out to a colour, then the new one in from it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene,
                                  const Color3B& color = Color3B::BLACK);
    const Color3B& getColor() const { return color_; }
    /// Opacity of the colour overlay for the current progress (0 to 255 and back).
    uint8_t getOverlayOpacity() const;

protected:
    void drawScenes(Renderer& renderer, const AffineTransform& transform) override;
    Color3B color_;
};

/// Turns a page over: forwards the old scene's page lifts off to the left uncovering the new one;
/// backwards the new scene's page comes back over the old one.
class TransitionPageTurn : public TransitionScene {
public:
    static TransitionPageTurn* create(float duration, Scene* scene, bool backwards);
    bool isBackwards() const { return backwards_; }
    /// Horizontal scale of the turning page for the current progress, 1 (flat) to 0 (edge on).
    float getPageScale() const;

protected:
    void drawScenes(Renderer& renderer, const AffineTransform& transform) override;
    bool backwards_ = false;
};

}  // namespace engine
