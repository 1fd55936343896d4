#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/MySceneName.h"
#include "engine/base/Geometry.h"

namespace engine {
class AppWindow;
class Node;
}  // namespace engine

namespace walk {

/// Drives the running app as a user does, from inside the process that runs it (the launcher's
/// render thread): taps on widgets found on screen, frames of app time, waits for the app's
/// other threads, and a PNG of each step. Every call that cannot do what it says records why
/// (`failure`) and returns false or null; the first failure sticks.
///
/// Time: frames of one animation interval each while a switch or fade runs or when asked for
/// (`advance`), frames of no length while other threads work, so a wait for the service never
/// moves the app's animations on.
class Walker {
public:
    Walker(engine::AppWindow& window, bool drawing, std::string outDir);

    /// Runs frames of `seconds` of app time.
    void advance(double seconds);
    /// Runs frames until nothing is pending (see uiprobe::busy); false after 60 s of real time.
    bool settle();
    /// Runs frames of no length until `done` holds; false (naming `what`) after `seconds`.
    bool waitUntil(const std::function<bool()>& done, const std::string& what, double seconds = 30);
    /// Runs frames of app time (a tenth of a second, then a short real pause, so the app's own
    /// loops and the other threads both go on) until `done` holds; false (naming `what`) after
    /// `seconds` of real time.
    bool advanceUntil(const std::function<bool()>& done, const std::string& what,
                      double seconds = 30);
    /// Settles and waits until navigation shows `scene`.
    bool arriveAt(MySceneName scene, const std::string& what);

    /// The first node of the shown scene that `match` accepts; null with a failure naming
    /// `what` and showing the scene when there is none, or when it is not visible.
    engine::Node* require(const std::function<bool(engine::Node*)>& match, const std::string& what);
    engine::Node* require(const std::string& path, const std::string& what);
    /// Taps the middle of the node (one frame follows). The screens refuse a second tap of the
    /// same control within a second of real time (their tap guards run on the host's clock), so
    /// a tap comes at least 1.1 s after the one before, as a person's would.
    bool tap(engine::Node* node);
    void tap(const engine::Vec2& point);
    /// A tap without that pause: for controls without a guard (the player's page turns).
    bool quickTap(engine::Node* node);
    /// Runs `count` frames of one animation interval each.
    void frames(int count);
    /// The back key, then one frame.
    void backKey();
    /// The text a widget shows, "" with a failure when it shows none.
    std::string text(engine::Node* node, const std::string& what);

    /// Writes the frame as <out>/<NN>-<name>.png and returns its path ("" when not drawing).
    std::string snap(const std::string& name);
    const std::vector<std::string>& snaps() const { return snaps_; }

    /// Adds a remark to the current step's line (what was seen on the way).
    void note(const std::string& remark);
    /// The remarks of the current step, taken away.
    std::string takeNotes();

    /// Records a failure (the first one stays) and returns false.
    bool fail(const std::string& why);
    const std::string& failure() const { return failure_; }
    /// What is on screen: the scene navigation shows and the shown scene's nodes.
    std::string describeScreen() const;

private:
    void frame(float dt);
    /// Runs `between` until `done` holds; false (naming `what`) after `seconds` of real time.
    bool pollUntil(const std::function<bool()>& done, const std::string& what, double seconds,
                   const std::function<void()>& between);

    engine::AppWindow& window_;
    bool drawing_;
    std::string outDir_;
    std::vector<std::string> snaps_;
    std::string failure_;
    std::string notes_;
    std::chrono::steady_clock::time_point lastTap_{};
};

/// One step of a walk: what it does and what a user must then see.
struct Step {
    std::string name;
    std::function<bool(Walker&)> run;
};

/// Runs the steps in order, printing one line per step with its time and PNG, stops at the first
/// that fails (printing what was expected and what is shown), writes <out>/contact.png of every
/// PNG, and returns the exit code: 0 when every step passed.
int runSteps(Walker& walker, const std::vector<Step>& steps, const std::string& outDir);

}  // namespace walk
