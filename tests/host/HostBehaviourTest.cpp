// What the stand-in host does when no test scripts it: the desktop behaviour of its methods.
//
// Sections, in order: the fixture over the real VM and local service; the desktop behaviour of the
// host methods: device texts, clock and folders, the network check, the log-in, the end of reading,
// the payments, the account screens, the round cut, the voice comment, the log method, the result
// slot; every host method the native side wraps, with the signature it looks up.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "HostTestSupport.h"
#include "JavaPictures.h"
#include "host/HostActivity.h"
#include "host/HostScript.h"
#include "host/StaticMethod.h"

namespace hosttest {
namespace {

namespace fs = std::filesystem;
using host::HostScript;
using host::kHostActivityClass;
using host::StaticMethod;

// JNI signature of the host methods that take one JSON text and return a text.
constexpr const char* kJson = "(Ljava/lang/String;)Ljava/lang/String;";

// Uses EXPECT, not ASSERT, because a function that returns a value cannot use ASSERT; a failed
// call names the method and yields an empty text. The tests here drop the returned text and wait
// for the answer in recorder_.
std::string callJson(const char* method, const std::string& arg) {
    std::string out;
    EXPECT_TRUE(StaticMethod::callString(out, kHostActivityClass, method, kJson, {arg})) << method;
    return out;
}

std::string jsonText(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject() || !object.HasMember(key) || !object[key].IsString())
        return "<none>";
    return object[key].GetString();
}

/// A loopback service answering the host's log-in and payment routes.
class FakeService {
public:
    // The order matters: routes are registered first, then the port is bound, and only then does
    // the thread start serving. When the constructor returns, url() is complete and the service
    // accepts requests.
    FakeService() {
        server_.Post("/tarnwick-server/member/login.do", [this](const httplib::Request& req,
                                                                httplib::Response& res) {
            remember(req);
            // Only this exact pair of account and password is accepted. A refusal is an ordinary
            // response too; the caller learns of it from result being false and from errorMessage.
            if (req.get_param_value("username") == "mum" &&
                req.get_param_value("password") == "s3cret!") {
                // memberId and memberSex are numbers while balanceAmount is a text, so the log-in
                // test can check that the host passes each on in its own type.
                res.set_content(
                    R"({"result":true,"data":{"memberId":321,"memberSex":2,)"
                    R"("memberCity":"杭州","memberProvince":"浙江","balanceAmount":"12.5"}})",
                    "application/json");
            } else {
                res.set_content(R"({"result":false,"errorMessage":"账号或密码错误"})",
                                "application/json");
            }
        });
        server_.Post("/pay/settle", [this](const httplib::Request& req, httplib::Response& res) {
            remember(req);
            res.set_content(req.get_param_value("paytype") == "2" ? R"({"result":true})"
                                                                  : R"({"result":false})",
                            "application/json");
        });
        // One request per connection, so stopping never waits for an idle keep-alive.
        server_.set_keep_alive_max_count(1);
        // The system picks a free port, so parallel runs do not collide. Binding apart from
        // listening makes the port known before the thread starts.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Without this wait a short test could reach the destructor before the server runs; stop()
        // might then have nothing to stop, and join() would wait on a server that starts
        // afterwards.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeService() {
        server_.stop();
        // The thread uses server_, so it must have ended before the members are destroyed;
        // destroying a joinable std::thread would also end the program.
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Returns a copy made under the lock, because the handlers append from the server's threads.
    std::vector<httplib::Params> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    // Both handlers call this before they fill in the response, so once a test has seen the host's
    // answer to a request, that request is already in the list and can be counted without another
    // wait.
    void remember(const httplib::Request& req) {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(req.params);
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<httplib::Params> requests_;
};

class HostBehaviourTest : public HostTest {
protected:
    // The text is a JSON array with one string per log line. Tests that only look for a fragment
    // search it unparsed.
    std::string hostLogText() { return HostScript::hostLog(); }
};

TEST_F(HostBehaviourTest, DeviceTextsClockVersionAndFolders) {
    std::string first, second, model;
    // Argument 3 asks for the device id. It is asked twice to show that the value is stable
    // between calls, and the device-id file checked below is where the host keeps it.
    ASSERT_TRUE(StaticMethod::callString(first, kHostActivityClass, "getPhoneInfo",
                                         "(I)Ljava/lang/String;", {3}));
    ASSERT_TRUE(StaticMethod::callString(second, kHostActivityClass, "getPhoneInfo",
                                         "(I)Ljava/lang/String;", {3}));
    ASSERT_TRUE(StaticMethod::callString(model, kHostActivityClass, "getPhoneInfo",
                                         "(I)Ljava/lang/String;", {0}));
    EXPECT_GT(first.size(), 5u);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(model.empty());
    EXPECT_TRUE(fs::exists(hostDir() + "/device-id"));
    // A configured id takes precedence over the stored one, even after the stored one has been
    // handed out.
    HostScript::setSetting("zandu.device.id", "configured-device");
    ASSERT_TRUE(StaticMethod::callString(first, kHostActivityClass, "getPhoneInfo",
                                         "(I)Ljava/lang/String;", {3}));
    EXPECT_EQ(first, "configured-device");

    // The clock is set by hand, so the expected time is exact: 1000 + 250 = 1250 milliseconds.
    HostScript::setClock(1000);
    HostScript::advanceClock(250);
    int64_t ms = 0;
    ASSERT_TRUE(StaticMethod::callLong(ms, kHostActivityClass, "getMillsTime", "()J"));
    EXPECT_EQ(ms, 1250);

    std::string version;
    ASSERT_TRUE(StaticMethod::callString(version, kHostActivityClass, "getAppVersion",
                                         "()Ljava/lang/String;"));
    EXPECT_EQ(version, "1.0.0");
    HostScript::setSetting("zandu.version", "3.1.4");
    ASSERT_TRUE(StaticMethod::callString(version, kHostActivityClass, "getAppVersion",
                                         "()Ljava/lang/String;"));
    EXPECT_EQ(version, "3.1.4");

    for (const char* method : {"GetPhotoPath", "GetDownloadPath"}) {
        std::string folder;
        ASSERT_TRUE(
            StaticMethod::callString(folder, kHostActivityClass, method, "()Ljava/lang/String;"));
        // rfind with start position 0 can match only at the beginning, so a result of 0 means that
        // the folder lies under the test's own host directory. The check that follows requires the
        // host to have made it as well.
        EXPECT_EQ(folder.rfind(hostDir(), 0), 0u) << folder;
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    }
}

TEST_F(HostBehaviourTest, OfflineNetworkCheckAnswersItsKeyFromTheUiThread) {
    HostScript::setSetting("zandu.network", "none");
    // Starts as true, so the false expected below must have been written by the call.
    bool connected = true;
    // With false as the first argument the check answers only by its return value. Its key "quiet"
    // must never come back, which the count of one recorded call at the end confirms.
    ASSERT_TRUE(StaticMethod::callBoolean(connected, kHostActivityClass, "IsNetConnect",
                                          "(ZLjava/lang/String;)Z", {false, "quiet"}));
    EXPECT_FALSE(connected);
    // With true the host also reports the lost network: it sends the given key, with an empty
    // text, through NetInterfaceCallback.
    ASSERT_TRUE(StaticMethod::callBoolean(connected, kHostActivityClass, "IsNetConnect",
                                          "(ZLjava/lang/String;)Z", {true, "showNetConnectError"}));
    EXPECT_FALSE(connected);
    std::optional<ReceivedCall> notice = recorder_.waitFor("NetInterfaceCallback");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->args, (std::vector<std::string>{"showNetConnectError", ""}));
    // The callback comes from another thread, so it may arrive after IsNetConnect has returned;
    // hence the wait above.
    EXPECT_NE(notice->thread, std::this_thread::get_id());
    // Counting is meaningful only once the host is idle; before that, an unwanted second callback
    // could still be on its way.
    ASSERT_TRUE(HostScript::awaitIdle(60000));
    EXPECT_EQ(recorder_.calls().size(), 1u);

    // A mobile connection is a network but not Wi-Fi, and wifi starts as true so that the answer
    // has to change it.
    HostScript::setSetting("zandu.network", "mobile");
    bool wifi = true;
    ASSERT_TRUE(StaticMethod::callBoolean(wifi, kHostActivityClass, "IsWifi", "()Z"));
    EXPECT_FALSE(wifi);
}

TEST_F(HostBehaviourTest, LogInSignsInAgainstTheServiceAndAnswersTheTask) {
    FakeService service;
    // These settings take the place of what a user would enter: where the service is, the account
    // and the password. They must be in place before loginActivity starts the log-in.
    HostScript::setSetting("zandu.service.url", service.url());
    HostScript::setSetting("zandu.account", "mum");
    HostScript::setSetting("zandu.password", "s3cret!");
    callJson("loginActivity", R"({"task":"5"})");

    std::optional<ReceivedCall> reply = recorder_.waitFor("CrossPlatformCallback");
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->thread, std::this_thread::get_id());
    rapidjson::Document answer = parse(reply->args[0]);
    // In these replies call "1" means success and "2" failure, and task repeats the request's
    // value so that the app can match the answer to its question.
    EXPECT_EQ(jsonText(answer, "call"), "1");
    EXPECT_EQ(jsonText(answer, "task"), "5");
    EXPECT_EQ(answer["memberId"].GetInt(), 321);
    EXPECT_EQ(answer["memberSex"].GetInt(), 2);
    // The service's reply has no memberName, so the host has to fill it from the account that
    // logged in.
    EXPECT_EQ(jsonText(answer, "memberName"), "mum");
    EXPECT_EQ(jsonText(answer, "memberCity"), "杭州");
    EXPECT_EQ(jsonText(answer, "balanceAmount"), "12.5");
    EXPECT_EQ(jsonText(answer, "qq"), "");

    ASSERT_EQ(service.requests().size(), 1u);
    // requests() returns a temporary, so the entry is copied to keep it alive for the lookup on
    // the next line.
    auto form = service.requests()[0];
    EXPECT_EQ(form.find("resource")->second, "android");
    ASSERT_TRUE(HostScript::awaitIdle(60000));
    // The password must not appear in any line of the host's log. The host is idle by now, so the
    // log-in has written all its lines.
    EXPECT_EQ(hostLogText().find("s3cret!"), std::string::npos);
}

// A refused or failed log-in answers the task with a failure, and the host's log-in screen says
// why on the app's screen (a toast through zanduToast, before the answer) and in the host's log;
// a screen the user closed says nothing.
TEST_F(HostBehaviourTest, LogInFailuresAnswerTheTaskWithAFailureAndSayWhy) {
    FakeService service;
    // Each case names the reply member to check, the value expected there and the toast text; a
    // null shown means that no toast may appear.
    struct Case {
        const char* name;
        std::string url;
        std::string account;
        const char* member;
        const char* expected;
        const char* shown;
    } cases[] = {
        {"wrong password", service.url(), "mum", "errorMessage", "账号或密码错误",
         "账号或密码错误"},
        {"no account: the user closed the screen", service.url(), "", "cancel", "1", nullptr},
        {"no service", "", "mum", "errorMessage", "无法连接服务器，请检查网络后再试",
         "无法连接服务器，请检查网络后再试"},
    };
    // Recorded calls pile up over the three cases, so both counters run on: nth is the zero-based
    // index of the next reply, and toasts is the number of toasts expected so far (1, 1 and 2
    // after each case).
    size_t nth = 0;
    size_t toasts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three settings are written in every round, since a value left from the previous case
        // would change what this one tests.
        HostScript::setSetting("zandu.service.url", c.url);
        HostScript::setSetting("zandu.account", c.account);
        HostScript::setSetting("zandu.password", "wrong");
        callJson("loginActivity", R"({"task":"8"})");
        std::optional<ReceivedCall> reply = recorder_.waitFor("CrossPlatformCallback", nth++);
        ASSERT_TRUE(reply);
        rapidjson::Document answer = parse(reply->args[0]);
        EXPECT_EQ(jsonText(answer, "call"), "2");
        EXPECT_EQ(jsonText(answer, "task"), "8");
        EXPECT_EQ(jsonText(answer, c.member), c.expected);
        // The toasts can be counted only when the host has finished; this also makes the check for
        // no toast reliable.
        ASSERT_TRUE(HostScript::awaitIdle(10000));
        std::vector<std::string> shown;
        for (const ReceivedCall& call : recorder_.calls())
            if (call.name == "zanduToast")
                shown.push_back(call.args[0]);
        // A closed screen must leave the total where the previous cases put it.
        if (c.shown == nullptr) {
            EXPECT_EQ(shown.size(), toasts) << "nothing shown";
            continue;
        }
        // ASSERT rather than EXPECT, because shown.back() below needs at least one entry.
        ASSERT_EQ(shown.size(), ++toasts);
        EXPECT_EQ(shown.back(), c.shown);
        EXPECT_NE(hostLogText().find(std::string("log-in screen shows: ") + c.shown),
                  std::string::npos);
        std::vector<ReceivedCall> calls = recorder_.calls();
        // Searching from the end finds the latest toast, which belongs to this case and not to an
        // earlier one.
        auto toast = std::find_if(calls.rbegin(), calls.rend(), [](const ReceivedCall& call) {
            return call.name == "zanduToast";
        });
        auto answered = std::find_if(calls.rbegin(), calls.rend(), [](const ReceivedCall& call) {
            return call.name == "CrossPlatformCallback";
        });
        // Distances from the end grow towards older calls, so the larger one came first. With a
        // toast followed by its answer as the last two calls, the toast is at 1 and the answer at
        // 0, and 1 > 0 holds.
        EXPECT_GT(toast - calls.rbegin(), answered - calls.rbegin()) << "shown before the answer";
    }
    EXPECT_EQ(service.requests().size(), 1u);  // the missing account never reached the service
}

// When the reading screen ends, the host brings the app back: to the detail page of a book read
// to its end, to the bookshelf when the text names no book (left early, or not opened).
TEST_F(HostBehaviourTest, EndOfReadingBringsTheAppBackByAScreenCommand) {
    // Only a text that parses and has a non-empty bookid leads to the book's page. An empty text,
    // one that is not JSON and an empty bookid all fall back to the bookshelf command.
    const struct {
        const char* finished;
        const char* command;
    } cases[] = {
        {R"({"bookid":"201","type":"1"})", R"({"scene":"7","id":"201"})"},
        {"", R"({"scene":"1"})"},
        {"not json", R"({"scene":"1"})"},
        {R"({"bookid":"","type":"1"})", R"({"scene":"1"})"},
    };
    size_t nth = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finished);
        callJson("finishActivity", c.finished);
        // The index grows with each case, so every round waits for its own command and not one
        // already seen.
        std::optional<ReceivedCall> command = recorder_.waitFor("CrossPlatformCallback", nth++);
        ASSERT_TRUE(command);
        EXPECT_NE(command->thread, std::this_thread::get_id());
        // Compared as raw text, so the order of the members and the absence of spaces are part of
        // what is checked.
        EXPECT_EQ(command->args[0], c.command);
    }
    ASSERT_TRUE(HostScript::awaitIdle(10000));
    // Four cases must give exactly four recorded calls of any kind; a second command or a stray
    // callback would raise the count.
    EXPECT_EQ(recorder_.calls().size(), std::size(cases)) << "one command per reading";
}

TEST_F(HostBehaviourTest, AlipayAnswersItsTaskAndRechargeAlsoReportsThroughThePayResult) {
    // No payment result is configured yet, so this first payment shows the host's default outcome,
    // which is success.
    callJson(
        "newMyAliPay",
        R"({"contenttpye":"card","memberid":"7","paytype":"2","resource":"android","task":"11","version":"1.0.0"})");
    std::optional<ReceivedCall> paid = recorder_.waitFor("CrossPlatformCallback");
    ASSERT_TRUE(paid);
    rapidjson::Document answer = parse(paid->args[0]);
    EXPECT_EQ(jsonText(answer, "call"), "1");
    EXPECT_EQ(jsonText(answer, "task"), "11");
    EXPECT_EQ(jsonText(answer, "resultStatus"), "9000");
    // Kept for the end of the test, where this very value must be absent from the host's log.
    const std::string orderId = jsonText(answer, "orderid");
    ASSERT_GT(orderId.size(), 3u);

    // Switches the outcome for the payments that follow; the one already answered is not affected.
    HostScript::setSetting("zandu.pay.result", "failure");
    callJson("newMyAliPay",
             R"({"contenttpye":"recharge","memberid":"7","paytype":"3","task":"12"})");
    // Index 1 is the second CrossPlatformCallback; index 0 would return the first payment's answer
    // again.
    std::optional<ReceivedCall> failed = recorder_.waitFor("CrossPlatformCallback", 1);
    ASSERT_TRUE(failed);
    rapidjson::Document failure = parse(failed->args[0]);
    EXPECT_EQ(jsonText(failure, "call"), "2");
    EXPECT_EQ(jsonText(failure, "task"), "12");
    // A recharge reports a second time through getPayResult. The host's result slot is read only
    // after that callback, when the failed outcome must have been stored in it.
    ASSERT_TRUE(recorder_.waitFor("getPayResult"));
    rapidjson::Document state = parse(HostScript::hostState());
    EXPECT_EQ(jsonText(state, "result"), "6001");

    ASSERT_TRUE(HostScript::awaitIdle(60000));
    const std::string logText = hostLogText();
    // The two checks belong together: the member name shows that the payment was logged at all,
    // and the missing value shows that the id itself was left out.
    EXPECT_NE(logText.find("orderid"), std::string::npos);
    EXPECT_EQ(logText.find(orderId), std::string::npos) << "an order id reached the host log";
}

TEST_F(HostBehaviourTest, WeChatPaySendsTheOrderRecordThenTheOutcome) {
    FakeService service;
    HostScript::setSetting("zandu.service.url", service.url());
    // Tells the host which path of the service settles payments; it matches the second route of
    // FakeService.
    HostScript::setSetting("zandu.pay.route", "/pay/settle");
    callJson("newWeixinPay", R"({"contenttpye":"card","memberid":"7","paytype":"2"})");
    // A payment gives two callbacks. Waiting for both before starting the next payment keeps the
    // two from mixing, so the full order can be compared below.
    ASSERT_TRUE(recorder_.waitForCount(2));
    // Any paytype other than 2 is refused by the service, which makes this the failing payment.
    callJson("newWeixinPay", R"({"contenttpye":"card","memberid":"7","paytype":"9"})");
    ASSERT_TRUE(recorder_.waitForCount(4));
    std::vector<std::string> calls;
    for (const ReceivedCall& call : recorder_.calls()) {
        rapidjson::Document reply = parse(call.args[0]);
        calls.push_back(jsonText(reply, "call"));
        // Only the order record, call "5", is checked for an order id; the outcomes "3" (settled)
        // and "4" (refused) are told apart by their call value alone.
        if (jsonText(reply, "call") == "5") {
            EXPECT_GT(jsonText(reply, "orderid").size(), 3u);
        }
    }
    // Each payment sends its order record before its outcome; the service settles paytype 2 only.
    EXPECT_EQ(calls, (std::vector<std::string>{"5", "3", "5", "4"}));
    // One request per payment: the refused one was sent to the service as well and not decided by
    // the host.
    ASSERT_EQ(service.requests().size(), 2u);
    EXPECT_EQ(service.requests()[0].find("channel")->second, "wxpay");
}

TEST_F(HostBehaviourTest, AccountScreensAnswerSuccessWithTheirRequest) {
    // The host has no real account screen to show, so it answers at once with success and sends
    // the request's own members back, here task and uid.
    callJson("bindPhoneActivity", R"({"platform":"qq","task":"21","uid":"u-1"})");
    std::optional<ReceivedCall> reply = recorder_.waitFor("CrossPlatformCallback");
    ASSERT_TRUE(reply);
    rapidjson::Document answer = parse(reply->args[0]);
    EXPECT_EQ(jsonText(answer, "call"), "1");
    EXPECT_EQ(jsonText(answer, "task"), "21");
    EXPECT_EQ(jsonText(answer, "uid"), "u-1");

    callJson("ChangePasswordActivity", "not json");  // no task: nothing to answer
    // An answer that must not come can be ruled out only after the host is idle; the single
    // recorded call is the one from bindPhoneActivity.
    ASSERT_TRUE(HostScript::awaitIdle(60000));
    EXPECT_EQ(recorder_.calls().size(), 1u);
}

TEST_F(HostBehaviourTest, CutTheRoundedCropsThePictureToACircle) {
    const std::string src = hostDir() + "/square.png";
    // The test does not create the folder named round, so the host must be able to write where it
    // is still absent.
    const std::string dst = hostDir() + "/round/avatar.png";
    // The source is deliberately wider than high, and its two halves differ in colour, so the
    // result shows which part was cut out.
    ASSERT_TRUE(writeTwoColourPng(env(), src, 400, 200, 0xFF0000, 0x0000FF));
    // After the two paths come the target width and height, then the key to answer with on success
    // and the key for an error.
    ASSERT_TRUE(StaticMethod::callVoid(
        kHostActivityClass, "cutTheRounded",
        "(Ljava/lang/String;Ljava/lang/String;IILjava/lang/String;Ljava/lang/String;)V",
        {src, dst, 140, 140, "ok", "err"}));
    std::optional<ReceivedCall> reply = recorder_.waitFor("NetInterfaceCallback");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->args, (std::vector<std::string>{"ok", dst}));

    std::optional<Picture> round = readPicture(env(), dst);
    ASSERT_TRUE(round);
    EXPECT_EQ(round->width, 140);
    EXPECT_EQ(round->height, 140);
    // Pixels are read as ARGB, so the top byte is alpha. The four corners lie outside the circle
    // and must be fully transparent.
    for (auto [x, y] : {std::pair{0, 0}, {139, 0}, {0, 139}, {139, 139}}) {
        EXPECT_EQ(round->at(x, y) >> 24, 0u) << "corner " << x << "," << y << " is not transparent";
    }
    // The centred 200x200 square of the 400x200 picture: red on its left, blue on its right.
    EXPECT_EQ(round->at(35, 70), 0xFFFF0000u);
    // The crop starts at x = 100 and shrinks 200 pixels to 140, a factor of 0.7. Output x = 35 is
    // source 100 + 35 / 0.7 = 150, left of the colour border at 200, and x = 105 is source 250,
    // right of it. A crop from the left edge would put this point at 150, and it would be red.
    EXPECT_EQ(round->at(105, 70), 0xFF0000FFu);

    // Uses new keys, so this answer cannot be mistaken for the first one. The error key carries a
    // reason, which is only required not to be empty.
    ASSERT_TRUE(StaticMethod::callVoid(
        kHostActivityClass, "cutTheRounded",
        "(Ljava/lang/String;Ljava/lang/String;IILjava/lang/String;Ljava/lang/String;)V",
        {hostDir() + "/missing.png", dst, 140, 140, "ok2", "err2"}));
    std::optional<ReceivedCall> error = recorder_.waitFor("NetInterfaceCallback", 1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->args[0], "err2");
    EXPECT_FALSE(error->args[1].empty());
}

TEST_F(HostBehaviourTest, VoiceCommentSendsTheVoiceFileThenCloses) {
    const char* signature =
        "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
        "String;)V";
    // No voice file exists yet, so the host answers with the fail key first. The close key must
    // still follow, as the app waits for it whatever the outcome.
    ASSERT_TRUE(StaticMethod::callVoid(kHostActivityClass, "commentTheRecording", signature,
                                       {42, 7, 1, "小明", "", "ok", "fail", "close"}));
    ASSERT_TRUE(recorder_.waitForCount(2));
    std::vector<ReceivedCall> calls = recorder_.calls();
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"fail", "no voice recording"}));
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"close", ""}));

    const std::string voice = hostDir() + "/voice/comment.mp3";
    fs::create_directories(hostDir() + "/voice");
    // The unnamed stream is destroyed at the end of this statement, which closes the file, so the
    // host finds the complete content in the next call.
    std::ofstream(voice) << "ID3";
    ASSERT_TRUE(StaticMethod::callVoid(kHostActivityClass, "commentTheRecording", signature,
                                       {42, 7, 1, "小明", "", "ok", "fail", "close"}));
    // The recorder still holds the first two callbacks, so the second round ends at four and its
    // results are at indexes 2 and 3.
    ASSERT_TRUE(recorder_.waitForCount(4));
    calls = recorder_.calls();
    // On success the callback carries the path of the voice file, not its content.
    EXPECT_EQ(calls[2].args, (std::vector<std::string>{"ok", voice}));
    EXPECT_EQ(calls[3].args, (std::vector<std::string>{"close", ""}));
}

TEST_F(HostBehaviourTest, LogMethodPrintsWithItsTagAndMasksSecrets) {
    ASSERT_TRUE(StaticMethod::callVoid(kHostActivityClass, "Log",
                                       "(Ljava/lang/String;Ljava/lang/String;)V",
                                       {"show", R"(login {"account":"mum","password":"pw123"})"}));
    // Read straight after the call without waiting, as the line is expected to be in the log when
    // Log returns.
    rapidjson::Document lines = parse(hostLogText());
    ASSERT_TRUE(lines.IsArray());
    bool found = false;
    for (const auto& line : lines.GetArray()) {
        std::string text = line.GetString();
        // Checked on every line, not just the expected one, so a second unmasked copy elsewhere in
        // the log also fails the test.
        EXPECT_EQ(text.find("pw123"), std::string::npos);
        // The expected line is the tag, a colon and the message, in which only the password's
        // value is replaced; the account and the rest stay readable.
        if (text == R"(show: login {"account":"mum","password":"***"})")
            found = true;
    }
    EXPECT_TRUE(found) << hostLogText();
}

TEST_F(HostBehaviourTest, ResultSlotKeepsWhatWasSet) {
    std::string slot;
    ASSERT_TRUE(
        StaticMethod::callString(slot, kHostActivityClass, "getM_result", "()Ljava/lang/String;"));
    // The slot reads "-1" until something is stored, so a reader can tell that no result has
    // arrived.
    EXPECT_EQ(slot, "-1");
    ASSERT_TRUE(StaticMethod::callVoid(kHostActivityClass, "setM_result", "(Ljava/lang/String;)V",
                                       {"9000"}));
    ASSERT_TRUE(
        StaticMethod::callString(slot, kHostActivityClass, "getM_result", "()Ljava/lang/String;"));
    EXPECT_EQ(slot, "9000");
}

// Every host method the native side has a wrapper for, with the signature it looks up.
TEST_F(HostBehaviourTest, HostOffersEveryMethodWithItsExactSignature) {
    const std::pair<const char*, const char*> methods[] = {
        {"getPhoneInfo", "(I)Ljava/lang/String;"},
        {"getMillsTime", "()J"},
        {"getAppVersion", "()Ljava/lang/String;"},
        {"IsNetConnect", "(ZLjava/lang/String;)Z"},
        {"cutTheRounded",
         "(Ljava/lang/String;Ljava/lang/String;IILjava/lang/String;Ljava/lang/String;)V"},
        {"inviteRegister", "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {"commentTheRecording",
         "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
         "String;)V"},
        {"saveQRcode", "()V"},
        {"Log", "(Ljava/lang/String;Ljava/lang/String;)V"},
        {"setM_result", "(Ljava/lang/String;)V"},
        {"getM_result", "()Ljava/lang/String;"},
        {"GetPortartByTakePhotoPath", "(Ljava/lang/String;)V"},
        {"GetPhotoPath", "()Ljava/lang/String;"},
        {"GetDownloadPath", "()Ljava/lang/String;"},
        {"InstallApk", "(Ljava/lang/String;)V"},
        {"GotoUrl", "(Ljava/lang/String;)V"},
        {"newMyAliPay", kJson},
        {"newWeixinPay", kJson},
        {"loginActivity", kJson},
        {"replaceavatarActivity", kJson},
        {"bindPhoneActivity", kJson},
        {"bindThirdActivity", kJson},
        {"offLineActivity", kJson},
        {"ChangePasswordActivity", kJson},
        {"OffLineMessageActivity", kJson},
        {"setUser4MemberId", kJson},
        {"deletequdao", kJson},
        {"CtrlC", kJson},
        {"showBanner", kJson},
        {"pinglunApp", kJson},
        {"yijianfankui", kJson},
        {"finishActivity", kJson},
        {"gotoQQ", kJson},
        {"ShareWeb", kJson},
        {"httpUpFile",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
         "String;)V"},
        {"httpPost", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {"httpGet", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {"httpGetRechargeOrderID",
         "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {"httpGetVIPOrderID",
         "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {"httpBookStoreSceneCurrentlyPageBookListInfo",
         "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {"httpGetUserBuyBooks", "(ILjava/lang/String;Ljava/lang/String;)V"},
        {"photographAlbumSelectImage",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {"openPhotoAlbumSelectImage",
         "(Ljava/lang/String;Ljava/lang/String;IILjava/lang/String;Ljava/lang/String;)V"},
        {"UpImage", "(ILjava/lang/String;ILjava/lang/String;Ljava/lang/String;)V"},
        {"httpLogIn",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {"httpDeleteChild", "(IILjava/lang/String;Ljava/lang/String;)V"},
        {"httpAddChild",
         "(ILjava/lang/String;ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {"DownLoadImage",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
         "String;)V"},
        {"httpGetChildDetails", "(ILjava/lang/String;Ljava/lang/String;)V"},
        {"httpGetFirstChildHeadPortrait", "(ILjava/lang/String;Ljava/lang/String;)V"},
        {"httpGetBookInfo", "(ILjava/lang/String;Ljava/lang/String;)V"},
        {"Share",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
         "String;Ljava/lang/String;Ljava/lang/String;)V"},
        {"httpBuyBookWithRedPacket", "(IIILjava/lang/String;Ljava/lang/String;)V"},
        {"httpGetUserRedPackets", "(ILjava/lang/String;Ljava/lang/String;)V"},
        {"Comment", "(IILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V"},
        {"AccountRegiste", "(Ljava/lang/String;Ljava/lang/String;)V"},
        {"RechargeBuyBook", "(Ljava/lang/String;II)V"},
        {"GetUserBalance", "(Ljava/lang/String;Ljava/lang/String;)V"},
        {"setMemberId", "(I)V"},
        {"GotoBookInfoActivity", "(I)V"},
        {"stopRequestByTag", "(I)V"},
        {"AccountWrite",
         "(JLjava/lang/String;Ljava/lang/String;JLjava/lang/String;Ljava/lang/String;J)V"},
        {"AccountRead", "()Ljava/lang/String;"},
        {"exit", "()V"},
        {"ToastAndroid", "(Ljava/lang/String;)V"},
        {"TakePhotos", "(Ljava/lang/String;)V"},
        {"IsWifi", "()Z"},
        {"Pay",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
         "String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"},
        {"httpSaveReadRecord",
         "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
    };
    for (const auto& [name, signature] : methods) {
        // find only looks the method up and calls nothing, so entries such as exit or InstallApk
        // have no effect here. EXPECT lets the loop go on and list every mismatch in one run.
        host::StaticMethodInfo info;
        EXPECT_TRUE(StaticMethod::find(info, kHostActivityClass, name, signature))
            << name << signature;
    }
    // Checks the native log as well: a failed lookup would leave its "did not exist" line there.
    EXPECT_FALSE(log_->contains("did not exist"));
}

}  // namespace
}  // namespace hosttest
