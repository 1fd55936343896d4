#pragma once

#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/ui/Layout.h"

namespace engine {
namespace ui {

/// A clipping view onto a larger inner container that a finger drags.
///
/// Children added to the scroll view go into the inner container (`getChildByName`,
/// `getChildren` and `removeChild` of a ScrollView look there too; `Helper::seekNodeByName`
/// finds them from any ancestor). The inner container is at least as large as the view; its
/// position is its bottom-left corner in the view, so it ranges from (view - inner) to 0 on each
/// axis. A new container shows its top-left corner.
///
/// Touch: a touch-enabled view tracks a touch that begins on it or on a widget inside it
/// (reported through `interceptTouchEvent`, also from views nested inside it); a view that is not
/// touch-enabled ignores both. Once the touch has moved more than
/// `kTakeOverDistance` points along a scrolling axis the view takes it over: the widget under the
/// finger gets CANCELED and no click, and the container follows the finger. With bounce on the
/// container may be dragged past its edges (by half the finger's move) and springs back on release;
/// with bounce off it stops at the edges. Of nested views only the first to take a touch over drags
/// with it. With inertia on a release keeps the container moving at the finger's speed, slowing
/// down until it stops (or reaches an edge). A touch that never moved that far is a tap.
///
/// Timed scrolls (`scrollTo...`) count frame time and end exactly on their target; a new touch,
/// a jump or another scroll stops the one running. Events: CONTAINER_MOVED whenever the
/// container moves, SCROLLING while it moves by finger or by animation, SCROLL_TO_<edge> when it
/// reaches an edge, BOUNCE_<edge> when it springs back from one, SCROLLING_BEGAN at take-over,
/// SCROLLING_ENDED when the finger lifts after a drag, AUTOSCROLL_ENDED when an animated scroll,
/// inertia or bounce ends.
///
/// Scroll bar: a thin grey bar along the right edge (vertical) or the bottom edge (horizontal)
/// whose length and place show the visible share of the container. It shows while the bar is
/// enabled and the container is larger than the view: always, or with auto-hide (the default)
/// only while the container is being dragged or moved by an animation.
///
/// Anchor (0, 0); touch-enabled and clipping by default. Render thread only.
class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED,
    };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    /// How far (points) a touch moves before the view takes it over.
    static constexpr float kTakeOverDistance = 10;
    /// Seconds the spring-back of a bounce takes.
    static constexpr float kBounceBackDuration = 0.3f;

    static ScrollView* create();
    bool init() override;

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return direction_; }

    // Inner container ---------------------------------------------------------------------------
    Layout* getInnerContainer() const { return inner_; }
    /// At least the view's size on each axis; the top-left corner shown stays in place.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    /// The container's bottom-left corner in the view; not clamped.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    /// The container positions at the edges: (view - inner) and 0 per axis.
    Vec2 getMinContainerPosition() const;
    Vec2 getMaxContainerPosition() const { return Vec2::ZERO; }

    // Scrolling ---------------------------------------------------------------------------------
    /// Moves the container to `position` (clamped to the edges) over `time` seconds; `attenuated`
    /// eases out. A time of 0 or less jumps.
    void scrollToInnerPosition(const Vec2& position, float time, bool attenuated = true);
    void scrollToTop(float time, bool attenuated = true);
    void scrollToBottom(float time, bool attenuated = true);
    void scrollToLeft(float time, bool attenuated = true);
    void scrollToRight(float time, bool attenuated = true);
    /// 0 is the top (left), 100 the bottom (right).
    void scrollToPercentVertical(float percent, float time, bool attenuated = true);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated = true);
    void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated = true);
    void jumpToInnerPosition(const Vec2& position);
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);
    /// Stops a timed scroll, inertia or bounce where the container is.
    void stopAutoScroll();
    bool isAutoScrolling() const { return autoMode_ != AutoMode::NONE; }
    /// Whether a touch is dragging the container now.
    bool isDragging() const { return dragging_; }

    void setBounceEnabled(bool enabled) { bounceEnabled_ = enabled; }
    bool isBounceEnabled() const { return bounceEnabled_; }
    void setInertiaScrollEnabled(bool enabled) { inertiaEnabled_ = enabled; }
    bool isInertiaScrollEnabled() const { return inertiaEnabled_; }
    void setScrollBarEnabled(bool enabled) { scrollBarEnabled_ = enabled; }
    bool isScrollBarEnabled() const { return scrollBarEnabled_; }
    void setScrollBarAutoHideEnabled(bool enabled) { scrollBarAutoHide_ = enabled; }
    bool isScrollBarAutoHideEnabled() const { return scrollBarAutoHide_; }

    /// Replaces the scroll-event callback.
    void addEventListener(const EventCallback& callback) { eventCallback_ = callback; }

    // Children (in the inner container) -------------------------------------------------------
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    Node* getChildByName(const std::string& name) const override;
    template <typename T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    Node* getChildByTag(int tag) const override;
    const std::vector<Node*>& getChildren() const override;
    size_t getChildrenCount() const;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    void onExit() override;

    void visit(Renderer& renderer, const AffineTransform& parentTransform,
               bool parentDirty) override;
    /// Whether the bar would be drawn now, for tests.
    bool isScrollBarShown() const;
    std::string describe() const override;

public:
    /// Prefer `create`; public so `createAutoreleased` can reach it.
    ScrollView() = default;
    ~ScrollView() override;

protected:
    void onSizeChanged() override;
    void doLayout() override {}
    bool isInterceptingContainer() const override { return true; }

    /// The container moved (by any means).
    virtual void onContainerMoved() {}
    /// A tracked touch began; `sender` is the widget it began on (null: the view itself).
    virtual void onTrackBegan(Touch* touch, Widget* sender) {}
    /// The view took the touch over.
    virtual void onTakeOver(Touch* touch) {}
    /// The tracked touch ended as a tap.
    virtual void onTap(Touch* touch, Widget* sender) {}
    /// The tracked touch ended (any way), after onTap.
    virtual void onTrackEnded(Touch* touch) {}

    void dispatchEvent(EventType type);
    /// Moves the container to `position` without clamping, reporting edges reached.
    void moveContainerTo(const Vec2& position);
    Vec2 clampToEdges(const Vec2& position) const;

    Layout* inner_ = nullptr;  // a child (the only direct one), also held by innerRef_
    /// Keeps the container alive even if something detaches it from the view.
    RefPtr<Layout> innerRef_;

private:
    enum class AutoMode { NONE, TIMED, INERTIA };
    struct Sample {
        Vec2 delta;
        double time;
    };

    void forgetDragOwnership();
    void beginTrack(Touch* touch, Widget* sender);
    void trackMove(Touch* touch);
    void endTrack(Touch* touch, bool cancelled);
    Vec2 allowedDelta(const Vec2& delta) const;
    void dragBy(const Vec2& delta);
    void releaseAfterDrag();
    void startTimed(const Vec2& target, float time, bool attenuated, bool isBounce);
    bool startBounceBackIfNeeded();
    void stepAuto(float dt);
    void finishAuto();
    void ensureScheduled();
    void reportEdges(const Vec2& before, const Vec2& after);

    Direction direction_ = Direction::VERTICAL;
    bool bounceEnabled_ = false;
    bool inertiaEnabled_ = true;
    bool scrollBarEnabled_ = true;
    bool scrollBarAutoHide_ = true;
    EventCallback eventCallback_;

    RefPtr<Touch> trackedTouch_;
    RefPtr<Widget> trackedSender_;
    Vec2 trackStart_;
    Vec2 lastLocation_;
    bool dragging_ = false;
    std::vector<Sample> samples_;

    AutoMode autoMode_ = AutoMode::NONE;
    bool autoIsBounce_ = false;
    Vec2 autoStart_;
    Vec2 autoTarget_;
    double autoElapsed_ = 0;
    float autoDuration_ = 0;
    bool autoAttenuated_ = true;
    Vec2 velocity_;
    DrawNode* scrollBar_ = nullptr;  // retained; drawn over the children, never a child
};

}  // namespace ui
}  // namespace engine
