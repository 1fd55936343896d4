#pragma once

#include <string>

/// Telling a full storage apart from other write failures, and saying so to the user: a write
/// refused for lack of space loses nothing stored and goes through once space is freed, so the
/// user is asked to make room rather than to fetch anything again.
///
/// Threads: any thread (the notice is queued on the toast, which shows it on the render thread).
namespace StorageSpace {

/// True for the error numbers of a full storage (no space left, quota used up).
bool isFull(int error);

/// Logs that writing `what` failed for lack of space and shows the storage-full notice.
void tellFull(const std::string& what);

}  // namespace StorageSpace
