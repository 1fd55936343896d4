/*
 * Queues pushed JSON texts and handles them one after another. newTask starts a detached thread
 * that appends its message and then drains the queue through startHander, where the handling flag
 * turns a second drainer away. popTask removes a message before handerTask sees it, so one that
 * does not parse is dropped rather than tried again.
 */
#include "bridge/PushMessage.h"

#include <cstdlib>
#include <thread>
#include <utility>

#include <rapidjson/document.h>

#include "app/MRWLayer.h"
#include "bridge/HostCommands.h"

PushMessage* PushMessage::getInstance() {
    static PushMessage* instance = new PushMessage();  // never destroyed: helper threads use it
    return instance;
}

void PushMessage::newTask(std::string message) {
    std::thread([this, message = std::move(message)]() mutable {
        pushTask(std::move(message));
        startHander();
    }).detach();
}

void PushMessage::pushTask(std::string message) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(message));
}

std::string PushMessage::popTask() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (queue_.empty())
        return {};
    std::string message = std::move(queue_.front());
    queue_.pop_front();
    return message;
}

int PushMessage::getTaskCount() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return static_cast<int>(queue_.size());
}

void PushMessage::clear() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.clear();
}

void PushMessage::startHander() {
    for (;;) {
        std::string message;
        {
            std::lock_guard<std::mutex> lock(handlerMutex_);
            // Flag and count are tested under the same lock that covers setting the flag, so two
            // threads cannot both start handling. clear() takes only the queue lock and can still
            // empty the queue before popTask, which then returns "".
            if (handling_.load() || getTaskCount() == 0)
                return;
            handling_.store(true);
            message = popTask();
        }
        handerTask(message);
        // Must be reset before the next pass, or the test above would end this loop and every
        // later call. A message pushed meanwhile by a thread that was turned away is found on that
        // pass.
        handling_.store(false);
    }
}

void PushMessage::handerTask(const std::string& message) {
    rapidjson::Document doc;
    if (!MRWLayer::getJsonObject4Json(doc, message))
        return;
    // atoi reads leading digits, so "2" gives 2, while a text without a number gives 0 and the
    // message has no effect.
    const int type = std::atoi(MRWLayer::getStringForJson("-1", doc, "MessageType").c_str());
    if (type == 2)
        bridge::HostCommands::signOutToGuest();
}
