#pragma once

#include <map>
#include <string>
#include <unordered_map>

#include "app/SnapshotFile.h"

/// The per-member book files of the bookshelf lists: one flat JSON object of texts, the book id
/// in decimal as the name and a number (a time in seconds, or a state) in decimal as the value,
/// names in byte order.
///
/// Writes replace the file whole (through a temporary file). A file may be written from a
/// snapshot taken earlier on another thread, so every snapshot carries a sequence number and a
/// write is skipped when a newer snapshot of the same file has already been written: a late
/// writer thread can never put an older list over a newer one.
///
/// Threads: any thread; the sequence bookkeeping has its own lock.
namespace MemberBookFile {

/// <writable><folder>/<prefix><member id in use>.json.
std::string pathFor(const std::string& folder, const std::string& prefix);

/// Creates <writable><folder> when it is missing.
void createFolder(const std::string& folder);

/// Stores every member of the file into `books` (replacing held values of the same ids): the
/// leading decimal number of the name is the book id, that of the value the number (0 when it
/// has none); members whose id is 0 or less, and members whose value is not a text, are skipped.
/// A missing file adds nothing and returns false. A file that is not a JSON object adds nothing,
/// is logged under `owner` and moved aside to <path>.broken, so that the next write does not
/// destroy what may still be recovered from it; returns false.
bool read(const std::string& path, const std::string& owner, std::unordered_map<int, int>& books);

/// What a write will put into one file (numbered: see app/SnapshotFile.h).
using Snapshot = SnapshotFile::Snapshot;

/// The file text of `books` for `path`, numbered after every earlier snapshot.
Snapshot snapshot(const std::string& path, const std::unordered_map<int, int>& books);
Snapshot snapshot(const std::string& path, const std::map<int, int>& books);

/// Writes the snapshot unless a newer one of the same path has been written already; false when
/// it was skipped or the write failed (logged under `owner`).
bool write(const Snapshot& snap, const std::string& owner);

}  // namespace MemberBookFile
