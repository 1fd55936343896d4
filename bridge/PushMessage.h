#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

/// A first-in, first-out queue of pushed JSON messages, worked through one at a time on the
/// producer's helper thread. A message whose "MessageType" is the text "2" signs the member out
/// into guest mode (on the render thread, as the host's forced log-out does). Nothing feeds the
/// queue yet.
///
/// Threads: any thread; the queue lock guards the queue, the handler lock and the handling flag
/// keep handling to one thread at a time, and no lock is held while a message is handled.
class PushMessage {
public:
    static PushMessage* getInstance();

    /// On a detached thread: queues the message, then works through the queue.
    void newTask(std::string message);
    void pushTask(std::string message);
    /// Removes and returns the oldest message; "" when the queue is empty.
    std::string popTask();
    int getTaskCount();
    void clear();
    /// Handles queued messages in order until the queue is empty, unless another thread already
    /// does.
    void startHander();
    /// Handles one message.
    void handerTask(const std::string& message);

private:
    PushMessage() = default;

    std::mutex queueMutex_;
    std::deque<std::string> queue_;
    std::atomic<bool> handling_{false};
    std::mutex handlerMutex_;
};
