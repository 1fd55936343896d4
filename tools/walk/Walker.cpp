/*
 * Drives the app as a user would, stepping its frames, injecting touches and waiting for work to
 * end, while collecting pictures, remarks and the first failure. Two clocks are in play: frames
 * move the app's time, but the wait limits and the gap between taps are measured in real time. A
 * failed check records its reason and returns false, so that a step can pass it straight up. The
 * runner takes the steps in order, stops at the first that fails and turns the outcome into an
 * exit code.
 */
#include "tools/walk/Walker.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>

#include "app/ControlScene.h"
#include "app/SceneInfo.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TouchInjector.h"
#include "engine/window/AppWindow.h"
#include "tools/walk/UiProbe.h"

namespace walk {
namespace {

using Clock = std::chrono::steady_clock;

engine::Director* director() {
    return engine::Director::getInstance();
}

MySceneName navigationScene() {
    return SceneInfo::getName(ControlScene::getInstance()->getCurrentScene());
}

}  // namespace

Walker::Walker(engine::AppWindow& window, bool drawing, std::string outDir)
    : window_(window), drawing_(drawing), outDir_(std::move(outDir)) {
    std::error_code error;
    // The error_code overload keeps the constructor from throwing over a directory that cannot be
    // made; when drawing, snap() then reports the failed write.
    std::filesystem::create_directories(outDir_, error);
}

void Walker::frame(float dt) {
    director()->stepFrame(dt);
}

// Time is rounded up to whole frames: at an interval of 0.25 s, advance(0.6) runs three frames.
// The app's time passes as fast as the frames can be stepped, without sleeping.
void Walker::advance(double seconds) {
    const float dt = static_cast<float>(director()->getAnimationInterval());
    for (double done = 0; done < seconds; done += dt)
        frame(dt);
}

bool Walker::settle() {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    const float dt = static_cast<float>(director()->getAnimationInterval());
    for (;;) {
        const std::string reason = uiprobe::busy();
        if (reason.empty())
            return true;
        // Only a scene switch or fade gets time to move on. Other work is waited for with frames
        // of zero length, which leave the app's time where it is, and the short sleep leaves the
        // processor to the threads doing that work.
        if (uiprobe::needsFrames()) {
            frame(dt);
        } else {
            frame(0);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        if (Clock::now() > deadline)
            return fail("still busy after 60 s: " + reason);
    }
}

bool Walker::pollUntil(const std::function<bool()>& done, const std::string& what, double seconds,
                       const std::function<void()>& between) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(seconds));
    // The condition is tested before the deadline, so one that already holds costs no frame, and
    // one that comes true in the last round still passes. `between` has to step the app, or a
    // condition that depends on its frames could not change.
    while (!done()) {
        if (Clock::now() > deadline)
            return fail("waited " + std::to_string(static_cast<int>(seconds)) + " s in vain for " +
                        what);
        between();
    }
    return true;
}

// Keeps the app's time still, which suits results from a service or another thread. Use
// advanceUntil() when the awaited change needs animations or timers to move on.
bool Walker::waitUntil(const std::function<bool()>& done, const std::string& what, double seconds) {
    return pollUntil(done, what, seconds, [this] {
        frame(0);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    });
}

bool Walker::advanceUntil(const std::function<bool()>& done, const std::string& what,
                          double seconds) {
    return pollUntil(done, what, seconds, [this] {
        // Each round gives the app 0.1 s but sleeps only 20 ms, so app time may run about five
        // times faster than real time. `seconds` still limits real time.
        advance(0.1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
}

bool Walker::arriveAt(MySceneName scene, const std::string& what) {
    // Settling comes first because navigation may still be switching; if that times out, its
    // reason is the one reported.
    if (!settle())
        return false;
    if (navigationScene() == scene && uiprobe::shownScene() != nullptr)
        return true;
    return fail("expected " + what + " (" + mySceneNameText(scene) + ")");
}

engine::Node* Walker::require(const std::function<bool(engine::Node*)>& match,
                              const std::string& what) {
    // Only the first match is looked at: if it is hidden, the call fails even when a visible one
    // follows. A matcher that should pass over hidden nodes has to test for that itself, as
    // isPricedCover() does.
    engine::Node* node = uiprobe::findBelow(uiprobe::shownScene(), match);
    if (node == nullptr) {
        fail("expected " + what + ": there is none");
        return nullptr;
    }
    if (!uiprobe::visible(node)) {
        fail("expected " + what + ": it is there but not visible");
        return nullptr;
    }
    return node;
}

engine::Node* Walker::require(const std::string& path, const std::string& what) {
    // The path is resolved once and the matcher then compares by identity. An unresolved path
    // gives null, which equals no node, so it ends in the same "there is none" failure.
    return require([node = uiprobe::find(uiprobe::shownScene(), path)](
                       engine::Node* at) { return at == node; },
                   what + " (\"" + path + "\")");
}

// Null returns false without a new failure, so tap(require(...)) keeps the reason require()
// recorded. True means the touch was sent to the middle of the node, not that anything reacted.
bool Walker::tap(engine::Node* node) {
    if (node == nullptr)
        return false;
    const engine::Rect rect = uiprobe::screenRect(node);
    tap(engine::Vec2(rect.getMidX(), rect.getMidY()));
    return true;
}

void Walker::tap(const engine::Vec2& point) {
    // Successive taps are kept at least 1.1 s of real time apart. The frames stepped meanwhile
    // have zero length, so the wait does not move the app's animations on.
    const auto allowed = lastTap_ + std::chrono::milliseconds(1100);
    while (Clock::now() < allowed) {
        frame(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    engine::TouchInjector::tap(point);
    lastTap_ = Clock::now();
    frame(static_cast<float>(director()->getAnimationInterval()));
}

// Skips the gap between taps and leaves lastTap_ alone, so the next tap() still counts from the
// previous tap() and not from this one.
bool Walker::quickTap(engine::Node* node) {
    if (node == nullptr)
        return false;
    const engine::Rect rect = uiprobe::screenRect(node);
    engine::TouchInjector::tap(engine::Vec2(rect.getMidX(), rect.getMidY()));
    frame(static_cast<float>(director()->getAnimationInterval()));
    return true;
}

void Walker::frames(int count) {
    const float dt = static_cast<float>(director()->getAnimationInterval());
    for (int i = 0; i < count; ++i)
        frame(dt);
}

void Walker::backKey() {
    engine::TouchInjector::pressBack();
    frame(static_cast<float>(director()->getAnimationInterval()));
}

// On failure the caller gets "" and may carry on; runSteps() still fails the step, because it
// checks the recorded failure too.
std::string Walker::text(engine::Node* node, const std::string& what) {
    std::string shown;
    if (node == nullptr || !uiprobe::textOf(node, shown))
        fail("expected " + what + " to show a text");
    return shown;
}

std::string Walker::snap(const std::string& name) {
    if (!drawing_)
        return "";
    char number[8];
    // Numbers follow the pictures saved so far, so the third is "03-" plus its name, and a failed
    // write leaves no gap.
    std::snprintf(number, sizeof number, "%02zu", snaps_.size() + 1);
    std::error_code error;
    const std::string path =
        std::filesystem::absolute(outDir_ + "/" + number + "-" + name + ".png", error).string();
    if (!window_.saveScreenshot(path)) {
        fail("cannot write the frame to " + path);
        return "";
    }
    snaps_.push_back(path);
    return path;
}

void Walker::note(const std::string& remark) {
    notes_ += (notes_.empty() ? "" : "; ") + remark;
}

std::string Walker::takeNotes() {
    std::string notes;
    // The swap empties the store, so remarks are printed with the step that made them and not
    // again with the next.
    notes.swap(notes_);
    return notes;
}

bool Walker::fail(const std::string& why) {
    // Keeps the first reason, since later failures may only follow from it.
    if (failure_.empty())
        failure_ = why;
    return false;
}

std::string Walker::describeScreen() const {
    return std::string("navigation shows ") + mySceneNameText(navigationScene()) +
           "; the shown scene holds:\n" + uiprobe::tree(uiprobe::shownScene(), 60);
}

int runSteps(Walker& walker, const std::vector<Step>& steps, const std::string& outDir) {
    const auto started = Clock::now();
    int passed = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const auto before = Clock::now();
        // A step that returns true still fails if a check inside it recorded a failure, for
        // example a tap or text whose result it ignored.
        const bool ok = step.run(walker) && walker.failure().empty();
        // Taken before the snapshot, so writing the picture does not count towards the step's
        // time.
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
        std::string png = walker.snap(step.name);
        std::printf("walk: step %2zu %-18s %s %7.0f ms  %s\n", i + 1, step.name.c_str(),
                    ok ? "ok    " : "FAILED", ms, png.c_str());
        const std::string notes = walker.takeNotes();
        if (!notes.empty())
            std::printf("walk:          %s\n", notes.c_str());
        // Flushing after each step keeps its report even if a later step hangs or crashes.
        std::fflush(stdout);
        if (!ok) {
            std::printf("walk: step %s failed: %s\n", step.name.c_str(), walker.failure().c_str());
            std::istringstream screen(walker.describeScreen());
            for (std::string line; std::getline(screen, line);)
                std::printf("walk:   %s\n", line.c_str());
            break;
        }
        ++passed;
    }
    const double total = std::chrono::duration<double>(Clock::now() - started).count();
    std::error_code error;
    const std::string sheet = std::filesystem::absolute(outDir + "/contact.png", error).string();
    // Without drawing there are no snapshots, so no sheet is attempted.
    if (!walker.snaps().empty() && uiprobe::writeContactSheet(walker.snaps(), sheet))
        std::printf("walk: contact sheet %s\n", sheet.c_str());
    std::printf("walk: %d of %zu steps passed in %.1f s; pictures in %s\n", passed, steps.size(),
                total, std::filesystem::absolute(outDir, error).string().c_str());
    std::fflush(stdout);
    // The exit code is 0 only when the whole list passed; an empty list passes as well.
    return passed == static_cast<int>(steps.size()) ? 0 : 1;
}

}  // namespace walk
