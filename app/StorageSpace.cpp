/*
 * Picks out full-storage errors by number and reports them in the log and as a toast.
 */
#include "app/StorageSpace.h"

#include <cerrno>

#include "app/App.h"
#include "app/Toast.h"

namespace {

constexpr const char* kFullKey = "CUNCHUKONGJIANBUZUQINGQINGLIHOUCHONGSHI";
constexpr float kNoticeSeconds = 3;

}  // namespace

namespace StorageSpace {

bool isFull(int error) {
    return error == ENOSPC || error == EDQUOT;
}

void tellFull(const std::string& what) {
    App::log("the storage is full: cannot write " + what);
    // Queued, so the notice is not refused while another text shows.
    Toast::create(App::getString(kFullKey), true, kNoticeSeconds);
}

}  // namespace StorageSpace
