#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

/// The stand-in host in a VM embedded in the test program, for programs built with
/// `add_scene_test(... HOST)` (they link libzandu.so, which the host loads as well, so the
/// natives and the singletons exist once). Other programs get a version that says so.
///
/// Threads: the test's thread.

/// Starts the VM and the host once per program; false (with the reason in `why`) when it cannot.
bool startEmbeddedHost(std::string& why);
/// Creates the program's one VM with the host working in `hostDir` and loads the host class;
/// "" when it runs, else what failed. For programs that manage the VM themselves.
std::string createEmbeddedVm(const std::string& hostDir);
/// Forgets the host's scripts and kept state after its threads went idle, and stops its clock
/// at `clockMs` (negative: leaves it running). Nothing while no host runs in the program.
void resetEmbeddedHost(int64_t clockMs);
/// Moves the host's stopped clock on (nothing while no host runs).
void advanceEmbeddedHostClock(int64_t ms);

}  // namespace testsupport
