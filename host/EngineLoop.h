#pragma once

#include <functional>
#include <string>

namespace engine {
class Scene;
}

namespace host {

/// The launcher's frame loop: it runs on the render thread (the host's "GLThread", which calls
/// `run` through JNI and never returns to Java before the loop ends).
///
/// Until the application's start-up takes the loop over, the first scene comes from a scene
/// factory, by default a small demo scene whose nodes run actions and report in the log.
class EngineLoop {
public:
    struct Options {
        /// Frames to run before returning; 0 runs until the director is ended.
        int frames = 0;
        enum class Display {
            kAuto,    ///< a window where a display exists (unless ENGINE_HEADLESS=1), else headless
            kWindow,  ///< a window, headless when none can be made
            kHeadless,  ///< never a window
        };
        Display display = Display::kAuto;
        /// Where the last frame is written as PNG when the loop ends; empty for none.
        std::string screenshot;
    };

    using SceneFactory = std::function<engine::Scene*()>;

    /// Runs the loop on the calling thread, drawing into a window or a headless GL context, and
    /// returns the process exit code (0 on a clean end, 1 when the scene or the screenshot
    /// failed). A headless run with a frame count steps exactly one animation interval per
    /// frame, as fast as it can; every other run is paced by the wall clock. Without any GL
    /// context the frames still run, undrawn.
    static int run(const Options& options);

    /// Replaces the scene factory (render thread, before `run`); an empty one restores the demo.
    static void setSceneFactory(SceneFactory factory);

    /// The demo scene: a white layer fading out over a dark one, a red square moving and jumping,
    /// a yellow one turning and growing.
    static engine::Scene* createDemoScene();
};

}  // namespace host
