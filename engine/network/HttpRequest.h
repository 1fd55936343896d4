#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class HttpResponse;

/// One HTTP request for HttpClient. Made with `new` (the creator holds one reference); the client
/// retains it while the request runs, so the creator may release it right after sending.
///
/// Threads: fill a request on one thread, then hand it to the client and change it no more; the
/// client reads it on its own thread and calls the callback on the render thread.
class HttpRequest : public Ref {
public:
    /// The values are the numbers callers store for the type.
    enum class Type { GET = 0, POST = 1 };
    /// Runs on the render thread with the outcome; the response keeps this request.
    using ResponseCallback = std::function<void(HttpResponse* response)>;

    HttpRequest() = default;

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }

    /// The complete address; only http:// and https:// are accepted by the client.
    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }

    /// The POST body, sent as it is (it may be empty); a GET sends no body.
    void setRequestData(const char* data, size_t size) { data_.assign(data, data + size); }
    void setRequestData(const std::string& data) { data_.assign(data.begin(), data.end()); }
    const std::vector<char>& getRequestData() const { return data_; }

    /// Extra header lines, each "Name: value". A POST without a Content-Type line is sent as
    /// "application/x-www-form-urlencoded".
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }

    /// The longest wait for this request's connection; 0 or less (the default) takes the
    /// client's setting.
    void setConnectTimeout(std::chrono::milliseconds timeout) { connectTimeout_ = timeout; }
    std::chrono::milliseconds getConnectTimeout() const { return connectTimeout_; }

    /// A request that must reach the server at most once (it moves money): it goes out on a
    /// connection of its own that is closed after it, so libcurl never re-sends it on a fresh
    /// connection when a kept-alive one dies without an answer.
    void setSingleAttempt(bool single) { singleAttempt_ = single; }
    bool isSingleAttempt() const { return singleAttempt_; }

    /// A label of the caller's, handed back in the response.
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }

    void setResponseCallback(ResponseCallback callback) { callback_ = std::move(callback); }
    const ResponseCallback& getResponseCallback() const { return callback_; }

private:
    Type type_ = Type::GET;
    std::string url_;
    std::vector<char> data_;
    std::vector<std::string> headers_;
    std::string tag_;
    std::chrono::milliseconds connectTimeout_{0};
    bool singleAttempt_ = false;
    ResponseCallback callback_;
};

}  // namespace engine
