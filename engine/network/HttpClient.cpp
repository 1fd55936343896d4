// Sections, in order: the libcurl owners and header helpers, the proxy exemption of loopback;
// delivering outcomes to the render thread; the Worker: its queue, its thread, starting and
// configuring a transfer, the body and header callbacks, finishing; the shared instance; sending
// and the settings (time-outs, concurrency, the largest answer).

#include "engine/network/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

// Typed long because curl_easy_setopt is variadic and reads this option as a long.
constexpr long kMaxRedirects = 5;

struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyPtr = std::unique_ptr<CURL, EasyCleanup>;
using ListPtr = std::unique_ptr<curl_slist, ListFree>;

// Only `text` is lowered, so `prefix` must be given in lower case: "HTTP/1.1 200" matches "http/",
// but no text matches "Http/".
bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t length = std::strlen(prefix);
    if (text.size() < length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        // The cast keeps bytes above 0x7F from reaching tolower as negative values, which is
        // undefined behaviour.
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

// `name` must be lower case, and the colon must follow it directly: "Content-Type: a" matches
// "content-type", while "Content-Type-Extra: a" does not.
bool hasHeader(const std::vector<std::string>& headers, const char* name) {
    for (const std::string& line : headers) {
        if (startsWithNoCase(line, name) && line.size() > std::strlen(name) &&
            line[std::strlen(name)] == ':') {
            return true;
        }
    }
    return false;
}

// Loopback never goes through a proxy; hosts the environment already exempts stay exempt.
std::string noProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    const char* fromEnvironment = std::getenv("no_proxy");
    if (!fromEnvironment)
        fromEnvironment = std::getenv("NO_PROXY");
    if (fromEnvironment && *fromEnvironment)
        list += std::string(",") + fromEnvironment;
    return list;
}

// Runs on the worker thread for transfers and on the caller's thread for requests that submit
// refuses. The lambda copies the RefPtr, which keeps the response alive until the render thread
// has run it.
void deliver(HttpRequest* request, HttpResponse::Outcome outcome) {
    RefPtr<HttpResponse> response(new HttpResponse(request, std::move(outcome)));
    response->release();  // the RefPtr holds the only reference now
    Director::getInstance()->getScheduler()->runOnRenderThread([response] {
        const auto& callback = response->getHttpRequest()->getResponseCallback();
        if (callback)
            callback(response.get());
    });
}

// The outcome keeps its default values apart from the error text, as no transfer took place.
void deliverFailure(HttpRequest* request, const std::string& error) {
    HttpResponse::Outcome outcome;
    outcome.errorBuffer = error;
    deliver(request, std::move(outcome));
}

}  // namespace

/// Owns the multi handle and the thread that drives it. Requests arrive through two locked
/// lists; everything else is touched by the worker thread alone.
class HttpClient::Worker {
public:
    explicit Worker(HttpClient& client) : client_(client), noProxy_(noProxyList()) {
        // The multi handle must exist before the thread starts, because run uses it at once.
        // Starting the thread in the body also means that the members declared after thread_ are
        // already constructed.
        multi_ = curl_multi_init();
        thread_ = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            // The flag is set under the lock because startWaiting reads it there. The wakeup then
            // ends a poll that could otherwise sleep for up to a second before the join succeeds.
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        curl_multi_wakeup(multi_);
        thread_.join();
        // After the join no other thread uses these members, so no lock is needed. libcurl wants
        // this order: take the easy handles out of the multi handle, free them (clearing the map
        // does that), then free the multi handle.
        for (auto& [easy, transfer] : active_)
            curl_multi_remove_handle(multi_, easy);
        active_.clear();
        curl_multi_cleanup(multi_);
    }

    void add(HttpRequest* request, bool immediate) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            (immediate ? immediate_ : queued_).emplace_back(request);
        }
        // Interrupts the worker's poll so that the request need not wait for its time-out. A
        // wakeup sent while the worker is not polling is kept and makes the next poll return at
        // once.
        curl_multi_wakeup(multi_);
    }

private:
    // One running request with all that libcurl writes to or points at. configure gives libcurl
    // the address of this object, so it must stay in place on the heap until the easy handle is
    // cleaned up.
    struct Transfer {
        RefPtr<HttpRequest> request;
        bool fromQueue = false;
        // The header list must outlive the handle that points at it, so it is destroyed last.
        ListPtr headers;
        EasyPtr easy;
        std::vector<char> body;
        std::vector<std::string> headerLines;
        // The limit copied when the transfer starts, so a later setMaxResponseSize leaves it
        // alone.
        size_t maxBody = 0;
        // Set by onBody when it aborts the transfer, so that outcomeOf can tell this from other
        // write errors.
        bool tooLarge = false;
        char error[CURL_ERROR_SIZE] = {};
    };

    // One round starts requests, lets libcurl move data without blocking, reports what finished
    // and then sleeps. Both exits come from startWaiting, the only place that reads the stop flag.
    void run() {
        for (;;) {
            if (!startWaiting())
                break;
            int running = 0;
            curl_multi_perform(multi_, &running);
            finishDone();
            // Finished transfers may have freed queue slots; filling them before the poll saves
            // waiting requests from sleeping through it.
            if (!startWaiting())
                break;
            // Returns on socket activity, a due libcurl timer or a wakeup, and after 1000 ms at
            // the latest.
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
    }

    /// Starts every immediate request and as many queued ones as the limit allows; false once the
    /// client is stopping.
    bool startWaiting() {
        // Requests are moved into local lists under the lock and started after it is released, so
        // callers of add do not wait while handles are configured.
        std::vector<RefPtr<HttpRequest>> starting;
        std::vector<RefPtr<HttpRequest>> startingQueued;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_)
                return false;
            starting.assign(immediate_.begin(), immediate_.end());
            immediate_.clear();
            int limit = std::max(1, client_.maxConcurrent_.load());
            // Requests picked in this pass count too, since runningFromQueue_ rises only in start.
            // With a limit of 16, 14 running and 5 queued, two are taken and three stay queued in
            // their order.
            while (!queued_.empty() &&
                   runningFromQueue_ + static_cast<int>(startingQueued.size()) < limit) {
                startingQueued.push_back(std::move(queued_.front()));
                queued_.pop_front();
            }
        }
        for (auto& request : starting)
            start(request, false);
        for (auto& request : startingQueued)
            start(request, true);
        return true;
    }

    // Reports a failure itself if the transfer cannot be set up or added; the local unique_ptr
    // then frees it. runningFromQueue_ is raised only after the handle was added, so a failed
    // start takes no slot.
    void start(const RefPtr<HttpRequest>& request, bool fromQueue) {
        auto transfer = std::make_unique<Transfer>();
        transfer->request = request;
        transfer->fromQueue = fromQueue;
        transfer->maxBody = client_.maxResponseSize_.load();
        transfer->easy.reset(curl_easy_init());
        if (!transfer->easy || !configure(*transfer)) {
            deliverFailure(request.get(), "cannot set up the request");
            return;
        }
        CURL* easy = transfer->easy.get();
        if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            deliverFailure(request.get(), "cannot start the request");
            return;
        }
        if (fromQueue)
            ++runningFromQueue_;
        // Moving the unique_ptr does not move the Transfer, so the pointers configure gave to
        // libcurl stay valid.
        active_.emplace(easy, std::move(transfer));
    }

    // Returns false if the URL or the protocol limits cannot be set, so that no transfer runs
    // without those limits. The results of the later options are not checked.
    bool configure(Transfer& transfer) {
        CURL* easy = transfer.easy.get();
        const HttpRequest& request = *transfer.request;
        bool ok = curl_easy_setopt(easy, CURLOPT_URL, request.getUrl().c_str()) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
        // submit checks only the first URL; this option holds redirect targets to the same two
        // schemes.
        ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
        if (!ok)
            return false;
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
        // Keeps libcurl from using signals for time-outs, which do not suit a process with several
        // threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy_.c_str());
        // A positive time-out on the request wins over the client's. With 5000 on the request and
        // 60000 on the client, 5000 ms applies.
        const long long ownConnect = request.getConnectTimeout().count();
        curl_easy_setopt(
            easy, CURLOPT_CONNECTTIMEOUT_MS,
            static_cast<long>(ownConnect > 0 ? ownConnect : client_.connectTimeoutMs_.load()));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(client_.totalTimeoutMs_.load()));
        // libcurl writes into this buffer until the handle is cleaned up; it stays empty if there
        // is no detailed text.
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Worker::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
        if (request.isSingleAttempt()) {
            // libcurl re-sends a request whose reused connection died before any answer byte;
            // on a connection of its own there is nothing to retry on.
            curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
            // Closes the connection after the transfer instead of leaving it in the pool for
            // another request.
            curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        }

        curl_slist* headers = nullptr;
        for (const std::string& line : request.getHeaders()) {
            headers = curl_slist_append(headers, line.c_str());
        }
        if (request.getRequestType() == HttpRequest::Type::POST) {
            const auto& data = request.getRequestData();
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // The size must be set before COPYPOSTFIELDS, which copies that many bytes. Without it
            // libcurl would measure the data as a C string and cut it at the first zero byte.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(data.size()));
            // An empty body is passed as "" because data() may then be null, and a null pointer
            // makes libcurl ask a read callback for the body instead.
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, data.empty() ? "" : data.data());
            if (!hasHeader(request.getHeaders(), "content-type")) {
                headers =
                    curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
            }
            // Waiting for "100 Continue" only costs a round trip with servers that never send it.
            headers = curl_slist_append(headers, "Expect:");
        }
        // libcurl keeps only the pointer to the list, so the Transfer takes ownership of it.
        transfer.headers.reset(headers);
        if (headers)
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        return true;
    }

    // libcurl calls this for each piece of the body, on the worker thread inside
    // curl_multi_perform. Returning a count other than the one offered aborts the transfer.
    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        // A body of exactly maxBody bytes passes. With a limit of 100 and 90 stored, a piece of 10
        // is kept; a piece of 11 is dropped whole and ends the transfer.
        if (transfer->body.size() + bytes > transfer->maxBody) {
            transfer->tooLarge = true;
            return 0;
        }
        transfer->body.insert(transfer->body.end(), data, data + bytes);
        return bytes;
    }

    // libcurl passes one complete header line per call, including the status line and the blank
    // line that ends the block. The stripped blank line is not stored, yet its full size must be
    // returned or the transfer would abort.
    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        std::string line(data, bytes);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // Only the headers of the final response count (not those of redirects or "100 Continue").
        if (startsWithNoCase(line, "http/"))
            transfer->headerLines.clear();
        // The status line is stored after the clear, so it becomes the first entry of headerLines.
        if (!line.empty())
            transfer->headerLines.push_back(std::move(line));
        return bytes;
    }

    void finishDone() {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            // The handle and result are copied first because the message is no longer valid after
            // curl_multi_remove_handle.
            CURL* easy = message->easy_handle;
            CURLcode result = message->data.result;
            auto it = active_.find(easy);
            if (it == active_.end())
                continue;
            // Taking the transfer out of the map keeps it alive until the end of this round, so
            // its handle leaves the multi handle before it is freed and outcomeOf can still query
            // it.
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            active_.erase(it);
            curl_multi_remove_handle(multi_, easy);
            if (transfer->fromQueue)
                --runningFromQueue_;
            deliver(transfer->request.get(), outcomeOf(*transfer, result));
        }
    }

    // Moves the body and headers out of the transfer, so it can be called only once for each.
    HttpResponse::Outcome outcomeOf(Transfer& transfer, CURLcode result) const {
        HttpResponse::Outcome outcome;
        curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &outcome.responseCode);
        // Tested first because the abort in onBody also shows up as a libcurl error with a less
        // useful text.
        if (transfer.tooLarge) {
            outcome.errorBuffer =
                "response larger than " + std::to_string(transfer.maxBody) + " bytes";
        } else if (result != CURLE_OK) {
            // The buffer holds the more specific message; the general text for the code stands in
            // when libcurl wrote none.
            outcome.errorBuffer = transfer.error[0] ? transfer.error : curl_easy_strerror(result);
        } else if (outcome.responseCode < 200 || outcome.responseCode > 299) {
            // libcurl reports a 404 as CURLE_OK here, so the status decides: 204 succeeds, 304 and
            // 404 fail.
            outcome.errorBuffer = "HTTP status " + std::to_string(outcome.responseCode);
        } else {
            outcome.succeeded = true;
        }
        // Failures carry these too, so a callback can read the body of an error page or the part
        // received before a break.
        outcome.data = std::move(transfer.body);
        outcome.headers = std::move(transfer.headerLines);
        return outcome;
    }

    HttpClient& client_;
    const std::string noProxy_;
    CURLM* multi_ = nullptr;
    std::thread thread_;

    // Guards the two lists and stopping_, which other threads write while the worker runs.
    std::mutex mutex_;
    std::deque<RefPtr<HttpRequest>> queued_;
    std::deque<RefPtr<HttpRequest>> immediate_;
    bool stopping_ = false;

    // Keyed by the easy handle, the one thing a libcurl completion message identifies a transfer
    // by.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active_;
    // Counts only transfers started from queued_; immediate ones neither use up the limit nor wait
    // for it.
    int runningFromQueue_ = 0;
};

namespace {

// A local static is built on first use, so getInstance also works during the initialisation of
// other static objects.
std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<HttpClient>& instanceSlot() {
    static std::unique_ptr<HttpClient> instance;
    return instance;
}

}  // namespace

// The slot keeps ownership; the pointer returned is valid only until destroyInstance.
HttpClient* HttpClient::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot)
        slot = std::make_unique<HttpClient>();
    return slot.get();
}

void HttpClient::destroyInstance() {
    // Declared outside the locked block so that the client is destroyed after the lock is
    // released. Its destructor joins the worker thread, and getInstance callers should not wait
    // for that.
    std::unique_ptr<HttpClient> instance;
    {
        std::lock_guard<std::mutex> lock(instanceMutex());
        instance = std::move(instanceSlot());
    }
}

// The attempt is made once even if it fails: the error is logged and later calls do not retry.
void HttpClient::globalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK)
            log("HttpClient: curl_global_init failed: %s", curl_easy_strerror(code));
    });
}

HttpClient::HttpClient() {
    // Must come before the worker, whose constructor already calls curl_multi_init.
    globalInit();
    worker_ = std::make_unique<Worker>(*this);
}

// Defined here, where Worker is a complete type, as unique_ptr needs to delete it. worker_ is the
// last member and so goes first, while the settings its thread reads still exist.
HttpClient::~HttpClient() = default;

void HttpClient::send(HttpRequest* request) {
    submit(request, false);
}

void HttpClient::sendImmediate(HttpRequest* request) {
    submit(request, true);
}

void HttpClient::submit(HttpRequest* request, bool immediate) {
    if (!request)
        return;
    const std::string& url = request->getUrl();
    if (url.empty()) {
        log("HttpClient: refused a request without a URL");
        deliverFailure(request, "empty URL");
        return;
    }
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) {
        log("HttpClient: refused \"%s\": only http and https URLs are allowed", url.c_str());
        deliverFailure(request, "unsupported URL scheme (only http and https are allowed)");
        return;
    }
    worker_->add(request, immediate);
}

// The worker reads the value when it configures a transfer, so running ones keep theirs. A value
// of -5 stores 60000.
void HttpClient::setConnectTimeout(std::chrono::milliseconds timeout) {
    connectTimeoutMs_ = timeout.count() > 0 ? timeout.count() : kDefaultConnectTimeout.count();
}

std::chrono::milliseconds HttpClient::getConnectTimeout() const {
    return std::chrono::milliseconds(connectTimeoutMs_.load());
}

void HttpClient::setTotalTimeout(std::chrono::milliseconds timeout) {
    totalTimeoutMs_ = timeout.count() > 0 ? timeout.count() : kDefaultTotalTimeout.count();
}

std::chrono::milliseconds HttpClient::getTotalTimeout() const {
    return std::chrono::milliseconds(totalTimeoutMs_.load());
}

// Lowering the limit stops nothing that runs; new queued requests wait until the count falls below
// it.
void HttpClient::setMaxConcurrentRequests(int count) {
    maxConcurrent_ = std::max(1, count);
}

int HttpClient::getMaxConcurrentRequests() const {
    return maxConcurrent_.load();
}

// Zero is not replaced by a default: it makes any response with a non-empty body fail.
void HttpClient::setMaxResponseSize(size_t bytes) {
    maxResponseSize_ = bytes;
}

size_t HttpClient::getMaxResponseSize() const {
    return maxResponseSize_.load();
}

}  // namespace engine
