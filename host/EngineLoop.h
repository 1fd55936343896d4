#pragma once

#include <functional>
#include <string>

namespace engine {
class AppWindow;
class Scene;
}  // namespace engine

namespace host {

/// The launcher's frame loop: it runs on the render thread (the host's "GLThread", which calls
/// `run` through JNI and never returns to Java before the loop ends).
///
/// The first scene comes from the application installed by the start-up hook (its launch runs
/// the scene it returns), or from a small demo scene whose nodes run actions and report in the
/// log when no application is installed or the demo is asked for.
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
        /// Runs the demo scene even when an application is installed.
        bool demo = false;
    };

    using SceneFactory = std::function<engine::Scene*()>;

    /// What the loop runs: `launch` makes the first scene (it may already run it itself; the loop
    /// never runs a scene twice), `enterBackground` and `enterForeground` answer the host's pause
    /// and resume, `terminate` runs once the host is about to end the process (`end`).
    struct Application {
        SceneFactory launch;
        std::function<void()> enterBackground;
        std::function<void()> enterForeground;
        std::function<void()> terminate;
    };

    /// Runs the loop on the calling thread, drawing into a window or a headless GL context, and
    /// returns the process exit code (0 on a clean end, 1 when the scene or the screenshot
    /// failed). A headless run with a frame count steps exactly one animation interval per
    /// frame, as fast as it can; every other run is paced by the wall clock. Without any GL
    /// context the frames still run, undrawn.
    static int run(const Options& options);

    /// Installs an application that only makes the first scene (render thread, before `run`);
    /// an empty factory restores the demo.
    static void setSceneFactory(SceneFactory factory);
    /// Installs the application (any thread, before `run`); it replaces the scene factory.
    static void setApplication(Application application);
    static bool hasApplication();
    /// The host ends the process after this (render thread, once `run` returned, while the VM
    /// still runs): the application's `terminate` ends its threads. The VM's exit runs the
    /// native destructors while it holds every thread that calls into it, so a destructor that
    /// joined such a thread would wait for ever.
    static void end();

    /// A program that runs the frames itself instead of the loop (the main road's walk, loaded
    /// by the launcher as a second library): once the first scene runs, `run` hands it the
    /// opened window (drawing or not) and returns its exit code. Any thread, before `run`; an
    /// empty function restores the loop.
    using Driver = std::function<int(engine::AppWindow& window, bool drawing)>;
    static void setDriver(Driver driver);

    /// The host's pause and resume (render thread): run the application's background and
    /// foreground handlers; nothing when none is installed.
    static void pause();
    static void resume();

    /// The demo scene: a white layer fading out over a dark one, a red square moving and jumping,
    /// a yellow one turning and growing.
    static engine::Scene* createDemoScene();
};

}  // namespace host
