#include "app/CrossPlatform.h"

#include <utility>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "app/ZanduAndroidJni.h"
#include "host/HostActivity.h"

std::mutex CrossPlatform::keyMutex_;
std::map<std::string, HostReplyCallback> CrossPlatform::m_functionMap;

CrossPlatform* CrossPlatform::getInstance() {
    static CrossPlatform* instance = new CrossPlatform();  // never destroyed: host threads may
    return instance;                                       // answer while the process ends
}

void CrossPlatform::addFunc(int id, const HostReplyCallback& fn) {
    std::lock_guard<std::mutex> lock(callbackMutex_);
    callbacks_[id] = fn;
}

HostReplyCallback CrossPlatform::getFunc(int id) {
    std::lock_guard<std::mutex> lock(callbackMutex_);
    auto found = callbacks_.find(id);
    return found == callbacks_.end() ? HostReplyCallback() : found->second;
}

void CrossPlatform::delFunc(int id) {
    HostReplyCallback dropped;  // destroyed outside the lock: it may own anything
    std::lock_guard<std::mutex> lock(callbackMutex_);
    auto found = callbacks_.find(id);
    if (found == callbacks_.end())
        return;
    dropped = std::move(found->second);
    callbacks_.erase(found);
}

size_t CrossPlatform::getFuncCount() {
    std::lock_guard<std::mutex> lock(callbackMutex_);
    return callbacks_.size();
}

void CrossPlatform::addTask(CrossPlatformData* data) {
    CrossPlatformDataPtr task(data);
    if (!task)
        return;
    std::lock_guard<std::mutex> lock(taskMutex_);
    // A duplicate number is destroyed here, with its callbacks (task lock, then callback lock).
    tasks_.emplace(task->getTaskId(), std::move(task));
}

CrossPlatformData* CrossPlatform::getTask(int taskId) {
    std::lock_guard<std::mutex> lock(taskMutex_);
    auto found = tasks_.find(taskId);
    return found == tasks_.end() ? nullptr : found->second.get();
}

void CrossPlatform::delTask(int taskId) {
    std::lock_guard<std::mutex> lock(taskMutex_);
    tasks_.erase(taskId);
}

CrossPlatformDataPtr CrossPlatform::takeTask(int taskId) {
    std::lock_guard<std::mutex> lock(taskMutex_);
    auto found = tasks_.find(taskId);
    if (found == tasks_.end())
        return nullptr;
    CrossPlatformDataPtr task = std::move(found->second);
    tasks_.erase(found);
    return task;
}

size_t CrossPlatform::getTaskCount() {
    std::lock_guard<std::mutex> lock(taskMutex_);
    return tasks_.size();
}

void CrossPlatform::answerTask(const std::string& json, const std::string& taskText, int call) {
    App::log("JNI--task" + taskText);
    CrossPlatformDataPtr task = takeTask(std::atoi(taskText.c_str()));
    if (!task)
        return;
    if (call == 1 || call == 2) {
        HostReplyCallback fn = call == 1 ? task->getCall1Key() : task->getCall2Key();
        const std::string which = call == 1 ? "call1" : "call2";
        if (fn) {
            fn(json);
            App::log("JNI--task------find " + which);
        } else {
            App::log("JNI--task------" + which + " = null");
        }
    } else {
        App::log("JNI--task------find call = null", call);
    }
}

int CrossPlatform::newTask(const std::string& methodName, std::map<std::string, std::string> record,
                           const HostReplyCallback& success, const HostReplyCallback& failure) {
    CrossPlatformData* data = CrossPlatformData::create();
    if (success)
        data->setCall1Key(success);
    if (failure)
        data->setCall2Key(failure);
    const int taskId = data->getTaskId();
    record["task"] = std::to_string(taskId);
    const std::string text = MRWLayer::getStringFormMap(record);
    // Registered before the host is called, so an answer made inside the call finds it.
    addTask(data);
    std::string ignored;
    if (ZanduAndroidJni::getInstance()->callJavaFunction(host::kHostActivityClass, methodName, text,
                                                         ignored)) {
        return taskId;
    }
    // No answer will ever come: take the task back and tell the requester now.
    CrossPlatformDataPtr task = takeTask(taskId);
    if (task) {
        HostReplyCallback fn = task->getCall2Key();
        task.reset();
        if (fn) {
            fn(MRWLayer::getStringFormMap({{"call", "2"},
                                           {"error", "host method missing: " + methodName},
                                           {"task", std::to_string(taskId)}}));
        }
    }
    return -1;
}

void CrossPlatform::setMapFunction(const std::string& key, HostReplyCallback fn) {
    if (key.empty() || !fn)
        return;
    HostReplyCallback previous;
    std::lock_guard<std::mutex> lock(keyMutex_);
    HostReplyCallback& slot = m_functionMap[key];
    previous = std::move(slot);
    slot = std::move(fn);
}

HostReplyCallback CrossPlatform::getMapFunction(const std::string& key) {
    if (key.empty())
        return {};
    std::lock_guard<std::mutex> lock(keyMutex_);
    auto found = m_functionMap.find(key);
    return found == m_functionMap.end() ? HostReplyCallback() : found->second;
}

bool CrossPlatform::hasMapFunction(const std::string& key) {
    std::lock_guard<std::mutex> lock(keyMutex_);
    return m_functionMap.count(key) != 0;
}

void CrossPlatform::deleteMapFunction(const std::string& key) {
    if (key.empty())
        return;
    HostReplyCallback dropped;
    {
        std::lock_guard<std::mutex> lock(keyMutex_);
        auto found = m_functionMap.find(key);
        if (found == m_functionMap.end())
            return;
        dropped = std::move(found->second);
        m_functionMap.erase(found);
    }
    App::log("==============NetIntface::deleteMapFunction(key);" + key);
}
