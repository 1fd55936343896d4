/*
 * Runs the engine from first scene to exit code, and holds the application and driver that other
 * code installs beforehand. `run` opens the window, starts a scene if none is running, then hands
 * the frames to the driver, to the window's own loop or to `runPaced`, and finally saves the
 * screenshot and closes. The installed callbacks sit behind one mutex and are copied out before
 * they are called, so no handler runs with the lock held.
 */
#include "host/EngineLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/window/AppWindow.h"

namespace host {
namespace {

// Function-local statics are built on first use, so a start-up hook may install an application
// before this file's own globals would have been initialised.
std::mutex& factoryMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hands out a reference to shared state: callers hold `factoryMutex` for as long as they use it.
EngineLoop::Application& application() {
    static EngineLoop::Application app;
    return app;
}

EngineLoop::Driver& driver() {
    static EngineLoop::Driver installed;
    return installed;
}

// Returns a copy, so the driver can run for the whole session without holding the lock.
EngineLoop::Driver currentDriver() {
    std::lock_guard<std::mutex> lock(factoryMutex());
    return driver();
}

// The copy lets a handler call `setApplication` itself; with the lock still held, that would
// deadlock on the non-recursive mutex.
EngineLoop::Application currentApplication() {
    std::lock_guard<std::mutex> lock(factoryMutex());
    return application();
}

void report(const std::string& what) {
    engine::Director* director = engine::Director::getInstance();
    engine::log("engine: [frame %llu t=%.3f s] %s",
                static_cast<unsigned long long>(director->getTotalFrames()),
                director->getFrameTime(), what.c_str());
}

// Headless without a frame limit, or without any GL context: frames paced by the wall clock, or
// stepped exactly one interval each when counted.
void runPaced(engine::Director* director, int frames) {
    const auto interval = std::chrono::duration<double>(director->getAnimationInterval());
    auto next = std::chrono::steady_clock::now();
    for (int frame = 0; frames <= 0 || frame < frames; ++frame) {
        if (director->isEnding())
            break;
        if (frames > 0) {
            // Counted frames never sleep: 120 frames at an interval of 0.020 s give 2.4 s of scene
            // time, however fast they run.
            director->stepFrame(static_cast<float>(interval.count()));
            continue;
        }
        director->tick();
        // Adding to the previous deadline keeps small oversleeps from piling up over a long run.
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(interval);
        std::this_thread::sleep_until(next);
    }
}

}  // namespace

void EngineLoop::setSceneFactory(SceneFactory factory) {
    std::lock_guard<std::mutex> lock(factoryMutex());
    // Replaces the whole application, so handlers installed earlier for background, foreground and
    // termination are dropped too.
    application() = Application{std::move(factory), {}, {}, {}};
}

void EngineLoop::setApplication(Application app) {
    std::lock_guard<std::mutex> lock(factoryMutex());
    application() = std::move(app);
}

void EngineLoop::setDriver(Driver installed) {
    std::lock_guard<std::mutex> lock(factoryMutex());
    driver() = std::move(installed);
}

bool EngineLoop::hasApplication() {
    std::lock_guard<std::mutex> lock(factoryMutex());
    // Only `launch` decides: an application with just the other handlers counts as none here,
    // though those handlers are still called.
    return static_cast<bool>(application().launch);
}

void EngineLoop::end() {
    if (auto handler = currentApplication().terminate)
        handler();
}

void EngineLoop::pause() {
    if (auto handler = currentApplication().enterBackground)
        handler();
}

void EngineLoop::resume() {
    if (auto handler = currentApplication().enterForeground)
        handler();
}

// The fader finishes after 0.5 + 0.5 = 1 s and the spinner after 1 + 0.5 = 1.5 s. The mover goes
// from x 100 to 500, then makes two jumps 80 high with no net movement, so it ends at (500, 250).
engine::Scene* EngineLoop::createDemoScene() {
    using namespace engine;
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 40, 60, 255)), -2);
    LayerColor* fader = LayerColor::create(Color4B(255, 255, 255, 255));
    fader->runAction(Sequence::create(DelayTime::create(0.5f), FadeOut::create(0.5f),
                                      CallFunc::create([] { report("white layer faded out"); })));
    scene->addChild(fader, -1);

    LayerColor* mover = LayerColor::create(Color4B(229, 57, 53, 255), 120, 120);
    mover->setPosition(100, 250);
    mover->runAction(Sequence::create(
        MoveBy::create(0.5f, Vec2(400, 0)), JumpBy::create(0.5f, Vec2(0, 0), 80, 2),
        CallFunc::create([] { report("red square moved and jumped"); })));
    scene->addChild(mover);

    LayerColor* spinner = LayerColor::create(Color4B(253, 216, 53, 255), 100, 100);
    spinner->setPosition(800, 260);
    spinner->runAction(Sequence::create(RotateBy::create(1.0f, 360), ScaleTo::create(0.5f, 1.5f),
                                        CallFunc::create([] { report("yellow square turned"); })));
    scene->addChild(spinner);
    return scene;
}

int EngineLoop::run(const Options& options) {
    // Set before `open`, which makes the context. The final 1 overwrites an existing value, and
    // the setting stays for the rest of the process.
    if (options.display == Options::Display::kHeadless) {
        setenv("ENGINE_HEADLESS", "1", 1);  // the engine's switch against a window
    }
    engine::AppWindow window;
    engine::AppWindow::Options windowOptions;
    // `kAuto` passes false as well, leaving the choice to `GLContext::createDefault`.
    windowOptions.window = options.display == Options::Display::kWindow;
    windowOptions.context.title = "zandu";
    const bool drawing = window.open(windowOptions);
    engine::log("engine: %s",
                drawing ? (window.isWindow() ? "drawing into a window" : "drawing headless")
                        : "no GL context, frames run undrawn");

    engine::Director* director = engine::Director::getInstance();
    // A scene that is already running is kept, and neither the factory nor the demo is asked for
    // one.
    if (director->getRunningScene() == nullptr) {
        SceneFactory factory = options.demo ? SceneFactory() : currentApplication().launch;
        engine::Scene* scene = factory ? factory() : createDemoScene();
        if (scene == nullptr) {
            engine::log("engine: the scene factory gave no scene");
            return 1;
        }
        // The factory may already have started its scene; comparing pointers avoids starting it
        // twice.
        if (director->getRunningScene() != scene)
            director->runWithScene(scene);
    }
    // Asked only once a scene has been started, because the driver takes over the frames from
    // there; the frame count and screenshot options belong to the loop below.
    if (Driver drive = currentDriver()) {
        engine::log("engine: frames driven by the loaded driver");
        const int status = drive(window, drawing);
        report("driver ended");
        window.close();
        return status;
    }
    // The temporary string behind `c_str` lives until the end of this full expression, so it is
    // still valid while the line is logged.
    engine::log("engine: frame loop started (%s)",
                options.frames > 0 ? (std::to_string(options.frames) + " frames").c_str()
                                   : "until the director ends");

    // `runLoop` returns at once without a context and does not pace headless frames, so an undrawn
    // run or an unlimited headless one goes to `runPaced`. A negative count becomes 0, no limit,
    // instead of wrapping to a huge unsigned number.
    if (drawing && (window.isWindow() || options.frames > 0)) {
        window.runLoop(static_cast<unsigned>(std::max(options.frames, 0)));
    } else {
        runPaced(director, options.frames);
    }
    report("frame loop ended");

    int status = 0;
    // Must come before `close`, which frees the renderer that the pixels are read from. A failed
    // write turns a clean run into exit code 1.
    if (!options.screenshot.empty()) {
        if (drawing && window.saveScreenshot(options.screenshot)) {
            engine::log("engine: screenshot written to %s", options.screenshot.c_str());
        } else {
            engine::log("engine: no screenshot written to %s", options.screenshot.c_str());
            status = 1;
        }
    }
    window.close();
    return status;
}

}  // namespace host
