/*
 * Draws the director's running scene into a GL context and passes the context's input on as
 * touches, back presses and text edits. `open` makes the context, then the renderer, then the
 * input handler, and hooks them into the director, whose frames then poll events, draw the scene
 * and swap or flush. `runLoop` drives those frames, and `saveScreenshot` draws once more to read
 * the pixels back. The hooks capture this object, so `close` takes them out of the director before
 * freeing what they use.
 */
#include "engine/window/AppWindow.h"

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/base/Log.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TouchInjector.h"
#include "engine/ui/TextInput.h"

namespace engine {

/// Turns window input (pixels from the top-left) into touches in design points.
struct AppWindow::Input : GLContext::InputHandler {
    explicit Input(AppWindow& owner) : window(owner) {}

    // Flips y, because input counts down from the top edge while the scene counts up from the
    // bottom, then divides by the scale. With a frame 640 pixels high and both scales at 2, pixel
    // (100, 40) becomes (50, 300).
    Vec2 toWorld(float x, float y) const {
        Director* director = Director::getInstance();
        float frameHeight = director->getFrameSize().height;
        // A scale of 0 or less counts as 1, so the division below cannot be by zero.
        float sx = director->getScaleX() > 0 ? director->getScaleX() : 1;
        float sy = director->getScaleY() > 0 ? director->getScaleY() : 1;
        return Vec2(x / sx, (frameHeight - y) / sy);
    }
    void onMouseDown(float x, float y) override {
        TouchInjector::touchBegan(kMouseTouch, toWorld(x, y));
        down = true;
    }
    // Moves count only between a press and its release, so a hovering pointer makes no touch.
    void onMouseMove(float x, float y) override {
        if (down)
            TouchInjector::touchMoved(kMouseTouch, toWorld(x, y));
    }
    void onMouseUp(float x, float y) override {
        // A release without a press seen here must not end a touch that never began.
        if (!down)
            return;
        TouchInjector::touchEnded(kMouseTouch, toWorld(x, y));
        down = false;
    }
    void onBackKey() override { TouchInjector::pressBack(); }
    void onCloseRequested() override { window.closeRequested_ = true; }
    void onTextInput(const std::string& text) override { ui::TextInput::insertText(text); }
    void onBackspace() override { ui::TextInput::deleteBackward(); }
    void onReturn() override { ui::TextInput::pressReturn(); }

    static constexpr int kMouseTouch = 0;
    AppWindow& window;
    bool down = false;
};

AppWindow::CommandLine AppWindow::parseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    // Starts at 1 to step over the program name. The two-word options take the next argument
    // whatever it looks like; as the last word they match no branch and are ignored.
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--window") {
            result.window = true;
        } else if (argument == "--screenshot" && i + 1 < argc) {
            result.screenshot = argv[++i];
        } else if (argument.rfind("--screenshot=", 0) == 0) {
            // 13 is the length of "--screenshot=", so "--screenshot=a.png" leaves "a.png".
            result.screenshot = argument.substr(13);
        } else if (argument == "--frames" && i + 1 < argc) {
            // Text that is not a number parses as 0, which `runLoop` takes as no limit.
            result.frames = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        }
    }
    return result;
}

AppWindow::AppWindow() = default;

AppWindow::~AppWindow() {
    close();
}

bool AppWindow::open(const Options& options) {
    // Opening again first detaches and frees the earlier context.
    close();
    options_ = options;
    context_ = GLContext::createDefault(options.context, options.window);
    if (!context_) {
        log("AppWindow: no GL context");
        return false;
    }
    renderer_ = std::make_unique<Renderer>();
    if (!renderer_->init()) {
        // The renderer goes first, while its context still exists; with both pointers empty,
        // `isOpen` reports false.
        renderer_.reset();
        context_.reset();
        return false;
    }
    input_ = std::make_unique<Input>(*this);
    closeRequested_ = false;

    Director* director = Director::getInstance();
    director->setFrameSize(static_cast<float>(context_->getWidth()),
                           static_cast<float>(context_->getHeight()));
    director->setRenderer(renderer_.get());
    director->setSceneDrawer([this](Scene& scene) { drawScene(scene); });
    director->setAfterDrawHook([this] { afterDraw(); });
    director->setBeforeFrameHook([this] {
        if (context_)
            context_->pollEvents(*input_);
    });
    return true;
}

void AppWindow::close() {
    // A second call, or the destructor after an explicit close, stops here.
    if (!context_)
        return;
    Director* director = Director::getInstance();
    // Another window may have attached itself since; its renderer and hooks are then left in
    // place.
    if (director->getRenderer() == renderer_.get()) {
        director->setRenderer(nullptr);
        director->setSceneDrawer(nullptr);
        director->setAfterDrawHook(nullptr);
        director->setBeforeFrameHook(nullptr);
    }
    // GL deletes names in whichever context is current, so this one must be current before
    // textures and renderer are released.
    context_->makeCurrent();
    // Glyph atlases keep GL textures outside the texture cache; their names die with this context.
    FontAtlasCache::getInstance()->releaseTextures();
    renderer_.reset();
    input_.reset();
    context_.reset();
}

bool AppWindow::isWindow() const {
    return context_ && context_->isWindow();
}

void AppWindow::drawScene(Scene& scene) {
    Director* director = Director::getInstance();
    Size frame(static_cast<float>(context_->getWidth()), static_cast<float>(context_->getHeight()));
    // The context's size can change between frames. The director learns the new size before
    // `getWinSize` is read for this frame.
    if (frame != director->getFrameSize())
        director->setFrameSize(frame.width, frame.height);
    renderer_->beginFrame(frame, director->getWinSize());
    const float* c = options_.clearColor;
    renderer_->clear(Color4F(c[0], c[1], c[2], c[3]));
    scene.visit(*renderer_, AffineTransform::IDENTITY, true);
    renderer_->endFrame();
}

void AppWindow::afterDraw() {
    // A pbuffer has one buffer: not swapping keeps the frame readable until the next one. It still
    // needs a flush: without a swap, the driver keeps every frame's commands, and the vertex
    // buffers each one replaced, until something reads pixels back (memory grew ~22 KB a frame).
    if (context_->isWindow())
        context_->swapBuffers();
    else
        glFlush();
}

void AppWindow::runLoop(unsigned maxFrames) {
    if (!context_)
        return;
    Director* director = Director::getInstance();
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now();
    for (unsigned frame = 0; maxFrames == 0 || frame < maxFrames; ++frame) {
        // Checked before each frame, so a close request that arrives during a frame lets that
        // frame finish.
        if (director->isEnding() || closeRequested_)
            break;
        if (context_->isWindow()) {
            director->tick();
            // The deadline advances from the previous deadline, not from now, so time spent in the
            // tick is taken off the sleep. At an interval of 0.020 s, a tick of 5 ms leaves about
            // 15 ms to sleep.
            next += std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(director->getAnimationInterval()));
            Clock::time_point now = Clock::now();
            if (next > now) {
                std::this_thread::sleep_until(next);
            } else {
                // After a late frame the schedule restarts from now; otherwise the following
                // frames would run without sleeping to catch up.
                next = now;
            }
        } else {
            // Without a window there is no sleep and the step is fixed, so scene time depends on
            // the number of frames, not on the machine's speed.
            director->stepFrame(static_cast<float>(director->getAnimationInterval()));
        }
    }
}

bool AppWindow::saveScreenshot(const std::string& path) {
    if (!context_)
        return false;
    Scene* scene = Director::getInstance()->getRunningScene();
    // A window's back buffer is undefined after the swap, so the scene is drawn once more.
    if (scene)
        drawScene(*scene);
    // Read before any swap, since `drawScene` does not call `afterDraw`. With no running scene,
    // the target is read as it stands.
    Image image = renderer_->readTarget();
    if (!image.saveToFile(path, true)) {
        log("AppWindow: cannot write the screenshot %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
