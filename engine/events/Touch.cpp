/*
 * Keeps one touch's start, previous and current locations, set together at the beginning and
 * updated by moves.
 */
#include "engine/events/Touch.h"

namespace engine {

Touch* Touch::create(int id, const Vec2& location) {
    auto* touch = new Touch();
    touch->begin(id, location);
    touch->autorelease();
    return touch;
}

void Touch::begin(int id, const Vec2& location) {
    id_ = id;
    location_ = location;
    previousLocation_ = location;
    startLocation_ = location;
}

void Touch::moveTo(const Vec2& location) {
    // Saved before it is overwritten: moving from (1, 1) to (4, 1) gives a delta of (3, 0).
    previousLocation_ = location_;
    location_ = location;
}

}  // namespace engine
