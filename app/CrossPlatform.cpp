/*
 * Sends requests to the Android host and routes each reply back to the callback that waits for it.
 * `startTask` stores a numbered task, puts the number into the JSON and calls the host method;
 * `answerTask` later takes the task out by that number and runs its success or failure callback.
 * Replies that fit no task go to `answerUnmatched`, which ends the waiting payments. Callbacks by
 * id, tasks by number and functions by key are separate stores, each with its own mutex, and
 * stored callbacks are run after these locks are released.
 */
#include "app/CrossPlatform.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "app/Toast.h"
#include "app/WeixinPay.h"
#include "app/ZanduAndroidJni.h"
#include "host/HostActivity.h"
#include "host/LogMasking.h"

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

// Takes ownership of `data`; the first task stored under a number stays. Since destroying a task
// here can take the callback lock inside the task lock, code holding `callbackMutex_` must not ask
// for `taskMutex_`.
void CrossPlatform::addTask(CrossPlatformData* data) {
    CrossPlatformDataPtr task(data);
    if (!task)
        return;
    std::lock_guard<std::mutex> lock(taskMutex_);
    // A duplicate number is destroyed here, with its callbacks (task lock, then callback lock).
    tasks_.emplace(task->getTaskId(), std::move(task));
}

// The table still owns the result, so the pointer is valid only until the task is deleted, taken
// or ended as an unanswered payment.
CrossPlatformData* CrossPlatform::getTask(int taskId) {
    std::lock_guard<std::mutex> lock(taskMutex_);
    auto found = tasks_.find(taskId);
    return found == tasks_.end() ? nullptr : found->second.get();
}

void CrossPlatform::delTask(int taskId) {
    std::lock_guard<std::mutex> lock(taskMutex_);
    tasks_.erase(taskId);
}

// Finding and removing happen under one lock, so when two replies for the same number race, just
// one receives the task. The last 64 numbers taken are remembered; the 65th pushes out the oldest.
CrossPlatformDataPtr CrossPlatform::takeTask(int taskId) {
    constexpr size_t kAnsweredKept = 64;
    std::lock_guard<std::mutex> lock(taskMutex_);
    auto found = tasks_.find(taskId);
    if (found == tasks_.end())
        return nullptr;
    CrossPlatformDataPtr task = std::move(found->second);
    tasks_.erase(found);
    paymentTasks_.erase(taskId);
    answeredTasks_.push_back(taskId);
    if (answeredTasks_.size() > kAnsweredKept)
        answeredTasks_.pop_front();
    return task;
}

size_t CrossPlatform::getTaskCount() {
    std::lock_guard<std::mutex> lock(taskMutex_);
    return tasks_.size();
}

void CrossPlatform::answerTask(const std::string& json, const std::string& taskText, int call) {
    App::log("JNI--task" + taskText);
    // Text that does not start with a number becomes 0: "17" gives 17, while "abc" and an empty
    // text give 0 and normally end up as unmatched.
    const int taskId = std::atoi(taskText.c_str());
    CrossPlatformDataPtr task = takeTask(taskId);
    if (!task) {
        bool answered = false;
        {
            std::lock_guard<std::mutex> lock(taskMutex_);
            // A repeated reply must be told apart from an unknown one, because the unknown one
            // ends the waiting payments. After task 17 is answered, another reply for 17 is merely
            // logged while 17 is still remembered.
            answered = std::find(answeredTasks_.begin(), answeredTasks_.end(), taskId) !=
                       answeredTasks_.end();
        }
        if (answered)
            App::log("JNI--task------a second reply for task " + taskText + " changes nothing");
        else
            answerUnmatched(json, "no waiting task \"" + taskText + "\"");
        return;
    }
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
        // Any call value other than 1 or 2 counts as a failure, and the failure callback gets the
        // host's reply unchanged.
        failTask(std::move(task), json);
    }
}

// The callback is copied out and the task destroyed before the call, so the requester's code runs
// when its old task is already gone.
void CrossPlatform::failTask(CrossPlatformDataPtr task, const std::string& reply) {
    HostReplyCallback fn = task->getCall2Key();
    task.reset();
    if (fn)
        fn(reply);
}

void CrossPlatform::answerUnmatched(const std::string& json, const std::string& why) {
    App::log("CrossPlatform: a host reply matches no waiting task (" + why +
             "): " + host::LogMasking::maskAllValues(json));
    std::vector<CrossPlatformDataPtr> payments;
    {
        std::lock_guard<std::mutex> lock(taskMutex_);
        // The reply does not show which payment it belongs to, so all of them end. With payments 5
        // and 8 and ordinary task 6 waiting, 5 and 8 are moved out and 6 stays. `delTask` leaves
        // numbers in this set, hence the check that the task still exists.
        for (int id : paymentTasks_) {
            auto found = tasks_.find(id);
            if (found != tasks_.end()) {
                payments.push_back(std::move(found->second));
                tasks_.erase(found);
            }
        }
        paymentTasks_.clear();
    }
    // Read before the failure callbacks run, so the decision rests on the state at the time of the
    // reply and not on a wait that a callback starts.
    const bool weixinWaits = WeixinPay::getInstance()->isWaiting();
    if (payments.empty() && !weixinWaits)
        return;
    Toast::create(App::getString("ZHIFUJIEGUOCHAXUNZHONG"), true, 3);
    for (CrossPlatformDataPtr& payment : payments) {
        // The number is saved as text first, because `payment` is empty once it has been moved
        // into `failTask`.
        const std::string id = std::to_string(payment->getTaskId());
        App::log("CrossPlatform: payment task " + id + " ends unanswered");
        failTask(std::move(payment), MRWLayer::getStringFormMap({{"call", "2"}, {"task", id}}));
    }
    if (weixinWaits)
        WeixinPay::getInstance()->endUnanswered();
}

int CrossPlatform::newTask(const std::string& methodName, std::map<std::string, std::string> record,
                           const HostReplyCallback& success, const HostReplyCallback& failure) {
    // Passing false keeps the task out of `paymentTasks_`, so an unmatched reply leaves it
    // waiting.
    return startTask(methodName, std::move(record), success, failure, false);
}

int CrossPlatform::startTask(const std::string& methodName,
                             std::map<std::string, std::string> record,
                             const HostReplyCallback& success, const HostReplyCallback& failure,
                             bool payment) {
    CrossPlatformData* data = CrossPlatformData::create();
    if (success)
        data->setCall1Key(success);
    if (failure)
        data->setCall2Key(failure);
    const int taskId = data->getTaskId();
    // Overwrites any "task" entry the caller supplied, since the reply is matched by this number.
    record["task"] = std::to_string(taskId);
    const std::string text = MRWLayer::getStringFormMap(record);
    // Registered before the host is called, so an answer made inside the call finds it.
    addTask(data);
    if (payment) {
        // `addTask` has released this mutex by now; it is not recursive, so the two steps need
        // separate locks.
        std::lock_guard<std::mutex> lock(taskMutex_);
        paymentTasks_.insert(taskId);
    }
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
    // Declared ahead of the lock because locals are destroyed in reverse order: the replaced
    // callback goes after the mutex is released, and its captured objects may use this map again.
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
    // The caller gets a copy, so it can run the function without the lock, even if the key is
    // deleted meanwhile.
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
        // Moved out so that the function's captures are destroyed on return, after the inner block
        // has released the lock.
        dropped = std::move(found->second);
        m_functionMap.erase(found);
    }
    App::log("==============NetIntface::deleteMapFunction(key);" + key);
}
