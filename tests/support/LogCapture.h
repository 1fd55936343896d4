#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testsupport {

/// Collects engine log lines while alive (from any thread).
class LogCapture {
public:
    LogCapture() {
        previous_ = engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~LogCapture() { engine::setLogSink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    /// How many lines hold `part`.
    size_t count(const std::string& part) const {
        size_t found = 0;
        for (const std::string& line : lines()) {
            if (line.find(part) != std::string::npos)
                ++found;
        }
        return found;
    }
    bool contains(const std::string& part) const { return count(part) > 0; }
    /// Every line, each ending in a newline, for failure messages.
    std::string all() const {
        std::string text;
        for (const std::string& line : lines())
            text += line + "\n";
        return text;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    engine::LogSink previous_;
};

}  // namespace testsupport
