#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/MySceneName.h"
#include "engine/base/Geometry.h"
#include "engine/base/Value.h"
#include "support/HeldClock.h"
#include "support/LocalTime.h"
#include "support/TempDir.h"
#include "tools/walk/UiProbe.h"

class AppDelegate;
namespace engine {
class AppWindow;
class Node;
class Scene;
}  // namespace engine
namespace nettest {
class AnsweringService;
class RawSocketServer;
}  // namespace nettest

namespace testsupport {

/// The app booted headless for one test, driven the way a user drives it, and read back the way
/// a user sees it.
///
/// Boot: a temporary writable folder, the project's res/ (ENGINE_RES_DIR), a headless view of the
/// design size (1094 x 614), the null audio sink, a clock that only the driver moves (`clock`:
/// wall-clock seconds and the millisecond clock; the stand-in host's clock follows it when the
/// host is in play), a server (none: a loopback port that refuses; the answering loopback
/// service; or the real local service), and then the app's own launch (AppDelegate: the start
/// scene and the start-up steps). Everything is put back when the driver goes.
///
/// Time moves only through the driver: `step` and `advance` run frames of app time (the clock
/// moves with them); `waitUntil` waits for other threads with frames of no length, so the clock
/// stands still, and `drain` does the same except while a scene switch or fade needs frames of
/// time. Gestures end with one frame stepped.
///
/// A call that cannot do what it says (no such widget, a refused switch, a wait that never ends)
/// records a test failure naming what it looked for and returns false / null / "".
///
/// Threads: the test's thread plays the render thread; only `onAnotherThread` and `postEvent`
/// involve others.
class SceneDriver {
public:
    enum class Service {
        /// Server calls fail at once: the address is a loopback port that refuses connections.
        None,
        /// `answering()`: answers that the test sets per path, every request recorded.
        Answering,
        /// The real local service (tools/service) with the sample packages, started once per
        /// test program; `localAccount` and `localPassword` log in as its seeded member.
        Local,
    };

    struct Options {
        Service service = Service::None;
        /// The stand-in host in an embedded VM, for the host calls and its scripted answers
        /// (host::HostScript). Only in programs built with `add_scene_test(... HOST)`.
        bool host = false;
        /// Run the app's launch (start scene and start-up steps); without it an empty scene runs.
        bool launch = true;
        /// The wall clock at boot, in seconds since the epoch: by default 8 in the morning of
        /// 15 January 2027 in the machine's time zone (1800000000 in UTC), so a screen that
        /// shows day or night, or a date, looks the same wherever and whenever the tests run.
        long long startSeconds = localTime(8, 0);
        /// How many times faster than real time the background threads' sleeps pass.
        double sleepSpeed = 20;
        /// Write contact.png with every PNG of the test when the driver goes.
        bool contactSheet = true;
        /// Refuse to boot (`bootError`) when the resource root has no res/ folder of the app.
        bool requireResources = true;
    };

    explicit SceneDriver(Options options);
    SceneDriver() : SceneDriver(Options()) {}
    ~SceneDriver();
    SceneDriver(const SceneDriver&) = delete;
    SceneDriver& operator=(const SceneDriver&) = delete;

    /// False (with `bootError`) when the boot failed; the calls then do nothing useful.
    bool booted() const { return bootError_.empty(); }
    const std::string& bootError() const { return bootError_; }

    // What the app runs on ------------------------------------------------------------------
    /// The writable folder, ending in "/".
    const std::string& writable() const { return writable_; }
    HeldClock& clock() { return *clock_; }
    /// The answering service (Service::Answering), else null.
    nettest::AnsweringService* answering() const { return answering_.get(); }
    /// The base address the server calls go to.
    const std::string& serverBase() const { return serverBase_; }
    /// The local service's account and password (Service::Local), else empty.
    static std::string localAccount();
    std::string localPassword() const;
    /// The latest verification code the local service sent to `phone` ("" when none).
    std::string localSmsCode(const std::string& phone) const;

    // Navigation ----------------------------------------------------------------------------
    using Params = std::map<std::string, engine::Value>;
    /// Switches to `name` through navigation (the current scene pushed), its record given
    /// `params` first, and drains until the new scene shows. False when refused or not shown.
    bool open(MySceneName name, const Params& params = {});
    /// Navigation's own back (ControlScene::backFromScene), drained.
    bool goBack();
    /// The scene navigation shows (NULLSCENE before the first switch).
    MySceneName scene() const;
    /// The back stack, bottom first.
    std::vector<MySceneName> backStack() const;
    /// The scene on screen: the one coming in while a fade runs.
    engine::Scene* shownScene() const;
    /// The first layer of type T on the shown scene, or null.
    template <typename T>
    T* layer() const {
        return dynamic_cast<T*>(
            findFirst([](engine::Node* node) { return dynamic_cast<T*>(node) != nullptr; }));
    }

    // Finding widgets -----------------------------------------------------------------------
    /// The widget at a name path in the shown scene: "Node_1/book0/Image" looks for "Node_1"
    /// anywhere, then "book0" anywhere below it, then "Image" below that (depth first, in child
    /// order). A segment "#61" matches tag 61. Null when there is none (no failure recorded).
    engine::Node* find(const std::string& path) const;
    /// The first node with `tag` in the shown scene (depth first), or null.
    engine::Node* find(int tag) const;
    template <typename T>
    T* find(const std::string& path) const {
        return dynamic_cast<T*>(find(path));
    }
    /// The first node of the shown scene for which `match` holds (depth first), or null.
    engine::Node* findFirst(const std::function<bool(engine::Node*)>& match) const;
    /// The shown scene as an indented list of nodes (kind, name, tag), for failure messages.
    std::string tree() const;

    // Touches, keys and events --------------------------------------------------------------
    /// Taps the centre of a widget that is really visible (see `visible`).
    bool tap(const std::string& path);
    bool tap(engine::Node* node);
    void tap(const engine::Vec2& point);
    /// Holds a finger on the widget (or point) for `ms` of app time, then lifts it.
    bool press(const std::string& path, int ms);
    void press(const engine::Vec2& point, int ms);
    /// Puts a finger down at `from`, moves it to `to` in `steps` moves a frame apart, lifts it.
    void drag(const engine::Vec2& from, const engine::Vec2& to, int steps = 8);
    /// A horizontal drag of `dx` points (negative: to the left) across the middle of the screen.
    void swipe(float dx);
    /// The back key (Escape on a desktop).
    void backKey();
    /// Posts the custom event `name` (with `value` as user data; -999: none) from another
    /// thread, as the host's and the server's threads do; it is dispatched at the next frame.
    void postEvent(const std::string& name, int value = -999);
    /// Runs `work` on a new thread and waits for it to return.
    static void onAnotherThread(const std::function<void()>& work);

    // Time ----------------------------------------------------------------------------------
    static constexpr float kFrame = 1.0f / 60;
    /// Runs `frames` frames of `dt` seconds; the clock (and the host's) moves with each.
    void step(int frames = 1, float dt = kFrame);
    /// Runs frames of `dt` covering `seconds` of app time.
    void advance(double seconds, float dt = kFrame);
    /// Moves the clock (and the host's) on without a frame.
    void advanceClock(long long ms);
    /// Runs frames until nothing is left to do (uiprobe::busy, the walk's idle check too: no
    /// picture download before its last callback, no server call, no picture loading or decoding
    /// ahead, no function queued for the render thread, no scene switch or fade, navigation
    /// ready). Frames of app time run only while a switch or fade needs them (at most
    /// `maxFrames`); waits for other threads are bounded by a minute of real time. Records a
    /// failure naming what was still busy when it gives up.
    bool drain(int maxFrames = 600);
    /// Runs frames of no length until `done` holds; records a failure naming `what` when
    /// `seconds` of real time pass first.
    bool waitUntil(const std::function<bool()>& done, const std::string& what, double seconds = 60);
    /// What keeps `drain` busy ("" when idle).
    std::string busy() const;

    // What a user sees ----------------------------------------------------------------------
    /// The toast's text while it is shown (sliding in included), else "".
    std::string toast() const;
    /// Lets the app run in 0.1 s steps until the toast shows `text` (at most `seconds` of app
    /// time); true once it did. Queued toasts show one after the other.
    bool toastShows(const std::string& text, double seconds = 6);
    /// Whether the wait overlay is on screen.
    bool waiting() const;
    /// The text of a label, text widget, text field or button title ("" with a failure when the
    /// widget is missing or shows no text).
    std::string text(const std::string& path) const;
    /// Really visible: in the shown scene (or the fade that brings it), itself and every parent
    /// visible, not fully transparent, and some of it on screen.
    bool visible(const std::string& path) const;
    bool visible(engine::Node* node) const;
    /// The picture a widget shows: an image view's file or frame name, a button's current
    /// picture, a sprite's file ("" with a failure when missing).
    std::string picture(const std::string& path) const;
    /// The widget's rectangle on screen, in design points (y up).
    engine::Rect screenRect(engine::Node* node) const;
    /// Writes the frame as PNG, <screens>/<Suite.Test>/<NN>-<step>.png, prints and returns the
    /// path. <screens> is $SCENE_SCREENS_DIR, else build/<preset>/screens (tests/CMakeLists.txt).
    std::string snap(const std::string& step);
    /// The PNGs written so far by this driver, in order.
    const std::vector<std::string>& snaps() const { return snaps_; }

private:
    void boot();
    void shutDown();
    bool needsFrames() const;
    /// In the shown (or running) scene, itself and every parent visible, not fully transparent.
    bool shown(engine::Node* node) const;
    engine::Node* require(const std::string& path, const char* forWhat) const;

    Options options_;
    std::string bootError_;
    TempDir dir_{"scene"};
    std::string writable_;
    std::vector<std::string> searchPaths_;
    std::shared_ptr<HeldClock> clock_;
    double pendingMs_ = 0;
    std::unique_ptr<nettest::AnsweringService> answering_;
    std::unique_ptr<nettest::RawSocketServer> refusing_;
    std::string serverBase_;
    std::string previousBase_;
    std::pair<std::string, std::string> previousGateway_;
    std::unique_ptr<engine::AppWindow> view_;
    std::unique_ptr<AppDelegate> delegate_;
    std::vector<std::string> snaps_;
};

/// A test with a booted driver (`ui`); override `options` for another boot.
class SceneTest : public ::testing::Test {
protected:
    virtual SceneDriver::Options options() const { return {}; }
    void SetUp() override {
        driver_ = std::make_unique<SceneDriver>(options());
        ASSERT_TRUE(driver_->booted()) << driver_->bootError();
    }
    void TearDown() override { driver_.reset(); }
    SceneDriver& ui() { return *driver_; }

private:
    std::unique_ptr<SceneDriver> driver_;
};

/// Writes one PNG that shows `pngs` side by side, three to a row at a third of their size, for a
/// person to look at; false when none can be read or the sheet cannot be written.
inline bool writeContactSheet(const std::vector<std::string>& pngs, const std::string& path) {
    return uiprobe::writeContactSheet(pngs, path);
}

}  // namespace testsupport
