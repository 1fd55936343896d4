#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {
class Node;
}

/// What the application core calls in the layers above it: the member's id, the steps of the
/// log-out reset and of the reload after a log-in, the manage thread's rounds, and the rest
/// reminder's and the test notice's layers, and the sending of stored reading records. Those
/// layers (the local data, the server calls, the screens) are built on
/// the core, so the core cannot name them; the top wiring installs each hook at start-up.
/// Without a hook the core does only its own part (no member: -999, no reminder: the timing
/// starts again).
///
/// Threads: any thread; the hooks are guarded by one lock and each runs outside it, on the
/// caller's thread.
class AppHooks {
public:
    using Step = std::function<void()>;

    /// Where in the log-out reset a step runs: before the application's own member state and the
    /// "temp" and "Data" trees go (stop what writes there), or after them (empty the caches and
    /// recreate the writable directories).
    enum class LogOutPhase { BeforeFiles, AfterFiles };

    /// Adds a step to the end of its phase; a step of the same name is replaced in place.
    static void addLogOutStep(LogOutPhase phase, const std::string& name, Step step);
    static void runLogOutSteps(LogOutPhase phase);
    /// Steps run after a log-in, once the application's own book maps are reloaded.
    static void addLogInStep(const std::string& name, Step step);
    static void runLogInSteps();
    /// Work the manage thread does every round (the picture and server-call queues).
    static void addManageTask(const std::string& name, Step task);
    static void runManageTasks();

    /// The member id in use (guest or logged-in); -999 without a source.
    static void setMemberIdSource(std::function<int()> source);
    static int memberId();

    /// Makes the rest reminder's layer (render thread); null without a factory.
    static void setRestRemindFactory(std::function<engine::Node*()> make);
    static engine::Node* makeRestRemind();

    /// Makes the new-version notice that the test tap shows (render thread); null without one.
    static void setTestNoticeFactory(std::function<engine::Node*()> make);
    static engine::Node* makeTestNotice();

    /// A stored reading record (its file's members, all texts) and what became of sending it:
    /// `done(true)` once the server took it, `done(false)` when it failed or was refused. `done`
    /// runs once, on the thread the server's answers are handled on.
    using ReadRecordUpload = std::function<void(const std::map<std::string, std::string>& record,
                                                std::function<void(bool sent)> done)>;
    static void setReadRecordUploader(ReadRecordUpload upload);
    /// Sends the record through the installed uploader; false (and `done` never runs) without one.
    static bool uploadReadRecord(const std::map<std::string, std::string>& record,
                                 std::function<void(bool sent)> done);

    AppHooks() = delete;
};
