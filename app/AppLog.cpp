#include <cstdio>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "app/MRWTime.h"
#include "app/ZanduAndroidJni.h"
#include "engine/platform/FileUtils.h"

namespace {

constexpr long long kNoValue = -999;
constexpr int64_t kLogFileLimit = 500000;

std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string newLogFile(const std::string& dir, const std::string& key) {
    std::string path = dir + "/" + std::to_string(MRWTime::getInstance()->getRandom()) + ".dat";
    MRWLayer::setFileValue(key, path);
    return path;
}

}  // namespace

void App::log(const std::string& text, long long value) {
    if (logSwitch.load() == 1)
        return;
    std::string hostLine = text;
    if (value != kNoValue)
        hostLine += " / " + std::to_string(value);
    ZanduAndroidJni::getInstance()->Log("show", hostLine.c_str());
    std::string fileLine = "(" + std::to_string(value) + ")" + text;
    writeLog(fileLine, engine::FileUtils::getInstance()->getWritablePath() + "temp/Log",
             "LogFileName");
}

void App::writeLog(const std::string& line, const std::string& dir, const std::string& key) {
    if (line.empty())
        return;
    auto* files = engine::FileUtils::getInstance();
    // The current file's name is itself a file value: reading it, switching files and appending
    // must happen as one step, or two threads could start two files or write past the switch.
    std::lock_guard<std::mutex> lock(logMutex());
    if (!files->isDirectoryExist(dir))
        files->createDirectory(dir);
    std::string path = MRWLayer::getFileValue(key, "");
    if (path.empty())
        path = newLogFile(dir, key);
    if (files->getFileSize(path) > kLogFileLimit)
        path = newLogFile(dir, key);
    MRWLayer::writeFilepp(line + "\r\n", path);
}
