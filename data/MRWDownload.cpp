#include "data/MRWDownload.h"

#include <curl/curl.h>

#include <thread>
#include <utility>

#include "app/App.h"
#include "app/AppClock.h"
#include "engine/platform/FileUtils.h"

// The manager itself: its records, the ready list, the running set, the callback registry and
// the threads that take queued records to their transfers.

namespace {

constexpr int kDeleteCheckMs = 3000;

engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

}  // namespace

MRWDownload* MRWDownload::getInstance() {
    // Kept for the whole process: detached workers may still report after everything else ended.
    static MRWDownload* instance = new MRWDownload();
    return instance;
}

MRWDownload::MRWDownload() {
    App::log("MRWDownload::MRWDownload()");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    App::log("MRWDownload::MRWDownload()---END");
}

MRWDownload::~MRWDownload() {
    App::log("~MRWDownload()");
    App::log("~MRWDownload()---END");
}

// Threads ----------------------------------------------------------------------------------------

void MRWDownload::startThread(std::function<void()> body) {
    {
        std::lock_guard<std::mutex> lock(threadsMutex_);
        ++threads_;
    }
    std::thread([this, body = std::move(body)] {
        body();
        std::lock_guard<std::mutex> lock(threadsMutex_);
        if (--threads_ == 0)
            threadsDone_.notify_all();
    }).detach();
}

bool MRWDownload::waitIdle(int timeoutMs) {
    std::unique_lock<std::mutex> lock(threadsMutex_);
    return threadsDone_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [this] { return threads_ == 0; });
}

// Containers -------------------------------------------------------------------------------------

DownLoadFileData* MRWDownload::getTask(const std::string& tag) {
    return shareTask(tag).get();
}

std::shared_ptr<DownLoadFileData> MRWDownload::shareTask(const std::string& tag) {
    std::lock_guard<std::mutex> lock(taskMutex_);
    auto it = tasks_.find(tag);
    return it == tasks_.end() ? nullptr : it->second;
}

int MRWDownload::getTaskStatus(const std::string& tag) {
    auto record = shareTask(tag);
    return record ? record->m_status.load() : -999;
}

std::shared_ptr<DownLoadFileData> MRWDownload::addTask(DownLoadFileData* record) {
    if (record == nullptr)
        return nullptr;
    std::shared_ptr<DownLoadFileData> owned;
    std::shared_ptr<DownLoadFileData> stored;
    const std::string tag = record->getTag();
    {
        std::lock_guard<std::mutex> lock(taskMutex_);
        auto& slot = tasks_[tag];
        if (!slot || slot.get() != record) {
            owned.reset(record);
            if (!slot)
                slot = owned;
        }
        stored = slot;
        stored->m_status.store(1);
    }
    return stored;  // `owned` deletes a record that lost to the stored one, outside the lock
}

void MRWDownload::delTask(const std::string& tag) {
    std::shared_ptr<DownLoadFileData> removed;
    std::lock_guard<std::mutex> lock(taskMutex_);
    auto it = tasks_.find(tag);
    if (it != tasks_.end()) {
        removed = std::move(it->second);
        tasks_.erase(it);
    }
}

void MRWDownload::addReadyList(const std::string& tag) {
    std::lock_guard<std::mutex> lock(readyMutex_);
    ready_.push_back(tag);
}

std::string MRWDownload::popReadyList() {
    std::lock_guard<std::mutex> lock(readyMutex_);
    if (ready_.empty())
        return "";
    std::string tag = std::move(ready_.front());
    ready_.pop_front();
    return tag;
}

int MRWDownload::getReadyCount() {
    std::lock_guard<std::mutex> lock(readyMutex_);
    return static_cast<int>(ready_.size());
}

void MRWDownload::addDownloadList(const std::string& tag) {
    if (tag.empty())
        return;
    std::lock_guard<std::mutex> lock(runningMutex_);
    running_[tag] = 1;
}

void MRWDownload::delDownloadList(const std::string& tag) {
    std::lock_guard<std::mutex> lock(runningMutex_);
    running_.erase(tag);
}

int MRWDownload::getDownloadingCount() {
    std::lock_guard<std::mutex> lock(runningMutex_);
    return static_cast<int>(running_.size());
}

void MRWDownload::addFunc(int id, const DownLoadFileFunc& fn) {
    if (id <= 0 || !fn)
        return;
    std::lock_guard<std::mutex> lock(registryMutex_);
    registry_[id] = fn;
}

DownLoadFileFunc MRWDownload::getFunc(int id) {
    if (id <= 0)
        return nullptr;
    std::lock_guard<std::mutex> lock(registryMutex_);
    auto it = registry_.find(id);
    return it == registry_.end() ? nullptr : it->second;
}

void MRWDownload::delFunc(int id) {
    if (id <= 0)
        return;
    DownLoadFileFunc removed;  // a callback may own records; it goes outside the lock
    std::lock_guard<std::mutex> lock(registryMutex_);
    auto it = registry_.find(id);
    if (it != registry_.end()) {
        removed = std::move(it->second);
        registry_.erase(it);
    }
}

size_t MRWDownload::getFuncCount() {
    std::lock_guard<std::mutex> lock(registryMutex_);
    return registry_.size();
}

void MRWDownload::setDownloadMaxCount(int count) {
    maxCount_.store(count);
}

int MRWDownload::getDownloadMaxCount() const {
    return maxCount_.load();
}

// Queuing and workers ----------------------------------------------------------------------------

void MRWDownload::newDownloadFile(DownLoadFileData* record) {
    if (record == nullptr)
        return;
    if (!files()->isDirectoryExist(record->m_dir))
        files()->createDirectory(record->m_dir);
    const std::string tag = record->getTag();
    // A caller may hand back a record the manager already holds (from getTask); it must not get
    // a second owner.
    std::shared_ptr<DownLoadFileData> owned = shareTask(tag);
    if (owned.get() != record)
        owned.reset(record);
    startThread([this, owned, tag] { admit(owned, tag); });
    App::log("MRWDownload::download--END" + tag);
}

void MRWDownload::admit(const std::shared_ptr<DownLoadFileData>& record, const std::string& tag) {
    std::shared_ptr<DownLoadFileData> stored;
    {
        std::lock_guard<std::mutex> lock(taskMutex_);
        auto& slot = tasks_[tag];
        const bool fresh = !slot;
        if (fresh)
            slot = record;
        stored = slot;
        const int status = stored->m_status.load();
        // A transfer of this tag that is queued, under way, or finished and about to be unpacked
        // is not asked for twice.
        if (!fresh && (status == 0 || status == 1 || (status == 3 && stored->m_running.load())))
            return;
        if (fresh && record->m_status.load() == 0)
            record->m_status.store(-1);
        stored->m_status.store(1);
    }
    addReadyList(tag);
    startAll();
}

void MRWDownload::startAll() {
    const int running = getDownloadingCount();
    const int max = maxCount_.load();
    const int free = running >= max ? 0 : max - running;
    for (int i = 0; i < free; ++i) {
        if (getReadyCount() > 0)
            startThread([this] { runWorker(); });
    }
}

void MRWDownload::runWorker() {
    // Stale tags (paused, deleted or already taken records) are skipped, so that they never use
    // up the start meant for a waiting record behind them.
    for (;;) {
        const std::string tag = popReadyList();
        if (tag.empty())
            return;
        std::shared_ptr<DownLoadFileData> record = shareTask(tag);
        if (!record || record->m_status.load() == 2)
            continue;
        const int claim = claimTag(tag);
        if (claim == 0)
            continue;
        App::log("startAll-----------" + tag);
        runTransfer(record, tag, claim);
        return;
    }
}

int MRWDownload::claimTag(const std::string& tag) {
    // Only one worker runs a tag; a tag left in the list twice finds it taken. The claim number
    // lets a worker give back only its own claim: after a pause another worker may hold the tag.
    static std::atomic<int> claims{0};
    const int claim = ++claims;
    std::lock_guard<std::mutex> lock(runningMutex_);
    return running_.emplace(tag, claim).second ? claim : 0;
}

void MRWDownload::releaseTag(const std::string& tag, int claim) {
    std::lock_guard<std::mutex> lock(runningMutex_);
    auto it = running_.find(tag);
    if (it != running_.end() && it->second == claim)
        running_.erase(it);
}

void MRWDownload::pause(const std::string& tag) {
    if (auto record = shareTask(tag))
        record->m_status.store(2);
    delDownloadList(tag);
}

void MRWDownload::pauseAll() {
    std::lock_guard<std::mutex> runningLock(runningMutex_);
    {
        std::lock_guard<std::mutex> taskLock(taskMutex_);
        for (const auto& entry : running_) {
            auto it = tasks_.find(entry.first);
            if (it != tasks_.end())
                it->second->m_status.store(2);
        }
    }
    running_.clear();
}

void MRWDownload::deleteAll() {
    std::unordered_map<std::string, std::shared_ptr<DownLoadFileData>> dropped;
    {
        std::lock_guard<std::mutex> lock(taskMutex_);
        dropped.swap(tasks_);
    }
    for (auto& entry : dropped) {
        std::shared_ptr<DownLoadFileData> record = std::move(entry.second);
        record->m_status.store(2);
        if (!record->m_running.load())
            continue;  // freed here, as the map's last owner
        // The worker holds the record until its transfer stops; this only keeps it stopped and
        // says so while it winds down.
        startThread([record, tag = entry.first] {
            while (record->m_running.load()) {
                record->m_status.store(2);
                App::log(
                    tag +
                    "  MRWDownload::deleteAll() ------------------------------------>>> runing");
                AppClock::sleepMilliseconds(kDeleteCheckMs);
            }
        });
    }
}

void MRWDownload::finishTransfer(const std::shared_ptr<DownLoadFileData>& record,
                                 const std::string& tag, int claim) {
    if (DownLoadFileFunc end = record->getEndFunc())
        end(record.get());
    record->m_running.store(false);
    const int status = record->m_status.load();
    if (status == 3 || status == -1) {
        std::shared_ptr<DownLoadFileData> removed;
        std::lock_guard<std::mutex> lock(taskMutex_);
        auto it = tasks_.find(tag);
        if (it != tasks_.end() && it->second == record) {
            removed = std::move(it->second);
            tasks_.erase(it);
        }
    }
    releaseTag(tag, claim);
    // Asked for again while it ended: its tag may have been passed over while this worker held
    // it, so it joins the list once more (a second copy only finds it taken).
    if (status == 1)
        addReadyList(tag);
    startAll();
}
