#pragma once

#include <memory>

#include "app/HostReplyCallback.h"

/// One pending host task: its number, sent to the host as "task", and the ids of its success and
/// failure callbacks in `CrossPlatform`'s callback registry. Task numbers and callback ids come
/// from one process-wide counter (`MRWTime::getIntNumber`), so no two are equal and all are > 0.
///
/// Threads: a task is built on one thread and then owned by the task registry; `del` may run on
/// any thread (it takes the callback lock).
class CrossPlatformData {
public:
    /// A new task with a fresh number and no callbacks; the caller owns it until `addTask`.
    static CrossPlatformData* create();
    /// Destroys the task and removes its callbacks from the registry; null does nothing.
    static void del(CrossPlatformData* data);

    /// Registers `fn` under a fresh id as the success (1) or failure (2) callback.
    void setCall1Key(const HostReplyCallback& fn);
    void setCall2Key(const HostReplyCallback& fn);
    /// Copies of the registered callbacks; empty when none.
    HostReplyCallback getCall1Key() const;
    HostReplyCallback getCall2Key() const;

    int getTaskId() const { return taskId; }
    int getCall1Id() const { return call1Key; }
    int getCall2Id() const { return call2Key; }

private:
    CrossPlatformData() = default;
    ~CrossPlatformData();

    int call1Key = -999;
    int call2Key = -999;
    int taskId = -999;
};

/// Owns a task and deletes it with `CrossPlatformData::del`.
struct CrossPlatformDataDeleter {
    void operator()(CrossPlatformData* data) const { CrossPlatformData::del(data); }
};
using CrossPlatformDataPtr = std::unique_ptr<CrossPlatformData, CrossPlatformDataDeleter>;
