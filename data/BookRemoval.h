#pragma once

#include <string>

/// Taking an unpacked book off the device so that no kill leaves half of it on the shelf: its
/// folder is renamed into the trash (<writable>bookTrash/) in one step, so the shelf sees the book
/// either whole or gone, and only then is the trash copy emptied. What a kill leaves in the trash
/// goes at the next start (CrashLeftovers).
///
/// Threads: any thread; two removals of one folder at once leave it gone, whichever wins.
class BookRemoval {
public:
    /// The trash's folder name under the writable directory.
    static constexpr const char* kTrashFolder = "bookTrash";

    /// <writable>bookTrash
    static std::string trashDir();

    /// Takes the book folder `folder` (<writable>bookUNZip/<id>) off the device; true when no
    /// folder stands there afterwards. When the folder cannot be moved aside, its book
    /// description goes first and the rest after it, so the book is never shown half deleted.
    static bool remove(const std::string& folder);

    /// Removes everything in the trash folder `trash`; the number of entries removed.
    static int emptyTrash(const std::string& trash);
};
