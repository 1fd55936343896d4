#pragma once

#include <string>

/// The pop-up that tells the member a red packet was won: one line of text (an amount and the
/// currency word) in a box over the running scene, closed by its button.
///
/// Threads: `safe_ShowShareRedPacket` may be called from any thread.
class XZLayer {
public:
    /// Name of the pop-up's layer in the running scene.
    static const char* const kLayerName;
    /// Z order at which the pop-up is added to the running scene.
    static constexpr int kZOrder = 10;

    /// Copies the text and, in a later frame on the render thread, shows the pop-up with it over
    /// the running scene; nothing is shown when there is no running scene or the box cannot be
    /// built. Each call shows its own pop-up.
    static void safe_ShowShareRedPacket(std::string text);

    XZLayer() = delete;
};
