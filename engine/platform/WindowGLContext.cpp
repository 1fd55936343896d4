/*
 * Opens an SDL2 window with a GLES2 context and turns SDL events into `InputHandler` calls.
 * `createWindow` builds the object and calls `open`, which starts SDL video, sets the GL
 * attributes, then makes the window and the context. If a step fails, the object is destroyed and
 * its destructor releases what had been made so far. Afterwards the caller draws, calls
 * `swapBuffers`, and drains input with `pollEvents`, which converts mouse positions to drawable
 * pixels.
 */
#include <SDL2/SDL.h>

#include "engine/base/Log.h"
#include "engine/platform/GLContext.h"

namespace engine {

namespace {

class WindowGLContext : public GLContext {
public:
    // Releases in the reverse order of `open`: the context needs its window, and both need the
    // video subsystem.
    ~WindowGLContext() override {
        if (context_)
            SDL_GL_DeleteContext(context_);
        if (window_)
            SDL_DestroyWindow(window_);
        // SDL counts the starts of a subsystem, so this is done only if our own start succeeded;
        // other users of SDL video keep theirs.
        if (videoStarted_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open(const Config& config) {
        // SDL's GLX path cannot make a GLES2 context on these X servers; EGL can.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return fail("SDL video");
        videoStarted_ = true;
        // SDL reads these attributes when it creates the window and the context, so setting them
        // later would have no effect on either.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, config.redBits);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, config.greenBits);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, config.blueBits);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, config.alphaBits);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, config.depthBits);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, config.stencilBits);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window_ =
            SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             config.width, config.height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!window_)
            return fail("SDL_CreateWindow");
        // Text input stays on for the window's life: typing reaches whichever field has focus.
        SDL_StartTextInput();
        context_ = SDL_GL_CreateContext(window_);
        if (!context_)
            return fail("SDL_GL_CreateContext");
        if (!makeCurrent())
            return fail("SDL_GL_MakeCurrent");
        // The loop paces itself; a blocking swap would only add latency to it.
        SDL_GL_SetSwapInterval(0);
        return true;
    }

    // SDL returns 0 for success here, unlike EGL.
    bool makeCurrent() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
    void swapBuffers() override { SDL_GL_SwapWindow(window_); }
    bool isWindow() const override { return true; }
    // Asks SDL each time instead of keeping the configured width, so the answer follows the real
    // drawable.
    int getWidth() const override {
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window_, &width, &height);
        return width;
    }
    int getHeight() const override {
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window_, &width, &height);
        return height;
    }

    void pollEvents(InputHandler& handler) override {
        SDL_Event event;
        // Empties the queue on each call, so several events may reach the handler within one
        // frame, in the order SDL queued them.
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_MOUSEBUTTONDOWN:
                    if (event.button.button == SDL_BUTTON_LEFT) {
                        handler.onMouseDown(toPixels(event.button.x, true),
                                            toPixels(event.button.y, false));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    // Moves are passed on only while the left button is held, so the handler sees
                    // drags and no hovering.
                    if (event.motion.state & SDL_BUTTON_LMASK) {
                        handler.onMouseMove(toPixels(event.motion.x, true),
                                            toPixels(event.motion.y, false));
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (event.button.button == SDL_BUTTON_LEFT) {
                        handler.onMouseUp(toPixels(event.button.x, true),
                                          toPixels(event.button.y, false));
                    }
                    break;
                case SDL_KEYDOWN:
                    // Repeats are ignored, so holding Escape goes back one step only. SDLK_AC_BACK
                    // is the Back key some keyboards have.
                    if (!event.key.repeat && (event.key.keysym.sym == SDLK_ESCAPE ||
                                              event.key.keysym.sym == SDLK_AC_BACK)) {
                        handler.onBackKey();
                    } else if (event.key.keysym.sym == SDLK_BACKSPACE) {
                        handler.onBackspace();  // repeats too, as a held key deletes on
                    } else if (!event.key.repeat && (event.key.keysym.sym == SDLK_RETURN ||
                                                     event.key.keysym.sym == SDLK_KP_ENTER)) {
                        handler.onReturn();
                    }
                    break;
                case SDL_TEXTINPUT:
                    // SDL's buffer belongs to the event; the string parameter makes a copy that
                    // lasts for the call.
                    handler.onTextInput(event.text.text);
                    break;
                case SDL_QUIT:
                    // Only reports the request: the window stays open and the loop goes on with
                    // the remaining events.
                    handler.onCloseRequested();
                    break;
                default:
                    break;
            }
        }
    }

private:
    // Mouse positions come in window units, which differ from drawable pixels on scaled displays.
    float toPixels(int windowUnits, bool horizontal) const {
        int windowWidth = 0, windowHeight = 0;
        SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
        int span = horizontal ? windowWidth : windowHeight;
        int pixels = horizontal ? getWidth() : getHeight();
        // Multiplies as float before dividing, which keeps fractions: x = 301 in a window 1000
        // wide with a drawable 1500 wide gives 451.5. A span of 0 returns the position unscaled,
        // which avoids a division by zero.
        return span > 0 ? static_cast<float>(windowUnits) * pixels / span : windowUnits;
    }

    // SDL_GetError holds the latest SDL error of this thread, so this is called right after the
    // step that failed.
    bool fail(const char* what) {
        log("GLContext: window failed: %s (%s)", what, SDL_GetError());
        return false;
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    // Kept apart from `window_`, because video can be running when creating the window fails.
    bool videoStarted_ = false;
};

}  // namespace

std::unique_ptr<GLContext> GLContext::createWindow(const Config& config) {
    auto context = std::make_unique<WindowGLContext>();
    if (!context->open(config))
        return nullptr;
    return context;
}

}  // namespace engine
