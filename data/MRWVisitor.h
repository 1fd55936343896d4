#pragma once

#include <atomic>
#include <mutex>

/// The guest identity. This is its minimal form: guest mode, the guest's member id in the file
/// value "visitorMemberId" of <writable>visitor, and that folder; the guest sign-in comes with
/// log-in and guest mode.
///
/// Threads: any thread.
class MRWVisitor {
public:
    static MRWVisitor* getInstance();

    void setVisitorMode(bool on);
    /// 1 in guest mode, else 0.
    int getVisitorMode();
    /// The guest's member id, read from its file while the cached one is below 0.
    int getMemberId();
    void setMemberId(int memberId);
    /// Creates <writable>visitor.
    void initDir();

private:
    MRWVisitor() = default;

    std::mutex mutex_;
    std::atomic<bool> notVisitor_{true};
    int memberId_ = -999;
};
