#pragma once

#include <cstdint>
#include <string>

/// Whole-file writes that may be made from a copy taken earlier, on another thread: every
/// snapshot is numbered when it is taken, and a write is skipped when a newer snapshot of the same
/// file has been written already, so a late writer thread can never put older contents over newer
/// ones. Writes replace the file through a temporary file.
///
/// Threads: any thread; the numbering has its own lock, held across each write.
namespace SnapshotFile {

/// What a write will put into one file.
struct Snapshot {
    std::string path;
    std::string text;
    uint64_t sequence = 0;
};

/// `text` for `path`, numbered after every earlier snapshot.
Snapshot take(const std::string& path, const std::string& text);

/// Writes the snapshot unless a newer one of the same path has been written already; false when
/// it was skipped or the write failed (logged under `owner`; a full storage is also told to the
/// user).
bool write(const Snapshot& snap, const std::string& owner);

}  // namespace SnapshotFile
