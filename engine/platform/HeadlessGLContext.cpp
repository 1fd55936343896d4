/*
 * Makes a GLES2 context that draws into an offscreen pbuffer through EGL. `createHeadless` checks
 * the size, builds the object and calls `open`, which goes from display to configuration to
 * surface to context and ends by making the context current. Each failed step logs through `fail`
 * and returns false, and the half-built object is then destroyed, which releases whatever it had
 * acquired. The display is shared between contexts through a user count under a mutex.
 */
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <mutex>

#include "engine/base/Log.h"
#include "engine/platform/GLContext.h"

namespace engine {

namespace {

// Mesa hands out one EGLDisplay per platform, shared by every context on it, so it is terminated
// only when the last headless context goes.
std::mutex displayMutex;
// Guarded by `displayMutex`; holds one for each live context whose eglInitialize succeeded.
int displayUsers = 0;

const char* eglErrorName(EGLint error) {
    switch (error) {
        case EGL_NOT_INITIALIZED:
            return "EGL_NOT_INITIALIZED";
        case EGL_BAD_ACCESS:
            return "EGL_BAD_ACCESS";
        case EGL_BAD_ALLOC:
            return "EGL_BAD_ALLOC";
        case EGL_BAD_ATTRIBUTE:
            return "EGL_BAD_ATTRIBUTE";
        case EGL_BAD_CONFIG:
            return "EGL_BAD_CONFIG";
        case EGL_BAD_CONTEXT:
            return "EGL_BAD_CONTEXT";
        case EGL_BAD_DISPLAY:
            return "EGL_BAD_DISPLAY";
        case EGL_BAD_MATCH:
            return "EGL_BAD_MATCH";
        case EGL_BAD_PARAMETER:
            return "EGL_BAD_PARAMETER";
        case EGL_BAD_SURFACE:
            return "EGL_BAD_SURFACE";
        // Also reached for EGL_SUCCESS, as when eglChooseConfig succeeds but matches nothing.
        default:
            return "EGL error";
    }
}

class HeadlessGLContext : public GLContext {
public:
    // Also cleans up after an `open` that stopped halfway, so each handle is tested before it is
    // destroyed.
    ~HeadlessGLContext() override {
        if (display_ == EGL_NO_DISPLAY)
            return;
        // EGL puts off destroying a context or surface that is still current, so both are unbound
        // first.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT)
            eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE)
            eglDestroySurface(display_, surface_);
        // The lock covers eglTerminate too; otherwise another thread could initialize the display
        // between the count reaching 0 and the shutdown.
        std::lock_guard<std::mutex> lock(displayMutex);
        if (--displayUsers == 0)
            eglTerminate(display_);
    }

    bool open(const Config& config) {
        // This is an extension function, so its address is looked up at run time and may be null.
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay)
            return fail("eglGetPlatformDisplayEXT is missing");
        EGLDisplay display =
            getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY)
            return fail("no surfaceless display");
        {
            std::lock_guard<std::mutex> lock(displayMutex);
            EGLint major = 0, minor = 0;
            if (!eglInitialize(display, &major, &minor))
                return fail("eglInitialize");
            // Set only once eglInitialize has succeeded, together with the count, so the
            // destructor never lowers a count that was not raised.
            display_ = display;
            ++displayUsers;
        }
        // The bound API is per-thread state that eglCreateContext reads, so this comes before the
        // context is made.
        if (!eglBindAPI(EGL_OPENGL_ES_API))
            return fail("eglBindAPI");
        const EGLint attributes[] = {EGL_SURFACE_TYPE,   EGL_PBUFFER_BIT,  EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES2_BIT, EGL_RED_SIZE,     config.redBits,
                                     EGL_GREEN_SIZE,     config.greenBits, EGL_BLUE_SIZE,
                                     config.blueBits,    EGL_ALPHA_SIZE,   config.alphaBits,
                                     EGL_DEPTH_SIZE,     config.depthBits, EGL_STENCIL_SIZE,
                                     config.stencilBits, EGL_NONE};
        EGLConfig eglConfig = nullptr;
        EGLint count = 0;
        // eglChooseConfig can succeed with no match, so `count` is tested as well as the result.
        if (!eglChooseConfig(display_, attributes, &eglConfig, 1, &count) || count == 0) {
            return fail("no RGBA8888/depth/stencil pbuffer configuration");
        }
        const EGLint surfaceAttributes[] = {EGL_WIDTH, config.width, EGL_HEIGHT, config.height,
                                            EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, eglConfig, surfaceAttributes);
        if (surface_ == EGL_NO_SURFACE)
            return fail("eglCreatePbufferSurface");
        // Without this attribute EGL would make a GLES 1 context.
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = eglCreateContext(display_, eglConfig, EGL_NO_CONTEXT, contextAttributes);
        if (context_ == EGL_NO_CONTEXT)
            return fail("eglCreateContext");
        width_ = config.width;
        height_ = config.height;
        return makeCurrent() || fail("eglMakeCurrent");
    }

    bool makeCurrent() override {
        return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
    }
    void swapBuffers() override { eglSwapBuffers(display_, surface_); }
    bool isWindow() const override { return false; }
    int getWidth() const override { return width_; }
    int getHeight() const override { return height_; }
    void pollEvents(InputHandler&) override {}

private:
    // Returns false so that callers can log and leave in one statement. eglGetError reports on the
    // latest EGL call of this thread, so no other EGL call may come between the failure and this
    // one.
    bool fail(const char* what) {
        log("GLContext: headless EGL failed: %s (%s)", what, eglErrorName(eglGetError()));
        return false;
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace

std::unique_ptr<GLContext> GLContext::createHeadless(const Config& config) {
    if (config.width <= 0 || config.height <= 0) {
        log("GLContext: bad size %d x %d", config.width, config.height);
        return nullptr;
    }
    auto context = std::make_unique<HeadlessGLContext>();
    // Returning here destroys `context`, whose destructor undoes the steps that did succeed.
    if (!context->open(config))
        return nullptr;
    return context;
}

}  // namespace engine
