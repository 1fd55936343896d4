/*
 * Keeps a server task's callbacks in the AppHttp registry and ties their lifetime to the task's.
 * Setting a callback stores it there under a new key, the task remembers that key, and the getters
 * look the callback up by it. Ending the task removes the entries before its reference is given
 * up.
 */
#include "net/HttpData.h"

#include <cstdio>

#include "app/MRWTime.h"
#include "net/AppHttp.h"

namespace {

// 32 bytes hold the longest 64-bit decimal, 20 characters with its sign, and the terminator.
std::string freshKey() {
    char key[32];
    std::snprintf(key, sizeof key, "%lld", MRWTime::getInstance()->getRandom());
    return key;
}

void registerUnder(std::string& key, const HttpData::Callback& callback) {
    AppHttp* queue = AppHttp::getInstance();
    // The old entry goes first, because overwriting `key` loses the task's only way to find it.
    if (!key.empty())
        queue->deleteMycallback(key);
    key = freshKey();
    queue->addMycallback(key, callback);
}

}  // namespace

HttpData::HttpData() : m_taskId(AppHttp::getInstance()->createId()) {}

HttpData::~HttpData() {
    dropCallbacks();
}

HttpData* HttpData::create() {
    return new HttpData();
}

void HttpData::del(HttpData* task) {
    if (task == nullptr)
        return;
    // Set before the release, so that another holder of the task can still see the mark through
    // isDeleted.
    task->deleted_.store(true);
    task->dropCallbacks();
    task->release();
}

void HttpData::dropCallbacks() {
    AppHttp* queue = AppHttp::getInstance();
    if (!m_callbackKey.empty())
        queue->deleteMycallback(m_callbackKey);
    if (!m_callbackErrorKey.empty())
        queue->deleteMycallback(m_callbackErrorKey);
}

void HttpData::setCallback(const Callback& callback) {
    registerUnder(m_callbackKey, callback);
}

void HttpData::setCallbackerror(const Callback& callback) {
    registerUnder(m_callbackErrorKey, callback);
}

HttpData::Callback HttpData::getCallback() const {
    if (m_callbackKey.empty())
        return Callback();
    return AppHttp::getInstance()->getMycallback(m_callbackKey);
}

HttpData::Callback HttpData::getCallbackerror() const {
    if (m_callbackErrorKey.empty())
        return Callback();
    return AppHttp::getInstance()->getMycallback(m_callbackErrorKey);
}

std::string HttpData::toString() const {
    return "m_taskId = " + std::to_string(m_taskId) + "\nm_url = " + m_url +
           "\nm_startTime = " + std::to_string(m_startTime) +
           "\nm_priority = " + (m_priority == 0 ? "_high" : "_normal");
}
