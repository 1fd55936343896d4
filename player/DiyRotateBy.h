#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

/// Turns a node by a number of degrees while carrying it along a circle of a given radius about
/// a centre, so that it orbits the centre as it spins (a carriage of a wheel that also turns about
/// itself). Positive degrees are clockwise, for the turn and the orbit alike. A node whose two
/// rotation-skew angles differ when the action starts only has both angles turned and is not
/// moved. A radius of 0 or less only turns the node. Render thread only, like every action.
class DiyRotateBy : public engine::ActionInterval {
public:
    /// A new autoreleased action; null when memory runs out.
    static DiyRotateBy* create(float duration, float degrees, float radius,
                               const engine::Vec2& centre);
    /// Stores the parameters; returns the base's result.
    bool initWithDuration(float duration, float degrees, float radius, const engine::Vec2& centre);

    /// Takes the node's position, the angle of that position on the orbit and its rotation.
    void startWithTarget(engine::Node* target) override;
    /// Turns and moves the node for progress `t` from 0 to 1.
    void update(float t) override;
    /// A fresh action with the same duration, degrees, radius and centre.
    DiyRotateBy* clone() const override;
    /// Nothing reverses this action: null.
    DiyRotateBy* reverse() const override;

    /// Computes and stores the angle of the start position on the orbit, clockwise from straight
    /// up, in [0, 2 pi); a start at the centre keeps the previous value (0 for a new action).
    float getDriftAngle();

    float getDegrees() const { return degrees_; }
    float getRadius() const { return radius_; }
    const engine::Vec2& getCentre() const { return centre_; }

protected:
    DiyRotateBy() = default;

private:
    engine::Vec2 deltaAngle_;
    engine::Vec2 startAngle_;
    engine::Vec2 centre_;
    engine::Vec2 startPosition_;
    float degrees_ = 0;
    float radius_ = 0;
    float driftAngle_ = 0;
};
