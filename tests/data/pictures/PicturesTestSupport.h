#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/AppTestSupport.h"
#include "data/MRWDownloadImages.h"
#include "support/LoopbackServers.h"
#include "support/PictureHeaders.h"

namespace picturetest {

/// What one request was told, from whichever thread told it.
class Outcome {
public:
    MRWDownloadImages::Callback success() {
        return [this](std::string path) { record(successes_, path); };
    }
    MRWDownloadImages::Callback failure() {
        return [this](std::string path) { record(failures_, path); };
    }
    std::vector<std::string> successes() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return successes_;
    }
    std::vector<std::string> failures() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return failures_;
    }
    size_t total() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return successes_.size() + failures_.size();
    }
    /// True when every callback ran off the thread that created this record.
    bool offCallerThread() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return offCaller_;
    }

private:
    void record(std::vector<std::string>& list, const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        list.push_back(path);
        if (std::this_thread::get_id() == caller_)
            offCaller_ = false;
    }

    mutable std::mutex mutex_;
    std::vector<std::string> successes_;
    std::vector<std::string> failures_;
    std::thread::id caller_ = std::this_thread::get_id();
    bool offCaller_ = true;
};

/// A loopback picture server. "/pic/<name>" answers the first picture at once, "/other/<name>" the
/// second; "/held/<name>" waits until the test releases it (with a status) and counts how many
/// wait at a time; "/missing" is a 404 whose body is a valid picture; "/garbage" is not a
/// picture; "/huge" is the start of a PNG 16000 pixels a side; "/short" promises a picture and
/// closes half-way; "/chunked" sends a picture without a length.
class PictureServer {
public:
    PictureServer(std::string picture, std::string other)
        : picture_(std::move(picture)), other_(std::move(other)) {
        auto& server = http_.server;
        server.Get(R"(/pic/(.+))", [this](const httplib::Request& request, httplib::Response& out) {
            count(request.path);
            out.set_content(picture_, "image/png");
        });
        server.Get(R"(/other/(.+))",
                   [this](const httplib::Request& request, httplib::Response& out) {
                       count(request.path);
                       out.set_content(other_, "image/png");
                   });
        server.Get(R"(/held/(.+))", [this](const httplib::Request& request,
                                           httplib::Response& out) { hold(request, out); });
        server.Get("/missing", [this](const httplib::Request& request, httplib::Response& out) {
            count(request.path);
            out.status = 404;
            out.set_content(picture_, "image/png");
        });
        server.Get("/huge", [this](const httplib::Request& request, httplib::Response& out) {
            count(request.path);
            const std::vector<uint8_t> huge = testsupport::pngHeaderOnly(16000, 16000);
            out.set_content(std::string(huge.begin(), huge.end()), "image/png");
        });
        server.Get("/garbage", [this](const httplib::Request& request, httplib::Response& out) {
            count(request.path);
            out.set_content("<html>not a picture</html>", "text/html");
        });
        server.Get("/short", [this](const httplib::Request& request, httplib::Response& out) {
            count(request.path);
            out.set_content_provider(picture_.size(), "image/png",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0)
                                             return false;
                                         sink.write(picture_.data(), picture_.size() / 2);
                                         return true;
                                     });
        });
        server.Get("/chunked", [this](const httplib::Request& request, httplib::Response& out) {
            count(request.path);
            out.set_chunked_content_provider("image/png",
                                             [this](size_t offset, httplib::DataSink& sink) {
                                                 if (offset == 0)
                                                     sink.write(picture_.data(), picture_.size());
                                                 else
                                                     sink.done();
                                                 return true;
                                             });
        });
    }

    ~PictureServer() { releaseAll(200); }

    bool start() { return http_.start(); }
    std::string url(const std::string& path) const { return http_.url(path); }

    /// Lets the held request for `name` answer with `status` (200 gives the picture).
    void release(const std::string& name, int status) {
        std::lock_guard<std::mutex> lock(mutex_);
        released_[name] = status;
        wake_.notify_all();
    }
    /// Lets every held request, now and later, answer with `status`.
    void releaseAll(int status) {
        std::lock_guard<std::mutex> lock(mutex_);
        releaseAll_ = true;
        allStatus_ = status;
        wake_.notify_all();
    }
    /// The held names in the order their requests arrived.
    std::vector<std::string> arrivals() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return arrivals_;
    }
    int waiting() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return waiting_;
    }
    int mostWaiting() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return mostWaiting_;
    }
    void resetMostWaiting() {
        std::lock_guard<std::mutex> lock(mutex_);
        mostWaiting_ = waiting_;
    }
    /// Requests served under `path`.
    int hits(const std::string& path) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = hits_.find(path);
        return found == hits_.end() ? 0 : found->second;
    }

private:
    void count(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++hits_[path];
    }

    void hold(const httplib::Request& request, httplib::Response& out) {
        std::string name = request.matches[1];
        int status = 200;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ++hits_[request.path];
            arrivals_.push_back(name);
            ++waiting_;
            if (waiting_ > mostWaiting_)
                mostWaiting_ = waiting_;
            // Bounded, so that a failing test cannot hang the server's shutdown.
            wake_.wait_for(lock, std::chrono::seconds(60),
                           [&] { return releaseAll_ || released_.count(name) > 0; });
            status = released_.count(name) > 0 ? released_[name] : allStatus_;
            --waiting_;
        }
        out.status = status;
        out.set_content(picture_, "image/png");
    }

    std::string picture_;
    std::string other_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::string, int> released_;
    bool releaseAll_ = false;
    int allStatus_ = 200;
    std::vector<std::string> arrivals_;
    int waiting_ = 0;
    int mostWaiting_ = 0;
    std::map<std::string, int> hits_;
    nettest::HttpServer http_;
};

/// The app fixture with a fresh picture queue, a picture server and a clock whose 2-second manage
/// rounds pass in `clockSpeed()`-times real time.
class PicturesFixture : public apptest::AppTest {
protected:
    void SetUp() override {
        apptest::AppTest::SetUp();
        clock_ = std::make_shared<FastClock>(clock_->nowSeconds(), clockSpeed());
        AppClock::setSource(clock_);
        queue()->reset();
        files()->createDirectory(writable_ + "temp");
        picture_ = apptest::readAll(files()->fullPathForFilename("other/avatar_default.png"));
        other_ = apptest::readAll(files()->fullPathForFilename("other/bianji.png"));
        ASSERT_FALSE(picture_.empty());
        ASSERT_FALSE(other_.empty());
        server_ = std::make_unique<PictureServer>(picture_, other_);
        ASSERT_TRUE(server_->start());
        folder_ = writable_ + "pictures";
    }

    void TearDown() override {
        queue()->reset();
        server_->releaseAll(200);
        EXPECT_TRUE(queue()->waitForTransfers(60000));
        App::stopThreads();
        server_.reset();
        queue()->reset();
        apptest::AppTest::TearDown();
    }

    /// How many times faster than real time the manage thread's rounds pass.
    virtual double clockSpeed() const { return 20.0; }

    static MRWDownloadImages* queue() { return MRWDownloadImages::GetInstance(); }

    bool request(const std::string& urlPath, const std::string& name, Outcome& outcome) {
        return MRWDownloadImages::newDownloadImage(server_->url(urlPath), folder_, name, 0, 0,
                                                   outcome.success(), outcome.failure());
    }

    /// Waits (real time, bounded) for `done`, stepping frames meanwhile.
    static bool eventually(const std::function<bool()>& done, double seconds = 60.0) {
        return pumpUntil(done, seconds);
    }

    /// Every file name in `dir`.
    static std::vector<std::string> listing(const std::string& dir) {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(dir, error))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::string picture_;
    std::string other_;
    std::unique_ptr<PictureServer> server_;
    std::string folder_;
};

}  // namespace picturetest
