#pragma once

#include <memory>
#include <mutex>

/// The logged-in member's record. This is its minimal form: the member id kept in the file value
/// "userId" (default directory) and the record's folder; the other fields come with the member
/// records.
///
/// Threads: any thread; the instance may be dropped by `deleteInstance` on the host's thread.
class User {
public:
    static User* getInstance();
    /// Drops the record; the next getInstance starts from the files again.
    static void deleteInstance();

    /// The member id, read from its file while the cached one is below 1; -999 when nobody.
    int getMemberId();
    User* setMemberId(int memberId);
    /// Creates the record's folder, <writable>Data.
    void initDir();

private:
    User() = default;
    friend std::default_delete<User>;
    ~User() = default;

    std::mutex mutex_;
    int memberId_ = -999;
};
