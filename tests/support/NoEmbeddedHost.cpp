#include "support/EmbeddedHost.h"

namespace testsupport {

bool startEmbeddedHost(std::string& why) {
    why = "this test program is built without it: add it with add_scene_test(<dir> HOST)";
    return false;
}

void resetEmbeddedHost(int64_t) {}

void advanceEmbeddedHostClock(int64_t) {}

}  // namespace testsupport
