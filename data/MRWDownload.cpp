#include "data/MRWDownload.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <utility>

#include "app/App.h"
#include "app/AppClock.h"
#include "app/MRWLayer.h"
#include "app/MRWTime.h"
#include "app/ServerValues.h"
#include "app/Toast.h"
#include "data/DownloadBook.h"
#include "data/ServerCalls.h"
#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEarlierTransferWaitMs = 5000;
constexpr int kDeleteCheckMs = 3000;
constexpr int kUnpackDelayMs = 1000;
constexpr long kTransferTimeoutSeconds = 10000;
// Without these a server that accepts and then goes quiet would hold a worker, and with it one
// of the few download slots, for the whole transfer time-out.
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kLowSpeedBytesPerSecond = 1;
constexpr long kLowSpeedSeconds = 60;
constexpr long long kLargestSize = 1000000000000000LL;

engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
    for (size_t i = 0; prefix[i] != '\0'; ++i) {
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) !=
                                    static_cast<unsigned char>(prefix[i]))
            return false;
    }
    return true;
}

long long parseNumber(const std::string& text, size_t& pos) {
    long long value = -1;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        if (value > kLargestSize)
            return -1;  // no file of ours is that large: treat it as unknown
        value = (value < 0 ? 0 : value * 10) + (text[pos] - '0');
        ++pos;
    }
    return value;
}

// What one libcurl transfer has learnt about its answer; shared by its header, write and
// progress callbacks, all on the worker thread.
struct DownloadTransfer {
    DownLoadFileData* record = nullptr;
    CURL* curl = nullptr;
    FILE* file = nullptr;
    /// Bytes on disk before the request (the Range asked for starts here).
    long long offset = 0;
    /// Bytes of the file that come before this answer's body: `offset` for a range answer, 0
    /// for a whole file.
    long long base = 0;
    /// The answer's status has been judged (at its first body byte, or at the end).
    bool judged = false;
    /// The answer is no file data (an error page, the wrong range): nothing of it is written.
    bool refused = false;
    /// A 416 answer for a file that is already whole on disk.
    bool alreadyComplete = false;
    /// The partial file cannot be continued and goes.
    bool discardPartial = false;
    long long rangeStart = -1;
    long long rangeTotal = -1;
    std::string failure;

    void judge();
    long long expectedSize() const;
};

void DownloadTransfer::judge() {
    if (judged)
        return;
    judged = true;
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    if (code == 206) {
        if (rangeStart != offset) {
            refused = true;
            failure = "range answer from byte " + std::to_string(rangeStart) + ", asked from " +
                      std::to_string(offset);
            return;
        }
        base = offset;
        return;
    }
    if (code == 200) {
        base = 0;
        if (offset > 0) {
            // The server ignored the range and sends the whole file: it replaces the partial one.
            App::log("MRWDownload: the server sent the whole file again " + record->getTag());
            std::fflush(file);
            if (::ftruncate(::fileno(file), 0) != 0) {
                refused = true;
                failure = "cannot restart the partial file";
            }
        }
        return;
    }
    if (code == 416 && offset > 0 && rangeTotal == offset) {
        alreadyComplete = true;
        return;
    }
    refused = true;
    failure = "HTTP status " + std::to_string(code);
    if (code == 416)
        discardPartial = true;
}

long long DownloadTransfer::expectedSize() const {
    if (alreadyComplete)
        return offset;
    if (base > 0 && rangeTotal >= 0)
        return rangeTotal;
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    return length < 0 ? -1 : base + static_cast<long long>(length);
}

size_t headerLine(char* data, size_t size, size_t count, void* userdata) {
    auto* transfer = static_cast<DownloadTransfer*>(userdata);
    const std::string line(data, size * count);
    if (startsWithNoCase(line, "http/")) {
        transfer->rangeStart = -1;
        transfer->rangeTotal = -1;
    } else if (startsWithNoCase(line, "content-range:")) {
        // "bytes first-last/total" or "bytes */total"
        size_t pos = line.find("bytes");
        if (pos != std::string::npos) {
            pos += 5;
            while (pos < line.size() && line[pos] == ' ')
                ++pos;
            if (pos < line.size() && line[pos] == '*') {
                ++pos;
            } else {
                transfer->rangeStart = parseNumber(line, pos);
                if (pos < line.size() && line[pos] == '-')
                    ++pos;
                parseNumber(line, pos);
            }
            if (pos < line.size() && line[pos] == '/') {
                ++pos;
                transfer->rangeTotal = parseNumber(line, pos);
            }
        }
    }
    return size * count;
}

int transferInfo(void* clientp, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                 curl_off_t ulnow) {
    return MRWDownload::DownProgress(clientp, static_cast<double>(dltotal),
                                     static_cast<double>(dlnow), static_cast<double>(ultotal),
                                     static_cast<double>(ulnow));
}

int curlDebugLine(CURL*, curl_infotype type, char* data, size_t size, void*) {
    // Only libcurl's own remarks: headers and data may carry what does not belong in a log.
    if (type == CURLINFO_TEXT) {
        std::string text(data, size);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        App::log("curl: " + ServerApi::maskSecrets(text));
    }
    return 0;
}

bool isSafeFolderName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

thread_local bool t_lastUnpackFailureLocal = false;

}  // namespace

// ------------------------------------------------------------------------------------------------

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

// One transfer -----------------------------------------------------------------------------------

long long MRWDownload::getLocalFileSize(const std::string& path) {
    App::log("MRWDownload::getLocalFileSize");
    struct stat info {};
    long long size = 0;
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        size = static_cast<long long>(info.st_size);
    App::log("MRWDownload::getLocalFileSize---END");
    return size;
}

size_t MRWDownload::pWriteCallback(char* data, size_t size, size_t count, void* userdata) {
    auto* transfer = static_cast<DownloadTransfer*>(userdata);
    transfer->judge();
    if (transfer->refused)
        return 0;  // ends the transfer with a write error: an error page is no file data
    return std::fwrite(data, 1, size * count, transfer->file);
}

int MRWDownload::DownProgress(void* userdata, double dltotal, double dlnow, double, double) {
    auto* transfer = static_cast<DownloadTransfer*>(userdata);
    DownLoadFileData* record = transfer->record;
    record->setTotalSize(dltotal);
    const int status = record->m_status.load();
    if (dltotal > 0 && transfer->judged && !transfer->refused) {
        // Of the whole file, so that a resumed transfer goes on from where its percent stood.
        const double whole = static_cast<double>(transfer->base) + dltotal;
        const double done = static_cast<double>(transfer->base) + dlnow;
        const int percent = std::min(100, std::max(0, static_cast<int>(done / whole * 100.0)));
        int current = record->m_progress.load();
        while (percent > current && !record->m_progress.compare_exchange_weak(current, percent)) {
        }
    }
    if (DownLoadFileFunc progress = record->getDownloadingFunc())
        progress(record);
    return status == 2 || status == 3 ? 1 : 0;
}

void MRWDownload::curlDownloadFile(const std::shared_ptr<DownLoadFileData>& record) {
    const std::string tag = record->getTag();
    if (const int claim = claimTag(tag))
        runTransfer(record, tag, claim);
}

void MRWDownload::runTransfer(const std::shared_ptr<DownLoadFileData>& record,
                              const std::string& tag, int claim) {
    bool waited = false;
    bool idle = false;
    while (!record->m_running.compare_exchange_strong(idle, true)) {
        // An earlier transfer of this record is still winding down: make sure it stops.
        idle = false;
        waited = true;
        record->m_status.store(2);
        AppClock::sleepMilliseconds(kEarlierTransferWaitMs);
    }
    if (waited && shareTask(tag) != record) {
        record->m_running.store(false);  // dropped while we waited: nothing left to do
        releaseTag(tag, claim);
        startAll();
        return;
    }
    const std::string path = record->getPath();
    if (DownLoadFileFunc begin = record->getBeginFunc())
        begin(record.get());

    DownloadTransfer transfer;
    transfer.record = record.get();
    transfer.offset = getLocalFileSize(path);
    transfer.file = std::fopen(path.c_str(), "ab+");
    if (transfer.file == nullptr) {
        App::log("MRWDownload: cannot open the local file " + path);
        int queued = 1;
        record->m_status.compare_exchange_strong(queued, -1);
        finishTransfer(record, tag, claim);
        return;
    }
    record->m_status.store(0);

    bool complete = false;
    CURLcode result = CURLE_FAILED_INIT;
    if (CURL* curl = curl_easy_init()) {
        transfer.curl = curl;
        curl_easy_setopt(curl, CURLOPT_URL, record->m_url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &MRWDownload::pWriteCallback);
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &curlDebugLine);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &transferInfo);
        // A plain Range header rather than libcurl's resume option, which refuses a server that
        // sends the whole file again instead of continuing it; judge() handles both answers.
        const std::string range = std::to_string(transfer.offset) + "-";
        if (transfer.offset > 0)
            curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &headerLine);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
        // Worker threads: no signals. Package addresses come from the server: web only.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
        result = curl_easy_perform(curl);
        if (result == CURLE_OK)
            transfer.judge();  // an answer without a body has not been judged yet
        if (result == CURLE_OK && !transfer.refused) {
            const long long expected = transfer.expectedSize();
            const long long size = std::fflush(transfer.file) == 0 ? getLocalFileSize(path) : -1;
            if (size < 0)
                transfer.failure = "cannot write the file";
            else if (expected >= 0 && size != expected)
                transfer.failure =
                    "size " + std::to_string(size) + " instead of " + std::to_string(expected);
            else if (size == 0)
                transfer.failure = "empty file";
            else
                complete = true;
        } else if (transfer.failure.empty()) {
            transfer.failure = curl_easy_strerror(result);
        }
        curl_easy_cleanup(curl);
    } else {
        transfer.failure = "no transfer handle";
    }
    if (std::fclose(transfer.file) != 0 && complete) {
        complete = false;
        transfer.failure = "cannot write the file";
    }
    // Nothing kept to resume from: a file that was opened for this transfer and got no byte goes.
    if (transfer.discardPartial || (!complete && getLocalFileSize(path) == 0))
        std::remove(path.c_str());

    // The outcome is what the transfer did, not what the status says now: a pause or a new
    // request may have changed it meanwhile. A complete file is finished whatever was asked; a
    // transfer stopped by a pause, or failing while paused or asked for again, keeps the status
    // the pause or the request gave it.
    const bool stopped = result == CURLE_ABORTED_BY_CALLBACK;
    int downloading = 0;
    if (complete) {
        record->m_status.store(3);
        App::log("MRWDownload: finished " + tag);
    } else if (!stopped && record->m_status.compare_exchange_strong(downloading, -1)) {
        App::log("MRWDownload: failed " + tag + " : " + transfer.failure);
    } else {
        App::log("MRWDownload: stopped " + tag + " with status ", record->m_status.load());
    }
    finishTransfer(record, tag, claim);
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

// Unpacking --------------------------------------------------------------------------------------

namespace {

struct ZipCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using ZipHandle = std::unique_ptr<void, ZipCloser>;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

enum class UnpackError { None, Zip, Local };

struct UnpackOutcome {
    UnpackError error = UnpackError::None;
    std::string message;
};

UnpackOutcome zipError(const std::string& message) {
    return {UnpackError::Zip, message};
}

UnpackOutcome localError(const std::string& message) {
    return {UnpackError::Local, message};
}

bool isLink(const unz_file_info& info) {
    constexpr unsigned kUnixHost = 3;
    constexpr unsigned long kTypeMask = 0170000;
    constexpr unsigned long kLinkType = 0120000;
    return (info.version >> 8) == kUnixHost && ((info.external_fa >> 16) & kTypeMask) == kLinkType;
}

// A folder that exists afterwards; something else in its place is the zip's fault.
UnpackOutcome makeFolder(const std::string& zipPath, const std::string& folder) {
    if (files()->isDirectoryExist(folder) || files()->createDirectory(folder))
        return {};
    struct stat info {};
    std::string message = zipPath + " error : " + folder + "=>Failed to create the folder";
    return ::lstat(folder.c_str(), &info) == 0 ? zipError(message) : localError(message);
}

// Reads the current entry through minizip, which checks its local header against the central
// directory and its data against the CRC, and writes it to `full`. A folder's entry (`full`
// empty) is read too, only to be checked: a damaged header fails the package whatever it holds.
UnpackOutcome copyEntry(unzFile zip, const std::string& zipPath, const std::string& entry,
                        const std::string& full, const unz_file_info& info) {
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return zipError(zipPath + " error : " + entry + " =>unzOpenCurrentFile is Failed");
    std::unique_ptr<FILE, FileCloser> out;
    if (!full.empty()) {
        out.reset(std::fopen(full.c_str(), "wb"));
        if (!out) {
            unzCloseCurrentFile(zip);
            return localError(zipPath + " error : " + full + " =>Failed to open the file");
        }
    }
    char buffer[8192];
    unsigned long long copied = 0;
    for (;;) {
        const int read = unzReadCurrentFile(zip, buffer, sizeof buffer);
        if (read == 0)
            break;
        if (read < 0) {
            App::log("can not read zip file " + entry + ", error code is ", read);
            unzCloseCurrentFile(zip);
            return zipError(zipPath + " error : " + entry + " =>unzReadCurrentFile is Failed");
        }
        if (out && std::fwrite(buffer, 1, static_cast<size_t>(read), out.get()) !=
                       static_cast<size_t>(read)) {
            unzCloseCurrentFile(zip);
            return localError(zipPath + " error : " + full + " =>Failed to write the file");
        }
        copied += static_cast<unsigned long long>(read);
    }
    if (out && std::fclose(out.release()) != 0) {
        unzCloseCurrentFile(zip);
        return localError(zipPath + " error : " + full + " =>Failed to write the file");
    }
    if (unzCloseCurrentFile(zip) != UNZ_OK || copied != info.uncompressed_size)
        return zipError(zipPath + " error : " + entry + " =>damaged entry (size or CRC)");
    return {};
}

UnpackOutcome unpackEntries(unzFile zip, const std::string& zipPath, const std::string& staging,
                            unsigned long count) {
    for (unsigned long i = 0; i < count; ++i) {
        unz_file_info info{};
        char name[512] = {};
        if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            return zipError(zipPath + " error : " + name +
                            " =>Read the current file information failure");
        if (info.size_filename >= sizeof name)
            return zipError(zipPath + " error : entry name too long");
        std::string entry(name, info.size_filename);
        // Zips written on Windows may separate folders with backslashes, as unzip accepts.
        std::replace(entry.begin(), entry.end(), '\\', '/');
        if (!engine::FileUtils::isSafeRelativeName(entry))
            return zipError(zipPath + " error : " + entry + " =>leaves the target folder");
        if (isLink(info))
            return zipError(zipPath + " error : " + entry + " =>is a link");
        const std::string full = staging + "/" + entry;
        if (entry.back() == '/') {
            UnpackOutcome made = copyEntry(zip, zipPath, entry, "", info);
            if (made.error == UnpackError::None)
                made = makeFolder(zipPath, full);
            if (made.error != UnpackError::None)
                return made;
        } else {
            for (size_t slash = entry.find('/'); slash != std::string::npos;
                 slash = entry.find('/', slash + 1)) {
                UnpackOutcome made = makeFolder(zipPath, staging + "/" + entry.substr(0, slash));
                if (made.error != UnpackError::None)
                    return made;
            }
            UnpackOutcome copied = copyEntry(zip, zipPath, entry, full, info);
            if (copied.error != UnpackError::None)
                return copied;
        }
        if (i + 1 < count && unzGoToNextFile(zip) != UNZ_OK)
            return zipError(zipPath + " error : " + entry + " =>unzGoToNextFile is Failed");
    }
    return {};
}

// Every file and folder of the unpacked tree onto the disk before the tree counts as the book:
// a power cut after the replacement must not leave a book of empty or missing files. One pass
// at the end lets the system write the files back side by side before each sync waits.
UnpackOutcome syncTree(const std::string& zipPath, const std::string& root) {
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_symlink(error))
            continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!synced)
            return localError(zipPath + " error : " + it->path().string() +
                              " =>Failed to write the file");
    }
    if (error || !engine::FileUtils::syncDirectory(root))
        return localError(zipPath + " error : " + root + " =>Failed to write the file");
    return {};
}

// Puts the finished folder in place of the target; the old target goes only once the new one
// stands there.
UnpackOutcome replaceFolder(const std::string& zipPath, const std::string& staging,
                            const std::string& target, const std::string& old) {
    files()->removeDirectory(old);
    struct stat info {};
    const bool hadTarget = ::lstat(target.c_str(), &info) == 0;
    if (hadTarget && std::rename(target.c_str(), old.c_str()) != 0)
        return localError(zipPath + " error : " + target + "=>cannot be replaced");
    if (std::rename(staging.c_str(), target.c_str()) != 0) {
        if (hadTarget)
            std::rename(old.c_str(), target.c_str());
        return localError(zipPath + " error : " + target + "=>cannot be replaced");
    }
    engine::FileUtils::syncDirectory(engine::FileUtils::parentDirectory(target));
    if (hadTarget)
        files()->removeDirectory(old);
    return {};
}

std::string uniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    return std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

bool MRWDownload::uncompress(const std::string& dir, const std::string& name,
                             const std::string& destDir,
                             const std::function<void(std::string)>& onSuccess,
                             const std::function<void(std::string)>& onFailure) {
    MRWLayer::logb("MRWDownload::uncompress");
    AppClock::sleepMilliseconds(kUnpackDelayMs);
    const std::string zipPath = dir + "/" + name + ".zip";
    const std::string target = destDir + "/" + name;
    const std::string staging = destDir + "/." + name + ".unpacking-" + uniqueSuffix();
    const std::string old = destDir + "/." + name + ".old-" + uniqueSuffix();

    UnpackOutcome outcome;
    if (!isSafeFolderName(name)) {
        outcome = zipError(zipPath + " error : the name leaves the target folder");
    } else if (ZipHandle zip{unzOpen(zipPath.c_str())}) {
        unz_global_info global{};
        if (unzGetGlobalInfo(zip.get(), &global) != UNZ_OK) {
            outcome = zipError(zipPath + " error : Unable to get the zip file information");
        } else if (global.number_entry == 0) {
            outcome = zipError(zipPath + " error : the zip file holds nothing");
        } else if (!files()->createDirectory(staging)) {
            outcome = localError(zipPath + " error : " + staging + "=>Failed to create the folder");
        } else {
            App::log("start uncompressing");
            outcome = unpackEntries(zip.get(), zipPath, staging, global.number_entry);
            if (outcome.error == UnpackError::None)
                outcome = syncTree(zipPath, staging);
            if (outcome.error == UnpackError::None) {
                App::log("end uncompressing");
                zip.reset();
                outcome = replaceFolder(zipPath, staging, target, old);
            }
        }
    } else {
        outcome = zipError(zipPath + " error : Unable to open the zip file");
    }

    if (outcome.error != UnpackError::None) {
        files()->removeDirectory(staging);
        t_lastUnpackFailureLocal = outcome.error == UnpackError::Local;
        App::log(outcome.message);
        App::addErrorLog(
            outcome.message,
            "uncompress_" + std::to_string(MRWTime::getInstance()->getRandomL()) + ".dat", 0);
        if (onFailure)
            onFailure(zipPath);
        return false;
    }
    if (onSuccess)
        onSuccess(zipPath);
    std::remove(zipPath.c_str());
    MRWLayer::loge("MRWDownload::uncompress");
    return true;
}

bool MRWDownload::lastUncompressFailedLocally() {
    return t_lastUnpackFailureLocal;
}

// Book packages ----------------------------------------------------------------------------------

std::string MRWDownload::bookProgressEvent(const std::string& tag) {
    return tag + "_BookProgressing";
}

namespace {

void bookTransferEnded(DownLoadFileData* record, const std::string& tag, int bookId,
                       const std::function<void()>& onReady) {
    const std::string event = MRWDownload::bookProgressEvent(tag);
    const int status = record->m_status.load();
    if (status == 2) {
        MRWLayer::sendNotify(event, "", MRWDownload::kBookPaused);
        return;
    }
    if (status == 1)
        return;  // asked for again while it stopped: the next transfer reports
    if (status != 3) {
        // The shelf would otherwise go on showing the last percent of a transfer that ended.
        MRWLayer::sendNotify(event, "", MRWDownload::kBookFailed);
        Toast::create(App::getString("XIAZAICUOWUCHANGXINXIAZAI"), true, 3);
        return;
    }
    if (auto upload = ServerCalls::get().uploadDownloadRecord)
        upload(bookId);
    const std::string name = std::to_string(bookId);
    MRWDownload::uncompress(
        App::getReadZipDir(), name, App::getReadDir(),
        [event, bookId, &onReady](std::string zip) {
            if (MRWDownload::getInstance()->shareTask(zip))
                DownloadBook::getInstance()->addBook(bookId,
                                                     static_cast<int>(MRWTime::getNowTime4S()));
            MRWLayer::sendNotify(event, "", MRWDownload::kBookReady);
            if (onReady)
                onReady();
            MRWLayer::sendNotify("BookDeleteOrDownloadInBookRoom", "", -999);
        },
        [event](std::string zip) {
            MRWLayer::sendNotify(event, "", MRWDownload::kBookFailed);
            Toast::create(App::getString("JIEYACUOWUCHANGXINXIAZAI"), true, 3);
            // A damaged zip goes, so that the next try fetches it anew; a zip that only met a
            // full disk stays for the next try. A book unpacked before is never touched.
            if (!MRWDownload::lastUncompressFailedLocally())
                std::remove(zip.c_str());
        });
}

}  // namespace

std::string MRWDownload::downloadBook(int bookId, const std::string& url,
                                      std::function<void()> onReady) {
    DownLoadFileData* record = DownLoadFileData::create();
    record->m_url = url;
    record->m_dir = App::getReadZipDir();
    record->m_fileName = std::to_string(bookId) + ".zip";
    record->m_userData = engine::Value(bookId);
    record->m_progress.store(0);
    const std::string tag = record->getTag();
    const std::string event = bookProgressEvent(tag);
    // libcurl reports many times a second; the shelf needs each percent once.
    auto lastPosted = std::make_shared<std::atomic<int>>(-1);
    record->setDownloadingFunc([event, lastPosted](DownLoadFileData* r) {
        const int progress = r->m_progress.load();
        if (progress < 100 && lastPosted->exchange(progress) != progress)
            MRWLayer::sendNotify(event, "", progress);
    });
    record->setEndFunc([tag, bookId, onReady = std::move(onReady)](DownLoadFileData* r) {
        bookTransferEnded(r, tag, bookId, onReady);
    });
    newDownloadFile(record);
    return tag;
}
