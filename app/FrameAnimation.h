#pragma once

#include <string>

namespace engine {
class Action;
}

/// Builders of sprite-frame animations from numbered frame names. A frame missing from the
/// sprite-frame cache makes the builder load the sheet `plist` and look again; a frame still
/// missing then is left out (a packaging error, logged), never added as an empty frame.
///
/// Threads: render thread.
class FrameAnimation {
public:
    /// Frames `nameFormat` % i for i = 0 .. count-1, `delay` seconds each, played forward and
    /// backward, forever. Never null.
    static engine::Action* create(int count, std::string plist, const char* nameFormat,
                                  float delay);
    /// Frames `nameFormat` % (i, count) for i = 0 .. count-1, played once. Never null.
    static engine::Action* createAnimate(int count, std::string plist, const char* nameFormat,
                                         float delay);
};
