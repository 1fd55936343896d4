#pragma once

#include <fstream>
#include <string>

namespace bench {

/// The process's resident memory in KiB (VmRSS of /proc/self/status), 0 when unreadable.
inline long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(256, '\n');
    }
    return 0;
}

}  // namespace bench
