/*
 * Answers for the embedded host where none is built in: both start calls fail with the same
 * reason, the other two do nothing.
 */
#include "support/EmbeddedHost.h"

namespace testsupport {

namespace {
const char* const kWithoutHost =
    "this test program is built without it: add it with add_scene_test(<dir> HOST)";
}

bool startEmbeddedHost(std::string& why) {
    why = kWithoutHost;
    return false;
}

std::string createEmbeddedVm(const std::string&) {
    return kWithoutHost;
}

void resetEmbeddedHost(int64_t) {}

void advanceEmbeddedHostClock(int64_t) {}

}  // namespace testsupport
