/*
 * Plays key-framed tracks on a node tree, one whole frame at a time. Starting on a target binds
 * each track to a node by path; step then turns elapsed time into frames, advanceOneFrame moves
 * within the current range, and applyTrack works out each track's value and sets it on its node.
 * The goto calls change range and position and bump a generation counter, which tells a running
 * step that a callback has redirected playback. The description is shared and read-only, so clones
 * use the same one.
 */
#include "engine/layout/LayoutTimeline.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/layout/LayoutPictures.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Per-frame deltas such as 1/60 s in float are a hair under one frame; this much counts as whole.
constexpr double kFrameTolerance = 1e-4;

float eased(KeyFrameEase ease, float t) {
    switch (ease) {
        case KeyFrameEase::Linear:
            return t;
        case KeyFrameEase::Hold:
            return 0;
        case KeyFrameEase::In:
            return t * t;
        case KeyFrameEase::Out:
            return t * (2 - t);
        case KeyFrameEase::InOut:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    }
    return t;
}

// Walks names separated by slashes down from `root`, so "panel/icon" is the child "icon" of the
// child "panel". An empty path is the root itself, and the first name not found ends the walk with
// null.
Node* findByPath(Node* root, const std::string& path) {
    Node* node = root;
    size_t begin = 0;
    while (node && begin < path.size()) {
        size_t end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        node = node->getChildByName(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return node;
}

}  // namespace

LayoutTimeline* LayoutTimeline::create(std::shared_ptr<const TimelineDescription> description) {
    return createAutoreleased<LayoutTimeline>(std::move(description));
}

bool LayoutTimeline::init(std::shared_ptr<const TimelineDescription> description) {
    if (!description)
        return false;
    description_ = std::move(description);
    startFrame_ = 0;
    endFrame_ = description_->duration;
    return true;
}

int LayoutTimeline::getDuration() const {
    return description_ ? description_->duration : 0;
}

int LayoutTimeline::clampFrame(int frame) const {
    return std::max(0, std::min(frame, getDuration()));
}

void LayoutTimeline::gotoFrameAndPlay(int startFrame) {
    gotoFrameAndPlay(startFrame, true);
}

void LayoutTimeline::gotoFrameAndPlay(int startFrame, bool loop) {
    gotoFrameAndPlay(startFrame, getDuration(), loop);
}

void LayoutTimeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
    gotoFrameAndPlay(startFrame, endFrame, startFrame, loop);
}

// The other play overloads end up here. The range is put in order and kept at 0 or above, then the
// current frame is clamped into it: range 10 to 30 with current frame 50 starts at 30. Before a
// target is set this only records the state, which startWithTarget then shows.
void LayoutTimeline::gotoFrameAndPlay(int startFrame, int endFrame, int currentFrame, bool loop) {
    if (startFrame > endFrame)
        std::swap(startFrame, endFrame);
    // The end may lie past the last key frame: the tracks then hold their last values.
    startFrame_ = std::max(0, startFrame);
    endFrame_ = std::max(startFrame_, endFrame);
    currentFrame_ = std::max(startFrame_, std::min(currentFrame, endFrame_));
    loop_ = loop;
    playing_ = true;
    pendingFrames_ = 0;
    ++generation_;
    resetApplied();
    applyFrame(currentFrame_, true);
}

// The play range and loop flag stay as they were, so resume carries on towards the old end frame.
void LayoutTimeline::gotoFrameAndPause(int frame) {
    currentFrame_ = std::max(0, frame);
    playing_ = false;
    pendingFrames_ = 0;
    ++generation_;
    resetApplied();
    applyFrame(currentFrame_, true);
}

bool LayoutTimeline::play(const std::string& animationName, bool loop) {
    const AnimationRange* range = getAnimationInfo(animationName);
    if (!range) {
        engine::log("LayoutTimeline: no animation named \"%s\"", animationName.c_str());
        return false;
    }
    gotoFrameAndPlay(range->start, range->end, loop);
    return true;
}

void LayoutTimeline::pause() {
    playing_ = false;
}

void LayoutTimeline::resume() {
    // A finished run that does not loop stays stopped, as it has no frame left to show.
    if (currentFrame_ < endFrame_ || loop_)
        playing_ = true;
}

bool LayoutTimeline::isAnimationInfoExists(const std::string& animationName) const {
    return getAnimationInfo(animationName) != nullptr;
}

// The first range wins if a name is repeated. The pointer refers into description_ and must not
// outlive it.
const AnimationRange* LayoutTimeline::getAnimationInfo(const std::string& animationName) const {
    if (!description_)
        return nullptr;
    for (const AnimationRange& range : description_->animations) {
        if (range.name == animationName)
            return &range;
    }
    return nullptr;
}

void LayoutTimeline::setTimeSpeed(float speed) {
    // Negative speeds become 0, which freezes playback while playing_ stays set.
    speed_ = std::max(0.0f, speed);
}

void LayoutTimeline::setLastFrameCallFunc(std::function<void()> callback) {
    lastFrameCallback_ = std::move(callback);
}

// Copies the playback state but neither the bound tracks nor the pending part of a frame; the copy
// binds its own nodes when it is started on a target.
LayoutTimeline* LayoutTimeline::clone() const {
    LayoutTimeline* copy = create(description_);
    if (!copy)
        return nullptr;
    copy->startFrame_ = startFrame_;
    copy->endFrame_ = endFrame_;
    copy->currentFrame_ = currentFrame_;
    copy->loop_ = loop_;
    copy->playing_ = playing_;
    copy->speed_ = speed_;
    copy->lastFrameCallback_ = lastFrameCallback_;
    return copy;
}

LayoutTimeline* LayoutTimeline::reverse() const {
    return clone();
}

void LayoutTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Binding reads target_, so it must follow the base call, and applyFrame needs the bound
    // tracks.
    bindTracks();
    pendingFrames_ = 0;
    applyFrame(currentFrame_, true);
}

void LayoutTimeline::stop() {
    tracks_.clear();
    Action::stop();
}

void LayoutTimeline::bindTracks() {
    tracks_.clear();
    if (!description_ || !target_)
        return;
    for (const TimelineTrack& track : description_->tracks) {
        Node* node = findByPath(target_, track.target);
        if (!node) {
            engine::log("LayoutTimeline: no node \"%s\" for the %s track; it is skipped",
                        track.target.c_str(), trackPropertyName(track.property));
            continue;
        }
        BoundTrack bound;
        // Points into the description, which description_ keeps alive while the track is bound.
        bound.track = &track;
        bound.isRoot = node == target_;
        if (!bound.isRoot)
            bound.descendant = RefPtr<Node>(node);
        tracks_.push_back(std::move(bound));
    }
}

// Forgets which key frames were applied, so that visibility and picture tracks set their nodes
// again even if the key frame is the same.
void LayoutTimeline::resetApplied() {
    for (BoundTrack& bound : tracks_)
        bound.appliedKey = -1;
}

void LayoutTimeline::step(float dt) {
    if (!playing_ || !target_)
        return;
    // Fractions of a frame carry over between calls: 2.5 pending frames show two and leave 0.5.
    pendingFrames_ += static_cast<double>(dt) * kFramesPerSecond * speed_;
    int shown = 0;
    while (playing_ && target_ && pendingFrames_ >= 1 - kFrameTolerance) {
        // After a long stall only kMaxFramesPerStep frames are shown and the rest of the time is
        // dropped.
        if (++shown > kMaxFramesPerStep) {
            pendingFrames_ = 0;
            break;
        }
        pendingFrames_ -= 1;
        unsigned generation = generation_;
        advanceOneFrame();
        // A callback that chose another range starts it afresh from the frame it chose.
        if (generation != generation_)
            break;
    }
    // The tolerance lets 0.99995 count as one frame, which leaves a slightly negative remainder.
    if (pendingFrames_ < 0)
        pendingFrames_ = 0;
}

void LayoutTimeline::advanceOneFrame() {
    // Start and end frames are both shown, so a loop over 0 to 10 takes eleven steps. Playback
    // that already stands on the end without looping just stops, with no callback.
    if (currentFrame_ >= endFrame_) {
        if (!loop_) {
            playing_ = false;
            return;
        }
        currentFrame_ = startFrame_;
        resetApplied();
    } else {
        ++currentFrame_;
    }
    applyFrame(currentFrame_, false);
    if (currentFrame_ != endFrame_)
        return;
    // Cleared before the callback runs, so a callback that starts playback again is not undone.
    // When looping, the callback runs on each pass.
    if (!loop_)
        playing_ = false;
    if (lastFrameCallback_) {
        // A copy, so the callback may replace itself.
        std::function<void()> callback = lastFrameCallback_;
        callback();
    }
}

void LayoutTimeline::applyFrame(int frame, bool force) {
    if (!target_)
        return;
    for (BoundTrack& bound : tracks_)
        applyTrack(bound, frame, force);
}

void LayoutTimeline::applyTrack(BoundTrack& bound, int frame, bool force) {
    const std::vector<KeyFrame>& keys = bound.track->frames;
    // The last key frame at or before `frame`; before the first one, the first holds.
    size_t index = 0;
    // Relies on key frames in ascending order. With keys at 0, 10 and 20, frame 14 gives index 1.
    while (index + 1 < keys.size() && keys[index + 1].frame <= frame)
        ++index;
    const KeyFrame& key = keys[index];
    Node* node = bound.isRoot ? target_ : bound.descendant.get();
    TrackProperty property = bound.track->property;

    if (property == TrackProperty::Visible || property == TrackProperty::Picture) {
        // Applied when their key frame changes only, so code that shows or hides such a node
        // between key frames is not overruled every frame.
        if (!force && bound.appliedKey == static_cast<int>(index))
            return;
        bound.appliedKey = static_cast<int>(index);
        if (property == TrackProperty::Visible)
            node->setVisible(key.flag);
        else
            applyPicture(node, key.picture, "timeline");
        return;
    }

    float t = 0;
    const KeyFrame* next = nullptr;
    // On a key frame, before the first or after the last, `next` stays null and the key's value is
    // used as it is. Otherwise, frame 14 between keys 10 and 20 gives 0.4, which In eases to 0.16,
    // so 100 to 200 blends to 116. The divisor is positive because the next key lies after
    // `frame`.
    if (index + 1 < keys.size() && frame > key.frame) {
        next = &keys[index + 1];
        t = eased(key.ease, static_cast<float>(frame - key.frame) /
                                static_cast<float>(next->frame - key.frame));
    }
    auto blend = [&](float a, float b) { return next ? a + (b - a) * t : a; };
    switch (property) {
        case TrackProperty::Position:
            node->setPosition(blend(key.vec.x, next ? next->vec.x : 0),
                              blend(key.vec.y, next ? next->vec.y : 0));
            break;
        case TrackProperty::Scale:
            node->setScale(blend(key.vec.x, next ? next->vec.x : 0),
                           blend(key.vec.y, next ? next->vec.y : 0));
            break;
        case TrackProperty::Rotation:
            node->setRotation(blend(key.number, next ? next->number : 0));
            break;
        case TrackProperty::Opacity: {
            float opacity = blend(key.number, next ? next->number : 0);
            // Clamped before the cast, since converting an out-of-range float is undefined; adding
            // 0.5 rounds to nearest, and 255.5 still truncates to 255.
            node->setOpacity(
                static_cast<uint8_t>(std::max(0.0f, std::min(255.0f, opacity)) + 0.5f));
            break;
        }
        default:
            break;
    }
}

}  // namespace engine
