#include <cerrno>
#include <cstdio>
#include <system_error>

#include "app/App.h"
#include "app/AppClock.h"
#include "app/AppHooks.h"
#include "app/MRWLayer.h"
#include "app/Toast.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kManagePauseMs = 2000;
constexpr int kTimingPauseMs = 1000;
constexpr int kBackGateMs = 3000;
constexpr long long kReleaseDelaySeconds = 11;
constexpr int kRestRemindZOrder = 10000;

void onRenderThread(std::function<void()> function) {
    engine::Director::getInstance()->getScheduler()->runOnRenderThread(std::move(function));
}

}  // namespace

// Manage thread ----------------------------------------------------------------------------------

void App::addMessage() {
    message.fetch_add(1);
    manageThread();
}

void App::manageThread() {
    // Claimed before anything else, so that of any number of callers exactly one starts it.
    if (threadRuning.exchange(true))
        return;
    App* app = GetInstance();
    auto threads = app->threads_.lock();
    // Checked under the lock the ending joins under: once it has, no thread starts.
    if (app->ended_.load()) {
        threadRuning.store(false);
        return;
    }
    // The previous manage thread has let go of the flag and is on its way out.
    if (threads->manage.joinable())
        threads->manage.join();
    try {
        threads->manage = std::thread(runManageThread);
    } catch (const std::system_error& error) {
        threadRuning.store(false);
        log(std::string("App::manageThread cannot start: ") + error.what());
    }
}

void App::runManageThread() {
    App* app = GetInstance();
    log("mmmmmmmmmmmmmmmmmmmmmm  < manageThread >    mmmmmmmmmmmmmmmmmmmmmmmmm");
    for (;;) {
        do {
            AppHooks::runManageTasks();
            int pending = message.load();
            while (!message.compare_exchange_weak(pending, pending > 0 ? pending - 1 : 0)) {
            }
            if (!AppClock::sleepMilliseconds(kManagePauseMs, &app->stop_)) {
                threadRuning.store(false);
                return;
            }
        } while (message.load() > 0);
        {
            auto hook = app->manageEndingHook_.lock();
            if (*hook)
                (*hook)();
        }
        threadRuning.store(false);
        // Work added after the last check but before the flag was cleared saw the flag still set
        // and started nothing: take the flag back and serve it, unless a new thread already has.
        if (message.load() > 0 && !threadRuning.exchange(true))
            continue;
        break;
    }
    log("wwwwwwwwwwwwwwwwwwwwwwwwwww  < manageThread > ******************   "
        "wwwwwwwwwwwwwwwwwwwwwwwww");
}

void App::setManageThreadEndingHook(std::function<void()> hook) {
    App* app = GetInstance();
    *app->manageEndingHook_.lock() = std::move(hook);
}

// Timing thread ----------------------------------------------------------------------------------

void App::protectedTiming() {
    App* app = GetInstance();
    if (app->timingRunning_.exchange(true))
        return;
    auto threads = app->threads_.lock();
    if (app->ended_.load()) {
        app->timingRunning_.store(false);
        return;
    }
    if (threads->timing.joinable())
        threads->timing.join();
    try {
        threads->timing = std::thread(threadTiming, getCurrentTime());
    } catch (const std::system_error& error) {
        app->timingRunning_.store(false);
        log(std::string("App::protectedTiming cannot start: ") + error.what());
    }
}

bool App::isTimingRunning() {
    return GetInstance()->timingRunning_.load();
}

void App::threadTiming(long long start) {
    App* app = GetInstance();
    for (;;) {
        long long now = getCurrentTime();
        releaseDueEntries(now);
        long long minutes = app->protectMinutes_.load();
        if (minutes != 0 && now - start >= minutes * 60) {
            // The flag goes first, so that the reminder can start the next thread whenever and
            // however it leaves, even before this one has returned.
            app->timingRunning_.store(false);
            onRenderThread(showRestRemind);
            return;
        }
        advanceToast(now);
        retryFileDeletions();
        if (!AppClock::sleepMilliseconds(kTimingPauseMs, &app->stop_))
            break;
    }
    app->timingRunning_.store(false);
}

void App::showRestRemind() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    engine::Node* reminder = scene != nullptr ? AppHooks::makeRestRemind() : nullptr;
    if (reminder == nullptr) {
        log("App::showRestRemind: no rest reminder");
        protectedTiming();
        return;
    }
    // However the reminder leaves (its own end, or with its scene) the timing starts again; the
    // reminder's own call at its end makes this one find the thread running already.
    engine::Node* watcher = engine::Node::create();
    watcher->setOnExitCallback([] { protectedTiming(); });
    reminder->addChild(watcher);
    scene->addChild(reminder, kRestRemindZOrder);
}

void App::addDeferredRelease(const std::string& label, engine::Ref* ref) {
    if (ref == nullptr)
        return;
    App* app = GetInstance();
    auto timing = app->timing_.lock();
    timing->releaseQueue.emplace_back(getCurrentTime(), label, ref);
}

void App::releaseDueEntries(long long now) {
    App* app = GetInstance();
    std::vector<std::pair<std::string, engine::Ref*>> due;
    {
        auto timing = app->timing_.lock();
        while (!timing->releaseQueue.empty() &&
               now - timing->releaseQueue.front().int64Data >= kReleaseDelaySeconds) {
            due.emplace_back(timing->releaseQueue.front().stringData,
                             timing->releaseQueue.front().refData);
            timing->releaseQueue.pop_front();
        }
    }
    for (auto& entry : due) {
        onRenderThread([label = entry.first, ref = entry.second] {
            long long count = ref->getReferenceCount();
            log(label + "::getReferenceCount", count);
            ref->release();
            log(label + "::getReferenceCount end", count - 1);
        });
    }
}

void App::advanceToast(long long now) {
    App* app = GetInstance();
    Toast* toast = Toast::GetInstance();
    // One hand-over at a time: while the render thread has not run the last one (a slow frame, a
    // stopped loop), the toast still looks due and would otherwise lose a text per second.
    if (app->toastHandOver_.load())
        return;
    if (!toast->getRuning() || toast->getQueueSize() == 0)
        return;
    if (now - toast->getLastShowTime() < toast->getShowTime())
        return;
    app->toastHandOver_.store(true);
    toast->handOver([] { GetInstance()->toastHandOver_.store(false); });
}

void App::addFileToDelete(const std::string& path) {
    App* app = GetInstance();
    auto timing = app->timing_.lock();
    timing->filesToDelete[path] = "";
}

size_t App::getFilesToDeleteCount() {
    App* app = GetInstance();
    auto timing = app->timing_.lock();
    return timing->filesToDelete.size();
}

void App::retryFileDeletions() {
    App* app = GetInstance();
    std::vector<std::string> paths;
    {
        auto timing = app->timing_.lock();
        for (const auto& entry : timing->filesToDelete)
            paths.push_back(entry.first);
    }
    std::vector<std::string> done;
    for (const std::string& path : paths) {
        log("removeFile  " + path);
        // A file that is gone already needs no more tries.
        if (std::remove(path.c_str()) == 0 || errno == ENOENT)
            done.push_back(path);
    }
    auto timing = app->timing_.lock();
    for (const std::string& path : done)
        timing->filesToDelete.erase(path);
}

// Short threads ----------------------------------------------------------------------------------

void App::startShortThread(std::function<void()> body) {
    App* app = GetInstance();
    app->shortThreads_.started();
    // Counted first, so that an ending either sees this thread to wait for or is seen here.
    if (app->ended_.load()) {
        app->shortThreads_.finished();
        return;
    }
    try {
        std::thread([app, body = std::move(body)] {
            body();
            app->shortThreads_.finished();
        }).detach();
    } catch (const std::system_error& error) {
        app->shortThreads_.finished();
        log(std::string("App: cannot start a thread: ") + error.what());
    }
}

void App::showRef(engine::Ref* ref, int ms) {
    App* app = GetInstance();
    if (ref != nullptr)
        app->remembered_ = engine::RefPtr<engine::Ref>(ref);
    startShortThread([app, ms] {
        if (!AppClock::sleepMilliseconds(ms, &app->stop_))
            return;
        // Read where it lives: the object is only ever retained and released on the render thread.
        onRenderThread([] {
            engine::Ref* watched = GetInstance()->remembered_.get();
            if (watched == nullptr)
                return;
            std::string text = "\nref = " + std::to_string(watched->getReferenceCount());
            MRWLayer::writeFilepp(
                text, engine::FileUtils::getInstance()->getWritablePath() + "temp/OOM.txt");
            log(text);
        });
    });
}

engine::Ref* App::getRef() {
    return GetInstance()->remembered_.get();
}

void App::backThreading() {
    App* app = GetInstance();
    app->backGate_.store(false);
    startShortThread([app] {
        AppClock::sleepMilliseconds(kBackGateMs, &app->stop_);
        app->backGate_.store(true);
    });
}

bool App::getBackGate() {
    return GetInstance()->backGate_.load();
}

// Shutdown ---------------------------------------------------------------------------------------

void App::stopThreads() {
    GetInstance()->stopAll();
}

void App::endThreads() {
    App* app = GetInstance();
    // Set before the stop, so that no thread starts between the joins and the process's exit.
    app->ended_.store(true);
    app->stopAll();
}

bool App::threadsEnded() {
    return GetInstance()->ended_.load();
}

void App::stopAll() {
    auto threads = threads_.lock();
    stop_.requestStop();
    if (threads->manage.joinable())
        threads->manage.join();
    if (threads->timing.joinable())
        threads->timing.join();
    shortThreads_.waitUntilNone();
    if (!ended_.load())
        stop_.reset();
}
