/*
 * Builds the new folder in a hidden staging folder beside the target, so a failed run never
 * touches what is already there. uncompress checks the name and opens the zip; unpackEntries then
 * writes the entries, syncTree flushes them and replaceFolder renames the result into place. Each
 * step returns an UnpackOutcome, and the first that is not None ends the run and has the staging
 * folder removed. The outcome also tells a bad package from a failure on this device, which the
 * two lastUncompress methods report per thread.
 */
#include "data/MRWDownload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/App.h"
#include "app/AppClock.h"
#include "app/MRWLayer.h"
#include "app/MRWTime.h"
#include "app/StorageSpace.h"
#include "engine/platform/FileUtils.h"

// Unpacking a zip into a fresh folder that replaces its target only once complete and checked.

namespace fs = std::filesystem;

namespace {

// Slept at the start of every uncompress call, before any check, so the calling thread blocks this
// long even when the zip then fails.
constexpr int kUnpackDelayMs = 1000;

engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

// The name becomes the last part of the target, which replaceFolder renames away and then deletes.
// With `.` the target would be destDir itself, with `..` its parent, and a slash would move it
// into another folder.
bool isSafeFolderName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Both flags are written only when uncompress fails, before onFailure runs, so the callback can
// already ask for them. A success leaves the values of an earlier failure, so they count only
// after a false return, on the same thread.
thread_local bool t_lastUnpackFailureLocal = false;
thread_local bool t_lastUnpackStorageFull = false;

struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using ZipHandle = std::unique_ptr<void, ZipCloser>;

// Covers the early returns of copyEntry; the normal path releases the file and checks fclose
// itself.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

enum class UnpackError { None, Zip, Local };

struct UnpackOutcome {
    UnpackError error = UnpackError::None;
    std::string message;
    /// A local failure for lack of space.
    bool storageFull = false;
};

UnpackOutcome zipError(const std::string& message) {
    return {UnpackError::Zip, message};
}

// `reason` is the errno of the failed step, taken before anything else could change it.
UnpackOutcome localError(int reason, const std::string& message) {
    return {UnpackError::Local, message, StorageSpace::isFull(reason)};
}

// The upper 16 bits of external_fa hold a Unix mode when the high byte of `version` names a Unix
// host, so other hosts are not tested. Mode 0120777 masks to 0120000 and is a link; 0100644 masks
// to 0100000 and is not.
bool isLink(const unz_file_info& info) {
    constexpr unsigned kUnixHost = 3;
    constexpr unsigned long kTypeMask = 0170000;
    constexpr unsigned long kLinkType = 0120000;
    return (info.version >> 8) == kUnixHost && ((info.external_fa >> 16) & kTypeMask) == kLinkType;
}

// A folder that exists afterwards; something else in its place is the zip's fault.
UnpackOutcome makeFolder(const std::string& zipPath, const std::string& folder) {
    if (files()->isDirectoryExist(folder) || files()->createDirectory(folder))
        return {};
    const int reason = errno;
    struct stat info {};
    std::string message = zipPath + " error : " + folder + "=>Failed to create the folder";
    // With a file entry `a` followed by `a/b.txt`, the folder `a` cannot be made because the file
    // is there: lstat finds it and the zip is blamed. When nothing stands there, the failure is
    // local.
    return ::lstat(folder.c_str(), &info) == 0 ? zipError(message) : localError(reason, message);
}

// Reads the current entry through minizip, which checks its local header against the central
// directory and its data against the CRC, and writes it to `full`. A folder's entry (`full`
// empty) is read too, only to be checked: a damaged header fails the package whatever it holds.
UnpackOutcome copyEntry(unzFile zip, const std::string& zipPath, const std::string& entry,
                        const std::string& full, const unz_file_info& info) {
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return zipError(zipPath + " error : " + entry + " =>unzOpenCurrentFile is Failed");
    std::unique_ptr<FILE, FileCloser> out;
    if (!full.empty()) {
        out.reset(std::fopen(full.c_str(), "wb"));
        if (!out) {
            const int reason = errno;
            unzCloseCurrentFile(zip);
            return localError(reason, zipPath + " error : " + full + " =>Failed to open the file");
        }
    }
    char buffer[8192];
    unsigned long long copied = 0;
    for (;;) {
        const int read = unzReadCurrentFile(zip, buffer, sizeof buffer);
        if (read == 0)
            break;
        if (read < 0) {
            App::log("can not read zip file " + entry + ", error code is ", read);
            unzCloseCurrentFile(zip);
            return zipError(zipPath + " error : " + entry + " =>unzReadCurrentFile is Failed");
        }
        if (out && std::fwrite(buffer, 1, static_cast<size_t>(read), out.get()) !=
                       static_cast<size_t>(read)) {
            const int reason = errno;
            unzCloseCurrentFile(zip);
            return localError(reason, zipPath + " error : " + full + " =>Failed to write the file");
        }
        copied += static_cast<unsigned long long>(read);
    }
    // Closing flushes what stdio still buffers, so a full disk may show up only here. release()
    // comes first so that the unique_ptr does not close the file a second time.
    if (out && std::fclose(out.release()) != 0) {
        const int reason = errno;
        unzCloseCurrentFile(zip);
        return localError(reason, zipPath + " error : " + full + " =>Failed to write the file");
    }
    // minizip reports a CRC mismatch from this close, once the whole entry has been read. The byte
    // count is compared as well: an entry declared as 10000 bytes must arrive as 10000, say 8192
    // and then 1808.
    if (unzCloseCurrentFile(zip) != UNZ_OK || copied != info.uncompressed_size)
        return zipError(zipPath + " error : " + entry + " =>damaged entry (size or CRC)");
    return {};
}

UnpackOutcome unpackEntries(unzFile zip, const std::string& zipPath, const std::string& staging,
                            unsigned long count) {
    for (unsigned long i = 0; i < count; ++i) {
        unz_file_info info{};
        char name[512] = {};
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            return zipError(zipPath + " error : " + name +
                            " =>Read the current file information failure");
        // size_filename is the full length even when the name was cut to the buffer, so 511 is the
        // longest accepted. The string built next reads that many bytes and would run past the
        // buffer without this check.
        if (info.size_filename >= sizeof name)
            return zipError(zipPath + " error : entry name too long");
        std::string entry(name, info.size_filename);
        // Zips written on Windows may separate folders with backslashes, as unzip accepts.
        std::replace(entry.begin(), entry.end(), '\\', '/');
        // Checked after the backslashes are turned, so `..\x` is judged as `../x`.
        if (!engine::FileUtils::isSafeRelativeName(entry))
            return zipError(zipPath + " error : " + entry + " =>leaves the target folder");
        if (isLink(info))
            return zipError(zipPath + " error : " + entry + " =>is a link");
        const std::string full = staging + "/" + entry;
        if (entry.back() == '/') {
            UnpackOutcome made = copyEntry(zip, zipPath, entry, "", info);
            if (made.error == UnpackError::None)
                made = makeFolder(zipPath, full);
            if (made.error != UnpackError::None)
                return made;
        } else {
            // Zips need not list folders ahead of their files, so each parent is made here:
            // `a/b/c.txt` gives `a`, then `a/b`. Those already there pass straight through
            // makeFolder.
            for (size_t slash = entry.find('/'); slash != std::string::npos;
                 slash = entry.find('/', slash + 1)) {
                UnpackOutcome made = makeFolder(zipPath, staging + "/" + entry.substr(0, slash));
                if (made.error != UnpackError::None)
                    return made;
            }
            UnpackOutcome copied = copyEntry(zip, zipPath, entry, full, info);
            if (copied.error != UnpackError::None)
                return copied;
        }
        // Past the last entry unzGoToNextFile reports the end of the list, which is not UNZ_OK, so
        // no step is taken there.
        if (i + 1 < count && unzGoToNextFile(zip) != UNZ_OK)
            return zipError(zipPath + " error : " + entry + " =>unzGoToNextFile is Failed");
    }
    return {};
}

// Every file and folder of the unpacked tree onto the disk before the tree counts as the book:
// a power cut after the replacement must not leave a book of empty or missing files. One pass
// at the end lets the system write the files back side by side before each sync waits.
UnpackOutcome syncTree(const std::string& zipPath, const std::string& root) {
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_symlink(error))
            continue;
        // A read-only descriptor is enough for fsync and also opens folders, whose own sync stores
        // the names they hold.
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        const int reason = errno;
        if (fd >= 0)
            ::close(fd);
        if (!synced)
            return localError(reason, zipPath + " error : " + it->path().string() +
                                          " =>Failed to write the file");
    }
    if (error)
        return localError(error.value(),
                          zipPath + " error : " + root + " =>Failed to write the file");
    // The iterator yields only what lies below root, so root needs its own sync.
    if (!engine::FileUtils::syncDirectory(root))
        return localError(errno, zipPath + " error : " + root + " =>Failed to write the file");
    return {};
}

// Puts the finished folder in place of the target; the old target goes only once the new one
// stands there.
UnpackOutcome replaceFolder(const std::string& zipPath, const std::string& staging,
                            const std::string& target, const std::string& old) {
    files()->removeDirectory(old);
    struct stat info {};
    const bool hadTarget = ::lstat(target.c_str(), &info) == 0;
    if (hadTarget && std::rename(target.c_str(), old.c_str()) != 0)
        return localError(errno, zipPath + " error : " + target + "=>cannot be replaced");
    // rename cannot put a folder over one that is not empty, hence the move aside before it. If
    // this second rename fails, the old target is given its name back.
    if (std::rename(staging.c_str(), target.c_str()) != 0) {
        const int reason = errno;
        if (hadTarget)
            std::rename(old.c_str(), target.c_str());
        return localError(reason, zipPath + " error : " + target + "=>cannot be replaced");
    }
    // The renames are changes to the parent folder, so that is synced before the old copy is
    // deleted. Its result does not change the outcome.
    engine::FileUtils::syncDirectory(engine::FileUtils::parentDirectory(target));
    if (hadTarget)
        files()->removeDirectory(old);
    return {};
}

// The atomic counter separates calls within the process and the pid separates running processes.
// With pid 4321 the first uncompress gets 4321-1 for staging and 4321-2 for the old folder.
std::string uniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    return std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

bool MRWDownload::uncompress(const std::string& dir, const std::string& name,
                             const std::string& destDir,
                             const std::function<void(std::string)>& onSuccess,
                             const std::function<void(std::string)>& onFailure) {
    MRWLayer::logb("MRWDownload::uncompress");
    AppClock::sleepMilliseconds(kUnpackDelayMs);
    const std::string zipPath = dir + "/" + name + ".zip";
    const std::string target = destDir + "/" + name;
    // Both helper folders lie in destDir beside the target, because rename works only within one
    // file system.
    const std::string staging = destDir + "/." + name + ".unpacking-" + uniqueSuffix();
    const std::string old = destDir + "/." + name + ".old-" + uniqueSuffix();

    UnpackOutcome outcome;
    if (!isSafeFolderName(name)) {
        outcome = zipError(zipPath + " error : the name leaves the target folder");
    } else if (ZipHandle zip{unzOpen(zipPath.c_str())}) {
        unz_global_info global{};
        if (unzGetGlobalInfo(zip.get(), &global) != UNZ_OK) {
            outcome = zipError(zipPath + " error : Unable to get the zip file information");
        } else if (global.number_entry == 0) {
            outcome = zipError(zipPath + " error : the zip file holds nothing");
        } else if (!files()->createDirectory(staging)) {
            outcome = localError(errno,
                                 zipPath + " error : " + staging + "=>Failed to create the folder");
        } else {
            App::log("start uncompressing");
            outcome = unpackEntries(zip.get(), zipPath, staging, global.number_entry);
            if (outcome.error == UnpackError::None)
                outcome = syncTree(zipPath, staging);
            if (outcome.error == UnpackError::None) {
                App::log("end uncompressing");
                zip.reset();
                outcome = replaceFolder(zipPath, staging, target, old);
            }
        }
    } else {
        outcome = zipError(zipPath + " error : Unable to open the zip file");
    }

    if (outcome.error != UnpackError::None) {
        files()->removeDirectory(staging);
        t_lastUnpackFailureLocal = outcome.error == UnpackError::Local;
        t_lastUnpackStorageFull = outcome.storageFull;
        App::log(outcome.message);
        App::addErrorLog(
            outcome.message,
            "uncompress_" + std::to_string(MRWTime::getInstance()->getRandomL()) + ".dat", 0);
        if (onFailure)
            onFailure(zipPath);
        return false;
    }
    if (onSuccess)
        onSuccess(zipPath);
    // Deleted only once onSuccess has returned, so the callback can still read the zip but must
    // not count on it later.
    std::remove(zipPath.c_str());
    MRWLayer::loge("MRWDownload::uncompress");
    return true;
}

bool MRWDownload::lastUncompressFailedLocally() {
    return t_lastUnpackFailureLocal;
}

// Only localError can set storageFull, so a true here goes with a true from
// lastUncompressFailedLocally.
bool MRWDownload::lastUncompressFailedForSpace() {
    return t_lastUnpackStorageFull;
}
