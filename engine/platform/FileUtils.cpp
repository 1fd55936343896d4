// Sections, in order: the descriptor owner and the writer's helpers; the instance and the writable
// folder; the resource root and the search paths, resolving a name through them; existence, safety
// and size checks, listing; reading whole files, texts and plists; writing files in place of the
// old ones (a unique name beside the target, fsync, then rename); making and removing folders and
// files; normalising paths.

#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/platform/PlistReader.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Owns a POSIX descriptor; the writer needs fsync and fchmod, which streams do not offer.
class UniqueFd {
public:
    // Any negative value means that nothing is held, so the result of a failed open can be passed
    // straight in and then tested with the bool conversion.
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now, reporting the close's own result (a delayed write error can surface here).
    bool close() {
        // Closing an empty owner counts as success and makes no system call, so the destructor is
        // harmless after an explicit close() and errno stays as it was.
        if (fd_ < 0)
            return true;
        int result = ::close(fd_);
        // Given up even when the close failed: the number may already belong to a file opened by
        // another thread, and a second close would hit that one.
        fd_ = -1;
        return result == 0;
    }
    // The argument is evaluated before the old descriptor is closed. When nothing was held, no
    // close runs, so errno from a failed open passed in here is still readable afterwards;
    // writeBytes relies on this in its retry loop.
    void reset(int fd = -1) {
        close();
        fd_ = fd;
    }

private:
    int fd_;
};

// One write may take fewer bytes than asked, so this loops until none are left: if 4 of 10 bytes
// are accepted, the next call starts 4 further on with 6 to go. A call interrupted by a signal is
// repeated. On false, errno is that of the failed write. With size 0, bytes is not touched.
bool writeAll(int fd, const unsigned char* bytes, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// An unset variable and one set to nothing both give "", so callers need a single empty() check.
// The null test matters because a std::string must not be built from a null pointer.
std::string getEnv(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Stops at one character so that the root survives: "a//" becomes "a", while "///" becomes "/".
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() {
    writablePath_ = defaultWritablePath();
    std::string root = getEnv("ENGINE_RES_DIR");
    if (root.empty()) {
        // Without an error_code, current_path would throw when the working directory has been
        // deleted; here the root falls back to ".".
        std::error_code error;
        root = fs::current_path(error).string();
        if (error)
            root = ".";
    }
    resourceRoot_ = asDirectoryPath(root);
}

// The first source that yields a path wins. ENGINE_WRITABLE_PATH is used as the whole path, while
// the other sources get the app's folder appended. XDG_DATA_HOME and HOME count only when
// absolute, which also rules out unset ones. With just HOME=/home/u set, the result is
// "/home/u/.local/share/tarnwick/".
std::string FileUtils::defaultWritablePath() {
    std::string path = getEnv("ENGINE_WRITABLE_PATH");
    if (path.empty()) {
        std::string dataHome = getEnv("XDG_DATA_HOME");
        if (isAbsolutePath(dataHome))
            path = dataHome + "/tarnwick";
    }
    if (path.empty()) {
        std::string home = getEnv("HOME");
        if (isAbsolutePath(home))
            path = home + "/.local/share/tarnwick";
    }
    if (path.empty()) {
        std::error_code error;
        fs::path temp = fs::temp_directory_path(error);
        path = (error ? std::string("/tmp") : temp.string()) + "/tarnwick";
    }
    return asDirectoryPath(path);
}

// Gives a directory one stored spelling, so that paths can be compared as strings and names
// appended directly: "a/../b" becomes "b/", and "" becomes "./". Calling back() is valid because
// normalizePath returns something non-empty for non-empty input.
std::string FileUtils::asDirectoryPath(const std::string& path) {
    std::string normal = normalizePath(path.empty() ? std::string(".") : path);
    if (normal.back() != '/')
        normal += '/';
    return normal;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::string directory = path.empty() ? defaultWritablePath() : asDirectoryPath(path);
    std::lock_guard<std::mutex> lock(mutex_);
    writablePath_ = directory;
    // Makes the next getWritablePath() create the new directory, even if the previous one had been
    // made.
    writablePathEnsured_ = false;
}

// Takes the lock twice, so that the directory is made without holding it. If creation fails, the
// path is still returned and the flag stays false, so the next call tries again.
std::string FileUtils::getWritablePath() {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (writablePathEnsured_)
            return writablePath_;
        path = writablePath_;
    }
    bool ready = createDirectory(path);
    if (!ready)
        log("FileUtils: cannot create the writable directory %s", path.c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    // Only mark it ready when the setting did not change while the directory was being made.
    if (ready && writablePath_ == path)
        writablePathEnsured_ = true;
    return path;
}

// Relative search paths are joined to the root at lookup time, so changing the root moves them as
// well.
void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    std::string directory = asDirectoryPath(path);
    std::lock_guard<std::mutex> lock(mutex_);
    resourceRoot_ = directory;
}

std::string FileUtils::getDefaultResourceRootPath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return resourceRoot_;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string directory = asDirectoryPath(path);
    std::lock_guard<std::mutex> lock(mutex_);
    // Repeats are found in the normalised form, so "img", "img/" and "./img" are one entry.
    auto found = std::find(searchPaths_.begin(), searchPaths_.end(), directory);
    if (found != searchPaths_.end()) {
        if (!front)
            return;
        searchPaths_.erase(found);
    }
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), directory);
    } else {
        searchPaths_.push_back(directory);
    }
}

// The new list is built before the lock is taken and swapped in as a whole, so a concurrent lookup
// sees either the old list or the new one. Of repeated paths, the first position is kept.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> directories;
    for (const std::string& path : paths) {
        std::string directory = asDirectoryPath(path);
        if (std::find(directories.begin(), directories.end(), directory) == directories.end()) {
            directories.push_back(directory);
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_ = std::move(directories);
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

// Returns a copy, so lookups can touch the disk without the lock. The mutex is not recursive, so a
// caller must not hold it already. With the root "/app/res/" and the search paths "hd/" and
// "/mnt/mods/", the result is "/app/res/hd/", "/mnt/mods/", "/app/res/".
std::vector<std::string> FileUtils::searchLocations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> locations;
    locations.reserve(searchPaths_.size() + 1);
    for (const std::string& path : searchPaths_) {
        locations.push_back(isAbsolutePath(path) ? path : resourceRoot_ + path);
    }
    locations.push_back(resourceRoot_);
    return locations;
}

// The lookup behind the existence, size, listing and reading calls; "" means no match. An absolute
// name is checked and returned as spelled, without normalising. A relative one is tried in each
// location, and an entry of the wrong kind is passed over, so a folder named like the wanted file
// does not hide a file in a later location.
std::string FileUtils::resolve(const std::string& name, bool wantDirectory) const {
    if (name.empty())
        return std::string();
    auto matches = [wantDirectory](const std::string& path) {
        // A failed status query does not throw; it yields a status that is neither a file nor a
        // directory, so the candidate simply does not match.
        std::error_code error;
        fs::file_status status = fs::status(path, error);
        return wantDirectory ? fs::is_directory(status) : fs::is_regular_file(status);
    };
    if (isAbsolutePath(name))
        return matches(name) ? name : std::string();
    for (const std::string& location : searchLocations()) {
        std::string candidate = normalizePath(location + name);
        if (matches(candidate))
            return candidate;
    }
    return std::string();
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    // Returned without a look at the disk, so a non-empty result does not prove that the file
    // exists. isFileExist goes to resolve directly for that reason.
    if (isAbsolutePath(filename))
        return filename;
    return resolve(filename, false);
}

std::string FileUtils::fullPathForDirectory(const std::string& dirname) const {
    if (isAbsolutePath(dirname))
        return dirname;
    return resolve(dirname, true);
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !resolve(filename, false).empty();
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    return !resolve(dirPath, true).empty();
}

bool FileUtils::isAbsolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

bool FileUtils::isSafeRelativeName(const std::string& name) {
    if (name.empty() || name[0] == '/')
        return false;
    // The cast is needed because isalpha is undefined for negative char values, which bytes
    // outside ASCII can have.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    // The length 2 is given because the string would otherwise end at the NUL, and only the
    // backslash would be searched for.
    if (name.find_first_of(std::string("\\\0", 2)) != std::string::npos)
        return false;
    // Walks the parts between slashes and compares whole parts, so "a/../b" is refused while
    // "a..b" passes. The <= lets the part after the last slash be checked too; for "a/" that part
    // is empty and passes.
    for (size_t start = 0; start <= name.size();) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (end - start == 2 && name.compare(start, 2, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

int64_t FileUtils::getFileSize(const std::string& filename) const {
    std::string path = resolve(filename, false);
    if (path.empty())
        return -1;
    std::error_code error;
    auto size = fs::file_size(path, error);
    // The file can vanish between the lookup and this query, which then also reports -1.
    return error ? -1 : static_cast<int64_t>(size);
}

std::vector<std::string> FileUtils::listFiles(const std::string& dirPath) const {
    std::vector<std::string> entries;
    std::string directory = resolve(dirPath, true);
    if (directory.empty())
        return entries;
    directory = asDirectoryPath(directory);
    std::error_code error;
    // increment(error) is used because ++ would throw. An error ends the loop, and the entries
    // gathered so far are still returned.
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        // Kept apart from the loop's error, so that one entry whose type cannot be read does not
        // end the listing; it is listed without a slash.
        std::error_code typeError;
        std::string path = directory + it->path().filename().string();
        if (it->is_directory(typeError))
            path += '/';
        entries.push_back(std::move(path));
    }
    if (error)
        log("FileUtils: listing %s failed: %s", directory.c_str(), error.message().c_str());
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(entries.begin(), entries.end());
    return entries;
}

Data FileUtils::getDataFromFile(const std::string& filename) const {
    std::string path = resolve(filename, false);
    if (path.empty())
        return Data();
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    // Checks the opened descriptor rather than the path, because the file may have been replaced
    // since resolve looked at it.
    if (!fd || ::fstat(fd.get(), &info) != 0) {
        log("FileUtils: cannot read %s: %s", path.c_str(), std::strerror(errno));
        return Data();
    }
    if (!S_ISREG(info.st_mode)) {
        log("FileUtils: cannot read %s: not a regular file", path.c_str());
        return Data();
    }
    // The size at opening bounds the read, so bytes appended meanwhile are left out.
    size_t capacity = static_cast<size_t>(info.st_size);
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[capacity > 0 ? capacity : 1]);
    size_t total = 0;
    while (total < capacity) {
        ssize_t got = ::read(fd.get(), bytes.get() + total, capacity - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            log("FileUtils: reading %s failed: %s", path.c_str(), std::strerror(errno));
            return Data();
        }
        if (got == 0)
            break;  // The file shrank while being read; keep what is there.
        total += static_cast<size_t>(got);
    }
    Data data;
    // Hands the buffer over with the count actually read, which is below the capacity if the file
    // shrank.
    data.fastSet(std::move(bytes), total);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    Data data = getDataFromFile(filename);
    if (data.isNull())
        return std::string();
    // The explicit size keeps NUL bytes inside the text.
    return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
}

// Goes through the ordered reader, so both forms share one lookup and one parse.
ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    return toValueMap(getOrderedValueMapFromFile(filename));
}

OrderedValueMap FileUtils::getOrderedValueMapFromFile(const std::string& filename) const {
    std::string path = resolve(filename, false);
    if (path.empty()) {
        log("plist %s: file not found", filename.c_str());
        return OrderedValueMap();
    }
    // A file that exists but cannot be read gives a null Data, which still goes on to PlistReader
    // together with the path.
    Data data = getDataFromFile(path);
    return PlistReader::readOrderedValueMap(data.getBytes(), data.getSize(), path);
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const {
    std::string path = resolve(filename, false);
    if (path.empty()) {
        log("plist %s: file not found", filename.c_str());
        return ValueVector();
    }
    Data data = getDataFromFile(path);
    return PlistReader::readValueVector(data.getBytes(), data.getSize(), path);
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    return writeBytes(text.data(), text.size(), fullPath);
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) const {
    return writeBytes(data.getBytes(), data.getSize(), fullPath);
}

// Writes a temporary file next to the target and renames it over the target as the last step, so a
// failure before that leaves the old file untouched. Failures while opening or writing the
// temporary file restore errno after logging, for the caller to inspect.
bool FileUtils::writeBytes(const void* bytes, size_t size, const std::string& fullPath) const {
    std::error_code error;
    fs::path target(fullPath);
    // rename replaces a link itself rather than the file behind it, so the target is first
    // switched to the resolved path.
    if (fs::is_symlink(target, error)) {
        fs::path linked = fs::weakly_canonical(target, error);
        if (!error)
            target = linked;
    }
    // Catches an empty path and one ending in "/", such as "saves/".
    if (!target.has_filename()) {
        log("FileUtils: cannot write %s: not a file name", fullPath.c_str());
        return false;
    }
    fs::path directory = target.parent_path();
    if (directory.empty())
        directory = ".";

    // The old file's mode is kept for the fchmod below; without it, a replaced file would take on
    // the default mode of a new one. The contents of previous mean something only when replacing
    // is true.
    struct stat previous {};
    bool replacing = ::stat(target.c_str(), &previous) == 0;
    if (replacing && S_ISDIR(previous.st_mode)) {
        log("FileUtils: cannot write %s: it is a directory", fullPath.c_str());
        return false;
    }

    // A unique name beside the target, so the final rename stays on one file system.
    static std::atomic<unsigned> counter{0};
    std::string temporary;
    UniqueFd fd;
    // Another name is tried only when the current one is taken, for example by a file left over
    // from an earlier process with the same id; any other error ends the loop. For "save.json",
    // process 812 and counter 3, the name is ".save.json.tmp-812-3". The atomic counter keeps
    // threads apart.
    for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
        temporary = (directory / ("." + target.filename().string() + ".tmp-" +
                                  std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                        .string();
        // O_EXCL makes open fail on an existing name instead of sharing that file. For a new
        // target, 0666 less the umask is the final mode.
        fd.reset(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd && errno != EEXIST)
            break;
    }
    if (!fd) {
        const int reason = errno;
        log("FileUtils: cannot write %s: %s", fullPath.c_str(), std::strerror(reason));
        errno = reason;
        return false;
    }

    // Each step runs only if those before it succeeded, and failedStep names the first that did
    // not. The order matters: contents and mode are synced, and the close checked, before the
    // rename makes them visible under the real name.
    const char* failedStep = nullptr;
    if (!writeAll(fd.get(), static_cast<const unsigned char*>(bytes), size)) {
        failedStep = "write";
    } else if (replacing && ::fchmod(fd.get(), previous.st_mode & 07777) != 0) {
        failedStep = "chmod";
    } else if (::fsync(fd.get()) != 0) {
        failedStep = "fsync";
    } else if (!fd.close()) {
        failedStep = "close";
    } else if (::rename(temporary.c_str(), target.c_str()) != 0) {
        failedStep = "rename";
    }
    if (failedStep) {
        // Saved first, because closing, unlinking and logging may all change errno.
        int reason = errno;
        fd.reset();
        ::unlink(temporary.c_str());
        log("FileUtils: cannot write %s (%s): %s", fullPath.c_str(), failedStep,
            std::strerror(reason));
        errno = reason;  // the caller tells a full disk from other failures
        return false;
    }
    // The rename itself is an entry of the directory: without this a power cut may bring back
    // the old file, or none.
    syncDirectory(directory.string());
    return true;
}

bool FileUtils::syncDirectory(const std::string& dirPath) {
    // A directory cannot be opened for writing, but a read-only descriptor is enough for fsync.
    UniqueFd fd(
        ::open(dirPath.empty() ? "." : dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd || ::fsync(fd.get()) != 0) {
        const int reason = errno;
        log("FileUtils: cannot sync the directory %s: %s", dirPath.c_str(), std::strerror(reason));
        errno = reason;
        return false;
    }
    return true;
}

// The slashes are stripped first because parent_path of "a/b/" is "a/b", not "a".
std::string FileUtils::parentDirectory(const std::string& path) {
    std::string parent = fs::path(withoutTrailingSlashes(path)).parent_path().string();
    return parent.empty() ? "." : parent;
}

bool FileUtils::createDirectory(const std::string& dirPath) const {
    if (dirPath.empty())
        return false;
    std::error_code error;
    fs::create_directories(dirPath, error);
    // Saved before error is reused by the next call. ENOTDIR covers the case where creation
    // reported no error and yet no directory is there.
    const int reason = error ? error.value() : ENOTDIR;
    // The final state decides, not the creation's own result, so a directory that already existed
    // or was just made by another thread counts as success.
    if (fs::is_directory(dirPath, error))
        return true;
    errno = reason;
    return false;
}

bool FileUtils::removeFile(const std::string& filePath) const {
    std::error_code error;
    // symlink_status looks at the link itself, so a link to a directory can be removed here. With
    // a trailing slash left on, the system would follow the link.
    fs::file_status status = fs::symlink_status(withoutTrailingSlashes(filePath), error);
    // The directory test is needed because fs::remove would also delete an empty directory.
    if (error || !fs::exists(status) || fs::is_directory(status))
        return false;
    return fs::remove(withoutTrailingSlashes(filePath), error) && !error;
}

bool FileUtils::removeDirectory(const std::string& dirPath) const {
    // A trailing "/" would make the system resolve a link to its target, so strip it first.
    std::string path = withoutTrailingSlashes(dirPath);
    // Normalising catches other spellings of the root, such as "//", "/." and "/a/..".
    if (path.empty() || normalizePath(path) == "/") {
        log("FileUtils: refusing to remove \"%s\"", dirPath.c_str());
        return false;
    }
    std::error_code error;
    fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::exists(status))
        return false;
    // A link is settled before the directory test, so the folder it points to keeps its contents.
    if (fs::is_symlink(status))
        return fs::remove(path, error) && !error;
    if (!fs::is_directory(status))
        return false;
    // An error can come part-way through, so after false some of the contents may already be gone.
    fs::remove_all(path, error);
    if (error) {
        log("FileUtils: removing %s failed: %s", path.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

// Works on the text alone, keeping a stack of parts: "a//b/./../c/" pushes a and b, drops b at
// "..", pushes c and gives "a/c/". Links are not consulted, so "link/.." becomes the folder
// holding the link, not the parent of its target.
std::string FileUtils::normalizePath(const std::string& path) {
    if (path.empty())
        return path;
    bool absolute = path[0] == '/';
    bool trailingSlash = path.back() == '/';
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // A ".." cancels a real name but not an earlier "..", so "../../a" stays as it is. In
            // an absolute path nothing lies above the root, so "/../a" becomes "/a".
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.push_back(part);
            }
            continue;
        }
        parts.push_back(std::move(part));
    }
    std::string result = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result += '/';
        result += parts[i];
    }
    // Returns before the trailing slash is added, so "/" does not become "//", and "a/../" gives
    // ".".
    if (parts.empty())
        return absolute ? "/" : ".";
    if (trailingSlash)
        result += '/';
    return result;
}

}  // namespace engine
