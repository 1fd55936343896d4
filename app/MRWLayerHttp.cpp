/*
 * Sends HTTP requests and turns each response into a callback or an event. DownLoad and
 * DownLoadNotify both keep the body through store, whose empty result means failure;
 * DownLoadNotify builds on stringHttpRequest, while DownLoad makes its own request. Both request
 * builders finish in send, which gives up their reference, so a request must be fully set up
 * before that call.
 */
#include <chrono>
#include <string>
#include <utility>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "engine/network/FormEncoding.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/FileUtils.h"

namespace {

// Used by DownLoadNotify alone; DownLoad sets no wait of its own and goes by the client's setting.
constexpr int kNotifyConnectSeconds = 10;

// Writes a response body as folder/fileName, making the folder; "" when it could not be stored.
// The name is one plain file name: a name from an answer must not lead out of the folder.
std::string store(const std::string& folder, const std::string& fileName, const std::string& body) {
    // Checked before the folder is touched, so a refused name creates nothing. A name like a/b.png
    // already fails on the slash.
    if (fileName.find('/') != std::string::npos ||
        !engine::FileUtils::isSafeRelativeName(fileName)) {
        App::log("DownLoad = > refused file name " + fileName);
        return "";
    }
    auto* files = engine::FileUtils::getInstance();
    // A folder that cannot be made shows up as a failed write below, with the same empty result.
    if (!files->isDirectoryExist(folder))
        files->createDirectory(folder);
    const std::string path = folder + "/" + fileName;
    if (!MRWLayer::writeFile(body, path)) {
        App::log("DownLoad = > cannot write " + path);
        return "";
    }
    return path;
}

// Drops the reference the caller got from new once the client has been given the request; the
// caller must not use the pointer afterwards.
void send(engine::HttpRequest* request) {
    engine::HttpClient::getInstance()->send(request);
    request->release();
}

}  // namespace

void MRWLayer::DownLoad(std::string url, std::string folder, std::string fileName,
                        std::function<void(std::string)> onStored, std::function<void()> onFailed) {
    logb("DownLoad = >" + url);
    auto* request = new engine::HttpRequest();
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setUrl(url);
    // The callback owns its names and handlers, since it may run after DownLoad has returned.
    request->setResponseCallback([folder = std::move(folder), fileName = std::move(fileName),
                                  onStored = std::move(onStored),
                                  onFailed = std::move(onFailed)](engine::HttpResponse* response) {
        if (response == nullptr) {
            if (onFailed)
                onFailed();
            logb("DownLoad = > 404");
            return;
        }
        if (!response->isSucceed()) {
            if (onFailed)
                onFailed();
            logb("DownLoad = >404");
            return;
        }
        // An empty body is not refused here; only the result of store decides between the two
        // handlers.
        const std::string body = response->getResponseDataString();
        const std::string path = store(folder, fileName, body);
        // A body that could not be kept is no download: the caller hears that it failed.
        if (path.empty()) {
            if (onFailed)
                onFailed();
            return;
        }
        App::log("DownLoad = > ", static_cast<long long>(body.size()));
        if (onStored)
            onStored(path);
        logb("DownLoad = > OK" + path);
    });
    send(request);
}

void MRWLayer::stringHttpRequest(engine::HttpRequest::Type type, std::string url,
                                 std::map<std::string, std::string> params, int timeoutSeconds,
                                 std::function<void(std::string)> onAnswer,
                                 std::function<void()> onFailed) {
    auto* request = new engine::HttpRequest();
    request->setRequestType(type);
    request->setUrl(url);
    // Only a POST carries params; for a GET they are ignored, so a query must already be in the
    // url.
    if (type == engine::HttpRequest::Type::POST && !params.empty())
        request->setRequestData(engine::formBody(params));
    // This request's own wait: the client's setting is shared by every call of the app.
    request->setConnectTimeout(std::chrono::seconds(timeoutSeconds));
    request->setResponseCallback([onAnswer = std::move(onAnswer),
                                  onFailed = std::move(onFailed)](engine::HttpResponse* response) {
        // At most one handler runs per response: a success without onAnswer does not fall through
        // to onFailed.
        if (response != nullptr && response->isSucceed()) {
            if (onAnswer)
                onAnswer(response->getResponseDataString());
        } else if (onFailed) {
            onFailed();
        }
    });
    send(request);
}

void MRWLayer::DownLoadNotify(std::string url, std::string folder, std::string fileName,
                              std::string storedEvent, std::string failedEvent) {
    // Copied into both handlers below, because either the request or the storing of its body can
    // fail; both post failedEvent with no number and an empty text.
    auto failed = [failedEvent] { sendNotify4MRWStruct(failedEvent, -999, "", ""); };
    stringHttpRequest(
        engine::HttpRequest::Type::GET, std::move(url), {}, kNotifyConnectSeconds,
        [folder = std::move(folder), fileName = std::move(fileName), storedEvent,
         failed](std::string body) {
            const std::string path = store(folder, fileName, body);
            if (path.empty()) {
                failed();
                return;
            }
            sendNotify4MRWStruct(storedEvent, -999, path, "");
        },
        failed);
}
