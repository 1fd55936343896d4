#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>

#include <rapidjson/document.h>

class HttpData;
namespace engine {
class Ref;
}

/// The task builders and answer helpers that the AppHttp call files (library, purchase,
/// catalogue, account) share, so that every call is made and read the same way.
///
/// Threads: the builders fill a new task on the thread that makes the call; `readAnswer` and
/// `onRenderThread` may be called from any thread; `notifyAll` and `writeRecord` are meant for
/// the render thread, where the answer handlers run (`writeRecord` takes the shared data lock).
namespace CallTask {

/// Engine request types and queue priorities as HttpData holds them.
constexpr int kGet = 0;
constexpr int kPost = 1;
constexpr int kHigh = 0;
constexpr int kNormal = 1;

/// A new task of the given type and priority for a complete URL.
HttpData* newTask(int type, int priority, std::string url);
/// A high-priority POST to the gateway: `method` with its content, signed with the current key.
HttpData* gatewayTask(const std::string& method, const std::map<std::string, std::string>& content);
/// A POST to ServerApi::url(path) with these form parameters.
HttpData* newPost(const std::string& path, std::map<std::string, std::string> params,
                  int priority = kNormal);

/// Marks a POST task as one that moves money: it gets a request id of its own (form member
/// "requestId", new for every call, so one tap is one id) that the service applies at most once,
/// and it goes out on a connection that the transport never re-sends it on.
void makeMoneyMove(HttpData* task);
/// A new request id: 32 hex digits, unique per call.
std::string newRequestId();

/// Parses the task's answer into `doc`; false when it is no JSON object.
bool readAnswer(HttpData* task, rapidjson::Document& doc);
/// Runs `f` on the render thread (next frame).
void onRenderThread(std::function<void()> f);
/// Posts each event, in order, without a value.
void notifyAll(std::initializer_list<const char*> events);
/// Sets one entry of the application's shared data cache under the data lock.
void writeRecord(const std::string& key, long long number, const std::string& text,
                 engine::Ref* ref);

}  // namespace CallTask
