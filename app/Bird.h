#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/render/Sprite.h"

namespace engine {
class Action;
}

/// The bird that flies across the home scene: it flaps its wings (4 frames, 0.06 s each) and,
/// forever, waits `delay` seconds, plays the bird sound (when effects are on), flies a Bezier
/// curve from its start to its end in `duration` seconds and jumps back to the start.
///
/// Threads: render thread.
class Bird : public engine::Sprite {
public:
    /// An autoreleased bird that starts flying at once; null when its frame is missing even after
    /// loading `plist`.
    static Bird* create(std::string frameName, std::string plist, const char* flapFormat,
                        engine::Vec2 start, engine::Vec2 control1, engine::Vec2 control2,
                        engine::Vec2 end, float delay, float duration);
    using engine::Sprite::init;
    bool init(const std::string& frameName, const std::string& plist, const char* flapFormat);

    static constexpr int kFlapTag = 1;
    static constexpr int kFlightTag = 2;

private:
    engine::Vec2 startPosition;
    engine::Vec2 controlPoint1;
    engine::Vec2 controlPoint2;
    engine::Vec2 endPosition;
    float delay = 0;
    float duration = 0;
    engine::Action* flap = nullptr;
};
