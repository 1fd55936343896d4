#pragma once

#include "engine/scene/Layer.h"

/// The eye-protection rest layer. This is its minimal form: it counts down its 300 s and then
/// starts the application's timing thread again and takes itself away; the picture and the
/// unlock question come with the rest reminder.
///
/// Threads: render thread.
class RestRemind : public engine::Layer {
public:
    static constexpr float kRestSeconds = 300;

    /// A new autoreleased layer, or null when its set-up fails.
    static RestRemind* create();
    bool init() override;

private:
    void finish();
};
