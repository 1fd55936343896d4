/*
 * Spins a node while carrying it around a circle, computing both from the state captured when the
 * action starts. startWithTarget records the position, derives the start angle on the orbit from
 * it and then records the rotation; update adds the turned share of the degrees to these. Because
 * every step works from the start values and not from the previous frame, rounding errors do not
 * build up.
 */
#include "player/DiyRotateBy.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/scene/Node.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Book data may place a node farther from the centre than the radius (or give radius 0); the
// ratio is clamped so that the angle stays a number.
float ratio(float distance, float radius) {
    // Written as a negation so that a NaN radius is caught along with zero and negative ones.
    if (!(radius > 0))
        return 0;
    return std::clamp(distance / radius, -1.0f, 1.0f);
}

}  // namespace

DiyRotateBy* DiyRotateBy::create(float duration, float degrees, float radius,
                                 const engine::Vec2& centre) {
    auto* action = new (std::nothrow) DiyRotateBy();
    if (!action)
        return nullptr;
    if (!action->initWithDuration(duration, degrees, radius, centre)) {
        // The action is not in the autorelease pool yet, so a failed one is deleted directly.
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool DiyRotateBy::initWithDuration(float duration, float degrees, float radius,
                                   const engine::Vec2& centre) {
    radius_ = radius;
    degrees_ = degrees;
    centre_ = centre;
    bool ok = ActionInterval::initWithDuration(duration);
    if (ok)
        deltaAngle_ = engine::Vec2(degrees, degrees);
    return ok;
}

void DiyRotateBy::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition_ = target->getPosition();
    // Reads startPosition_, so it must come after the line that stores it.
    getDriftAngle();
    startAngle_ = engine::Vec2(target->getRotationSkewX(), target->getRotationSkewY());
}

// The signs of the offsets choose the quadrant and the horizontal distance alone gives the angle
// in it. With the centre at (0, 0) and radius 10, a start at (0, 10) gives 0, (10, 0) gives pi/2,
// (0, -10) gives pi and (-10, 0) gives 3 pi/2. A start off the circle is therefore moved onto it
// by the first update.
float DiyRotateBy::getDriftAngle() {
    float sx = startPosition_.x, sy = startPosition_.y;
    float cx = centre_.x, cy = centre_.y;
    if (sx >= cx && sy > cy)
        driftAngle_ = std::asin(ratio(sx - cx, radius_));
    else if (sx > cx && sy <= cy)
        driftAngle_ = static_cast<float>(std::acos(ratio(sx - cx, radius_)) + kPi / 2);
    else if (sx <= cx && sy < cy)
        driftAngle_ = static_cast<float>(std::asin(ratio(cx - sx, radius_)) + kPi);
    else if (sx < cx && sy >= cy)
        driftAngle_ = static_cast<float>(std::acos(ratio(cx - sx, radius_)) + 3 * kPi / 2);
    return driftAngle_;
}

void DiyRotateBy::update(float t) {
    engine::Node* node = getTarget();
    if (!node)
        return;
    // Both deltas are set equal in initWithDuration, so in practice the start skews decide this
    // branch.
    if (startAngle_.x != startAngle_.y || deltaAngle_.x != deltaAngle_.y) {
        node->setRotationSkewX(startAngle_.x + deltaAngle_.x * t);
        node->setRotationSkewY(startAngle_.y + deltaAngle_.y * t);
        return;
    }
    node->setRotation(startAngle_.x + deltaAngle_.x * t);
    if (!(radius_ > 0))
        return;
    float turned = t * deltaAngle_.x;
    float angle = static_cast<float>(turned * kPi / 180) + driftAngle_;
    // Sine goes with x and cosine with y because the angle runs clockwise from straight up. With
    // centre (100, 100), radius 50, start (100, 150) and 90 degrees, the node ends at (150, 100).
    node->setPosition(centre_.x + radius_ * std::sin(angle), centre_.y + radius_ * std::cos(angle));
}

DiyRotateBy* DiyRotateBy::clone() const {
    // Only the parameters are passed on; the copy takes its own start position and angles when it
    // is started.
    return create(getDuration(), degrees_, radius_, centre_);
}

DiyRotateBy* DiyRotateBy::reverse() const {
    return nullptr;
}
