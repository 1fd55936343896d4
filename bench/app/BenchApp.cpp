/*
 * Drives the app through a SceneDriver, draws frames to completion, and times two sides against
 * each other. The log-in and store helpers bring the app into a known state and return false when
 * a wait fails. The drag is built from single drawn frames, so it costs a predictable number of
 * them. The timing part turns alternating rounds into two medians, and the report judges their
 * ratio.
 */
#include "BenchApp.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/TouchInjector.h"
#include "net/AppHttp.h"

namespace benchapp {

// The last argument 0 keeps a value already set in the environment.
void useProjectResources() {
    ::setenv("ENGINE_RES_DIR", BENCH_SOURCE_DIR, 0);
}

bool logInLocalMember(SceneDriver& ui) {
    bool in = false;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Registered before the request goes out, so that the event cannot be missed.
    auto* listener = dispatcher->addCustomEventListener("USER_LOGIN_SUCCESS",
                                                        [&in](engine::EventCustom*) { in = true; });
    std::string account = SceneDriver::localAccount(), password = ui.localPassword();
    AppHttp::getInstance()->httpLogIn(account, password);
    const bool done = ui.waitUntil([&] { return in; }, "the seeded member's log-in");
    // Removed even when the wait failed, because the listener writes to `in`, which dies with this
    // call.
    dispatcher->removeEventListener(listener);
    return done && ui.drain();
}

bool openFirstStore(SceneDriver& ui) {
    if (!ui.open(BookCityCHILD, {{"bookStoreId", engine::Value(1)}, {"index", engine::Value(0)}}))
        return false;
    return ui.waitUntil(
        [&ui] {
            // Each poll moves app time on by a quarter of a second, since the cover needs frames
            // to arrive.
            ui.advance(0.25);
            return ui.visible("FileNode_5/FileNode_1/Image");
        },
        "the store's first cover");
}

void drawnFrame(SceneDriver& ui) {
    ui.step(1);
    glFinish();  // llvmpipe draws on its own threads; count the pixels, not the queueing
}

// Draws `steps` + 2 frames: one after the press, one per move, one after the lift. With 6 steps
// that is 8 frames, and the last move has t = 1, exactly at `to`.
void drawnDrag(SceneDriver& ui, const engine::Vec2& from, const engine::Vec2& to, int steps) {
    constexpr int kFinger = 7;
    engine::TouchInjector::touchBegan(kFinger, from);
    drawnFrame(ui);
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        engine::TouchInjector::touchMoved(
            kFinger, engine::Vec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        drawnFrame(ui);
    }
    engine::TouchInjector::touchEnded(kFinger, to);
    drawnFrame(ui);
}

Paired pairedMedians(int rounds, const std::function<int()>& engineRound,
                     const std::function<int()>& peerRound) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> engineTimes, peerTimes;
    for (int round = 0; round < rounds; ++round) {
        Clock::time_point start = Clock::now();
        // At least 1, so that a round reporting no frames cannot divide by zero.
        const int engineFrames = std::max(1, engineRound());
        Clock::time_point middle = Clock::now();
        const int peerFrames = std::max(1, peerRound());
        Clock::time_point end = Clock::now();
        engineTimes.push_back(std::chrono::duration<double, std::micro>(middle - start).count() /
                              engineFrames);
        peerTimes.push_back(std::chrono::duration<double, std::micro>(end - middle).count() /
                            peerFrames);
    }
    return {median(engineTimes), median(peerTimes)};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // For an even count this is the upper middle value, not an average: of 4 values, the third
    // smallest.
    return values.empty() ? 0.0 : values[values.size() / 2];
}

bool report(const std::string& what, const Paired& paired, double goal, const char* unit) {
    // Judged on the unrounded ratio: 1.304 against a goal of 1.3 prints as 1.30x and is not met.
    const bool met = paired.ratio() <= goal;
    std::printf("%s: engine %.1f %s, floor %.1f %s: %.2fx (goal at most %.1fx: %s)\n", what.c_str(),
                paired.engine, unit, paired.peer, unit, paired.ratio(), goal,
                met ? "met" : "NOT met");
    std::fflush(stdout);
    return met;
}

}  // namespace benchapp
