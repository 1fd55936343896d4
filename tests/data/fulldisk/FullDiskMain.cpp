/*
 * Gives the test program a private set of mounts, then mounts, resizes and fills small tmpfs
 * storages in it. g_whyNot ties the steps together: it starts non-empty, is cleared only when the
 * namespace is ready, and mountTmpfs refuses to work while it holds text. A failed tmpfs mount
 * sets it again, so later mounts are refused too and whyNoMounts can still tell the reason.
 */
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "FullDiskSupport.h"

namespace {

std::string g_whyNot = "not tried";

// The text goes out in one write because the kernel takes an id map as a single write; a short
// write counts as failure.
bool writeProcFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && written;
}

std::string options(size_t kb) {
    return "size=" + std::to_string(kb) + "k,mode=0755";
}

}  // namespace

namespace fulldisk {

bool enterOwnMountNamespace() {
    // Read before unshare, since inside a new user namespace the ids are unmapped until the maps
    // are written. User 1000 gives the line "0 1000 1", making it root inside. The setgroups file
    // must say "deny" before an unprivileged process may write gid_map.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            g_whyNot = std::string("unshare of the mounts: ") + std::strerror(errno);
            return false;
        }
    } else if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        g_whyNot = std::string("unshare of the user and mounts: ") + std::strerror(errno);
        return false;
    } else if (!writeProcFile("/proc/self/setgroups", "deny") ||
               !writeProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
               !writeProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        g_whyNot = "cannot map the user into its namespace";
        return false;
    }
    // Nothing mounted from here on reaches the rest of the machine.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        g_whyNot = std::string("private mounts: ") + std::strerror(errno);
        return false;
    }
    g_whyNot.clear();
    return true;
}

std::string whyNoMounts() {
    return g_whyNot;
}

bool mountTmpfs(const std::string& dir, size_t kb) {
    if (!g_whyNot.empty())
        return false;
    // Errors from clearing and creating the folder are dropped; if the folder is missing, the
    // mount fails and reports it.
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    std::filesystem::create_directories(dir, error);
    if (::mount("fulldisk", dir.c_str(), "tmpfs", 0, options(kb).c_str()) == 0)
        return true;
    g_whyNot = std::string("tmpfs: ") + std::strerror(errno);
    return false;
}

bool resizeTmpfs(const std::string& dir, size_t kb) {
    return ::mount("fulldisk", dir.c_str(), "tmpfs", MS_REMOUNT, options(kb).c_str()) == 0;
}

void fillUp(const std::string& dir) {
    const std::string path = dir + "/filler";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // Large blocks first for speed; the loop ends at the first write that stores nothing.
    const std::string block(512, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // A partial block may still fit: single bytes until none does.
    while (::write(fd, "x", 1) == 1) {
    }
    ::close(fd);
}

}  // namespace fulldisk

int main(int argc, char** argv) {
    // First, while the program has one thread: a user namespace needs that.
    fulldisk::enterOwnMountNamespace();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
