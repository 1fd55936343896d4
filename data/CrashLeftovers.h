#pragma once

#include <string>

/// What a process killed or cut off from power mid-write leaves in the writable directory, put
/// right at the next start, before anything writes there again:
/// - pictures' partial downloads ("<picture>.<n>.part") and the files' write temporaries
///   (".<file>.tmp-<pid>-<n>") anywhere under the writable directory are removed;
/// - in the book folder, unpacking folders (".<book>.unpacking-<pid>-<n>") are removed, and a
///   book replacement cut between its two renames (the old copy set aside as
///   ".<book>.old-<pid>-<n>", no "<book>" folder) is finished with the new copy when that was
///   wholly unpacked, else the old copy is put back; an old copy beside its book is removed;
/// - a book folder ("<id>") without its description (Iphone1334/json.txt) is removed: it is no
///   book, only what a deletion or unpacking cut short left;
/// - a package "<id>.zip" in the zip folder that is no newer than the description of the book
///   unpacked from it is removed (cut between the book's swap and the zip's removal);
/// - what a book removal left in the trash (BookRemoval) is removed.
///
/// Threads: call once at start-up, before downloads or writes begin.
class CrashLeftovers {
public:
    /// Sweeps `writablePath`, recovers the books in `bookDir` and their packages in `zipDir`;
    /// logs each thing it changes. Returns the number of leftovers dealt with.
    static int recover(const std::string& writablePath, const std::string& bookDir,
                       const std::string& zipDir);
};
