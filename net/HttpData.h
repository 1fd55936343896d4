#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

/// One queued server call: what to send, where its callbacks are registered, and the answer with
/// two caller data that the answer handlers read back.
///
/// Made with `create` (plain allocation, not autoreleased) and ended with `del`. The queue owns a
/// task from `AppHttp::newHttp` until it deletes it; a caller never touches its task after
/// handing it over. The callbacks themselves live in the queue's registry (AppHttp), the task
/// holds only their keys, and `del` removes both entries.
///
/// Threads: a caller fills its task on one thread before `newHttp`; afterwards the queue reads it
/// on the admission, manage and render threads, one at a time (the hand-overs go through locks).
/// `setCallback`, `setCallbackerror` and the getters may be called from any thread.
class HttpData : public engine::Ref {
public:
    using Callback = std::function<void(HttpData*)>;

    /// A new task with the defaults below and the next task id.
    static HttpData* create();
    /// Deletes the task and its registry entries; null is allowed. Should the engine's HTTP
    /// client still hold the task for an answer on its way, the memory lives on until then, but
    /// the answer is not dispatched.
    static void del(HttpData* task);

    /// Registers `callback` as the success callback under a fresh key (dropping the entry of an
    /// earlier key).
    void setCallback(const Callback& callback);
    /// The same for the error callback.
    void setCallbackerror(const Callback& callback);
    /// A copy of the registered success callback, or an empty function.
    Callback getCallback() const;
    /// A copy of the registered error callback, or an empty function.
    Callback getCallbackerror() const;
    /// Diagnostic text: id, URL, start time and priority.
    std::string toString() const;

    /// True once `del` has run (the queue then drops an answer that still arrives).
    bool isDeleted() const { return deleted_.load(); }

    /// Engine request type: 0 GET, 1 POST.
    int m_type = 0;
    /// Sends through the client's immediate path instead of its queue.
    bool m_sendImmediate = false;
    /// A request that moves money: sent once on a connection of its own, never re-sent by the
    /// transport (see CallTask::makeMoneyMove).
    bool m_singleAttempt = false;
    /// 1, 2, 3 ... in order of creation (wrapping after 100000).
    int m_taskId = -999;
    /// The complete URL; for GET the query is already part of it.
    std::string m_url;
    /// Wall-clock second at which the task was handed to the client; -1 before.
    long long m_startTime = -1;
    /// 0 high, 1 normal, 2 low.
    int m_priority = 1;
    /// POST form parameters, in ascending key order; ignored for GET.
    std::map<std::string, std::string> m_params;
    std::string m_callbackKey;
    std::string m_callbackErrorKey;
    /// The answer's body.
    std::string m_response;
    int m_userInt = 0;
    engine::Value m_userValue{0};

protected:
    HttpData();
    ~HttpData() override;

private:
    void dropCallbacks();

    std::atomic<bool> deleted_{false};
};
