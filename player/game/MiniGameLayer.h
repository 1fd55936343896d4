#pragma once

#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Layer.h"

namespace PQ {

class GameController;
class GameLayer;

/// What every mini-game layer of a game page shares: a one-by-one touch listener at fixed
/// priority 2 that swallows (the game page's own listener at priority 1 still sees each touch
/// first), the page's `GameController` as the layer's user object, the game page as its parent,
/// and the win announced with the custom event "WinAnimation" at most once per visit.
/// Render thread only.
class MiniGameLayer : public engine::Layer {
public:
    /// The name of the custom event that announces a won game.
    static constexpr const char* kWinEvent = "WinAnimation";
    /// Pictures a mini-game adds carry the tag of their sprite or key point plus this offset.
    static constexpr int kTagOffset = 2016;

    void onEnter() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

    /// The app's "circle.png" marking a find, anchored at its centre and scaled to fit `size`;
    /// without the picture a drawn ring of that size stands in.
    static engine::Node* makeCircle(const engine::Size& size);

    /// Whether this visit's win was announced.
    bool hasWon() const { return won_; }

protected:
    MiniGameLayer() = default;
    ~MiniGameLayer() override;

    /// The game's own start, run at the end of `onEnter` once the controller is known.
    virtual void startGame() {}
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event) = 0;
    virtual void onTouchMoved(engine::Touch*, engine::Event*) {}
    virtual void onTouchEnded(engine::Touch*, engine::Event*) {}

    /// Dispatches "WinAnimation" without user data unless this visit has announced it already.
    void announceWin();

    /// The game page (parent), or null when the layer is not on one.
    GameLayer* gamePage() const;
    /// The shared page data (the user object); null until entered with one.
    GameController* controller() const { return controller_; }
    /// A touch in the game page's coordinates.
    engine::Vec2 pagePoint(const engine::Touch* touch) const;

private:
    void removeTouchListener();

    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
    GameController* controller_ = nullptr;  // held by the user object
    bool won_ = false;
};

}  // namespace PQ
