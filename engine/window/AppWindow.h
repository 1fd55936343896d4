#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/GLContext.h"

namespace engine {

class Renderer;
class Scene;

/// Ties a GL context and a renderer to the director: the director's frames draw the running
/// scene into the context, window input becomes touches (a mouse press is touch 0) and Escape the
/// back key, and a frame can be saved as PNG. One at a time; render thread only.
class AppWindow {
public:
    struct Options {
        GLContext::Config context;
        /// Ask for a window (falls back to headless); see GLContext::createDefault.
        bool window = false;
        /// Clear colour of every frame, channels 0 to 1.
        float clearColor[4] = {0, 0, 0, 1};
    };

    /// What a demo or tool asks for on its command line: "--window", "--screenshot <path>" (or
    /// "--screenshot=<path>") and "--frames <n>". Other arguments are left alone.
    struct CommandLine {
        bool window = false;
        std::string screenshot;
        unsigned frames = 0;
    };
    static CommandLine parseCommandLine(int argc, const char* const* argv);

    AppWindow();
    ~AppWindow();
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    /// Makes the context and the renderer and attaches them to the director (its frame size set to
    /// the context's). False, with a log line, when no context can be made.
    bool open(const Options& options);
    /// Detaches from the director and frees the renderer and the context. Call it before main
    /// returns: the engine's singletons it talks to do not outlive static destruction.
    void close();
    bool isOpen() const { return context_ != nullptr; }
    bool isWindow() const;

    /// Runs frames until the director ends, the window is closed, or `maxFrames` frames have run
    /// (0: no limit). A window steps by the wall clock (`Director::tick`, paced to the animation
    /// interval); headless steps exactly the animation interval per frame.
    void runLoop(unsigned maxFrames = 0);
    /// Writes the last drawn frame as PNG; false on failure.
    bool saveScreenshot(const std::string& path);

    Renderer* getRenderer() const { return renderer_.get(); }
    GLContext* getContext() const { return context_.get(); }

private:
    struct Input;
    void drawScene(Scene& scene);
    void afterDraw();

    std::unique_ptr<GLContext> context_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Input> input_;
    Options options_;
    bool closeRequested_ = false;
};

}  // namespace engine
