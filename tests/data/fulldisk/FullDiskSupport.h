#pragma once

#include <cstddef>
#include <string>

/// Tiny real storages for the full-disk tests. `main` puts the program into a mount namespace of
/// its own before any thread starts (as root directly, else through a user namespace), so the
/// tmpfs mounted here is seen by every thread of the program and by nothing outside it, and goes
/// with the program however it ends.
namespace fulldisk {

/// Called once from main, single-threaded; true when mounting is possible.
bool enterOwnMountNamespace();
/// Why mounting is not possible, for a skip message ("" when it is).
std::string whyNoMounts();
/// Mounts a tmpfs of `kb` KiB over `dir` (created when missing); false when it cannot.
bool mountTmpfs(const std::string& dir, size_t kb);
/// Gives the tmpfs over `dir` a new size, keeping its files.
bool resizeTmpfs(const std::string& dir, size_t kb);
/// Writes a filler file into `dir` until the storage refuses a byte for lack of space.
void fillUp(const std::string& dir);

}  // namespace fulldisk
