/*
 * Counts the contexts made, chooses between a window and a pbuffer, and reads a drawn frame back.
 * The count is one process-wide atomic that the constructor raises. GL objects save it when they
 * are made and pass it to `ownsGLNames` before they delete a name.
 */
#include "engine/platform/GLContext.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

namespace {
std::atomic<unsigned long> contextsMade{0};
}

GLContext::GLContext() {
    // Counts the object before its `open` runs, so a window that fails takes 1 and the headless
    // fallback takes 2.
    ++contextsMade;
}

unsigned long GLContext::generation() {
    return contextsMade.load();
}

bool GLContext::ownsGLNames(unsigned long generation) {
    return generation == contextsMade.load() && eglGetCurrentContext() != EGL_NO_CONTEXT;
}

std::unique_ptr<GLContext> GLContext::createDefault(const Config& config, bool wantWindow) {
    const char* headless = std::getenv("ENGINE_HEADLESS");
    const char* display = std::getenv("DISPLAY");
    bool forcedHeadless = headless && std::strcmp(headless, "1") == 0;
    // ENGINE_HEADLESS=1 wins even over `wantWindow`, and an empty DISPLAY counts as unset.
    bool window = !forcedHeadless && (wantWindow || (display && *display));
    if (window) {
        if (auto context = createWindow(config))
            return context;
        log("GLContext: no window; drawing headless instead");
    }
    return createHeadless(config);
}

std::vector<unsigned char> GLContext::readPixels() const {
    int width = getWidth(), height = getHeight();
    if (width <= 0 || height <= 0)
        return {};
    size_t stride = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> pixels(stride * height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL delivers the bottom row first.
    std::vector<unsigned char> row(stride);
    // Swaps rows from both ends inwards: with height 5, rows 0 and 4, then 1 and 3, while row 2
    // stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(row.data(), &pixels[top * stride], stride);
        std::memcpy(&pixels[top * stride], &pixels[bottom * stride], stride);
        std::memcpy(&pixels[bottom * stride], row.data(), stride);
    }
    return pixels;
}

}  // namespace engine
