#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace engine {
class EventListenerTouchOneByOne;
class Node;
class Touch;
namespace ui {
class Text;
}
}  // namespace engine

/// The eye-protection rest reminder: a dimmed full-screen layer with a five-minute countdown that
/// swallows every touch, so the child rests while it shows. A parent ends it early by opening
/// the colour question with the unlock button and tapping the colour it names; a wrong colour
/// or the question's close button puts the question away and the countdown goes on. Whichever
/// way it closes (the countdown reaching zero or the right colour), it restarts the
/// application's usage timing (`App::protectedTiming`) and removes itself from its parent.
///
/// The application's timing thread has it created on the render thread and adds it to the
/// running scene at z order 10000.
///
/// Threads: render thread only.
class RestRemind : public engine::Layer {
public:
    /// Seconds the countdown starts from.
    static constexpr int kRestSeconds = 300;
    /// The tags of the colour question's children.
    static constexpr int kQuestionTag = 61;
    static constexpr int kBlueTag = 62;
    static constexpr int kRedTag = 63;
    static constexpr int kYellowTag = 64;
    static constexpr int kCloseTag = 50;
    /// Where the question panel waits while it is put away; it is shown at x = 0.
    static constexpr float kPanelAwayX = 2736;

    /// A new autoreleased reminder, counting; null when its layout cannot be loaded.
    static RestRemind* create();
    /// Builds the layout, the dimming, the countdown, the question and the touch blocker.
    bool init() override;

    /// Prefer `create`; public so `createAutoreleased` can reach it.
    RestRemind() = default;
    /// Stops the countdown and takes the touch blocker off the event dispatcher.
    ~RestRemind() override;

    /// Seconds left on the countdown.
    int getCountdown() const { return m_countdown; }
    /// The tag of the button that answers the question (62 blue, 63 red, 64 yellow).
    int getRightTag() const { return rightTag_; }
    /// Whether the colour question is shown (its panel at x = 0).
    bool isQuestionShown() const;

private:
    bool loadLayout();
    void addDimming();
    void startCountdown();
    void countDown();
    void drawQuestion();
    void listenToTouches();

    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    /// The question's buttons in the order in which touches test them: red, yellow, blue, close.
    void questionButtons(engine::Node* out[4]) const;
    static bool holds(engine::Node* button, const engine::Vec2& world);
    static void press(engine::Node* button);
    void answer(int tag);
    void showQuestion(bool shown);
    void close();

    int m_countdown = kRestSeconds;
    engine::EventListenerTouchOneByOne* m_touchListener = nullptr;
    int rightTag_ = kBlueTag;
    // Children of the layout, owned by the tree.
    engine::Node* layout_ = nullptr;
    engine::ui::Text* timeDown_ = nullptr;
    engine::Node* unlock_ = nullptr;
    engine::Node* panel_ = nullptr;
};
