// The picture download queue. Sections, in order: paths, the target's safety check and the list of
// finished transfers; the instance and its manage-thread pass: filling free slots from the three
// lists, sweeping overdue transfers; the lists and tasks; one transfer with libcurl and its success
// or failure; the tuning of the slot count and time-out; file sizes, progress and writing; the
// counts, waiting for the transfers and the reset; the worker thread.

#include "data/MRWDownloadImages.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "app/App.h"
#include "app/AppClock.h"
#include "app/MRWLayer.h"
#include "engine/platform/FileUtils.h"

namespace {

constexpr int kGoodConcurrence = 6;
constexpr int kBadConcurrence = 3;
constexpr int kStartConcurrence = 10000;
constexpr float kStartOutTime = 60.0f;
// A picture that has not finished in this long is dropped by the time-out anyway; the bound
// keeps a dead connection from holding its thread for ever.
constexpr long kCurlTimeoutSeconds = 10000;
constexpr long kConnectTimeoutSeconds = 30;
constexpr int kExitWaitMs = 3000;

std::atomic<long long> g_passes{0};
std::atomic<unsigned long long> g_tempSequence{0};

struct CurlCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlCleanup>;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::string writablePath() {
    return engine::FileUtils::getInstance()->getWritablePath();
}

std::filesystem::path resolved(const std::string& path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::weakly_canonical(path, error);
    if (error)
        full = std::filesystem::path(path).lexically_normal();
    return full;
}

// The file name must name a file inside the folder, and the folder must lie inside the writable
// directory once "..", "." and links are resolved: the names often come from server answers.
bool isSafeTarget(const std::string& dir, const std::string& fileName) {
    if (fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        return false;
    std::string root = writablePath();
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    if (root.empty() || dir.empty() || !std::filesystem::path(dir).is_absolute())
        return false;
    std::filesystem::path inside = resolved(dir).lexically_relative(resolved(root));
    return !inside.empty() && *inside.begin() != "..";
}

// The diagnostic list of finished transfers starts over once it passes this size.
constexpr long long kOomLogLimit = 1024 * 1024;

void noteFinishedTransfer(const std::string& path) {
    std::string log = writablePath() + "temp/OOM.txt";
    if (MRWDownloadImages::getLocalFileSize(log) > kOomLogLimit)
        std::remove(log.c_str());
    MRWLayer::writeFilepp("download over  v|v|v|v __________________  " + path + "\n", log);
}

int progressTrampoline(void* data, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                       curl_off_t ulnow) {
    return MRWDownloadImages::DownProgresss(data, dltotal, dlnow, ultotal, ulnow);
}

struct TransferResult {
    CURLcode code = CURLE_FAILED_INIT;
    long status = 0;
    curl_off_t contentLength = -1;
    bool closed = false;
};

}  // namespace

MRWDownloadImages* MRWDownloadImages::GetInstance() {
    static MRWDownloadImages* instance = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        auto* created = new MRWDownloadImages();
        // Transfers still running at exit are stopped before the objects they use are destroyed.
        std::atexit([] {
            GetInstance()->reset();
            GetInstance()->waitForTransfers(kExitWaitMs);
        });
        return created;
    }();
    return instance;
}

bool MRWDownloadImages::newDownloadImage(const std::string& url, const std::string& dir,
                                         const std::string& fileName,
                                         MRWDownloadImagesPriority priority, int delay,
                                         Callback onSuccess, Callback onFailure) {
    (void)priority;
    (void)delay;
    MRWDownloadImages* queue = GetInstance();
    std::shared_ptr<MRWDownloadImagesData> task = MRWDownloadImagesData::create();
    task->m_url = url;
    task->m_dir = dir;
    task->m_fileName = fileName;
    task->m_path = dir + "/" + fileName;
    task->m_task = getTaskTag(task->m_path);
    task->onSuccess = std::move(onSuccess);
    task->onFailure = std::move(onFailure);

    if (!isSafeTarget(dir, fileName)) {
        App::log("MRWDownloadImages::newDownloadImage refused, outside the writable directory: " +
                 task->m_path);
        if (task->onFailure) {
            queue->startThread([task] { task->onFailure(task->m_path); });
        }
        return false;
    }
    auto* files = engine::FileUtils::getInstance();
    if (!files->isDirectoryExist(dir))
        files->createDirectory(dir);
    {
        std::lock_guard<std::mutex> lock(queue->taskMutex_);
        if (!queue->taskMap_.emplace(task->m_task, task).second)
            return false;
    }
    App::log("MRWDownloadImages::newDownloadImage ===>>>" + task->m_path);
    queue->addHighList(task->m_task);
    App::addMessage();
    return true;
}

void MRWDownloadImages::startTask() {
    g_passes.fetch_add(1);
    GetInstance()->runPass();
}

long long MRWDownloadImages::getStartTaskCount() {
    return g_passes.load();
}

void MRWDownloadImages::runPass() {
    sweepOverdue();
    fillFreeSlots();
    App::log("MRWDownloadImages::startTask() =========================>>> downloadList.size() =",
             static_cast<long long>(getRunningCount()));
    App::log("MRWDownloadImages::startTask() =========================>>> outTime =",
             static_cast<long long>(outTime.load()));
    App::log("MRWDownloadImages::startTask() =========================>>>  m_concurrence(bingfa)=",
             m_concurrence.load());
}

void MRWDownloadImages::fillFreeSlots() {
    bool full = false;
    {
        std::lock_guard<std::mutex> lock(taskMutex_);
        full = static_cast<int>(runningMap_.size()) >= m_concurrence.load();
    }
    if (!full && !addDownloadListFormHighList() && !addDownloadListFormNormalList())
        addDownloadListFormLowList();
}

void MRWDownloadImages::sweepOverdue() {
    std::vector<std::shared_ptr<MRWDownloadImagesData>> overdue;
    std::vector<std::string> empty;
    {
        std::lock_guard<std::mutex> lock(taskMutex_);
        long long now = AppClock::nowSeconds();
        for (const auto& entry : runningMap_) {
            const std::shared_ptr<MRWDownloadImagesData>& task = entry.second;
            if (!task) {
                empty.push_back(entry.first);
                continue;
            }
            long long started = task->startTime.load();
            if (started <= 0) {
                task->startTime.store(now);
                started = now;
            }
            if (static_cast<double>(now - started) > outTime.load())
                overdue.push_back(task);
        }
        for (const std::string& tag : empty)
            runningMap_.erase(tag);
        for (const auto& task : overdue) {
            // Marked before it leaves the maps, so that its transfer reports the failure.
            task->dropped.store(true);
            runningMap_.erase(task->m_task);
            taskMap_.erase(task->m_task);
        }
    }
    for (const auto& task : overdue) {
        change4OutTime();
        App::log(task->m_task + "  ==> deleteTask outTime ",
                 static_cast<long long>(outTime.load()));
    }
}

bool MRWDownloadImages::addDownloadListFormHighList() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    fillFrom(highList_, "MRWDownloadImages::addDownloadListFormHighList() ==>>");
    std::lock_guard<std::mutex> tasks(taskMutex_);
    return static_cast<int>(runningMap_.size()) >= m_concurrence.load();
}

bool MRWDownloadImages::addDownloadListFormNormalList() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    fillFrom(normalList_, "MRWDownloadImages::addDownloadListFormNormalList() ==>>");
    std::lock_guard<std::mutex> tasks(taskMutex_);
    return static_cast<int>(runningMap_.size()) >= m_concurrence.load();
}

void MRWDownloadImages::addDownloadListFormLowList() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    fillFrom(lowList_, "MRWDownloadImages::addDownloadListFormLowList() ==>>");
}

void MRWDownloadImages::fillFrom(std::vector<std::string>& stack, const char* logName) {
    std::vector<std::string> started;
    {
        std::lock_guard<std::mutex> lock(taskMutex_);
        int free = m_concurrence.load() - static_cast<int>(runningMap_.size());
        for (int i = 0; i < free && !stack.empty(); ++i) {
            std::string tag = stack.back();
            stack.pop_back();
            auto found = taskMap_.find(tag);
            if (found == taskMap_.end())
                continue;  // forgotten while it waited
            runningMap_[tag] = found->second;
            // Started under the lock: the transfer's own bookkeeping then finds it running.
            if (!downloadImage(found->second)) {
                // No thread to run it: it waits for the next pass.
                runningMap_.erase(tag);
                stack.push_back(tag);
                break;
            }
            started.push_back(tag);
        }
    }
    for (const std::string& tag : started)
        App::log(logName + tag);
}

void MRWDownloadImages::addHighList(const std::string& tag) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    highList_.push_back(tag);
}

std::string MRWDownloadImages::getTaskTag(const std::string& path) {
    return path;
}

std::shared_ptr<MRWDownloadImagesData> MRWDownloadImages::getData(const std::string& tag) {
    std::lock_guard<std::mutex> lock(taskMutex_);
    auto found = taskMap_.find(tag);
    return found == taskMap_.end() ? nullptr : found->second;
}

void MRWDownloadImages::deleteTask(const std::string& tag) {
    std::lock_guard<std::mutex> lock(taskMutex_);
    taskMap_.erase(tag);
    runningMap_.erase(tag);
}

bool MRWDownloadImages::takeTask(const std::shared_ptr<MRWDownloadImagesData>& task) {
    std::lock_guard<std::mutex> lock(taskMutex_);
    auto found = taskMap_.find(task->m_task);
    // A task dropped by the time-out may have been requested anew under the same tag: that newer
    // task is not this transfer's to finish.
    if (found == taskMap_.end() || found->second != task)
        return false;
    taskMap_.erase(found);
    auto running = runningMap_.find(task->m_task);
    if (running != runningMap_.end() && running->second == task)
        runningMap_.erase(running);
    return true;
}

void MRWDownloadImages::clearAllReadyTask() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    std::lock_guard<std::mutex> tasks(taskMutex_);
    for (auto* stack : {&normalList_, &lowList_}) {
        for (const std::string& tag : *stack)
            taskMap_.erase(tag);
        stack->clear();
    }
}

bool MRWDownloadImages::downloadImage(std::shared_ptr<MRWDownloadImagesData> task) {
    if (!task || task->started.load())
        return true;
    return startThread([this, task = std::move(task)] {
        if (task->delay > 0)
            AppClock::sleepMilliseconds(task->delay);
        task->startTime.store(AppClock::nowSeconds());
        downloadImage_Curl(task);
    });
}

void MRWDownloadImages::downloadImage_Curl(const std::shared_ptr<MRWDownloadImagesData>& task) {
    if (task->started.exchange(true))
        return;
    const std::string temp =
        task->m_path + "." + std::to_string(g_tempSequence.fetch_add(1)) + ".part";
    CurlHandle handle(curl_easy_init());
    std::remove(temp.c_str());
    // "x": the temporary name is ours alone; never write through something already there.
    FileHandle file(handle && !task->m_url.empty() ? std::fopen(temp.c_str(), "wbx") : nullptr);
    if (!file) {
        App::log("MRWDownloadImages::downloadImage_Curl cannot start " + task->m_path);
        std::remove(temp.c_str());
        fail(task, true);
        return;
    }

    TransferResult result;
    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_URL, task->m_url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file.get());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &MRWDownloadImages::pWriteCallback);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kCurlTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &progressTrampoline);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, task.get());
    // Worker threads must not get curl's time-out signals.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    result.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &result.contentLength);
    handle.reset();
    // The picture counts as stored only once it is on the disk, not only in the page cache.
    bool writeFailed = std::ferror(file.get()) != 0 || std::fflush(file.get()) != 0 ||
                       ::fsync(::fileno(file.get())) != 0;
    result.closed = std::fclose(file.release()) == 0 && !writeFailed;
    if (task->cancelled.load()) {
        std::remove(temp.c_str());
        return;
    }

    App::addMessage();
    noteFinishedTransfer(task->m_path);

    long long size = getLocalFileSize(temp);
    bool complete = result.code == CURLE_OK && result.closed && result.status >= 200 &&
                    result.status < 300 && size > 0 &&
                    (result.contentLength < 0 || size == result.contentLength);
    if (complete && !task->dropped.load() && App::initImage(temp)) {
        succeed(task, temp);
        return;
    }
    App::log("MRWDownloadImages::downloadImage_Curl failed (curl " +
                 std::to_string(static_cast<int>(result.code)) + ", HTTP " +
                 std::to_string(result.status) + ", " + std::to_string(size) + " bytes) " +
                 task->m_path,
             -999);
    std::remove(temp.c_str());
    fail(task, true);
}

void MRWDownloadImages::succeed(const std::shared_ptr<MRWDownloadImagesData>& task,
                                const std::string& temp) {
    if (!takeTask(task)) {
        std::remove(temp.c_str());
        // Dropped by the time-out: its caller still hears that it failed.
        if (task->dropped.load() && task->onFailure)
            task->onFailure(task->m_path);
        return;
    }
    if (std::rename(temp.c_str(), task->m_path.c_str()) != 0) {
        App::log("MRWDownloadImages: cannot move the picture into place " + task->m_path);
        std::remove(temp.c_str());
        change4OutTime();
        if (task->onFailure)
            task->onFailure(task->m_path);
        fillFreeSlots();
        return;
    }
    engine::FileUtils::syncDirectory(engine::FileUtils::parentDirectory(task->m_path));
    // The limit moves before the caller hears, so what the caller does next sees it.
    if (static_cast<double>(AppClock::nowSeconds() - task->startTime.load()) < outTime.load())
        change4GoodTime();
    if (task->onSuccess)
        task->onSuccess(task->m_path);
    fillFreeSlots();
}

void MRWDownloadImages::fail(const std::shared_ptr<MRWDownloadImagesData>& task,
                             bool lowerConcurrency) {
    bool mine = takeTask(task);
    if (!mine && !task->dropped.load())
        return;  // forgotten by a reset: nobody waits for it
    if (mine && lowerConcurrency)
        change4OutTime();
    if (task->onFailure)
        task->onFailure(task->m_path);
    if (mine)
        fillFreeSlots();
}

void MRWDownloadImages::addMaxTask() {
    int current = m_concurrence.load();
    while (!m_concurrence.compare_exchange_weak(
        current, current + 1 < kGoodConcurrence ? current + 1 : kGoodConcurrence)) {
    }
}

void MRWDownloadImages::change4GoodTime() {
    addMaxTask();
}

void MRWDownloadImages::decreaseMaxTask() {
    m_concurrence.store(kBadConcurrence);
}

void MRWDownloadImages::change4OutTime() {
    decreaseMaxTask();
    clearAllReadyTask();
}

void MRWDownloadImages::addOutTime() {
    float current = outTime.load();
    float next = current * 2;
    if (next > 120)
        next = 120;
    if (next < 15)
        next = 40;
    outTime.store(next);
}

void MRWDownloadImages::decreaseOutTime() {
    float next = outTime.load() * 0.5f;
    if (next < 5)
        next = 5;
    if (next > 100)
        next = 40;
    outTime.store(next);
}

long long MRWDownloadImages::getLocalFileSize(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return 0;
    auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<long long>(size);
}

void MRWDownloadImages::getList() {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(taskMutex_);
        for (const auto& entry : runningMap_)
            lines.push_back(entry.first + "===>>" + (entry.second ? entry.second->m_path : ""));
    }
    for (const std::string& line : lines)
        App::log(line);
}

int MRWDownloadImages::DownProgresss(void* data, long long dltotal, long long, long long,
                                     long long) {
    auto* task = static_cast<MRWDownloadImagesData*>(data);
    if (task == nullptr)
        return 0;
    task->totalSize.store(static_cast<double>(dltotal));
    if (task->dropped.load() || task->cancelled.load())
        return 1;
    // The transfer keeps its own time-out: the manage thread's sweep stops when its work runs out.
    long long started = task->startTime.load();
    MRWDownloadImages* queue = GetInstance();
    if (started > 0 &&
        static_cast<double>(AppClock::nowSeconds() - started) > queue->outTime.load())
        return 1;
    return 0;
}

size_t MRWDownloadImages::pWriteCallback(void* data, size_t size, size_t count, void* file) {
    auto* out = static_cast<std::FILE*>(file);
    size_t bytes = size * count;
    long position = std::ftell(out);
    if (position < 0 ||
        static_cast<long long>(position) + static_cast<long long>(bytes) > kMaxPictureBytes)
        return 0;
    return std::fwrite(data, 1, bytes, out);
}

size_t MRWDownloadImages::getTaskCount() {
    std::lock_guard<std::mutex> lock(taskMutex_);
    return taskMap_.size();
}

size_t MRWDownloadImages::getUnfinishedCount() {
    // Both under their locks at once: a transfer thread starts under the task lock while its task
    // is in the map, so at any instant a task not yet through is in the map or on a live thread.
    std::lock_guard<std::mutex> tasks(taskMutex_);
    std::lock_guard<std::mutex> threads(threadsMutex_);
    return taskMap_.size() + static_cast<size_t>(liveThreads_);
}

size_t MRWDownloadImages::getRunningCount() {
    std::lock_guard<std::mutex> lock(taskMutex_);
    return runningMap_.size();
}

std::vector<std::string> MRWDownloadImages::getHighList() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return highList_;
}

bool MRWDownloadImages::waitForTransfers(int realMilliseconds) {
    std::unique_lock<std::mutex> lock(threadsMutex_);
    return threadsDone_.wait_for(lock, std::chrono::milliseconds(realMilliseconds),
                                 [this] { return liveThreads_ == 0; });
}

void MRWDownloadImages::reset() {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        std::lock_guard<std::mutex> tasks(taskMutex_);
        highList_.clear();
        normalList_.clear();
        lowList_.clear();
        for (const auto& entry : runningMap_) {
            if (entry.second)
                entry.second->cancelled.store(true);
        }
        taskMap_.clear();
        runningMap_.clear();
    }
    m_concurrence.store(kStartConcurrence);
    outTime.store(kStartOutTime);
}

bool MRWDownloadImages::startThread(std::function<void()> body) {
    {
        std::lock_guard<std::mutex> lock(threadsMutex_);
        ++liveThreads_;
    }
    try {
        std::thread([this, body = std::move(body)]() mutable {
            // An exception leaving a thread ends the app: the transfer's own steps report their
            // failures, and anything else is logged here.
            try {
                body();
            } catch (const std::exception& error) {
                App::log(std::string("MRWDownloadImages: a transfer failed: ") + error.what());
            }
            // What the work holds (callbacks and their captures) goes before it counts as done.
            body = nullptr;
            std::lock_guard<std::mutex> lock(threadsMutex_);
            --liveThreads_;
            threadsDone_.notify_all();
        }).detach();
    } catch (const std::system_error& error) {
        {
            std::lock_guard<std::mutex> lock(threadsMutex_);
            --liveThreads_;
            threadsDone_.notify_all();
        }
        App::log(std::string("MRWDownloadImages: cannot start a thread: ") + error.what());
        return false;
    }
    return true;
}
