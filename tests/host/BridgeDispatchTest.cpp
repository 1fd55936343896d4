// The host's commands and replies through the exported callbacks, over real JNI with the stand-in
// host: what runs on the host's thread, what waits for the render thread.
//
// Sections, in order: the fixture; the host's commands and the render thread; tasks answered inside
// and after the call, concurrent replies; missing host methods; key requests; voice comments; the
// pay result and WeChat pay; logged replies; the head portrait, host events and taken photos on the
// render thread.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BridgeTestSupport.h"
#include "app/App.h"
#include "app/AppClock.h"
#include "app/CrossPlatform.h"
#include "app/FastClock.h"
#include "app/MRWLayer.h"
#include "app/MRWStruct.h"
#include "app/PhotoReceiver.h"
#include "app/WeixinPay.h"
#include "app/ZanduAndroidJni.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "host/HostActivity.h"
#include "host/HostScript.h"
#include "host/StaticMethod.h"

namespace hosttest {
namespace {

using host::HostScript;

// The callbacks handed out by seen_ note their name, argument and thread. The test's own thread
// plays the render thread: work queued for it waits until pump() is called.
class BridgeDispatchTest : public BridgeTest {};

struct CommandCase {
    const char* json;
    // An empty list means that the message must run nothing at all.
    std::vector<std::pair<std::string, std::string>> expected;  // target, argument, in order
};

// Every screen, account and book command reaches its target only on the render thread, in its
// order; a JSON number where a text is read makes no command.
TEST_F(BridgeDispatchTest, HostThreadCommandsWaitForTheRenderThread) {
    // The "scene" and "call" values must be texts, so 7 without quotes makes no command. The book
    // id is the reverse: the integer 56 opens book 56, while "56" and 5.5 still run the command
    // but with 0. When both keys are present "scene" wins, and the log-in command receives the
    // whole message and not a single field.
    const CommandCase cases[] = {
        {R"({"scene":"1"})", {{"showBookRoom", ""}}},
        {R"({"scene":"7","id":"1234"})", {{"showBookInfo", "1234"}}},
        {R"({"scene":7,"id":"1234"})", {}},
        {R"({"call":"9","bookid":56})", {{"openBook", "56"}}},
        {R"({"call":"9","bookid":"56"})", {{"openBook", "0"}}},
        {R"({"call":"9","bookid":5.5})", {{"openBook", "0"}}},
        {R"({"call":"6"})", {{"signOutToGuest", ""}, {"showParentScene", ""}}},
        {R"({"call":"7","memberId":"5"})", {{"loginResult", R"({"call":"7","memberId":"5"})"}}},
        {R"({"call":7,"memberId":"5"})", {}},
        {R"({"scene":"1","call":"7"})", {{"showBookRoom", ""}}},
        {"not json", {}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.json);
        deliverFromHost(c.json);
        // This check must come before pump(), since afterwards a command that ran too early could
        // not be told from one that waited.
        EXPECT_TRUE(seen_.all().empty()) << "ran on the host's thread";
        pump();
        std::vector<Seen> seen = seen_.all();
        // A fatal check, because the loop below reads both lists with the same index.
        ASSERT_EQ(seen.size(), c.expected.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].what, c.expected[i].first);
            EXPECT_EQ(seen[i].arg, c.expected[i].second);
            EXPECT_EQ(seen[i].thread, std::this_thread::get_id());
        }
        seen_.clear();
    }
}

TEST_F(BridgeDispatchTest, TaskAnsweredInsideTheCallRunsItsSuccessOnceAndIsGone) {
    // The host puts the id of the request in place of ${task}. The last argument of -1 makes it
    // answer inside the call, before newAlbumChangeHead returns.
    HostScript::scriptReply("replaceavatarActivity", "CrossPlatformCallback",
                            R"({"call":"1","task":"${task}","head":"new.png"})", "", -1);
    CrossPlatform* bridge = CrossPlatform::getInstance();
    // The counts are compared with their values before the call and not with zero, since the
    // bridge is one shared object that may hold other entries.
    const size_t tasks = bridge->getTaskCount();
    const size_t funcs = bridge->getFuncCount();
    bridge->newAlbumChangeHead(3, "old.png", "new.png", seen_.callback("ok"),
                               seen_.callback("fail"));
    std::vector<Seen> seen = seen_.all();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].what, "ok");
    // The callback runs directly in the thread that brings the reply, here the caller's own, so no
    // pump() is needed.
    EXPECT_EQ(seen[0].thread, std::this_thread::get_id());
    rapidjson::Document reply = parse(seen[0].arg);
    // The record of the call is JSON whose first argument is itself a JSON text, so it is parsed
    // twice.
    rapidjson::Document request =
        parse(parse(HostScript::lastCall("replaceavatarActivity"))["args"][0].GetString());
    // The id travels as text both ways, and so does the child's number: 3 was passed and "3" is
    // sent.
    EXPECT_EQ(std::string(reply["task"].GetString()), request["task"].GetString());
    EXPECT_EQ(std::string(request["childId"].GetString()), "3");
    EXPECT_EQ(std::string(request["oldHead"].GetString()), "old.png");
    EXPECT_EQ(bridge->getTaskCount(), tasks);
    EXPECT_EQ(bridge->getFuncCount(), funcs) << "both callbacks leave with the task";

    // The same reply again finds nothing.
    deliver(seen[0].arg);
    // The count stays at 1 because the task was taken out when its first reply was handled.
    EXPECT_EQ(seen_.count("ok"), 1u);
}

TEST_F(BridgeDispatchTest, TaskAnsweredLaterArrivesOnAHostThread) {
    // A "call" of "2" ends the task through its failure callback. The delay of 20 makes the host
    // answer from a thread of its own after the call has returned.
    HostScript::scriptReply("bindPhoneActivity", "CrossPlatformCallback",
                            R"({"call":"2","task":"${task}","reason":"busy"})", "", 20);
    CrossPlatform::getInstance()->newBindPhone("u1", "qq", seen_.callback("ok"),
                                               seen_.callback("fail"));
    EXPECT_EQ(seen_.count("fail"), 0u);
    ASSERT_TRUE(seen_.waitFor("fail"));
    std::vector<Seen> seen = seen_.all();
    ASSERT_EQ(seen.size(), 1u);
    // Unlike the screen commands, a task's callback is not moved to the render thread: it runs on
    // the host's thread without a pump(). Code passed as such a callback must be ready for that.
    EXPECT_NE(seen[0].thread, std::this_thread::get_id());
    EXPECT_NE(seen[0].arg.find(R"("reason":"busy")"), std::string::npos);
}

TEST_F(BridgeDispatchTest, ConcurrentRepliesForOneTaskRunExactlyOneCallback) {
    HostScript::scriptReturn("offLineActivity", "");  // no desktop answer of its own
    for (int round = 0; round < 20; ++round) {
        // A fresh task for each round, since a settled one can not be raced for again.
        const int task = CrossPlatform::getInstance()->newTask(
            "offLineActivity", {}, seen_.callback("ok"), seen_.callback("fail"));
        ASSERT_GT(task, 0);
        const std::string okReply = R"({"call":"1","task":")" + std::to_string(task) + R"("})";
        const std::string failReply = R"({"call":"2","task":")" + std::to_string(task) + R"("})";
        // Both threads count themselves in and spin until the other has arrived, so the success
        // and the failure are sent as close together as possible. Twenty rounds give the two
        // orders a chance to occur.
        std::atomic<int> ready{0};
        auto replier = [&](const std::string& reply) {
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
            host::StaticMethod::callVoid(host::kHostActivityClass, "CrossPlatformCallback",
                                         "(Ljava/lang/String;)V", {reply});
        };
        std::thread a(replier, okReply);
        std::thread b(replier, failReply);
        a.join();
        b.join();
        // The list is not cleared between rounds, so it must grow by exactly one each time: 1
        // after the first round and 20 after the last. Which of the two callbacks ran is left
        // open, as either may win.
        EXPECT_EQ(seen_.all().size(), static_cast<size_t>(round + 1));
        // The task is gone once both threads have been joined, whichever reply came first.
        EXPECT_EQ(CrossPlatform::getInstance()->getTask(task), nullptr);
    }
}

TEST_F(BridgeDispatchTest, MissingHostMethodEndsTheTaskWithItsFailure) {
    // From here on the host behaves as if it had no such method, so no reply can ever come from
    // it.
    HostScript::disable("ChangePasswordActivity");
    CrossPlatform* bridge = CrossPlatform::getInstance();
    const size_t tasks = bridge->getTaskCount();
    const size_t funcs = bridge->getFuncCount();
    bridge->newChangePassword(seen_.callback("ok"), seen_.callback("fail"));
    // The failure has already run when the call returns; otherwise the screen would wait for an
    // answer that nobody sends.
    std::vector<Seen> seen = seen_.all();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].what, "fail");
    rapidjson::Document reply = parse(seen[0].arg);
    // The bridge makes up a reply in the form of a host's failure, so the callback needs no
    // special case for a missing method.
    EXPECT_EQ(std::string(reply["call"].GetString()), "2");
    EXPECT_EQ(bridge->getTaskCount(), tasks);
    EXPECT_EQ(bridge->getFuncCount(), funcs);
    EXPECT_EQ(HostScript::callCount("ChangePasswordActivity"), 0);

    // Key requests and the WeChat payment hear of a missing method at once too.
    seen_.clear();
    HostScript::disable("cutTheRounded");
    HostScript::disable("newWeixinPay");
    // The key request has no JSON reply to imitate, so its error callback gets an empty text.
    bridge->cutTheRounded("/a.png", "/b.png", 140, 140, "", seen_.callback("cutOk"), "",
                          seen_.callback("cutErr"));
    bridge->pay(7, 1, "card", "wxpay", seen_.callback("paid"), seen_.callback("payFailed"));
    seen = seen_.all();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].what, "cutErr");
    EXPECT_EQ(seen[0].arg, "");
    EXPECT_EQ(seen[1].what, "payFailed");
    // The callbacks that did not run must go as well; otherwise each failed request would leave
    // one behind.
    EXPECT_EQ(bridge->getFuncCount(), funcs);

    // Plain wrappers give their "nothing" answers and say why.
    HostScript::disable("getMillsTime");
    HostScript::disable("IsNetConnect");
    HostScript::disable("getAppVersion");
    EXPECT_EQ(bridge->getMillsTime(), 0u);
    EXPECT_FALSE(bridge->IsNetConnect(false));
    // A value given in advance shows that the output argument is not written when the method is
    // missing, so callers keep their default.
    std::string version = "unchanged";
    ZanduAndroidJni::getInstance()->getAppVersion(version);
    EXPECT_EQ(version, "unchanged");
    EXPECT_TRUE(log_->contains("jni:getMillsTime did not exist"));
    EXPECT_TRUE(log_->contains("jni:IsNetConnect did not exist"));
    std::string result = "kept";
    // The general call tells a missing method by returning false and leaves the result text alone,
    // so an empty answer from an existing method can be told apart.
    EXPECT_FALSE(ZanduAndroidJni::getInstance()->callJavaFunction(
        host::kHostActivityClass, "ChangePasswordActivity", "{}", result));
    EXPECT_EQ(result, "kept");
}

TEST_F(BridgeDispatchTest, KeyRequestIsAnsweredThroughNetInterfaceCallbackOnAHostThread) {
    // The placeholders are numbered from 0: ${arg4} is the success key and ${arg1} the target
    // path, so the host answers under the key it was given with "done /out.png".
    HostScript::scriptReply("cutTheRounded", "NetInterfaceCallback", "${arg4}", "done ${arg1}", 10);
    CrossPlatform::getInstance()->cutTheRounded("/in.png", "/out.png", 300, 300, "myOk",
                                                seen_.callback("ok"), "myErr",
                                                seen_.callback("err"));
    ASSERT_TRUE(seen_.waitFor("ok"));
    std::vector<Seen> seen = seen_.all();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].arg, "done /out.png");
    EXPECT_NE(seen[0].thread, std::this_thread::get_id());

    // The keys are read from the recorded call, because the test can not know what the bridge
    // generated.
    rapidjson::Document call = parse(HostScript::lastCall("cutTheRounded"));
    const std::string okKey = call["args"][4].GetString();
    const std::string errKey = call["args"][5].GetString();
    EXPECT_NE(okKey, "myOk") << "the caller's keys are replaced by fresh ones";
    EXPECT_NE(okKey, errKey);
    // waitFor returns as soon as the callback has been noted, when the host's thread may still be
    // removing the keys. Waiting until the host is idle keeps the next two checks from running too
    // early.
    ASSERT_TRUE(HostScript::awaitIdle(60000));
    EXPECT_FALSE(CrossPlatform::hasMapFunction(okKey));
    // The error key was never used, but it is dropped together with the success key, as one answer
    // settles the request.
    EXPECT_FALSE(CrossPlatform::hasMapFunction(errKey));
}

TEST_F(BridgeDispatchTest, VoiceCommentFailuresKeepTheKeysUntilTheScreenCloses) {
    // The three scripted answers are given in this order during the one call: two failures under
    // argument 6, then the closing under argument 7.
    HostScript::scriptReply("commentTheRecording", "NetInterfaceCallback", "${arg6}", "f1", -1);
    HostScript::scriptReply("commentTheRecording", "NetInterfaceCallback", "${arg6}", "f2", -1);
    HostScript::scriptReply("commentTheRecording", "NetInterfaceCallback", "${arg7}", "closed", -1);
    CrossPlatform::getInstance()->goToSendRecording(42, 7, 1, "mum", "", "", seen_.callback("ok"),
                                                    "", seen_.callback("fail"), "",
                                                    seen_.callback("close"));
    // The second failure finds its callback only because the first did not use up the key. The
    // user may try several times while the recording screen is open.
    EXPECT_EQ(seen_.count("fail"), 2u);
    EXPECT_EQ(seen_.count("close"), 1u);
    rapidjson::Document call = parse(HostScript::lastCall("commentTheRecording"));
    // Arguments 5 to 7 are the success, failure and close keys. Closing removes all three,
    // including the success key that was never answered.
    for (int i = 5; i <= 7; ++i)
        EXPECT_FALSE(CrossPlatform::hasMapFunction(call["args"][i].GetString()));
}

// One text the payment leaves in the result slot, and whether the interrupted purchase goes on
// after it.
struct PayCase {
    const char* slot;
    bool resumesPurchase;
};

TEST_F(BridgeDispatchTest, PayResultResumesThePurchaseOnlyWhenPaid) {
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // Both listeners write to this local list by reference, which is why they are removed before
    // the test ends.
    std::vector<std::string> posted;
    auto* refresh =
        events->addCustomEventListener("refershBalanceAndShowRedPacket",
                                       [&](engine::EventCustom*) { posted.push_back("refresh"); });
    auto* resume = events->addCustomEventListener(
        "CallBackPaySuccessGoToBuyBook", [&](engine::EventCustom*) { posted.push_back("resume"); });
    // Only "9000" counts as paid. It gives "refresh" and then "resume", while the other three
    // texts give "refresh" alone.
    const PayCase cases[] = {{"9000", true}, {"4000", false}, {"6001", false}, {"-1", false}};
    for (const PayCase& c : cases) {
        SCOPED_TRACE(c.slot);
        posted.clear();
        // The host's call carries no argument, so the result has to be in the slot before it is
        // made.
        ZanduAndroidJni::getInstance()->setResult(c.slot);
        ASSERT_TRUE(host::StaticMethod::callVoid(host::kHostActivityClass, "getPayResult", "()V"));
        EXPECT_TRUE(posted.empty()) << "events wait for the render thread";
        pump();
        // The balance is refreshed after a failed payment too, and always before the purchase
        // resumes.
        std::vector<std::string> expected = {"refresh"};
        if (c.resumesPurchase)
            expected.push_back("resume");
        EXPECT_EQ(posted, expected);
        // Reading the result puts "-1" back, so an old "9000" can not be taken for the answer to a
        // later payment.
        std::string slot;
        ZanduAndroidJni::getInstance()->getResult(slot);
        EXPECT_EQ(slot, "-1");
    }
    events->removeEventListener(refresh);
    events->removeEventListener(resume);
}

TEST_F(BridgeDispatchTest, WeixinPayRequestOrderRecordAndOneShotReply) {
    // Four answers arrive inside the one call: the order record, the paid reply, a second paid
    // reply and a failure for the same order. Only the first paid reply may reach the caller.
    HostScript::scriptReply("newWeixinPay", "CrossPlatformCallback",
                            R"({"call":"5","orderid":"A1","paytype":"x"})", "", -1);
    HostScript::scriptReply("newWeixinPay", "CrossPlatformCallback",
                            R"({"call":"3","orderid":"A1","prepayid":"P9"})", "", -1);
    HostScript::scriptReply("newWeixinPay", "CrossPlatformCallback",
                            R"({"call":"3","orderid":"A1"})", "", -1);
    HostScript::scriptReply("newWeixinPay", "CrossPlatformCallback",
                            R"({"call":"4","orderid":"A1"})", "", -1);
    CrossPlatform::getInstance()->pay(7, 2, "card", "wxpay", seen_.callback("paid"),
                                      seen_.callback("failed"));
    std::vector<Seen> seen = seen_.all();
    ASSERT_EQ(seen.size(), 1u) << "a repeated reply runs nothing";
    EXPECT_EQ(seen[0].what, "paid");
    // The callback gets the host's text unchanged, with the fields that the bridge itself does not
    // use.
    EXPECT_EQ(seen[0].arg, R"({"call":"3","orderid":"A1","prepayid":"P9"})");

    rapidjson::Document call = parse(HostScript::lastCall("newWeixinPay"));
    // The request is compared as a whole text, so the order of the keys and their spelling are
    // fixed, and the numbers 7 and 2 go out as texts.
    EXPECT_EQ(
        std::string(call["args"][0].GetString()),
        R"({"contenttpye":"card","memberid":"7","paytype":"2","resource":"android","version":"1.0.0"})");
    // The order record is saved with its "paytype" set to the channel: the host sent "x" and the
    // file holds "wxpay".
    EXPECT_EQ(MRWLayer::getFileValue("payinfo", ""),
              R"({"call":"5","orderid":"A1","paytype":"wxpay"})");

    // Alipay is a task; another channel does nothing.
    const int aliCalls = HostScript::callCount("newMyAliPay");
    CrossPlatform::getInstance()->pay(7, 2, "recharge", "unionpay", seen_.callback("paid"),
                                      seen_.callback("failed"));
    // The count before and after is the same, so an unknown channel does not fall through to the
    // other payment method.
    EXPECT_EQ(HostScript::callCount("newMyAliPay"), aliCalls);
}

// One WeChat payment waits at a time, and only an answer carrying its order id settles it: a
// crossed answer of another order, one without an order, a contradictory second answer and a
// late answer of a settled order run nothing.
TEST_F(BridgeDispatchTest, WeixinPayAnswersSettleOnlyTheirOwnWaitingOrder) {
    // The script gives the order record alone, so the payment knows its order A1 and goes on
    // waiting.
    HostScript::scriptReply("newWeixinPay", "CrossPlatformCallback",
                            R"({"call":"5","orderid":"A1"})", "", -1);
    CrossPlatform* bridge = CrossPlatform::getInstance();
    bridge->pay(7, 2, "card", "wxpay", seen_.callback("cardPaid"), seen_.callback("cardFailed"));
    EXPECT_TRUE(WeixinPay::getInstance()->isWaiting());
    const int sent = HostScript::callCount("newWeixinPay");

    // The second payment is refused at once through its own failure callback, while the first
    // keeps waiting with its callbacks in place.
    bridge->pay(7, 1, "recharge", "wxpay", seen_.callback("rechargePaid"),
                seen_.callback("rechargeFailed"));
    EXPECT_EQ(HostScript::callCount("newWeixinPay"), sent) << "the second payment is not sent";
    deliver(R"({"call":"3","orderid":"B7"})");
    deliver(R"({"call":"3"})");
    std::vector<Seen> seen = seen_.all();
    // The single entry is the refusal. The answer for B7 and the one without an order id ran
    // neither pair of callbacks.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].what, "rechargeFailed");
    EXPECT_EQ(std::string(parse(seen[0].arg)["error"].GetString()),
              App::getString("ZHIFUWEIWANCHENG"));

    seen_.clear();
    // The failure settles order A1, so the paid answer right after it comes too late and cardPaid
    // never runs.
    deliver(R"({"call":"4","orderid":"A1"})");
    deliver(R"({"call":"3","orderid":"A1"})");
    seen = seen_.all();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].what, "cardFailed");
    EXPECT_FALSE(WeixinPay::getInstance()->isWaiting());

    // A payment whose order record never came takes the first order not settled before.
    seen_.clear();
    // The reset drops the earlier script and the empty return sends no order record, so this
    // payment does not know which order is its own.
    ASSERT_TRUE(HostScript::reset());
    ASSERT_TRUE(HostScript::scriptReturn("newWeixinPay", ""));
    bridge->pay(7, 1, "recharge", "wxpay", seen_.callback("rechargePaid"),
                seen_.callback("rechargeFailed"));
    // A1 was settled above and is refused even now. C3 has not been seen before, so it is taken as
    // this payment's order and its text reaches the callback.
    deliver(R"({"call":"3","orderid":"A1"})");
    deliver(R"({"call":"3","orderid":"C3"})");
    seen = seen_.all();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].what, "rechargePaid");
    EXPECT_EQ(seen[0].arg, R"({"call":"3","orderid":"C3"})");
}

TEST_F(BridgeDispatchTest, LoggedRepliesHideTheirSecrets) {
    // The log-in reply, two payment replies and a broken text each take a different way through
    // the masking. For the log-in only the secret fields are hidden; for a payment the amount and
    // the title must not appear either.
    deliver(R"({"call":"7","memberId":"5","token":"tok-123","password":"pw-456"})");
    deliver(R"({"call":"3","orderid":"ORD-77","prepayid":"PP-88","amount":"990"})");
    deliver(R"({"call":"5","noncestr":"n-1","trade":"T-2","body":"book 5"})");
    // A text that does not parse has no fields to pick out, yet its password must stay out of the
    // log all the same.
    deliver(R"({"call":"1","password":"hunter2")");  // cut off: not JSON
    // The log-in result is a command for the render thread, so it reaches seen_ only after this.
    pump();
    const std::string calls = HostScript::callLog();
    EXPECT_EQ(calls.find("tok-123"), std::string::npos);
    EXPECT_EQ(calls.find("pw-456"), std::string::npos);
    EXPECT_EQ(calls.find("ORD-77"), std::string::npos);
    EXPECT_EQ(calls.find("990"), std::string::npos) << "payment replies hide every value";
    EXPECT_EQ(calls.find("book 5"), std::string::npos);
    EXPECT_EQ(calls.find("hunter2"), std::string::npos);
    // The log stores the reply as a JSON text inside JSON, so its quotes appear with backslashes.
    EXPECT_NE(calls.find(R"(\"memberId\":\"5\")"), std::string::npos)
        << "the log-in reply keeps what is not secret";
    ASSERT_EQ(seen_.count("loginResult"), 1u);
    EXPECT_NE(seen_.all()[0].arg.find("tok-123"), std::string::npos) << "only the log is masked";
}

TEST_F(BridgeDispatchTest, HeadPortraitIsStoredOnTheRenderThread) {
    App* app = App::GetInstance();
    // The app's data outlives a single test, so an old entry is removed first. Otherwise "none"
    // could not show that nothing has been stored yet.
    MRWStruct::deleteMapMRWStruct(&app->myData, "firstChildHeadPortrait");
    ASSERT_TRUE(host::StaticMethod::callVoid(host::kHostActivityClass,
                                             "CallBackhttpGetFirstChildHeadPortrait",
                                             "(Ljava/lang/String;)V", {"/heads/1.png"}));
    // The host's call has returned but the value is not there: the map is written by the render
    // thread and not by the thread that calls.
    EXPECT_EQ(MRWStruct::getMapString(app->myData, "firstChildHeadPortrait", "none"), "none");
    pump();
    EXPECT_EQ(MRWStruct::getMapString(app->myData, "firstChildHeadPortrait", "none"),
              "/heads/1.png");
    MRWStruct::deleteMapMRWStruct(&app->myData, "firstChildHeadPortrait");
}

TEST_F(BridgeDispatchTest, HostEventsArriveOnTheRenderThreadWithTheirData) {
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    std::vector<std::string> got;
    // This event brings a record with a number and a text. The listener copies both into a string
    // at once and keeps no pointer to the event's data.
    auto* record = events->addCustomEventListener("hostNews", [&](engine::EventCustom* event) {
        auto* data = static_cast<MRWStruct*>(event->getUserData());
        got.push_back(std::to_string(data->int64Data) + ":" + data->stringData);
    });
    auto* slotText = events->addCustomEventListener(
        "booksInfoCallBack",
        [&](engine::EventCustom* e) { got.push_back(static_cast<const char*>(e->getUserData())); });
    // The page event's call has no argument either; its text is taken from the result slot, so it
    // is set beforehand.
    ZanduAndroidJni::getInstance()->setResult("page-3");
    ASSERT_TRUE(host::StaticMethod::callVoid(host::kHostActivityClass, "sendNotify4MRWStruct",
                                             "(Ljava/lang/String;JLjava/lang/String;)V",
                                             {"hostNews", int64_t{12}, "小熊"}));
    // An event that nobody listens to vanishes without an entry and does not hold up the one
    // queued after it.
    ASSERT_TRUE(host::StaticMethod::callVoid(host::kHostActivityClass, "sendNotify4MRWStruct",
                                             "(Ljava/lang/String;JLjava/lang/String;)V",
                                             {"nobodyListens", int64_t{1}, "x"}));
    ASSERT_TRUE(host::StaticMethod::callVoid(host::kHostActivityClass,
                                             "CallBackBookStoreSceneGetBookStorePageInfo", "()V"));
    EXPECT_TRUE(got.empty());
    pump();
    // The events arrive in the order of the host's calls: the record as 12 and its text, then the
    // slot's text.
    EXPECT_EQ(got, (std::vector<std::string>{"12:小熊", "page-3"}));
    events->removeEventListener(record);
    events->removeEventListener(slotText);
}

// A layer that shows the taken photo; a plain layer with the same tag must be left alone.
class PhotoLayer : public engine::Layer, public bridge::PhotoReceiver {
public:
    // The layer starts out autoreleased, so it lives on only if a scene takes it as a child.
    static PhotoLayer* create() { return engine::createAutoreleased<PhotoLayer>(); }
    void showTakenPhoto(const std::string& path) override { shown.push_back(path); }
    // Paths in order of arrival; a list and not a flag, so that a repeated delivery can be checked
    // too.
    std::vector<std::string> shown;
};

TEST_F(BridgeDispatchTest, TakenPhotoThreadGoesOnlyToAPhotoLayer) {
    std::string folder;
    ZanduAndroidJni::getInstance()->GetPhotoPath(folder);
    ASSERT_FALSE(folder.empty());
    // The host's thread looks for this one fixed name in the photo folder, so the test plays the
    // camera by writing the file there.
    const std::string photo = folder + "/" + App::m_photsName;
    {
        // The inner block closes the stream, so the whole picture is on disk before the host
        // starts to look for it.
        std::ofstream out(photo, std::ios::binary);
        out << "picture";
    }
    engine::Director* director = engine::Director::getInstance();
    for (bool photoLayer : {false, true}) {
        SCOPED_TRACE(photoLayer);
        director->reset();
        engine::Scene* scene = engine::Scene::create();
        PhotoLayer* receiver = PhotoLayer::create();
        // Both rounds use the same tag 9, so the kind of the layer alone decides whether it gets
        // the photo. The casts give the two branches one common type.
        scene->addChild(photoLayer ? static_cast<engine::Node*>(receiver)
                                   : static_cast<engine::Node*>(engine::Layer::create()),
                        0, 9);
        director->runWithScene(scene);
        ASSERT_TRUE(host::StaticMethod::callVoid(host::kHostActivityClass, "takePotos", "()V"));
        // The number of calls adds up over the rounds: the plain round waits for the first and the
        // photo round for the second.
        ASSERT_TRUE(HostScript::awaitCalls("GetPortartByTakePhotoPath", photoLayer ? 2 : 1, 60000));
        // The hop is queued right after the host call returns; the plain layer gets a while to
        // show that it receives nothing, the photo layer up to 5 s on a loaded machine.
        const int rounds = photoLayer ? 5000 : 200;
        // Each turn runs the queued work and then sleeps briefly, so the photo's thread gets time
        // to queue its delivery. The loop ends at the first path shown.
        for (int i = 0; i < rounds && receiver->shown.empty(); ++i) {
            pump();
            std::this_thread::sleep_for(1ms);
        }
        if (photoLayer) {
            // The plain round's photo thread may still be looking and deliver here too; every
            // delivery is the photo.
            ASSERT_FALSE(receiver->shown.empty());
            for (const std::string& shown : receiver->shown)
                EXPECT_EQ(shown, photo);
        } else {
            EXPECT_TRUE(receiver->shown.empty());
        }
    }
    director->reset();
}

// Without a photo the wait gives up after twelve looks and eleven pauses (of a fast clock).
TEST_F(BridgeDispatchTest, TakenPhotoThreadGivesUpAfterTwelveChecks) {
    std::string folder;
    ZanduAndroidJni::getInstance()->GetPhotoPath(folder);
    // A photo left by another test would end the wait at the first look.
    std::filesystem::remove(folder + "/" + App::m_photsName);
    std::shared_ptr<AppClock::Source> previous = AppClock::getSource();
    // The fast clock starts at the current time of the old one, so the app sees no jump, and the
    // pauses pass without the test waiting for their full length. The old source is kept and put
    // back afterwards.
    AppClock::setSource(std::make_shared<FastClock>(previous->nowSeconds(), 1000.0));
    ASSERT_TRUE(host::StaticMethod::callVoid(host::kHostActivityClass, "takePotos", "()V"));
    // Counts the pauses by the line that each one leaves in the host's log. The search goes on one
    // place behind the last match, so the same line is not counted twice.
    auto pauses = [] {
        const std::string calls = HostScript::callLog();
        size_t n = 0;
        for (size_t at = calls.find("拍照wait"); at != std::string::npos;
             at = calls.find("拍照wait", at + 1)) {
            ++n;
        }
        return n;
    };
    // Waits for the eleventh pause with an upper limit of 2000 turns, so a thread that stops early
    // fails the check below and does not hang the test.
    for (int i = 0; i < 2000 && pauses() < 11; ++i)
        std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);  // a twelfth look would log no pause, only a find
    AppClock::setSource(previous);
    EXPECT_EQ(pauses(), 11u);
    // The path is handed over only when a photo was found, so giving up must leave this count at
    // zero.
    EXPECT_EQ(HostScript::callCount("GetPortartByTakePhotoPath"), 0);
}

}  // namespace
}  // namespace hosttest
