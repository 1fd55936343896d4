#pragma once

#include <string>

/// Whole-file and folder-tree helpers of the app.
///
/// Threads: any thread; two callers on the same path are the callers' to order.
namespace AppFiles {

/// Replaces the file at `path` with `text` (through a temporary file); false on failure.
bool writeFile(const std::string& text, const std::string& path);
/// The whole file as text; empty when it is missing or unreadable.
std::string readFile(const std::string& path);
/// Appends `text` to the file at `path` (created when missing, its folder is not); false when the
/// file cannot be opened or not every byte was written.
bool writeFilepp(const std::string& text, const std::string& path);
/// Removes the folder tree at `path`. Links are removed, never followed, so nothing outside the
/// tree is touched; a link given as `path` is only unlinked.
void DeleteDirectory(const std::string& path);
/// Moves the files of the tree `source` into `target`, removing a source file only once its copy
/// is complete (or the target already has the file). Source folders stay.
void CopyDirectory(const std::string& source, const std::string& target);

}  // namespace AppFiles
