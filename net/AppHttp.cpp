// The server-call queue. Sections, in order: masking codes in logged answers; the instance;
// admission of a call within the limits; sending; answers and their dispatch to the callers;
// scheduling: the three priority lists feeding the running set, time-outs; the containers of tasks
// and lists, under their lock; the callback registry; the tuning hooks (task count, time-out); the
// signed gateway's form; the log file.

#include "net/AppHttp.h"
#include "app/AppFiles.h"
#include "app/JsonRead.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "app/MRWTime.h"
#include "engine/base/JsonParse.h"
#include "engine/network/FormEncoding.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/FileUtils.h"
#include "net/CallTask.h"
#include "net/HttpData.h"
#include "net/ServerApi.h"

namespace {

// The answer dispatch accepts ids 1 to kLastTaskId; ids wrap after it so that every task is
// dispatched (and deleted) however long the process runs.
constexpr int kLastTaskId = 100000;
// The comparison in change4OutTime is "at most", so with 10 tasks alive nothing is dropped; the
// reaction begins with the eleventh.
constexpr int kOutTimeOverload = 10;
constexpr float kOutTimeToastSeconds = 60.0f;
constexpr std::chrono::milliseconds kConnectTimeout{60000};
// Looked for anywhere in a task's URL, so the host in front and a query behind it do not matter.
const char* const kCodeRequestPath = "note/send.do";
const char* const kMask = "******";

using CallTask::onRenderThread;

// Also used for elapsed times in the log lines, not only for task ids.
std::string idText(int id) {
    return "< " + std::to_string(id) + " >";
}

// The code request's answer names the code under a member of the server's choosing: everything
// but the status members is masked.
void maskCodeMembers(rapidjson::Value& value, rapidjson::Document::AllocatorType& allocator) {
    // An array has no member names to judge, so the walk goes on into its elements; objects inside
    // it are masked by the same rule as the outer one.
    if (value.IsArray()) {
        for (auto& element : value.GetArray())
            maskCodeMembers(element, allocator);
        return;
    }
    if (!value.IsObject())
        return;
    // The document is changed in place. For example {"code":1,"data":{"x":1234}} keeps code,
    // descends into data and ends as {"code":1,"data":{"x":"******"}}; a number turns into a
    // string, which is fine for a text that is only logged.
    for (auto& member : value.GetObject()) {
        std::string name(member.name.GetString(), member.name.GetStringLength());
        if (name == "code" || name == "desc" || name == "result" || name == "status")
            continue;
        // Containers are walked rather than replaced, so the log still shows the shape of the
        // answer.
        if (member.value.IsObject() || member.value.IsArray())
            maskCodeMembers(member.value, allocator);
        else
            member.value.SetString(kMask, allocator);
    }
}

// Returns a masked copy for the log; the task's own response stays as received, since the success
// callback still has to read the real code.
std::string maskCodeAnswer(const std::string& answer) {
    rapidjson::Document doc;
    // Without a JSON object there are no member names to go by, so every digit is starred instead:
    // "sent 4711" becomes "sent ****". A top-level array also takes this path.
    if (!engine::parseJson(doc, answer) || !doc.IsObject()) {
        std::string masked = answer;
        std::replace_if(
            masked.begin(), masked.end(), [](char c) { return c >= '0' && c <= '9'; }, '*');
        return masked;
    }
    maskCodeMembers(doc, doc.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Picks the masking by the request's URL, not by the answer's content: the code request hides
// every non-status member, other calls go through the general secret masking.
std::string maskedAnswer(const HttpData* task) {
    if (task->m_url.find(kCodeRequestPath) != std::string::npos)
        return maskCodeAnswer(task->m_response);
    return ServerApi::maskSecrets(task->m_response);
}

}  // namespace

AppHttp::AppHttp() : m_gatewayKey(ServerApi::gatewayKey()) {
    // Room for ten entries before the map has to rehash; it is not a limit.
    m_callbackMap.reserve(10);
}

AppHttp* AppHttp::getInstance() {
    // Never destroyed: tasks and answers may still arrive while the process ends.
    static AppHttp* instance = new AppHttp();
    // Outside the static's initialiser, so it runs on every call: a connect time-out set on the
    // shared client elsewhere lasts only until the next getInstance.
    engine::HttpClient::getInstance()->setConnectTimeout(kConnectTimeout);
    return instance;
}

// Admission --------------------------------------------------------------------------------------

void AppHttp::newHttp(HttpData* task) {
    if (task == nullptr)
        return;
    // Counted before the task is queued, and counted down only after admit has returned, so a task
    // on its way is visible in getAdmittingCount or in the task map with no gap between the two.
    admitting_.fetch_add(1);
    {
        // One admission thread at a time takes the tasks in their order: a thread per task let
        // a later call overtake an earlier one.
        std::lock_guard<std::mutex> lock(admissionMutex_);
        admissionQueue_.push_back(task);
        // The running thread clears the flag only under this same lock and only on an empty queue,
        // so it is certain to find the task just pushed.
        if (admissionRunning_)
            return;
        admissionRunning_ = true;
    }
    // The flag is already set here, so other callers merely queue their tasks while this one
    // starts the thread. The thread may be detached because the instance it uses is never
    // destroyed.
    try {
        std::thread([this] { admitInOrder(); }).detach();
    } catch (const std::system_error& error) {
        App::log(std::string("AppHttp::newHttp cannot start a thread: ") + error.what());
        // With no thread to be had, the caller's own thread does the admission. Returning instead
        // would leave the flag set, and no later call would start a thread, so the queue would
        // stand still.
        admitInOrder();
    }
}

// Takes one task at a time until the queue is empty, then ends; the next newHttp starts a new
// thread.
void AppHttp::admitInOrder() {
    for (;;) {
        HttpData* task = nullptr;
        {
            std::lock_guard<std::mutex> lock(admissionMutex_);
            // The empty check and the clearing of the flag belong under one lock. Were they apart,
            // a task pushed between them would see a running thread that is about to end, and
            // would wait until some later call.
            if (admissionQueue_.empty()) {
                admissionRunning_ = false;
                return;
            }
            task = admissionQueue_.front();
            admissionQueue_.pop_front();
        }
        // Called without the lock, so that newHttp can go on queueing while this task is being
        // sent or logged.
        admit(task);
        admitting_.fetch_sub(1);
    }
}

// Decides a task's way: refused with its error callback, sent at once when it has high priority
// and there is room, or put on a waiting list for a later scheduling pass.
void AppHttp::admit(HttpData* task) {
    if (!addTaskWithinLimit(task)) {
        App::log("\n( refuse ) id = " + idText(task->m_taskId) + " too many tasks", getTaskSize());
        // A refused task is in no map or list, so nothing else in the queue will delete it. It is
        // deleted here, after the error callback when there is one, because the callback still
        // reads it.
        HttpData::Callback onError = task->getCallbackerror();
        if (onError) {
            onRenderThread([task, onError] {
                onError(task);
                HttpData::del(task);
            });
        } else {
            HttpData::del(task);
        }
        App::addMessage();
        return;
    }
    // Copied because once the id is in a waiting list the scheduling pass may send the task, and
    // its answer may delete it, while this function is still running.
    int id = task->m_taskId;
    switch (task->m_priority) {
        case 0:
            // High priority may exceed the normal concurrence: with the initial limits it is sent
            // at once while up to 10 are in flight, whereas the scheduling pass refills only up to
            // 5. Recording the id comes before sending, so the answer finds an entry to remove.
            if (addHttpListWithin(id, m_highSendLimit.load()))
                http(task);
            else
                pushHighList(id);
            break;
        case 2:
            pushLowList(id);
            break;
        default:
            // Any other value waits as a normal task rather than in no list at all.
            pushNormalList(id);
            break;
    }
    App::addMessage();
}

bool AppHttp::addTaskWithinLimit(HttpData* task) {
    std::lock_guard<std::mutex> lock(tasksMutex_);
    // The test is "more than": with the initial limit of 20, the twenty-first task still gets in
    // and the twenty-second is refused.
    if (static_cast<int>(m_Tasks.size()) > m_maxTasks.load())
        return false;
    // The map holds a plain pointer under the task's id; from here on the task is found by id, and
    // the waiting lists carry only that number.
    m_Tasks[task->m_taskId] = task;
    return true;
}

// Sending ----------------------------------------------------------------------------------------

void AppHttp::http(HttpData* task) {
    // Does not record the id as in flight; admit and refillFrom do so before calling. A task sent
    // by a direct call is therefore neither counted against the concurrence nor timed out by the
    // scheduling pass.
    if (task == nullptr || task->m_url.empty()) {
        App::log("stringHttpRequest URL is error");
        if (task != nullptr)
            failUnsent(task);
        return;
    }
    int id = task->m_taskId;
    // Masked once while the line is built, because the same text goes to both the log and the log
    // file.
    std::string sendLine = "\n( send ) id = " + idText(id) + "   @@@@@@@@@@ " +
                           ServerApi::maskSecrets(task->m_url) + "\n";
    App::log(sendLine);
    writeLogFile(sendLine);

    auto* request = new engine::HttpRequest();
    // Type 1 is a POST; any other value is sent as a GET.
    request->setRequestType(task->m_type == 1 ? engine::HttpRequest::Type::POST
                                              : engine::HttpRequest::Type::GET);
    request->setUrl(task->m_url);
    request->setSingleAttempt(task->m_singleAttempt);
    // Parameters travel only in a POST body. For a GET they are not used here, so they must
    // already be part of the URL.
    if (task->m_type == 1 && !task->m_params.empty()) {
        std::string body = engine::formBody(task->m_params);
        request->setRequestData(body);
        std::string bodyLine = "\n( send ) id = " + idText(id) + " postData = < " +
                               ServerApi::maskSecrets(body) + " >  @@@@@ \n";
        App::log(bodyLine);
        writeLogFile(bodyLine);
    }
    // The request keeps the task alive until its answer is handled, even should someone delete
    // it meanwhile; the answer then finds it marked deleted and is dropped.
    engine::RefPtr<HttpData> keep(task);
    // A null response counts as a failure with an empty body, so the task still gets its error
    // callback and is deleted.
    request->setResponseCallback([keep](engine::HttpResponse* response) {
        bool succeeded = response != nullptr && response->isSucceed();
        std::string body = response != nullptr ? response->getResponseDataString() : "";
        AppHttp::getInstance()->onAnswer(keep.get(), succeeded, std::move(body));
    });
    // Stamped before the hand-over: the answer may be handled on the render thread before the
    // client's send returns here.
    task->m_startTime = MRWTime::getNowTime4S();
    // Read before the hand-over, as is everything else needed from the task; it is not touched
    // again after the send.
    bool immediate = task->m_sendImmediate;
    engine::HttpClient* client = engine::HttpClient::getInstance();
    if (immediate)
        client->sendImmediate(request);
    else
        client->send(request);
    // Balances the new above; the request must not be used after this line.
    request->release();
}

// A task that cannot be sent takes the same way as a lost answer, so its error callback, its
// removal from the maps and its deletion need no second path. It is posted rather than called
// because callers may be on the admission or manage thread, while callbacks belong on the render
// thread.
void AppHttp::failUnsent(HttpData* task) {
    // dispatch subtracts the start time to log the elapsed time, so it is needed even though
    // nothing was sent.
    task->m_startTime = MRWTime::getNowTime4S();
    engine::RefPtr<HttpData> keep(task);
    onRenderThread([keep] { AppHttp::getInstance()->onAnswer(keep.get(), false, std::string()); });
}

// Answers ----------------------------------------------------------------------------------------

void AppHttp::onAnswer(HttpData* task, bool succeeded, std::string body) {
    // The task object is still valid here, held by the caller's reference, but someone has already
    // deleted it from the queue, so its callbacks must not run.
    if (task->isDeleted()) {
        App::log("\n( drop ) id = " + idText(task->m_taskId) + " answer of a deleted task");
        return;
    }
    // Only a successful, non-empty body is stored. After a failure, or an empty success, the
    // callback finds m_response as it was before the call.
    if (succeeded && !body.empty())
        task->m_response = std::move(body);
    dispatch(task, succeeded);
}

void AppHttp::dispatch(HttpData* task, bool succeeded) {
    int id = task->m_taskId;
    // Such ids do not come from createId, which hands out 1 to kLastTaskId. The task is still
    // finished, so it does not stay in the maps.
    if (id < 1 || id > kLastTaskId) {
        App::log("\n( drop ) id = " + idText(id) + " outside the dispatched ids, no callback");
        finishTask(task);
        App::addMessage();
        return;
    }
    long long elapsed = MRWTime::getNowTime4S() - task->m_startTime;
    if (succeeded) {
        std::string line = "\n( send OK ) id = " + idText(id) + "  Time = " + idText(elapsed) +
                           " @@@@@@@@@@ " + maskedAnswer(task) + "\n";
        App::log(line);
        writeLogFile(line);
        HttpData::Callback onSuccess = task->getCallback();
        if (onSuccess)
            onSuccess(task);
        // An elapsed time equal to the limit still counts as in time, matching httpListControl,
        // which expires an entry only when it is above the limit.
        if (static_cast<float>(elapsed) <= outTime.load())
            change4GoodTime();
        // Comes after the callback, which reads the answer from the task. The callback must copy
        // what it needs, since the task is deleted here; the closing log line uses the copied id
        // for the same reason.
        finishTask(task);
        App::addMessage();
        std::string end = "\n( send OK ) id = " + idText(id) + "  CALLBACK END  @@@@@@@@@@ ";
        App::log(end);
        writeLogFile(end);
    } else {
        std::string line =
            "\n( ERROR ) id = " + idText(id) + " Time = " + idText(elapsed) + "  @@@@@@@@@@ \n";
        App::log(line);
        writeLogFile(line);
        HttpData::Callback onError = task->getCallbackerror();
        if (onError)
            onError(task);
        finishTask(task);
        App::addMessage();
        std::string end = "\n( ERROR) id = " + idText(id) + "  CALLBACKERROR END  @@@@@@@@@@ ";
        App::log(end);
        writeLogFile(end);
    }
}

void AppHttp::finishTask(HttpData* task) {
    // The pointers are compared because the id alone does not prove identity: ids wrap, and
    // delAllTask or delTask may have emptied the slot. When the map holds another task or none,
    // only the answered object is deleted and the map entry is left alone.
    if (getTask(task->m_taskId) == task) {
        deleteTask(task->m_taskId, true);
    } else {
        delHttpList(task->m_taskId);
        HttpData::del(task);
    }
}

// An id still waiting in a priority list stays there; refillFrom skips it later when it finds no
// task. With deleteData false the object stays alive and the queue no longer knows it, so the
// caller needs its own pointer.
void AppHttp::deleteTask(int id, bool deleteData) {
    delHttpList(id);
    HttpData* task = takeTask(id);
    if (deleteData)
        HttpData::del(task);
    App::log(" ( delete ) AppHttp::deleteTask ", id);
}

// Scheduling -------------------------------------------------------------------------------------

void AppHttp::httpListControl() {
    // One pass frees the slots of overdue calls, refills from the lists by priority, drops waiting
    // work when too many tasks exist, and last reacts to the time-outs it found.
    passes_.fetch_add(1);
    long long now = MRWTime::getNowTime4S();
    float limit = outTime.load();
    // Overdue entries are gathered here so that logging happens after the lock is released.
    std::vector<std::pair<int, float>> expired;
    {
        std::lock_guard<std::mutex> lock(httpListMutex_);
        for (auto it = httpList.begin(); it != httpList.end();) {
            // With a limit of 10, a call started at 100 is kept at 110 and expires at 111.
            float elapsed = static_cast<float>(now - it->second);
            if (elapsed > limit) {
                expired.emplace_back(it->first, elapsed);
                // Only the in-flight slot is given up. The task stays in the task map and its
                // request goes on, so a late answer still reaches the callback and deletes the
                // task there.
                it = httpList.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& entry : expired) {
        App::log("\nid = " + idText(entry.first) + " AppHttp ==> deleteTask outTime ",
                 static_cast<long long>(entry.second));
    }

    // Each step returns true once the in-flight map is full, so the normal list is tried only when
    // the high list left room, and the low list only when both did.
    if (getHttpListSize() < m_concurrence.load()) {
        if (!pushDownloadListFromHighList() && !pushDownloadListFromNormalList())
            pushDownloadListFromLowList();
    }
    if (getTaskSize() > m_maxTasks.load())
        clearAllReadyTask();
    int tasks = getTaskSize();
    if (tasks > 0) {
        const std::string head = "\nAppHttp::httpListControl() =========================>>> ";
        App::log(head + "m_Tasks.size() =", tasks);
        App::log(head + "httpList.size() =", getHttpListSize());
        App::log(head + "outTime =", static_cast<long long>(outTime.load()));
        App::log(head + " m_concurrence(bingfa)=", m_concurrence.load());
    }
    if (!expired.empty())
        change4OutTime();
    App::log("--BBBBBBBBBBBBBBBBB");
}

bool AppHttp::pushDownloadListFromHighList() {
    return refillFrom(&AppHttp::popHighList);
}

bool AppHttp::pushDownloadListFromNormalList() {
    return refillFrom(&AppHttp::popNormalList);
}

bool AppHttp::pushDownloadListFromLowList() {
    return refillFrom(&AppHttp::popLowList);
}

// Pops ids and sends their tasks until the free slots are used or the list is empty. With a
// concurrence of 5 and 3 in flight it pops at most 2. High-priority sends can push the in-flight
// count above the concurrence; free is then negative and the loop does not run.
bool AppHttp::refillFrom(int (AppHttp::*pop)()) {
    int free = m_concurrence.load() - getHttpListSize();
    for (int i = 0; i < free; ++i) {
        int id = (this->*pop)();
        if (id < 0)
            break;
        HttpData* task = getTask(id);
        // The task was deleted while its id waited in the list.
        if (task == nullptr)
            continue;
        // Recorded before sending: an answer handled very quickly removes the entry, and adding it
        // afterwards would leave a finished id holding a slot until the time-out.
        addHttpList(id);
        http(task);
    }
    // Measured again rather than worked out from the loop, since answers on the render thread may
    // have freed slots meanwhile.
    return getHttpListSize() >= m_concurrence.load();
}

void AppHttp::clearAllReadyTask() {
    // Works only from the waiting lists, so tasks in flight are untouched. The high list is left
    // alone too; its size is logged below with the others.
    for (int id = popNormalList(); id >= 0; id = popNormalList())
        HttpData::del(takeTask(id));
    for (int id = popLowList(); id >= 0; id = popLowList())
        HttpData::del(takeTask(id));
    std::string text = "\n( clearAllReadyHTTP ) highList = < " + std::to_string(getHighListSize()) +
                       " > @@@@@ \n" + "\n( clearAllReadyHTTP ) normalList = < " +
                       std::to_string(getNormalListSize()) + " > @@@@@ \n" +
                       "\n( clearAllReadyHTTP ) lowList = < " + std::to_string(getLowListSize()) +
                       " > @@@@@ \n" +
                       "AppHttp::httpListControl() =========================>>> m_Tasks.size() =" +
                       std::to_string(getTaskSize()) + "  @@@@@";
    App::log(text);
    writeLogFile(text);
}

void AppHttp::change4OutTime() {
    if (getTaskSize() <= kOutTimeOverload)
        return;
    // The waiting work is dropped on every call that finds too many tasks; only the toast below
    // goes through the once-a-minute check.
    clearAllReadyTask();
    onRenderThread([] {
        MRWLayer::controlTouchTime(
            kOutTimeToastSeconds, "change4OutTime",
            [] {
                App::log("AppHttp::change4OutTime() YINGXINQUANWU");
                ServerApi::toast("YINGXINQUANWU", false);
            },
            nullptr);
    });
}

int AppHttp::createId() {
    std::lock_guard<std::mutex> lock(idMutex_);
    // The counter starts at 0, so the first id is 1; after 100000 comes 1 again. Neither 0 nor a
    // negative id is handed out, which lets the lists use -1 for "empty".
    m_idCounter = m_idCounter >= kLastTaskId ? 1 : m_idCounter + 1;
    return m_idCounter;
}

// Containers -------------------------------------------------------------------------------------

void AppHttp::addTask(HttpData* task) {
    if (task == nullptr)
        return;
    std::lock_guard<std::mutex> lock(tasksMutex_);
    // No limit is checked here, unlike addTaskWithinLimit. A task already stored under the same id
    // is replaced in the map, not deleted.
    m_Tasks[task->m_taskId] = task;
}

HttpData* AppHttp::getTask(int id) {
    std::lock_guard<std::mutex> lock(tasksMutex_);
    auto it = m_Tasks.find(id);
    // The lock covers the lookup only; it does not keep the returned task alive.
    return it != m_Tasks.end() ? it->second : nullptr;
}

// Finding and removing are one step under the lock, so of two threads asking for the same id only
// one receives the task, and it is not deleted twice.
HttpData* AppHttp::takeTask(int id) {
    std::lock_guard<std::mutex> lock(tasksMutex_);
    auto it = m_Tasks.find(id);
    if (it == m_Tasks.end())
        return nullptr;
    HttpData* task = it->second;
    m_Tasks.erase(it);
    return task;
}

void AppHttp::delTask(int id) {
    std::lock_guard<std::mutex> lock(tasksMutex_);
    // Removes the entry only; the task object is not deleted.
    m_Tasks.erase(id);
}

int AppHttp::getTaskSize() {
    std::lock_guard<std::mutex> lock(tasksMutex_);
    return static_cast<int>(m_Tasks.size());
}

void AppHttp::delAllTask() {
    std::lock_guard<std::mutex> lock(tasksMutex_);
    m_Tasks.clear();
}

namespace {

// Each priority list has its own mutex, so work on one does not hold up the others; the caller
// must pass the mutex belonging to the list.
void pushLocked(std::mutex& mutex, std::vector<int>& list, int id) {
    std::lock_guard<std::mutex> lock(mutex);
    list.push_back(id);
}

// Takes from the back: after pushing 1, 2, 3 the pops give 3, 2, 1 and then -1. The empty check
// and the removal share one lock, so two threads cannot take the same entry.
int popLocked(std::mutex& mutex, std::vector<int>& list) {
    std::lock_guard<std::mutex> lock(mutex);
    if (list.empty())
        return -1;
    int id = list.back();
    list.pop_back();
    return id;
}

int sizeLocked(std::mutex& mutex, const std::vector<int>& list) {
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(list.size());
}

}  // namespace

void AppHttp::pushHighList(int id) {
    pushLocked(highMutex_, highList, id);
}

int AppHttp::popHighList() {
    return popLocked(highMutex_, highList);
}

int AppHttp::getHighListSize() {
    return sizeLocked(highMutex_, highList);
}

void AppHttp::pushNormalList(int id) {
    pushLocked(normalMutex_, normalList, id);
}

int AppHttp::popNormalList() {
    return popLocked(normalMutex_, normalList);
}

int AppHttp::getNormalListSize() {
    return sizeLocked(normalMutex_, normalList);
}

void AppHttp::pushLowList(int id) {
    pushLocked(lowMutex_, lowList, id);
}

int AppHttp::popLowList() {
    return popLocked(lowMutex_, lowList);
}

int AppHttp::getLowListSize() {
    return sizeLocked(lowMutex_, lowList);
}

void AppHttp::addHttpList(int id) {
    long long now = MRWTime::getNowTime4S();
    std::lock_guard<std::mutex> lock(httpListMutex_);
    // Adding an id that is already in flight restarts its time-out clock. No limit applies here;
    // refillFrom works out the free slots beforehand.
    httpList[id] = now;
}

bool AppHttp::addHttpListWithin(int id, int limit) {
    long long now = MRWTime::getNowTime4S();
    std::lock_guard<std::mutex> lock(httpListMutex_);
    // Checked under the same lock as the insertion; with a separate getHttpListSize, other threads
    // could add entries between the check and the insertion.
    if (static_cast<int>(httpList.size()) > limit)
        return false;
    httpList[id] = now;
    return true;
}

void AppHttp::delHttpList(int id) {
    std::lock_guard<std::mutex> lock(httpListMutex_);
    // Erasing an absent id does nothing, which is the normal case for an answer that comes after
    // its time-out.
    httpList.erase(id);
}

int AppHttp::getHttpListSize() {
    std::lock_guard<std::mutex> lock(httpListMutex_);
    return static_cast<int>(httpList.size());
}

// Callback registry ------------------------------------------------------------------------------

void AppHttp::addMycallback(std::string key, const std::function<void(HttpData*)>& callback) {
    std::lock_guard<std::mutex> lock(callbackMutex_);
    // A second callback under the same key replaces the first.
    m_callbackMap[key] = callback;
}

std::function<void(HttpData*)> AppHttp::getMycallback(std::string key) {
    std::lock_guard<std::mutex> lock(callbackMutex_);
    auto it = m_callbackMap.find(key);
    // Returns a copy, so the caller runs it outside the lock and may add or delete callbacks from
    // within it. An unknown key gives an empty function, which must be tested before it is called.
    return it != m_callbackMap.end() ? it->second : std::function<void(HttpData*)>();
}

void AppHttp::deleteMycallback(std::string key) {
    std::lock_guard<std::mutex> lock(callbackMutex_);
    m_callbackMap.erase(key);
}

void AppHttp::clearMycallback() {
    std::lock_guard<std::mutex> lock(callbackMutex_);
    m_callbackMap.clear();
}

// Tuning hooks -----------------------------------------------------------------------------------

void AppHttp::addMaxTask() {
    // One more slot, up to the high-priority limit (taking the smaller of value + 1 and 1 would
    // always fall back to a single slot).
    int value = m_concurrence.load();
    m_concurrence.store(std::min(value + 1, m_highSendLimit.load()));
}

void AppHttp::decreaseMaxTask() {
    // Drops straight to one slot instead of stepping down; addMaxTask then climbs back one at a
    // time. It stays above 0, since with no slots the scheduling pass would send nothing.
    m_concurrence.store(1);
}

void AppHttp::addOutTime() {
    // Five more per call with a ceiling of 60: 10 becomes 15, and 58 becomes 60.
    float value = std::min(outTime.load() + 5.0f, 60.0f);
    outTime.store(value <= 3.0f ? 10.0f : value);
}

void AppHttp::decreaseOutTime() {
    // Starting from 10, the calls give 5, 2.5 and 1.25; the next half, 0.625, is not above 1 and
    // is raised to 2, where further calls keep it. The limit thus cannot shrink to where every
    // call would expire at once.
    float value = outTime.load() / 2.0f;
    if (value <= 1.0f)
        value = 2.0f;
    else if (value > 50.0f)
        value = 10.0f;
    outTime.store(value);
}

// Gateway ----------------------------------------------------------------------------------------

std::map<std::string, std::string> AppHttp::signPostData(std::string method,
                                                         std::map<std::string, std::string> params,
                                                         std::string version) {
    std::map<std::string, std::string> envelope;
    envelope["method"] = std::move(method);
    envelope["format"] = "json";
    envelope["app_key"] = ServerApi::gatewayKey();
    envelope["v"] = std::move(version);
    envelope["sign_method"] = "md5";
    envelope["timestamp"] = MRWTime::getInstance()->getNowTimeString();
    // The call's own parameters are folded into one JSON text, so they cannot clash with the
    // envelope's field names.
    envelope["content"] = JsonRead::getStringFormMap(params);
    envelope["sign"] = createSign(envelope);
    return envelope;
}

std::string AppHttp::createSign(std::map<std::string, std::string>) {
    return ServerApi::gatewaySign();
}

// Log file ---------------------------------------------------------------------------------------

void AppHttp::writeLogFile(const std::string& text) {
    // Called from the admission, manage and render threads. The text is written as given, so
    // callers mask secrets beforehand.
    auto* files = engine::FileUtils::getInstance();
    // Nothing is put between the two parts, so the writable path has to end with a separator.
    std::string dir = files->getWritablePath() + "temp";
    // Covers the directory check, its creation and the write, so that entries from different
    // threads do not mix.
    std::lock_guard<std::mutex> lock(logFileMutex_);
    if (!files->isDirectoryExist(dir))
        files->createDirectory(dir);
    AppFiles::writeFilepp(text, dir + "/log.txt");
}
