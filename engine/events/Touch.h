#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

/// One finger (or the mouse) from the moment it goes down until it comes up. Locations are in
/// world coordinates of the design resolution: points, origin at the bottom left, y up.
/// Render thread only.
class Touch : public Ref {
public:
    /// An autoreleased touch that has just gone down at `location`.
    static Touch* create(int id, const Vec2& location);

    Touch() = default;

    /// Starts the touch: the start, previous and current locations all become `location`.
    void begin(int id, const Vec2& location);
    /// Moves the touch: the current location becomes the previous one.
    void moveTo(const Vec2& location);

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previousLocation_; }
    Vec2 getStartLocation() const { return startLocation_; }
    /// How far the last move went: location minus previous location.
    Vec2 getDelta() const { return location_ - previousLocation_; }

protected:
    ~Touch() override = default;

private:
    int id_ = 0;
    Vec2 location_;
    Vec2 previousLocation_;
    Vec2 startLocation_;
};

}  // namespace engine
