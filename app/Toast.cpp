#include "app/Toast.h"

#include "app/App.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

Toast* Toast::GetInstance() {
    static Toast instance;
    return &instance;
}

void Toast::create(const char* text, bool, float seconds) {
    Toast* toast = GetInstance();
    bool start = false;
    {
        std::lock_guard<std::mutex> lock(toast->mutex_);
        toast->showTime = static_cast<int>(seconds);
        if (text != nullptr && *text != '\0')
            toast->m_dataQueue.emplace_back(text);
        if (!toast->running) {
            toast->running = true;
            start = true;
        }
    }
    if (start)
        toast->showNext();
}

void Toast::showToast() {
    std::lock_guard<std::mutex> lock(mutex_);
    loaded_ = true;
}

bool Toast::isLoaded() {
    std::lock_guard<std::mutex> lock(mutex_);
    return loaded_;
}

void Toast::showNext() {
    engine::Director::getInstance()->getScheduler()->runOnRenderThread([this] {
        std::lock_guard<std::mutex> lock(mutex_);
        if (m_dataQueue.empty()) {
            running = false;
            return;
        }
        running = true;
        lastShowTime = App::getCurrentTime();
    });
}

void Toast::unvisiable() {
    engine::Director::getInstance()->getScheduler()->runOnRenderThread([this] {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!m_dataQueue.empty())
            m_dataQueue.pop_front();
        running = false;
    });
}

bool Toast::getRuning() {
    std::lock_guard<std::mutex> lock(mutex_);
    return running;
}

void Toast::setRuning(bool value) {
    std::lock_guard<std::mutex> lock(mutex_);
    running = value;
}

int Toast::getShowTime() {
    std::lock_guard<std::mutex> lock(mutex_);
    return showTime;
}

void Toast::setShowTime(int seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    showTime = seconds;
}

long long Toast::getLastShowTime() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastShowTime;
}

size_t Toast::getQueueSize() {
    std::lock_guard<std::mutex> lock(mutex_);
    return m_dataQueue.size();
}

std::string Toast::getCurrentText() {
    std::lock_guard<std::mutex> lock(mutex_);
    return m_dataQueue.empty() ? std::string() : m_dataQueue.front();
}
