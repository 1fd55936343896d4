#include "net/CallTask.h"
#include "app/JsonRead.h"

#include <cstdio>
#include <mutex>
#include <random>
#include <utility>

#include "app/App.h"
#include "app/MRWStruct.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "net/AppHttp.h"
#include "net/HttpData.h"
#include "net/ServerApi.h"

namespace {

constexpr const char* kGatewayPath = "rest/api/service";
constexpr const char* kGatewayVersion = "1.0";

}  // namespace

namespace CallTask {

HttpData* newTask(int type, int priority, std::string url) {
    HttpData* task = HttpData::create();
    task->m_type = type;
    task->m_priority = priority;
    task->m_url = std::move(url);
    return task;
}

HttpData* gatewayTask(const std::string& method,
                      const std::map<std::string, std::string>& content) {
    HttpData* task = newTask(kPost, kHigh, ServerApi::url(kGatewayPath));
    task->m_params = AppHttp::getInstance()->signPostData(method, content, kGatewayVersion);
    return task;
}

HttpData* newPost(const std::string& path, std::map<std::string, std::string> params,
                  int priority) {
    HttpData* task = newTask(kPost, priority, ServerApi::url(path));
    task->m_params = std::move(params);
    return task;
}

void makeMoneyMove(HttpData* task) {
    task->m_singleAttempt = true;
    task->m_params["requestId"] = newRequestId();
}

std::string newRequestId() {
    // Random, so that ids stay unique across restarts and devices; the counter keeps two ids
    // of one process apart even should the generator repeat itself.
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    static unsigned long long counter = 0;
    std::lock_guard<std::mutex> lock(mutex);
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(generator()),
                  ++counter);
    return text;
}

bool readAnswer(HttpData* task, rapidjson::Document& doc) {
    return JsonRead::getJsonObject4Json(doc, task->m_response);
}

void onRenderThread(std::function<void()> f) {
    engine::Director::getInstance()->getScheduler()->runOnRenderThread(std::move(f));
}

void notifyAll(std::initializer_list<const char*> events) {
    for (const char* name : events) {
        ServerApi::notify(name);
    }
}

// The render thread writes the shared cache; the log-out reset may clear it from the host's
// thread, holding the same lock.
void writeRecord(const std::string& key, long long number, const std::string& text,
                 engine::Ref* ref) {
    std::lock_guard<std::mutex> lock(App::getDataMutex());
    MRWStruct::initMapMRWStruct(&App::GetInstance()->myData, key, number, text, ref);
}

}  // namespace CallTask
