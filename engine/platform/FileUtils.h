#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Data.h"
#include "engine/base/Value.h"

namespace engine {

/// Files: where resources are looked up, where the app may write, and whole-file reading and
/// writing.
///
/// Names: a name that starts with "/" is absolute and used as it is. A relative name given to a
/// reading call (fullPathForFilename, isFileExist, isDirectoryExist, getFileSize, listFiles,
/// getDataFromFile and the other readers) is looked up in each search path in order and last in the
/// resource root itself; the first match wins. A relative search path is taken relative to the
/// resource root. Writing calls (write*, createDirectory, remove*) use their path as given; callers
/// build it from getWritablePath().
///
/// Threads: any thread may call any function. The settings (writable path, resource root, search
/// paths) sit behind one lock; file-system work runs outside it, so a lookup racing a change of
/// settings sees them wholly before or wholly after. Writes replace files atomically, so readers on
/// other threads see the old or the new contents, never a mix; of two racing writers the last wins.
class FileUtils {
public:
    /// The process-wide instance, made on first use (thread-safe).
    static FileUtils* getInstance();

    /// A separate instance with the default settings: the writable path from $ENGINE_WRITABLE_PATH,
    /// else $XDG_DATA_HOME/tarnwick/, else $HOME/.local/share/tarnwick/, else the temp directory's
    /// tarnwick/; the resource root from $ENGINE_RES_DIR, else the working directory; no search
    /// paths. Most code uses getInstance(); tests may keep their own.
    FileUtils();
    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    /// Sets the directory the app writes to; it always reads back with a trailing "/". An empty
    /// path restores the default.
    void setWritablePath(const std::string& path);
    /// The writable directory, ending in "/". The directory is created (with parents) the first
    /// time it is asked for after being set; a failure to create it is logged.
    std::string getWritablePath();

    /// Sets the directory relative search paths are resolved against and that is searched last.
    void setDefaultResourceRootPath(const std::string& path);
    /// The resource root, normalised and ending in "/".
    std::string getDefaultResourceRootPath() const;

    /// Adds a search path at the end, or at the front when `front` is set. A path already present
    /// is not added twice (with `front` it moves to the front). Stored normalised, ending in "/".
    void addSearchPath(const std::string& path, bool front = false);
    /// Replaces all search paths, keeping their order and dropping repeats.
    void setSearchPaths(const std::vector<std::string>& paths);
    /// The search paths as stored (normalised, ending in "/", relative ones still relative).
    std::vector<std::string> getSearchPaths() const;

    /// The full path of a regular file: an absolute name as it is (even when missing), else the
    /// first search location holding a regular file of that name, else "".
    std::string fullPathForFilename(const std::string& filename) const;
    /// As fullPathForFilename, for a directory.
    std::string fullPathForDirectory(const std::string& dirname) const;
    /// True when the name is a regular file (a link to one counts; a directory does not).
    bool isFileExist(const std::string& filename) const;
    /// True when the name is a directory.
    bool isDirectoryExist(const std::string& dirPath) const;
    static bool isAbsolutePath(const std::string& path);
    /// The one rule for a name that comes from outside (a book's description, a package's entry):
    /// it must name something inside the folder it is joined to. False for an empty name, a
    /// leading "/", a drive letter ("C:..."), a backslash, a NUL byte or a ".." part; a name
    /// ending in "/" (a folder) is fine. Callers treat a refused name as missing or damaged.
    static bool isSafeRelativeName(const std::string& name);
    /// Size in bytes of a regular file, or -1 when there is none.
    int64_t getFileSize(const std::string& filename) const;
    /// Full paths of the entries of a directory (not recursive), sorted; directories end in "/".
    /// Empty when the directory does not exist.
    std::vector<std::string> listFiles(const std::string& dirPath) const;

    /// The whole contents of a regular file; a null Data when it is missing, unreadable or empty.
    Data getDataFromFile(const std::string& filename) const;
    /// The whole contents of a regular file as text; "" when it is missing or unreadable.
    std::string getStringFromFile(const std::string& filename) const;
    /// A property list with a dict at its root (see PlistReader); empty and logged on failure.
    ValueMap getValueMapFromFile(const std::string& filename) const;
    /// As getValueMapFromFile, with the root's keys in file order.
    OrderedValueMap getOrderedValueMapFromFile(const std::string& filename) const;
    /// A property list with an array at its root; empty and logged on failure.
    ValueVector getValueVectorFromFile(const std::string& filename) const;

    /// Writes the whole file through a temporary file in the same directory that is then renamed
    /// over the target, so a failed write (a full disk, a missing directory) leaves any previous
    /// file as it was; the file and then the directory are synced, so a written file survives a
    /// power cut as well as a kill. The parent directory must exist. A link is followed to its
    /// target. Returns false, with a log line, on failure; errno then tells why (ENOSPC for a
    /// full disk).
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    bool writeDataToFile(const Data& data, const std::string& fullPath) const;
    /// Makes a directory's entries (files renamed or made in it) survive a power cut: fsync of the
    /// directory itself. False, with a log line, when it cannot (errno tells why).
    static bool syncDirectory(const std::string& dirPath);
    /// The directory a path lies in ("." for a bare name), for syncDirectory after a rename.
    static std::string parentDirectory(const std::string& path);
    /// Creates a directory and any missing parents; true when it exists afterwards. On false,
    /// errno tells why.
    bool createDirectory(const std::string& dirPath) const;
    /// Removes a file or a link (never a directory); true when something was removed.
    bool removeFile(const std::string& filePath) const;
    /// Removes a directory and everything in it. Links inside are removed, never followed; when
    /// the path itself is a link, only the link is removed. Refuses "/". True when it is gone.
    bool removeDirectory(const std::string& dirPath) const;

    /// Collapses repeated "/", "./" and "dir/../" without touching the file system; keeps a
    /// trailing "/". "/.." is "/"; a relative path that collapses to nothing is ".".
    static std::string normalizePath(const std::string& path);

private:
    // Each place a relative name is looked for, in order, already ending in "/".
    std::vector<std::string> searchLocations() const;
    std::string resolve(const std::string& name, bool wantDirectory) const;
    bool writeBytes(const void* bytes, size_t size, const std::string& fullPath) const;
    static std::string asDirectoryPath(const std::string& path);
    static std::string defaultWritablePath();

    mutable std::mutex mutex_;
    std::string writablePath_;
    bool writablePathEnsured_ = false;
    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
};

}  // namespace engine
