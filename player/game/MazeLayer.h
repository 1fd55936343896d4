#pragma once

#include <string>
#include <vector>

#include "engine/scene/Action.h"
#include "player/AnimationData.h"
#include "player/KeyPathData.h"
#include "player/game/MiniGameLayer.h"

namespace PQ {

/// The "maze" game over the page's key paths: the sprite whose role is "protagonist" stands on a
/// key point; tapping (within 50 points, each axis) the key point at the other end of a path
/// from it walks the protagonist along the path, 0.5 s per point, while the sprites of the
/// normal points play their animations as it arrives. Pulsing rings ("quan.png", tag category +
/// 2016) show the key points that may be tapped next. Walking forward onto a point of type "end"
/// wins. Without a protagonist taps do nothing.
class MazeLayer : public MiniGameLayer {
public:
    static constexpr float kStepSeconds = 0.5f;

    static MazeLayer* create() { return engine::createAutoreleased<MazeLayer>(); }

    /// Places one ring per key point category; only the far ends of paths from the "start"
    /// point show.
    void initPrompt();
    /// After `delay` hides the rings shown and, unless `won`, shows those of the key points one
    /// path away from `category`.
    void promptPath(const std::vector<KeyPathData>& paths, int category, float delay, bool won);
    /// The animations combined by type ("spawn", "sequence", "repeat", "repeatforever", "null").
    engine::Action* getMazeAction(const std::vector<AnimationData>& animations,
                                  const std::string& type, int times) const;
    void forwardNormalPointAnimationRunAction(const std::vector<NormalPointData>& points, int index,
                                              int spriteTag);
    void backwardNormalPointAnimationRunAction(const std::vector<NormalPointData>& points,
                                               unsigned long count, int spriteTag);
    void endPointAnimationRunAction(const std::vector<KeyPathData>& paths, int spriteTag,
                                    float delay);

    engine::Node* getProtagonist() const { return protagonist_; }
    const std::vector<int>& getPromptedPoints() const { return prompted_; }

protected:
    void startGame() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

private:
    bool standsOn(const engine::Vec2& point) const;
    void walk(const std::vector<engine::Vec2>& stops);
    /// Runs `action` on the page's child `tag` after `delay` seconds.
    void runDelayed(int tag, engine::Action* action, float delay);
    void addRing(int category, const engine::Vec2& position, uint8_t opacity);

    engine::Node* protagonist_ = nullptr;  // a page sprite, kept alive by the controller
    std::vector<int> prompted_;
};

}  // namespace PQ
