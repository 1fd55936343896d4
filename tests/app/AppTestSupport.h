#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/App.h"
#include "app/AppClock.h"
#include "app/FastClock.h"
#include "app/MRWLayer.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/LocalTime.h"
#include "support/TempDir.h"

namespace apptest {

/// A fresh temporary directory, removed with everything in it at the end ("app-" names).
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("app") {}
};

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeAll(const std::string& path, const std::string& contents) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

/// Every test gets its own writable directory, a fast clock far ahead of any earlier test's ids,
/// a running empty scene, guest mode off and nobody logged in; background threads are stopped
/// and the member state reset afterwards.
class AppTest : public ::testing::Test {
protected:
    /// How many times faster than real time the app's sleeps pass (see FastClock).
    virtual double clockSpeed() const { return 1000.0; }

    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        files()->setWritablePath(dir_.path());
        writable_ = files()->getWritablePath();
        // Packaged assets are found as at launch.
        searchPaths_ = files()->getSearchPaths();
        files()->addSearchPath("res");
        // Each test starts a day after the last one, so ids from earlier tests never get ahead;
        // always at 10 in the morning local time, so day and night do not depend on the machine's
        // clock or time zone (a test that wants another hour sets it).
        static long long start = testsupport::localTime(10, 0);
        start += 86400;
        clock_ = std::make_shared<FastClock>(start, clockSpeed());
        AppClock::setSource(clock_);
        App::clearTimes();
        App::message.store(0);
        App::setProtectMinutes(0);
        MRWVisitor::getInstance()->setVisitorMode(false);
        MRWVisitor::getInstance()->forgetCachedValues();
        User::deleteInstance();
        auto* director = engine::Director::getInstance();
        director->setFrameSize(1094, 614);
        director->setDesignResolutionSize(1094, 614, engine::ResolutionPolicy::FIXED_HEIGHT);
        director->runWithScene(engine::Scene::create());
    }

    void TearDown() override {
        App::stopThreads();
        App::setManageThreadEndingHook(nullptr);
        engine::Director::getInstance()->reset();
        // Leaving the scene may have restarted a timing thread; stop that one too.
        App::stopThreads();
        App::cancelData();
        User::deleteInstance();
        App::message.store(0);
        AppClock::setSource(nullptr);
        files()->setWritablePath("");
        files()->setSearchPaths(searchPaths_);
    }

    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }
    static engine::Director* director() { return engine::Director::getInstance(); }

    /// Steps frames until `done` holds or `seconds` of real time have passed; true when it held.
    // Generous: it only bounds a wait that would otherwise hang, and a loaded machine is slow.
    static bool pumpUntil(const std::function<bool()>& done, double seconds = 60.0) {
        auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(seconds));
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            director()->stepFrame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    /// The current log file's contents.
    std::string logText() const { return readAll(MRWLayer::getFileValue("LogFileName", "")); }

    TempDir dir_;
    std::string writable_;
    std::vector<std::string> searchPaths_;
    std::shared_ptr<FastClock> clock_;
};

}  // namespace apptest
