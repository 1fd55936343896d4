#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/GLContext.h"

namespace engine {
class AppWindow;
}

/// The application delegate that the host's start-up makes once and drives through the
/// application's life: context attributes, launch, background and foreground.
///
/// Launch: a landscape frame (a view the platform already attached keeps its size with the longer
/// side across; without one the delegate opens its own view "tarnwick_W2736H1536"), the 1/60 s
/// frame interval, the search path "res", the design resolution 1094 x 614 with the fixed height
/// and a content scale of 1, the start scene, and then the start-up initialisation once. The
/// engine's renderer draws every frame with depth testing off and the 2D projection, so those
/// need no call here.
///
/// Threads: render thread.
class AppDelegate {
public:
    static constexpr float kDesignWidth = 1094;
    static constexpr float kDesignHeight = 614;
    static constexpr const char* kViewName = "tarnwick_W2736H1536";

    AppDelegate();
    virtual ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    /// Asks for RGBA8888 with 24-bit depth and 8-bit stencil.
    virtual void initGLContextAttrs();
    /// The launch; always true.
    virtual bool applicationDidFinishLaunching();
    /// Stops the frame loop and pauses every sound.
    virtual void applicationDidEnterBackground();
    /// Restarts the frame loop; resumes the paused sounds only while a book is being read.
    virtual void applicationWillEnterForeground();
    /// The host ends the process next: the application's background threads stop for good.
    virtual void applicationWillTerminate();

    /// The "scene" of a JSON object text as a number (0 when it is not one); -999 for an empty
    /// text or one that is not a JSON object.
    int jiexicanshu(const std::string& text);
    /// A host activity's return, by the code it was registered under with ZanduAndroidJni (the
    /// text kept there names the scene): 1 goes to that scene, 2 the same with the integer 1
    /// under "show" on its record, 3 back to navigation's return scene (unless that is BOOK);
    /// other codes do nothing. Each switch pushes the scene left. Clears the bridge's running
    /// key. Render thread.
    void ActivityOnCallback(int code);

    /// The attributes set by initGLContextAttrs, for whoever makes the context.
    static const engine::GLContext::Config& getGLContextAttrs();

    /// The start-up initialisation, in the order it runs: the working directories, the stored
    /// settings, the toast node, the sound switches and music, the layout cache, three parallel
    /// book downloads, the timing thread.
    static std::vector<std::pair<std::string, std::function<void()>>> startUpSteps();

    /// The view the delegate opened itself; null when the platform provided one.
    engine::AppWindow* getOwnView() const { return ownView_.get(); }

private:
    void setUpView();

    std::unique_ptr<engine::AppWindow> ownView_;
};
