/*
 * Times lists of frames and plays them on a node. An Animation holds the frames, delays and loop
 * count; Animate takes its duration from it, turns the delays into start fractions in
 * startWithTarget, and has update look up the frame due for each progress value. showFrame passes
 * that frame to the node and keeps the one it replaced, so stop can put it back. Starting has to
 * come before updating, because without frameStarts_ update does nothing.
 */
#include "engine/actions/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

// Animation ---------------------------------------------------------------------------------

Animation* Animation::create() {
    return createAutoreleased<Animation>(std::vector<Ref*>{}, 0, 1);
}

Animation* Animation::create(const std::vector<Ref*>& frames, float delayPerUnit, unsigned loops) {
    return createAutoreleased<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const std::vector<Ref*>& frames, float delayPerUnit, unsigned loops) {
    for (Ref* frame : frames)
        addFrame(frame);
    delayPerUnit_ = delayPerUnit;
    loops_ = loops;
    return true;
}

void Animation::addFrame(Ref* frame, float delayUnits) {
    if (!frame) {
        engine::log("Animation: a null frame is left out");
        return;
    }
    // Negative units count as zero, so frame starts never run backwards and stay sorted for the
    // binary search in Animate::update.
    frames_.push_back(AnimationFrame{RefPtr<Ref>(frame), std::max(delayUnits, 0.0f)});
}

float Animation::getTotalDelayUnits() const {
    float units = 0;
    for (const AnimationFrame& frame : frames_)
        units += frame.delayUnits;
    return units;
}

float Animation::getDuration() const {
    if (frames_.empty())
        return 0;
    // Four one-unit frames at 0.1 s with 2 loops give 0.8 s; a loop count of 0 is taken as 1.
    return std::max(getTotalDelayUnits() * delayPerUnit_, 0.0f) *
           static_cast<float>(std::max(loops_, 1u));
}

Animation* Animation::clone() const {
    Animation* copy = create();
    copy->frames_ = frames_;
    copy->delayPerUnit_ = delayPerUnit_;
    copy->loops_ = loops_;
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

Animation* Animation::reversed() const {
    Animation* copy = clone();
    std::reverse(copy->frames_.begin(), copy->frames_.end());
    return copy;
}

// Animate -----------------------------------------------------------------------------------

Animate* Animate::create(Animation* animation) {
    return createAutoreleased<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation) {
        engine::log("Animate: no animation");
        return false;
    }
    animation_ = animation;
    return initWithDuration(animation->getDuration());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read again because the Animation is shared and its frames, delay or loops may have changed
    // since init.
    duration_ = animation_->getDuration();
    const auto& frames = animation_->getFrames();
    const float total = animation_->getTotalDelayUnits();
    frameStarts_.clear();
    float units = 0;
    for (const AnimationFrame& frame : frames) {
        // Units 1, 2, 1 give starts 0, 0.25 and 0.75. With a zero total every start is 0, which
        // avoids dividing by zero.
        frameStarts_.push_back(total > 0 ? units / total : 0);
        units += frame.delayUnits;
    }
    shownIndex_ = -1;
    shownLoop_ = 0;
    originalFrame_.reset();
    originalKnown_ = false;
}

void Animate::update(float t) {
    if (!target_ || frameStarts_.empty())
        return;
    const unsigned loops = std::max(animation_->getLoops(), 1u);
    if (t >= 1) {
        showFrame(static_cast<int>(frameStarts_.size()) - 1);
        return;
    }
    // Position within the current loop; each new loop starts again from the first frame.
    double position = std::max(static_cast<double>(t), 0.0) * loops;
    unsigned loop = std::min(static_cast<unsigned>(position), loops - 1);
    float within = static_cast<float>(position - loop);
    if (loop != shownLoop_) {
        shownLoop_ = loop;
        // Forgetting the index makes showFrame set the frame again in a new loop, even when it is
        // the one already showing.
        shownIndex_ = -1;
    }
    // Finds the last start not after the position: with starts 0, 0.25, 0.75 and 0.5 within the
    // loop, it stops at 0.75, so index 1 shows.
    auto after = std::upper_bound(frameStarts_.begin(), frameStarts_.end(), within);
    int index = std::max(static_cast<int>(after - frameStarts_.begin()) - 1, 0);
    showFrame(index);
}

void Animate::showFrame(int index) {
    if (index == shownIndex_)
        return;
    shownIndex_ = index;
    RefPtr<Ref> previous = target_->setDisplayFrameForAnimation(
        animation_->getFrames()[static_cast<size_t>(index)].frame.get());
    // Only the first frame set after a start yields the node's own frame. The separate flag is
    // needed because that frame may be null.
    if (!originalKnown_) {
        originalFrame_ = std::move(previous);
        originalKnown_ = true;
    }
}

void Animate::stop() {
    if (target_ && animation_->getRestoreOriginalFrame() && originalFrame_) {
        target_->setDisplayFrameForAnimation(originalFrame_.get());
    }
    originalFrame_.reset();
    originalKnown_ = false;
    ActionInterval::stop();
}

Animate* Animate::clone() const {
    // The Animation is copied too, so later changes to its timing do not reach the clone; the
    // frame objects stay shared.
    return create(animation_->clone());
}

Animate* Animate::reverse() const {
    return create(animation_->reversed());
}

}  // namespace engine
