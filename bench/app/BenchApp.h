#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bench/ResidentMemory.h"
#include "engine/base/Geometry.h"
#include "support/LocalTime.h"
#include "support/SceneDriver.h"

namespace benchapp {

using testsupport::SceneDriver;

/// Points the engine at the project's res/ unless ENGINE_RES_DIR says otherwise; call first.
void useProjectResources();

using bench::residentKb;

using testsupport::localTime;

/// Logs the local service's seeded member in and waits for the lists to arrive.
bool logInLocalMember(SceneDriver& ui);

/// Opens the first castle's store at its first page and waits until its first cover shows.
bool openFirstStore(SceneDriver& ui);

/// One frame of app time through the driver, drawn to the last pixel (glFinish).
void drawnFrame(SceneDriver& ui);

/// A finger put down at `from`, moved to `to` in `steps` moves a drawn frame apart, then lifted.
void drawnDrag(SceneDriver& ui, const engine::Vec2& from, const engine::Vec2& to, int steps);

/// Microseconds per frame of two sides measured in alternating rounds, so that a change in the
/// machine's load hits both alike.
struct Paired {
    double engine = 0;
    double peer = 0;
    double ratio() const { return peer > 0 ? engine / peer : 0; }
};
/// Each round runs `engineRound` and then `peerRound`; each returns the frames it ran. The
/// medians of the rounds' times per frame.
Paired pairedMedians(int rounds, const std::function<int()>& engineRound,
                     const std::function<int()>& peerRound);

/// The median of `values` (0 when empty).
double median(std::vector<double> values);

/// Prints "<what>: engine X us, floor Y us: Rx (goal at most G)" and returns whether it was met.
bool report(const std::string& what, const Paired& paired, double goal, const char* unit = "us");

}  // namespace benchapp
