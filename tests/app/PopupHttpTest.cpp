// The pop-up toolkit's own HTTP helpers against a loopback server, and its text conversions.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/MRWLayer.h"
#include "engine/events/EventListener.h"
#include "engine/network/HttpClient.h"
#include "engine/scene/EventDispatcher.h"
#include "support/LoopbackServers.h"

namespace {

using apptest::AppTest;

class PopupHttpTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The explicit length of 9 keeps the zero byte and the text after it. Built from the bare
        // literal, the string would end after "PNG", and a download that cut the body at a zero
        // byte would go unnoticed.
        server_.server.Get("/picture", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string("PNG\0bytes", 9), "image/png");
        });
        server_.server.Get(
            "/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // Handlers run on the server's threads, not on the test's, hence the lock around body_.
        // The reply echoes the raw body so that a test can check the encoding from the answer
        // alone.
        server_.server.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            body_ = req.body;
            res.set_content("answer:" + req.body, "text/plain");
        });
        // A fatal failure here keeps the test body from running against a server that is not
        // there.
        ASSERT_TRUE(server_.start());
    }

    std::string url(const std::string& path) const { return server_.url(path); }
    std::string folder() const { return writable_ + "downloads"; }

    // Records the events' texts (the record posted by the notify helper).
    void listen(const std::string& name) {
        // The listener captures this, so a test that calls listen() has to remove the event's
        // listeners by name before the fixture is destroyed.
        director()->getEventDispatcher()->addCustomEventListener(
            name, [this, name](engine::EventCustom* event) {
                auto* record = static_cast<MRWStruct*>(event->getUserData());
                events_.push_back(name + ":" + (record != nullptr ? record->stringData : "?"));
            });
    }

    nettest::HttpServer server_;
    std::mutex mutex_;
    std::string body_;
    std::vector<std::string> events_;
};

TEST_F(PopupHttpTest, ADownloadStoresTheBodyOrReportsWhyNot) {
    struct Case {
        const char* path;
        const char* fileName;
        bool stored;
    };
    // The last two rows ask for a picture the server does have, so their failure comes from the
    // file name alone: a name that leads out of the folder or into a subfolder is refused.
    for (const Case& c :
         {Case{"/picture", "cover.png", true}, Case{"/missing", "gone.png", false},
          Case{"/picture", "../outside.png", false}, Case{"/picture", "sub/inner.png", false}}) {
        SCOPED_TRACE(std::string(c.path) + " " + c.fileName);
        std::optional<std::string> stored;
        bool failed = false;
        MRWLayer::DownLoad(
            url(c.path), folder(), c.fileName, [&stored](std::string path) { stored = path; },
            [&failed] { failed = true; });
        // The callbacks write to locals of this loop pass, so the pass waits for one of them
        // before it goes on.
        ASSERT_TRUE(pumpUntil([&] { return stored || failed; }));
        EXPECT_EQ(stored.has_value(), c.stored);
        EXPECT_EQ(failed, !c.stored);
        if (c.stored) {
            EXPECT_EQ(*stored, folder() + "/" + c.fileName);
            EXPECT_EQ(apptest::readAll(*stored), std::string("PNG\0bytes", 9));
        }
    }
    EXPECT_FALSE(files()->isFileExist(writable_ + "outside.png"));
    EXPECT_FALSE(files()->isFileExist(folder() + "/gone.png"));
    EXPECT_TRUE(logText().find("DownLoad = > OK" + folder() + "/cover.png") != std::string::npos);
}

TEST_F(PopupHttpTest, ARequestPostsItsFormInNameOrderAndKeepsItsWaitToItself) {
    engine::HttpClient* client = engine::HttpClient::getInstance();
    // The request below passes its own wait of 10; the shared client's connect timeout is read
    // before and after to show that it stays untouched.
    const auto shared = client->getConnectTimeout();
    std::optional<std::string> answer;
    MRWLayer::stringHttpRequest(
        engine::HttpRequest::Type::POST, url("/form"), {{"b", "2 & 3"}, {"a", "小熊"}}, 10,
        [&answer](std::string body) { answer = body; }, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    // The form was given as b, a and is sent as a, b. Values are percent-encoded byte by byte: a
    // space becomes %20, not a plus sign, and the ampersand becomes %26, so it cannot split the
    // field.
    EXPECT_EQ(*answer, "answer:a=%E5%B0%8F%E7%86%8A&b=2%20%26%203");
    EXPECT_EQ(client->getConnectTimeout(), shared) << "the other calls keep their wait";

    bool failed = false;
    // A 404 counts as a failure, and the success callback may be null.
    MRWLayer::stringHttpRequest(engine::HttpRequest::Type::GET, url("/missing"), {}, 10, nullptr,
                                [&failed] { failed = true; });
    ASSERT_TRUE(pumpUntil([&] { return failed; }));
}

TEST_F(PopupHttpTest, ANotifyingDownloadTellsByEvent) {
    listen("stored");
    listen("failed");
    MRWLayer::DownLoadNotify(url("/picture"), folder(), "n.png", "stored", "failed");
    MRWLayer::DownLoadNotify(url("/missing"), folder(), "m.png", "stored", "failed");
    ASSERT_TRUE(pumpUntil([this] { return events_.size() == 2; }));
    // The two downloads may finish in either order, so the events are sorted first; "failed" then
    // comes before "stored". The failure event carries an empty text, the success event the stored
    // path.
    std::sort(events_.begin(), events_.end());
    EXPECT_EQ(events_, (std::vector<std::string>{"failed:", "stored:" + folder() + "/n.png"}));
    EXPECT_EQ(apptest::readAll(folder() + "/n.png"), std::string("PNG\0bytes", 9));
    director()->getEventDispatcher()->removeCustomEventListeners("stored");
    director()->getEventDispatcher()->removeCustomEventListeners("failed");
}

TEST(PopupTextTest, WideTextBecomesUtf8AndBack) {
    struct Case {
        std::wstring wide;
        std::string utf8;
    };
    for (const Case& c :
         {Case{L"", ""}, Case{L"abc", "abc"}, Case{L"小熊", "小熊"},
          Case{L"\u00e9\u20ac", "\xc3\xa9\xe2\x82\xac"}, Case{L"\U0001F43B", "\xf0\x9f\x90\xbb"}}) {
        // The old content shows that the result replaces the string and is not appended to it,
        // which matters most for the empty row.
        std::string out = "stale";
        MRWLayer::WStrToUTF8(out, c.wide);
        EXPECT_EQ(out, c.utf8);
        EXPECT_EQ(MRWLayer::ws2s(c.wide), c.utf8);
        EXPECT_EQ(MRWLayer::s2ws(c.utf8), c.wide);
    }
    std::string out;
    // 0x110000 is one past the last Unicode code point, 0x10FFFF, so it has no UTF-8 form and a
    // question mark takes its place.
    MRWLayer::WStrToUTF8(out, std::wstring(1, static_cast<wchar_t>(0x110000)));
    EXPECT_EQ(out, "?");
}

}  // namespace
