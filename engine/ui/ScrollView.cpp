// Sections, in order: the clock and the drag owners; making and leaving the view; the inner
// container: its size, position, edges and the scroll events; jumps and timed scrolls, the
// automatic scroll's steps and the bounce back; touch: tracking a drag, handing it over, releasing
// it; children, which live in the inner container; drawing and description.

#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/events/Touch.h"
#include "engine/render/DrawNode.h"
#include "engine/scene/Director.h"

namespace engine {
namespace ui {

namespace {
// The automatic scroll's step is scheduled, looked up and removed under this one key, so a view
// runs at most one such step at a time.
const char* const kAutoScrollKey = "ui.ScrollView.autoScroll";
/// Inertia: the speed falls by this factor per second; below kStopSpeed it stops.
constexpr float kInertiaDecayPerSecond = 0.02f;
// In points per second. A release slower than this starts no inertia at all.
constexpr float kStopSpeed = 8.0f;
/// Moves older than this (seconds) do not count for the release speed.
constexpr double kVelocityWindow = 0.1;
// Slack in points for deciding that an edge was reached and that the content is larger than the
// view, so rounding errors do not count.
constexpr float kEdgeEpsilon = 0.01f;

double now() {
    return Director::getInstance()->getFrameTime();
}

/// The view that took each touch over: of nested views only one drags with a finger.
std::map<const Touch*, const ScrollView*>& dragOwners() {
    // Shared by all scroll views and keyed by raw pointers that keep nothing alive. Entries
    // therefore have to go when the touch ends, when the view leaves the scene and when it is
    // destroyed.
    static std::map<const Touch*, const ScrollView*> owners;
    return owners;
}
}  // namespace

ScrollView* ScrollView::create() {
    return createAutoreleased<ScrollView>();
}

ScrollView::~ScrollView() {
    forgetDragOwnership();
    // The bar is retained by visit and is not a child, so it is released by hand.
    if (scrollBar_)
        scrollBar_->release();
}

void ScrollView::forgetDragOwnership() {
    auto& owners = dragOwners();
    for (auto it = owners.begin(); it != owners.end();) {
        // erase returns the next valid iterator; advancing an erased one would be undefined
        // behaviour.
        if (it->second == this)
            it = owners.erase(it);
        else
            ++it;
    }
}

void ScrollView::onExit() {
    // The rest of a touch never reaches a view that left the scene.
    forgetDragOwnership();
    trackedTouch_.reset();
    trackedSender_.reset();
    dragging_ = false;
    Layout::onExit();
}

bool ScrollView::init() {
    if (!Layout::init())
        return false;
    inner_ = Layout::create();
    innerRef_ = inner_;
    // Layout's version puts the container into the view itself, whereas the view's own addChild
    // sends other nodes into the container.
    Layout::addChild(inner_, 1, std::string());
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setDirection(Direction direction) {
    direction_ = direction;
}

// Inner container -------------------------------------------------------------------------------

void ScrollView::setInnerContainerSize(const Size& size) {
    Size viewSize = contentSize_;
    // The container is at least as large as the view on both axes, so a smaller request is widened
    // rather than leaving a gap.
    Size fitted(std::max(size.width, viewSize.width), std::max(size.height, viewSize.height));
    Size old = inner_->getContentSize();
    Vec2 position = inner_->getPosition();
    // Keep the top edge where it was: the same distance from the view's top.
    float oldTopGap = viewSize.height - (position.y + old.height);
    inner_->setContentSize(fitted);
    // With a view 100 high and a container 300 high at y -200, the top gap is 100 - (-200 + 300) =
    // 0. Growing to 500 gives y = 100 - 0 - 500 = -400, so the top is still in sight.
    Vec2 kept(position.x, viewSize.height - oldTopGap - fitted.height);
    // A container that had no size yet has no gap worth keeping, so it starts at its top.
    if (old == Size::ZERO)
        kept = Vec2(0, viewSize.height - fitted.height);
    moveContainerTo(clampToEdges(kept));
}

const Size& ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    // Neither clamped nor stopping a running automatic scroll, unlike the jump methods.
    moveContainerTo(position);
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    return inner_->getPosition();
}

// The lowest position the container may rest at; the highest is 0 on both axes. A view 100 high
// over a container of 300 gives -200 to 0, where -200 shows the top and 0 the bottom. The minimum
// with 0 keeps the lower bound from exceeding the upper one, which std::clamp requires.
Vec2 ScrollView::getMinContainerPosition() const {
    const Size& inner = inner_->getContentSize();
    return Vec2(std::min(0.0f, contentSize_.width - inner.width),
                std::min(0.0f, contentSize_.height - inner.height));
}

Vec2 ScrollView::clampToEdges(const Vec2& position) const {
    Vec2 low = getMinContainerPosition();
    return Vec2(std::clamp(position.x, low.x, 0.0f), std::clamp(position.y, low.y, 0.0f));
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    // The size may change before init has made the container.
    if (!inner_)
        return;
    Size inner = inner_->getContentSize();
    // Passing the container's present size again widens it if the view has outgrown it and clamps
    // its position to the new range.
    setInnerContainerSize(inner);
}

// Jumps, drags and automatic steps all move the container through here, which keeps the events
// consistent. An unchanged position reports nothing. Otherwise the hook runs first, then
// CONTAINER_MOVED, then SCROLLING if a drag or automatic scroll is under way, and the edge events
// last.
void ScrollView::moveContainerTo(const Vec2& position) {
    Vec2 before = inner_->getPosition();
    if (before == position)
        return;
    inner_->setPosition(position);
    onContainerMoved();
    dispatchEvent(EventType::CONTAINER_MOVED);
    if (dragging_ || autoMode_ != AutoMode::NONE)
        dispatchEvent(EventType::SCROLLING);
    reportEdges(before, position);
}

// Reports an edge only on the move that arrives at it, by comparing the positions before and
// after. With the top at y -200, a move from -150 to -200 reports SCROLL_TO_TOP, but going on from
// -200 to -205 does not.
void ScrollView::reportEdges(const Vec2& before, const Vec2& after) {
    Vec2 low = getMinContainerPosition();
    auto reached = [](float was, float is, float edge, bool fromAbove) {
        return fromAbove ? (was > edge + kEdgeEpsilon && is <= edge + kEdgeEpsilon)
                         : (was < edge - kEdgeEpsilon && is >= edge - kEdgeEpsilon);
    };
    // An axis on which the content fits has a lower bound of 0 and no edges to reach.
    if (direction_ != Direction::HORIZONTAL && low.y < 0) {
        if (reached(before.y, after.y, low.y, true))
            dispatchEvent(EventType::SCROLL_TO_TOP);
        if (reached(before.y, after.y, 0, false))
            dispatchEvent(EventType::SCROLL_TO_BOTTOM);
    }
    if (direction_ != Direction::VERTICAL && low.x < 0) {
        if (reached(before.x, after.x, 0, false))
            dispatchEvent(EventType::SCROLL_TO_LEFT);
        if (reached(before.x, after.x, low.x, true))
            dispatchEvent(EventType::SCROLL_TO_RIGHT);
    }
}

void ScrollView::dispatchEvent(EventType type) {
    if (!eventCallback_)
        return;
    // The callback may drop the last reference to the view or replace eventCallback_ while it
    // runs, so both the view and a copy of the callback are held.
    RefPtr<ScrollView> keepAlive(this);
    EventCallback callback = eventCallback_;
    callback(this, type);
}

// Jumps and timed scrolls -----------------------------------------------------------------------

void ScrollView::jumpToInnerPosition(const Vec2& position) {
    // Stopped first, or the next automatic step would carry the container away from the new
    // position.
    stopAutoScroll();
    moveContainerTo(clampToEdges(position));
}

void ScrollView::jumpToTop() {
    jumpToInnerPosition(Vec2(inner_->getPositionX(), getMinContainerPosition().y));
}

void ScrollView::jumpToBottom() {
    jumpToInnerPosition(Vec2(inner_->getPositionX(), 0));
}

void ScrollView::jumpToLeft() {
    jumpToInnerPosition(Vec2(0, inner_->getPositionY()));
}

void ScrollView::jumpToRight() {
    jumpToInnerPosition(Vec2(getMinContainerPosition().x, inner_->getPositionY()));
}

void ScrollView::jumpToPercentVertical(float percent) {
    // Percent 0 is the top and 100 the bottom, while y runs the other way, hence the 1 minus. With
    // a lower bound of -200, 25 percent gives -200 * 0.75 = -150.
    float y = getMinContainerPosition().y * (1 - std::clamp(percent, 0.0f, 100.0f) / 100);
    jumpToInnerPosition(Vec2(inner_->getPositionX(), y));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    // Here percent and position run the same way: 0 is the left edge at x 0, and 25 percent of a
    // lower bound of -200 gives -50.
    float x = getMinContainerPosition().x * std::clamp(percent, 0.0f, 100.0f) / 100;
    jumpToInnerPosition(Vec2(x, inner_->getPositionY()));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    Vec2 low = getMinContainerPosition();
    jumpToInnerPosition(Vec2(low.x * std::clamp(percent.x, 0.0f, 100.0f) / 100,
                             low.y * (1 - std::clamp(percent.y, 0.0f, 100.0f) / 100)));
}

void ScrollView::scrollToInnerPosition(const Vec2& position, float time, bool attenuated) {
    if (time <= 0) {
        jumpToInnerPosition(position);
        return;
    }
    // The target is clamped once, against the sizes at the start; the steps do not clamp it again.
    startTimed(clampToEdges(position), time, attenuated, false);
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    scrollToInnerPosition(Vec2(inner_->getPositionX(), getMinContainerPosition().y), time,
                          attenuated);
}

void ScrollView::scrollToBottom(float time, bool attenuated) {
    scrollToInnerPosition(Vec2(inner_->getPositionX(), 0), time, attenuated);
}

void ScrollView::scrollToLeft(float time, bool attenuated) {
    scrollToInnerPosition(Vec2(0, inner_->getPositionY()), time, attenuated);
}

void ScrollView::scrollToRight(float time, bool attenuated) {
    scrollToInnerPosition(Vec2(getMinContainerPosition().x, inner_->getPositionY()), time,
                          attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    float y = getMinContainerPosition().y * (1 - std::clamp(percent, 0.0f, 100.0f) / 100);
    scrollToInnerPosition(Vec2(inner_->getPositionX(), y), time, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    float x = getMinContainerPosition().x * std::clamp(percent, 0.0f, 100.0f) / 100;
    scrollToInnerPosition(Vec2(x, inner_->getPositionY()), time, attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated) {
    Vec2 low = getMinContainerPosition();
    scrollToInnerPosition(Vec2(low.x * std::clamp(percent.x, 0.0f, 100.0f) / 100,
                               low.y * (1 - std::clamp(percent.y, 0.0f, 100.0f) / 100)),
                          time, attenuated);
}

// Replaces whatever automatic scroll was running and starts from the container's present position.
// isBounce marks a spring back, which beginTrack treats differently when a finger interrupts it.
void ScrollView::startTimed(const Vec2& target, float time, bool attenuated, bool isBounce) {
    autoMode_ = AutoMode::TIMED;
    autoIsBounce_ = isBounce;
    autoStart_ = inner_->getPosition();
    autoTarget_ = target;
    autoElapsed_ = 0;
    autoDuration_ = time;
    autoAttenuated_ = attenuated;
    ensureScheduled();
}

// Ends the scroll silently. finishAuto is the variant that also reports AUTOSCROLL_ENDED, so a
// jump or a finger that interrupts a scroll does not raise that event.
void ScrollView::stopAutoScroll() {
    autoMode_ = AutoMode::NONE;
    velocity_ = Vec2::ZERO;
    if (isScheduled(kAutoScrollKey))
        unschedule(kAutoScrollKey);
}

void ScrollView::ensureScheduled() {
    // Asked of the scheduler each time: a cleanup may have dropped the schedule.
    if (!isScheduled(kAutoScrollKey))
        schedule([this](float dt) { stepAuto(dt); }, kAutoScrollKey);
}

void ScrollView::stepAuto(float dt) {
    // The events raised by a step may release the view while its members are still needed below.
    RefPtr<ScrollView> keepAlive(this);
    if (autoMode_ == AutoMode::TIMED) {
        autoElapsed_ += dt;
        double t = autoDuration_ > 0 ? autoElapsed_ / autoDuration_ : 1;
        // The tolerance absorbs rounding in the summed frame times; the last step then lands
        // exactly on the target.
        if (t >= 1 - 1e-6) {
            moveContainerTo(autoTarget_);
            finishAuto();
            return;
        }
        // Cubic ease-out: fast at first, slow at the end. Halfway through the time, 1 - 0.5^3 =
        // 0.875 of the way is done.
        double eased = autoAttenuated_ ? 1 - std::pow(1 - t, 3) : t;
        moveContainerTo(autoStart_ + (autoTarget_ - autoStart_) * static_cast<float>(eased));
        return;
    }
    if (autoMode_ == AutoMode::INERTIA) {
        Vec2 next = inner_->getPosition() + velocity_ * dt;
        Vec2 clamped = clampToEdges(next);
        if (clamped != next) {
            // An edge: stop there, or overshoot a little and spring back.
            if (bounceEnabled_) {
                moveContainerTo(next);
                // The speed is dropped so that only the spring back moves the container from here.
                // If an event callback has already brought the container back in range, no bounce
                // starts and the scroll is finished instead.
                velocity_ = Vec2::ZERO;
                if (!startBounceBackIfNeeded())
                    finishAuto();
            } else {
                moveContainerTo(clamped);
                finishAuto();
            }
            return;
        }
        moveContainerTo(next);
        // Raising the factor to dt makes the slowdown independent of the frame rate. A frame of
        // 1/60 s keeps about 94 percent of the speed, and 1000 points per second falls below
        // kStopSpeed after about 1.2 s.
        velocity_ = velocity_ * std::pow(kInertiaDecayPerSecond, dt);
        if (velocity_.length() < kStopSpeed)
            finishAuto();
        return;
    }
    // No automatic scroll is active but the step still runs, so it is unscheduled.
    stopAutoScroll();
}

void ScrollView::finishAuto() {
    // Stopped before the event, so that a callback can start a new scroll without having it
    // cancelled here.
    stopAutoScroll();
    dispatchEvent(EventType::AUTOSCROLL_ENDED);
}

// Returns false when the container is already within its range. Otherwise it reports each side
// that was overshot, possibly one per axis, and starts an attenuated timed scroll to the nearest
// allowed position. A y below the lower bound means the content was pulled past its top.
bool ScrollView::startBounceBackIfNeeded() {
    Vec2 position = inner_->getPosition();
    Vec2 target = clampToEdges(position);
    if (target == position)
        return false;
    Vec2 low = getMinContainerPosition();
    if (position.y < low.y)
        dispatchEvent(EventType::BOUNCE_TOP);
    if (position.y > 0)
        dispatchEvent(EventType::BOUNCE_BOTTOM);
    if (position.x > 0)
        dispatchEvent(EventType::BOUNCE_LEFT);
    if (position.x < low.x)
        dispatchEvent(EventType::BOUNCE_RIGHT);
    startTimed(target, kBounceBackDuration, true, true);
    return true;
}

// Touch -----------------------------------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event))
        return false;
    // A null sender means the touch began on the view itself, not on a widget inside it.
    beginTrack(touch, nullptr);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Widget::onTouchMoved(touch, event);
    trackMove(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    // Handlers run by the calls below may release the view before endTrack is done with it.
    RefPtr<ScrollView> keepAlive(this);
    Widget::onTouchEnded(touch, event);
    endTrack(touch, false);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    RefPtr<ScrollView> keepAlive(this);
    Widget::onTouchCancelled(touch, event);
    endTrack(touch, true);
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    RefPtr<ScrollView> keepAlive(this);
    // Views inside views: the outer one tracks the same touch, so a drag along its axis scrolls it.
    RefPtr<Widget> outer(propagateTouchEvents_ ? findInterceptingAncestor() : nullptr);
    // A view that takes no touches neither scrolls nor selects, whatever its children do.
    if (touchEnabled_ && isAncestorsVisibleAndEnabled()) {
        switch (type) {
            case TouchEventType::BEGAN:
                beginTrack(touch, sender);
                break;
            case TouchEventType::MOVED:
                trackMove(touch);
                break;
            case TouchEventType::ENDED:
                endTrack(touch, false);
                break;
            case TouchEventType::CANCELED:
                endTrack(touch, true);
                break;
        }
    }
    // The outer view was looked up and retained before the handling above, whose callbacks may
    // take this view out of the tree. It gets the touch even if this view takes none.
    if (outer)
        outer->interceptTouchEvent(type, sender, touch);
}

// A touch may reach the view twice: from a widget inside it that does not swallow, and from the
// view's own listener. The first report of each phase counts; the others are ignored.
void ScrollView::beginTrack(Touch* touch, Widget* sender) {
    if (trackedTouch_.get() == touch)
        return;
    trackedTouch_ = touch;
    trackedSender_ = sender;
    trackStart_ = touch->getLocation();
    lastLocation_ = trackStart_;
    dragging_ = false;
    samples_.clear();
    // A finger on a moving container stops it.
    bool wasBouncing = autoMode_ == AutoMode::TIMED && autoIsBounce_;
    // Clears autoMode_, which is why wasBouncing is read beforehand.
    stopAutoScroll();
    // A caught spring back is completed at once; otherwise the container would be left outside its
    // range under a resting finger.
    if (wasBouncing)
        moveContainerTo(clampToEdges(inner_->getPosition()));
    onTrackBegan(touch, sender);
}

// Removes the part of a move along an axis the view does not scroll. With NONE nothing remains, so
// the travel in trackMove stays 0 and a drag does not start.
Vec2 ScrollView::allowedDelta(const Vec2& delta) const {
    switch (direction_) {
        case Direction::NONE:
            return Vec2::ZERO;
        case Direction::VERTICAL:
            return Vec2(0, delta.y);
        case Direction::HORIZONTAL:
            return Vec2(delta.x, 0);
        case Direction::BOTH:
            return delta;
    }
    return delta;
}

void ScrollView::trackMove(Touch* touch) {
    if (trackedTouch_.get() != touch)
        return;
    Vec2 location = touch->getLocation();
    // The same move reported a second time has the same location and is dropped here, so it is not
    // applied twice.
    if (location == lastLocation_)
        return;
    // Finger moves are measured in the view's own space, so a scaled view scrolls with the finger.
    Vec2 delta = convertToNodeSpace(location) - convertToNodeSpace(lastLocation_);
    lastLocation_ = location;
    if (!dragging_) {
        Vec2 travelled =
            allowedDelta(convertToNodeSpace(location) - convertToNodeSpace(trackStart_));
        // Only travel along the view's own axis counts, so a sideways drag in a vertical view
        // leaves the finger free for a horizontal view around it. Until the distance is exceeded,
        // the touch can still end as a tap.
        if (travelled.length() <= kTakeOverDistance)
            return;
        auto owner = dragOwners().find(touch);
        if (owner != dragOwners().end() && owner->second != this)
            return;  // a view inside or around this one drags with this finger
        dragOwners()[touch] = this;
        dragging_ = true;
        // The whole travel so far counts, so the content stays under the finger.
        delta = travelled;
        // The widget under the finger and the view itself give up their press, so the drag does
        // not also end as a click.
        if (trackedSender_)
            trackedSender_->cancelTouchByParent();
        cancelTouchByParent();
        onTakeOver(touch);
        // Sent before dragBy, so listeners learn of the drag before the first movement it causes.
        dispatchEvent(EventType::SCROLLING_BEGAN);
    }
    dragBy(allowedDelta(delta));
}

void ScrollView::dragBy(const Vec2& delta) {
    Vec2 position = inner_->getPosition();
    Vec2 next = position + delta;
    Vec2 clamped = clampToEdges(next);
    if (!bounceEnabled_) {
        next = clamped;
    } else {
        // Past an edge the container follows the finger at half speed.
        if (next.x != clamped.x)
            next.x = position.x + delta.x * 0.5f;
        if (next.y != clamped.y)
            next.y = position.y + delta.y * 0.5f;
    }
    // Records the distance applied, not the finger's own, so the release speed matches what was
    // seen on screen.
    samples_.push_back(Sample{next - position, now()});
    moveContainerTo(next);
}

void ScrollView::endTrack(Touch* touch, bool cancelled) {
    if (trackedTouch_.get() != touch)
        return;
    RefPtr<ScrollView> keepAlive(this);
    // Local references outlive the reset of the tracked ones, because the sender and touch are
    // still passed on below.
    RefPtr<Widget> sender = trackedSender_;
    RefPtr<Touch> keepTouch = trackedTouch_;
    bool wasDragging = dragging_;
    if (wasDragging)
        dragOwners().erase(touch);
    // The tracking state is cleared before any callback runs, so a callback sees a view that is no
    // longer dragging, and a second report of the same end returns at the top.
    trackedTouch_.reset();
    trackedSender_.reset();
    dragging_ = false;
    // A drag ends with a release even when the touch was cancelled, so an overshot container still
    // springs back. Without a drag, only a touch that was not cancelled counts as a tap.
    if (wasDragging) {
        dispatchEvent(EventType::SCROLLING_ENDED);
        releaseAfterDrag();
    } else if (!cancelled) {
        onTap(touch, sender.get());
    }
    onTrackEnded(touch);
}

void ScrollView::releaseAfterDrag() {
    // Springing back takes precedence over inertia when the container was let go past an edge.
    if (startBounceBackIfNeeded())
        return;
    if (!inertiaEnabled_ || samples_.empty())
        return;
    double end = now();
    Vec2 travelled;
    double first = end;
    for (const Sample& sample : samples_) {
        // A finger that rested longer than the window before lifting leaves no sample that counts,
        // so the speed is 0 and the content stays put.
        if (end - sample.time > kVelocityWindow)
            continue;
        travelled += sample.delta;
        first = std::min(first, sample.time);
    }
    // Moves that all came within one frame count as one frame's travel.
    double span = std::max(end - first, 1.0 / 60);
    velocity_ = travelled / static_cast<float>(span);
    samples_.clear();
    if (velocity_.length() < kStopSpeed) {
        velocity_ = Vec2::ZERO;
        return;
    }
    autoMode_ = AutoMode::INERTIA;
    ensureScheduled();
}

// Children --------------------------------------------------------------------------------------

void ScrollView::addChild(Node* child) {
    Node::addChild(child);
}

void ScrollView::addChild(Node* child, int localZOrder) {
    Node::addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    Node::addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    // The container itself, and anything added before it exists, goes into the view; other nodes
    // go into the container and scroll with it.
    if (!inner_ || child == inner_) {
        Layout::addChild(child, localZOrder, name);
        return;
    }
    inner_->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && child != inner_ && child->getParent() == inner_) {
        inner_->removeChild(child, cleanup);
        return;
    }
    // The container cannot be removed this way, as the rest of the class relies on it.
    if (child == inner_)
        return;
    Layout::removeChild(child, cleanup);
}

void ScrollView::removeAllChildren() {
    // Empties the container but leaves the container itself, with its size and position, in place.
    inner_->removeAllChildren();
}

Node* ScrollView::getChildByName(const std::string& name) const {
    return inner_->getChildByName(name);
}

Node* ScrollView::getChildByTag(int tag) const {
    return inner_->getChildByTag(tag);
}

// Like the lookups above and the count below, this answers for the container's children, so
// callers see the content and not the container. It needs init to have run.
const std::vector<Node*>& ScrollView::getChildren() const {
    return inner_->getChildren();
}

size_t ScrollView::getChildrenCount() const {
    return inner_->getChildrenCount();
}

bool ScrollView::isScrollBarShown() const {
    if (!scrollBarEnabled_ || !inner_)
        return false;
    const Size& inner = inner_->getContentSize();
    bool larger = inner.width > contentSize_.width + kEdgeEpsilon ||
                  inner.height > contentSize_.height + kEdgeEpsilon;
    // With auto-hide on, the bar shows only during a drag or an automatic scroll.
    return larger && (!scrollBarAutoHide_ || dragging_ || autoMode_ != AutoMode::NONE);
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentTransform,
                       bool parentDirty) {
    // The content is visited first and the bar after it.
    Layout::visit(renderer, parentTransform, parentDirty);
    if (!visible_ || !isScrollBarShown())
        return;
    constexpr float kWidth = 4;
    constexpr float kInset = 2;
    if (!scrollBar_) {
        scrollBar_ = DrawNode::create();
        // Kept across frames and not added as a child, so this reference is what keeps it alive
        // until the destructor.
        scrollBar_->retain();
    }
    scrollBar_->clear();
    const Size& inner = inner_->getContentSize();
    Vec2 position = inner_->getPosition();
    Color4F colour(0.3f, 0.3f, 0.3f, 0.6f);
    if (direction_ != Direction::HORIZONTAL && inner.height > contentSize_.height) {
        // The bar takes the same share of the view as the view takes of the content: 100 * 100 /
        // 300 = 33.3 for a view of 100 over 300.
        float length = contentSize_.height * contentSize_.height / inner.height;
        // The share above the view: 0 at the top, all of the rest at the bottom.
        float hiddenAbove = inner.height + position.y - contentSize_.height;
        // For those sizes, y -200 hides 0 above and the bar starts at 100, the view's top. At y 0,
        // 200 is hidden, so top is 100 - 66.7 = 33.3 and the bar ends at 0.
        float top = contentSize_.height - hiddenAbove * contentSize_.height / inner.height;
        float x = contentSize_.width - kInset - kWidth;
        scrollBar_->drawSolidRect(Vec2(x, top - length), Vec2(x + kWidth, top), colour);
    }
    if (direction_ != Direction::VERTICAL && inner.width > contentSize_.width) {
        float length = contentSize_.width * contentSize_.width / inner.width;
        // x runs from 0 to the negative lower bound, so the sign is flipped: -200 with a view of
        // 100 over 300 puts the bar at 66.7, ending at the right edge.
        float left = -position.x * contentSize_.width / inner.width;
        scrollBar_->drawSolidRect(Vec2(left, kInset), Vec2(left + length, kInset + kWidth), colour);
    }
    // The bar has no parent to supply a transform, so the view's own is combined with its parent's
    // here.
    AffineTransform world = parentTransform.after(getNodeToParentTransform());
    scrollBar_->visit(renderer, world, true);
}

std::string ScrollView::describe() const {
    std::string text = "<ScrollView";
    if (!name_.empty())
        text += " name=" + name_;
    return text + ">";
}

}  // namespace ui
}  // namespace engine
