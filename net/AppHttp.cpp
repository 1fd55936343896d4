#include "net/AppHttp.h"

AppHttp::AppHttp() = default;

AppHttp* AppHttp::getInstance() {
    static AppHttp instance;
    return &instance;
}

void AppHttp::httpListControl() {
    passes_.fetch_add(1);
}

void AppHttp::clearAllReadyTask() {}

void AppHttp::httpCheckVIP(const std::function<void()>&) {}

void AppHttp::httpUserRedPackets(const std::function<void()>&) {}
