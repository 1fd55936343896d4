#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>

#include "app/App.h"
#include "data/Book.h"
#include "data/BookCache.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "net/AppHttp.h"
#include "player/BookParser.h"
#include "scenes/detail/BookInfo.h"
#include "support/AnsweringService.h"
#include "support/LoopbackServers.h"
#include "support/SceneDriver.h"

namespace detailtest {

using testsupport::SceneDriver;

/// Waits until the player reads the unpacked book on its first page.
inline bool playerShows(SceneDriver& ui, int bookId) {
    return ui.waitUntil(
        [&] {
            ui.advance(0.2);
            PQ::BookParser* parser = PQ::BookParser::getInstance();
            return parser->getIsReading() &&
                   parser->getBookPath() == App::getBookReadPath(bookId) + "/Iphone1334";
        },
        "the player on the book's first page");
}

/// Registers `phone` with the code the local service sends and logs it in: a member whose shelf
/// holds no book yet, no VIP card and no money.
inline bool registerAndLogIn(SceneDriver& ui, const std::string& phone,
                             const std::string& password) {
    // A registration code (type 1), asked as the log-in scene's code button asks for it.
    const std::string before = ui.localSmsCode(phone);
    httplib::Client client(ui.serverBase());
    httplib::Result sent =
        client.Post("/tarnwick-server/note/send.do",
                    httplib::Params{{"mobileNum", phone}, {"type", "1"}, {"resource", "android"}});
    if (!sent || sent->status != 200)
        return false;
    if (!ui.waitUntil([&] { return ui.localSmsCode(phone) != before; }, "the code"))
        return false;
    bool registered = false;
    AppHttp::getInstance()->httpAccountRegiste(phone, password, ui.localSmsCode(phone),
                                               [&](std::string) { registered = true; });
    if (!ui.waitUntil([&] { return registered; }, "the registration") || !ui.drain())
        return false;
    std::string account = phone;
    AppHttp::getInstance()->httpLogIn(account, password);
    return ui.waitUntil([] { return User::getInstance()->getMemberId() > 0; }, "log-in") &&
           ui.drain();
}

/// The detail page against the answering service: each test sets the three answers it needs.
class DetailPage : public testsupport::SceneTest {
protected:
    SceneDriver::Options options() const override {
        SceneDriver::Options options;
        options.service = SceneDriver::Service::Answering;
        return options;
    }

    void SetUp() override {
        testsupport::SceneTest::SetUp();
        // A logged-in member, so that the buttons act at once (a guest gets the log-in box).
        User::getInstance()->setMemberId(kMember)->setUserAccount("13800004242");
        MRWVisitor::getInstance()->setVisitorMode(false);
    }

    static constexpr int kMember = 4242;

    nettest::AnsweringService& service() { return *ui().answering(); }

    void answerRelation(int code) {
        service().answer("member/newWhatIsTheRelationshipBetweenUserAndBook",
                         "{\"result\":true,\"code\":" + std::to_string(code) + "}");
    }

    /// A book record as the book information call answers it; price in yuan as the server
    /// writes it ("12.5").
    static std::string bookJson(int bookId, const std::string& name, const std::string& priceYuan,
                                const std::string& playUrl = "") {
        return "{\"code\":0,\"data\":{\"bookId\":" + std::to_string(bookId) + ",\"bookName\":\"" +
               name + "\",\"bookPrice\":" + priceYuan +
               ",\"bookmarketPrice\":30.0,\"bookIntroduction\":\"一只小熊在森林里找朋友，"
               "它遇见了兔子、松鼠和小鸟。\",\"bookPress\":\"晨光出版社\",\"bookPage\":12,"
               "\"bookAuthor\":\"林小满\",\"avgScore\":4.0,\"bookCoverUrl\":\"\","
               "\"bookPlayUrl\":\"" +
               playUrl + "\"}}";
    }

    void answerBook(int bookId, const std::string& name, const std::string& priceYuan,
                    const std::string& playUrl = "") {
        service().answer("store/book/" + std::to_string(bookId),
                         bookJson(bookId, name, priceYuan, playUrl));
    }

    /// A comments answer with `count` as the server's total and `entries` stored comments
    /// (text ones; every third by member 4242).
    void answerComments(int count, int entries) {
        std::string data;
        for (int i = 0; i < entries; ++i) {
            if (i > 0)
                data += ",";
            data += "{\"gevalId\":" + std::to_string(9000 + i) +
                    ",\"gevalType\":0,\"gevalScores\":" + std::to_string(i % 5 + 1) +
                    ",\"memberName\":\"1380000" + std::to_string(1000 + i) +
                    "\",\"memberId\":" + std::to_string(i % 3 == 0 ? 4242 : 5000 + i) +
                    ",\"avatarUrl\":\"\",\"gevalAddtime\":\"1800000000\",\"gevalTitle\":\"\","
                    "\"gevalContent\":\"第" +
                    std::to_string(i + 1) +
                    "条评论：这本书的图画很可爱，孩子每天都要看。\",\"gevalVoiceUrl\":\"\","
                    "\"voiceDuration\":\"0\"}";
        }
        service().answer("memberEvaluate/getEvaluate",
                         "{\"status\":1,\"data\":{\"count\":" + std::to_string(count) +
                             ",\"data\":[" + data + "]}}");
    }

    /// One comment as the comments call answers it: a text (`seconds` 0) or a voice comment.
    struct Comment {
        int id;
        int memberId;
        const char* name;
        int score;
        const char* text;
        int seconds;
    };

    static std::string commentJson(const Comment& c) {
        const bool voice = c.seconds > 0;
        return "{\"gevalId\":" + std::to_string(c.id) + ",\"gevalType\":" + (voice ? "1" : "0") +
               ",\"gevalScores\":" + std::to_string(c.score) + ",\"memberName\":\"" + c.name +
               "\",\"memberId\":" + std::to_string(c.memberId) +
               ",\"avatarUrl\":\"\",\"gevalAddtime\":\"1800000000\",\"gevalTitle\":\"\","
               "\"gevalContent\":\"" +
               c.text + "\",\"gevalVoiceUrl\":\"" +
               (voice ? "http://127.0.0.1:9/voice/" + std::to_string(c.id) + ".mp3" : "") +
               "\",\"voiceDuration\":\"" + std::to_string(c.seconds) + "\"}";
    }

    /// A comments answer holding `comments`, all of them counted.
    void answerComments(const std::vector<Comment>& comments) {
        std::string data;
        for (const Comment& c : comments)
            data += (data.empty() ? "" : ",") + commentJson(c);
        service().answer("memberEvaluate/getEvaluate",
                         "{\"status\":1,\"data\":{\"count\":" + std::to_string(comments.size()) +
                             ",\"data\":[" + data + "]}}");
    }

    /// Puts a recording where the comments call stores a voice comment's file (a desktop without
    /// the host downloads none): the packaged music, some five seconds long.
    std::string giveRecording(int commentId) {
        const std::string dir = ui().writable() + "voiceComment";
        std::filesystem::create_directories(dir);
        const std::string path = dir + "/" + std::to_string(commentId) + ".mp3";
        std::filesystem::copy_file(
            engine::FileUtils::getInstance()->fullPathForFilename("Sound/backMusic_day.mp3"), path,
            std::filesystem::copy_options::overwrite_existing);
        return path;
    }

    BookInfo* page() { return ui().layer<BookInfo>(); }

    /// Lets the page's toasts (the book id's first) go, so that a snap shows the page itself.
    void settle() {
        ui().advance(7.0, 0.1f);
        ASSERT_TRUE(ui().drain());
    }

    bool openPage(int bookId) {
        return ui().open(BookInfoScene, {{"bookId", engine::Value(bookId)}}) && ui().drain();
    }

    engine::ui::Button* button(const std::string& name) {
        return ui().find<engine::ui::Button>(name);
    }

    /// The names of the seven buttons that are shown, in the layout's order.
    std::string shownButtons() {
        std::string out;
        for (const char* name : {"mianfeishidu", "goumaihong", "goumainianka", "goumai",
                                 "mianfeiyuedu", "yuedu", "duliyuedu"}) {
            engine::ui::Button* b = button(name);
            if (b != nullptr && b->isVisible())
                out += std::string(out.empty() ? "" : " ") + name;
        }
        return out;
    }
};

/// A book package served with byte ranges that can be held after its first half, so that a test
/// pauses a download in the middle for sure and resumes it from the partial file.
class HeldPackageServer {
public:
    explicit HeldPackageServer(const std::string& zipPath) {
        std::ifstream in(zipPath, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        http_.server.Get(
            "/books/(\\d+)\\.zip", [this](const httplib::Request& req, httplib::Response& res) {
                // cpp-httplib answers a Range itself from the provider: 206 and the asked bytes.
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    lastRange_ = req.get_header_value("Range");
                }
                ++requests_;
                res.set_content_provider(
                    bytes_.size(), "application/zip",
                    [this](size_t offset, size_t, httplib::DataSink& sink) {
                        const size_t at = offset;
                        const size_t half = bytes_.size() / 2;
                        if (at >= half) {
                            std::unique_lock<std::mutex> lock(mutex_);
                            // Held: the client sees no more bytes until the test lets them go.
                            if (!open_.wait_for(lock, std::chrono::milliseconds(200),
                                                [this] { return released_ || stopping_; }))
                                return !stopping_;
                            if (stopping_)
                                return false;
                        }
                        const size_t end = at < half && !released_ ? half : bytes_.size();
                        sink.write(bytes_.data() + at, std::min<size_t>(end - at, 16384));
                        return true;
                    });
            });
    }
    ~HeldPackageServer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        open_.notify_all();
    }

    bool start() { return !bytes_.empty() && http_.start(); }
    std::string url(int bookId) const {
        return http_.url("/books/" + std::to_string(bookId) + ".zip");
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        open_.notify_all();
    }
    size_t size() const { return bytes_.size(); }
    int requests() const { return requests_.load(); }
    /// The Range header of the latest request ("" without one).
    std::string lastRange() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastRange_;
    }

private:
    std::string bytes_;
    std::mutex mutex_;
    std::condition_variable open_;
    bool released_ = false;
    bool stopping_ = false;
    std::atomic<int> requests_{0};
    std::string lastRange_;
    nettest::HttpServer http_;
};

}  // namespace detailtest
