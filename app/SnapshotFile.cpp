#include "app/SnapshotFile.h"

#include <cerrno>
#include <map>
#include <mutex>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "app/StorageSpace.h"

namespace {

struct Sequences {
    std::mutex mutex;
    uint64_t next = 0;
    std::map<std::string, uint64_t> written;
};

Sequences& sequences() {
    // Never destroyed: a writer thread may still be writing while the process ends.
    static Sequences* const state = new Sequences();
    return *state;
}

}  // namespace

namespace SnapshotFile {

Snapshot take(const std::string& path, const std::string& text) {
    Snapshot snap;
    snap.path = path;
    snap.text = text;
    Sequences& state = sequences();
    std::lock_guard<std::mutex> lock(state.mutex);
    snap.sequence = ++state.next;
    return snap;
}

bool write(const Snapshot& snap, const std::string& owner) {
    Sequences& state = sequences();
    // Held across the write, so that two writers of one file cannot interleave their check and
    // their rename.
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.written.find(snap.path);
    if (found != state.written.end() && found->second > snap.sequence)
        return false;
    if (!MRWLayer::writeFile(snap.text, snap.path)) {
        const int reason = errno;
        App::log(owner + ": could not write " + snap.path);
        // The file on disk is still the earlier one; only the user can make room for this one.
        if (StorageSpace::isFull(reason))
            StorageSpace::tellFull(snap.path);
        return false;
    }
    state.written[snap.path] = snap.sequence;
    return true;
}

}  // namespace SnapshotFile
