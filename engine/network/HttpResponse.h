#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/network/HttpRequest.h"

namespace engine {

/// The outcome of one HttpRequest, made by HttpClient and handed to the request's callback on the
/// render thread. Read-only once made, so any thread may read it.
class HttpResponse : public Ref {
public:
    struct Outcome {
        /// True only when the transfer completed and the status is 2xx.
        bool succeeded = false;
        /// The HTTP status of the last response received, 0 when none came.
        long responseCode = 0;
        std::vector<char> data;
        /// The response's header lines, without line ends, status line first.
        std::vector<std::string> headers;
        /// Empty on success; otherwise why it failed (the transport's error or "HTTP status N").
        std::string errorBuffer;
    };

    HttpResponse(HttpRequest* request, Outcome outcome)
        : request_(request), outcome_(std::move(outcome)) {}

    HttpRequest* getHttpRequest() const { return request_.get(); }
    bool isSucceed() const { return outcome_.succeeded; }
    long getResponseCode() const { return outcome_.responseCode; }
    const std::vector<char>& getResponseData() const { return outcome_.data; }
    std::string getResponseDataString() const {
        return std::string(outcome_.data.begin(), outcome_.data.end());
    }
    const std::vector<std::string>& getResponseHeaders() const { return outcome_.headers; }
    const std::string& getErrorBuffer() const { return outcome_.errorBuffer; }

private:
    RefPtr<HttpRequest> request_;
    Outcome outcome_;
};

}  // namespace engine
