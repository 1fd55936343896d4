#include "data/MRWDownload.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

#include "app/App.h"
#include "app/AppClock.h"
#include "app/ServerValues.h"
#include "app/StorageSpace.h"

// One libcurl transfer of a record: the Range request, the judging of the answer, the writes to
// the local file and the progress reports.

namespace {

constexpr int kEarlierTransferWaitMs = 5000;
constexpr long kTransferTimeoutSeconds = 10000;
// Without these a server that accepts and then goes quiet would hold a worker, and with it one
// of the few download slots, for the whole transfer time-out.
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kLowSpeedBytesPerSecond = 1;
constexpr long kLowSpeedSeconds = 60;
constexpr long long kLargestSize = 1000000000000000LL;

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
    /// errno of the first write to the local file that failed, 0 while none did.
    int writeError = 0;

    void noteWriteError() {
        if (writeError == 0)
            writeError = errno;
    }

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
                noteWriteError();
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

// `range` must outlive the transfer: libcurl keeps the pointer.
void setTransferOptions(CURL* curl, DownloadTransfer* transfer, const std::string& url,
                        const std::string& range) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, transfer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &MRWDownload::pWriteCallback);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &curlDebugLine);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &transferInfo);
    // A plain Range header rather than libcurl's resume option, which refuses a server that
    // sends the whole file again instead of continuing it; judge() handles both answers.
    if (transfer->offset > 0)
        curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &headerLine);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, transfer);
    // Worker threads: no signals. Package addresses come from the server: web only.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
}

// Runs the libcurl transfer into the open local file and closes it; true when the file is now
// whole. `result` is libcurl's own.
bool performTransfer(DownloadTransfer& transfer, const std::string& url, const std::string& path,
                     CURLcode& result) {
    bool complete = false;
    if (CURL* curl = curl_easy_init()) {
        transfer.curl = curl;
        const std::string range = std::to_string(transfer.offset) + "-";
        setTransferOptions(curl, &transfer, url, range);
        result = curl_easy_perform(curl);
        if (result == CURLE_OK)
            transfer.judge();  // an answer without a body has not been judged yet
        if (result == CURLE_OK && !transfer.refused) {
            const long long expected = transfer.expectedSize();
            const bool flushed = std::fflush(transfer.file) == 0;
            if (!flushed)
                transfer.noteWriteError();
            const long long size = flushed ? MRWDownload::getLocalFileSize(path) : -1;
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
    if (std::fclose(transfer.file) != 0) {
        transfer.noteWriteError();
        if (complete)
            transfer.failure = "cannot write the file";
        complete = false;
    }
    return complete;
}

}  // namespace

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
    const size_t written = std::fwrite(data, 1, size * count, transfer->file);
    if (written != size * count)
        transfer->noteWriteError();
    return written;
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
    record->m_storageFull.store(false);
    transfer.file = std::fopen(path.c_str(), "ab+");
    if (transfer.file == nullptr) {
        transfer.noteWriteError();
        App::log("MRWDownload: cannot open the local file " + path);
        record->m_storageFull.store(StorageSpace::isFull(transfer.writeError));
        int queued = 1;
        record->m_status.compare_exchange_strong(queued, -1);
        finishTransfer(record, tag, claim);
        return;
    }
    record->m_status.store(0);

    CURLcode result = CURLE_FAILED_INIT;
    bool complete = performTransfer(transfer, record->m_url, path, result);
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
        // A full disk is no fault of the package: the partial file stays to be continued.
        record->m_storageFull.store(StorageSpace::isFull(transfer.writeError));
    } else {
        App::log("MRWDownload: stopped " + tag + " with status ", record->m_status.load());
    }
    finishTransfer(record, tag, claim);
}
