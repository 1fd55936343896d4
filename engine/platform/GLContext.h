#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Where GLES2 draws: a headless pbuffer or a window. One seam for both, so everything above it
/// runs the same on either. Every member is for the thread that made the context (the render
/// thread).
class GLContext {
public:
    /// What the context is asked for; the default is what the app asks for (RGBA8888, depth 24,
    /// stencil 8).
    struct Config {
        int width = 1094;
        int height = 614;
        int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
        int depthBits = 24;
        int stencilBits = 8;
        /// The window title (ignored headless).
        std::string title = "engine";
    };

    /// Input seen by `pollEvents` (windows only); positions in pixels from the top-left corner.
    struct InputHandler {
        virtual ~InputHandler() = default;
        virtual void onMouseDown(float x, float y) = 0;
        virtual void onMouseMove(float x, float y) = 0;
        virtual void onMouseUp(float x, float y) = 0;
        virtual void onBackKey() = 0;
        virtual void onCloseRequested() = 0;
        /// Typed text (UTF-8), the Backspace key and the Return key, for the focused text field.
        virtual void onTextInput(const std::string& text) {}
        virtual void onBackspace() {}
        virtual void onReturn() {}
    };

    virtual ~GLContext() = default;

    /// How many contexts this process has made. A GL object keeps the count it was made under
    /// and deletes its name only while that context is still the current one (`ownsGLNames`):
    /// an object that outlives its context must not delete an object of a later context that was
    /// given the same name.
    static unsigned long generation();
    /// Whether GL names made under `generation` belong to the context current now.
    static bool ownsGLNames(unsigned long generation);

    /// A pbuffer on Mesa's surfaceless EGL platform: no display needed. Null, with a log line,
    /// when EGL offers no such configuration.
    static std::unique_ptr<GLContext> createHeadless(const Config& config);
    /// An SDL2 window with a GLES2 context (through EGL on X11). Null, with a log line, when there
    /// is no display or SDL cannot make the context.
    static std::unique_ptr<GLContext> createWindow(const Config& config);
    /// A window when `wantWindow` is set or DISPLAY names a display and the setting
    /// ENGINE_HEADLESS=1 is absent from the environment; headless otherwise, and as the fallback
    /// when the window fails.
    static std::unique_ptr<GLContext> createDefault(const Config& config, bool wantWindow);

    virtual bool makeCurrent() = 0;
    virtual void swapBuffers() = 0;
    virtual bool isWindow() const = 0;
    /// The drawable's size in pixels.
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    /// Hands pending window events to `handler` (no-op headless).
    virtual void pollEvents(InputHandler& handler) = 0;

    /// The bound framebuffer's pixels as RGBA bytes, top row first.
    std::vector<unsigned char> readPixels() const;

protected:
    GLContext();
};

}  // namespace engine
