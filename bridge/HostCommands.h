#pragma once

#include <functional>
#include <string>

namespace bridge {

/// The changes host commands make outside the bridge: screens, the account and the opening of a
/// book. Every target runs on the render thread. The defaults reach the services as far as they
/// stand: navigation through ControlScene (push), the log-out reset `App::cancelData` followed by
/// the guest sign-in, the log-in result through `LoginControl`, and the book opened through
/// `SetBook`. Tests install their own to watch the commands.
struct HostCommandTargets {
    /// "scene" 1: the bookshelf.
    std::function<void()> showBookRoom;
    /// "scene" 7: the book detail of the book id text (set as a text value under "bookId").
    std::function<void(const std::string& bookId)> showBookInfo;
    /// The log-out reset and the guest sign-in ("call" 6, a pushed sign-out).
    std::function<void()> signOutToGuest;
    /// "call" 6, after the sign-out: the parents' centre, pushed on the back stack.
    std::function<void()> showParentScene;
    /// "call" 7: the host's log-in result, the whole reply.
    std::function<void(const std::string& json)> loginResult;
    /// "call" 9: opens the book for reading.
    std::function<void(int bookId)> openBook;
};

/// The host's command and reply channel (the exported CrossPlatformCallback) and the hops the
/// exported callbacks make to the render thread.
///
/// Dispatch of one command JSON object: "scene" 1 and 7 change the screen; otherwise "call" 3 and
/// 4 settle the WeChat Pay payment, 5 stores its order record, 6 is a forced log-out to guest
/// mode followed by the parents' centre, 7 a log-in result, 9 opens the book "bookid", and any
/// other call settles the task named by "task". "scene", "call", "id" and "task" are read as JSON
/// texts (a number reads as the empty text), "bookid" as an integer.
///
/// Threads: `crossPlatformCallback` runs on the host's calling thread. Task and payment replies
/// run their callbacks there; everything that changes screens, the account or `App`'s caches
/// (scenes 1 and 7, calls 6, 7 and 9) is handed whole, in its order, to the render thread.
class HostCommands {
public:
    /// Replaces the targets (any thread); an empty member falls back to its default.
    static void setTargets(HostCommandTargets targets);
    static HostCommandTargets defaultTargets();

    /// Logs the command (payment replies with every value masked, others with secrets masked)
    /// and dispatches it as above. A text that is not a JSON object is logged and ignored.
    static void crossPlatformCallback(const std::string& json);

    /// Queues the sign-out to guest mode on the render thread.
    static void signOutToGuest();

    /// Queues `function` on the render thread (the engine scheduler's queue).
    static void runOnRenderThread(std::function<void()> function);
    /// Posts the custom event `name` with `value` as user data (none for -999) through
    /// MRWLayer::sendNotify: dispatched on the render thread, the dispatcher switched on.
    static void postEvent(const std::string& name, int value = -999);
};

}  // namespace bridge
