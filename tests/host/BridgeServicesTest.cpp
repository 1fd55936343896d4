// The bridge's requests to the stand-in host and its registries, the start-up wiring of the
// frame loop, and the default targets of the host's commands.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BridgeTestSupport.h"
#include "JavaPictures.h"
#include "app/App.h"
#include "app/ControlScene.h"
#include "app/CrossPlatform.h"
#include "app/MRWLayer.h"
#include "app/SceneInfo.h"
#include "app/ZanduAndroidJni.h"
#include "bridge/AppInit.h"
#include "bridge/PushMessage.h"
#include "data/MRWVisitor.h"
#include "engine/base/Value.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "host/EngineLoop.h"
#include "host/HostActivity.h"
#include "host/HostScript.h"
#include "host/StaticMethod.h"
#include "support/WaitFor.h"

namespace hosttest {
namespace {

using host::HostScript;

class BridgeServicesTest : public BridgeTest {
protected:
    // The JSON text the host's method received last.
    std::string lastJsonArgument(const std::string& method) {
        rapidjson::Document call = parse(HostScript::lastCall(method));
        if (!call.IsObject() || !call.HasMember("args") || call["args"].Empty())
            return "<no call>";
        return call["args"][0].GetString();
    }
};

TEST_F(BridgeServicesTest, RequestsSendTheirJsonArguments) {
    HostScript::scriptReturn("bindThirdActivity", "");
    HostScript::scriptReturn("ChangePasswordActivity", "");
    HostScript::scriptReturn("newMyAliPay", "");
    CrossPlatform* bridge = CrossPlatform::getInstance();
    bridge->ShareWeb(7, 42);
    EXPECT_EQ(lastJsonArgument("ShareWeb"), R"({"bookid":"42","memberid":"7"})");
    bridge->gotoQQ("12345");
    EXPECT_EQ(lastJsonArgument("gotoQQ"), "mqqwpa://im/chat?chat_type=wpa&uin=12345&version=1");
    bridge->newSetMemberId("-999");
    EXPECT_EQ(lastJsonArgument("setUser4MemberId"), "-999");
    bridge->finishActivity("");
    EXPECT_EQ(lastJsonArgument("finishActivity"), "");

    bridge->newChangePassword(seen_.callback("ok"), {});
    rapidjson::Document password = parse(lastJsonArgument("ChangePasswordActivity"));
    ASSERT_EQ(password.MemberCount(), 1u);
    const int task = std::atoi(password["task"].GetString());
    bridge->newBindThird("139", "u9", 7, "wx", seen_.callback("ok"), seen_.callback("fail"));
    rapidjson::Document third = parse(lastJsonArgument("bindThirdActivity"));
    EXPECT_EQ(lastJsonArgument("bindThirdActivity"),
              R"({"memberid":"7","phone":"139","platform":"wx","task":")" +
                  std::string(third["task"].GetString()) + R"(","uid":"u9"})");
    // Task numbers and callback ids come from one counter: the first task's callback lies
    // between the two task numbers.
    const int nextTask = std::atoi(third["task"].GetString());
    EXPECT_LT(task, nextTask);
    CrossPlatformData* pending = bridge->getTask(task);
    ASSERT_NE(pending, nullptr);
    EXPECT_GT(pending->getCall1Id(), task);
    EXPECT_LT(pending->getCall1Id(), nextTask);

    bridge->pay(7, 2, "card", "alipay", seen_.callback("ok"), seen_.callback("fail"));
    rapidjson::Document ali = parse(lastJsonArgument("newMyAliPay"));
    std::vector<std::string> members;
    for (auto& m : ali.GetObject())
        members.push_back(m.name.GetString());
    EXPECT_EQ(members, (std::vector<std::string>{"contenttpye", "memberid", "paytype", "resource",
                                                 "task", "version"}));
    for (int id : {task, nextTask, std::atoi(ali["task"].GetString())})
        bridge->delTask(id);
}

TEST_F(BridgeServicesTest, RegistriesKeepTheirRules) {
    CrossPlatform* bridge = CrossPlatform::getInstance();
    const size_t funcs = bridge->getFuncCount();
    CrossPlatformData* task = CrossPlatformData::create();
    task->setCall1Key(seen_.callback("ok"));
    task->setCall2Key(seen_.callback("fail"));
    const int id = task->getTaskId();
    bridge->addTask(task);
    bridge->addTask(nullptr);
    EXPECT_EQ(bridge->getTask(id), task);
    EXPECT_EQ(bridge->getFuncCount(), funcs + 2);
    // A reply with a call code other than 1 and 2 ends the task through its failure callback,
    // so that its requester does not wait for good.
    deliver(R"({"call":"8","task":")" + std::to_string(id) + R"("})");
    EXPECT_EQ(bridge->getTask(id), nullptr);
    EXPECT_EQ(bridge->getFuncCount(), funcs);
    EXPECT_EQ(seen_.count("fail"), 1u);
    EXPECT_EQ(seen_.count("ok"), 0u);
    seen_.clear();

    CrossPlatform::setMapFunction("", seen_.callback("x"));
    CrossPlatform::setMapFunction("k", {});
    EXPECT_FALSE(CrossPlatform::hasMapFunction(""));
    EXPECT_FALSE(CrossPlatform::hasMapFunction("k"));
    CrossPlatform::deleteMapFunction("absent");
    EXPECT_EQ(HostScript::callLog().find("deleteMapFunction(key);absent"), std::string::npos);
}

TEST_F(BridgeServicesTest, OfflineKeyRequestsRegisterNothing) {
    HostScript::setSetting("zandu.network", "none");
    EXPECT_FALSE(CrossPlatform::getInstance()->inviteRegister(
        7, "http://x/?memberId=7", "", seen_.callback("ok"), "", seen_.callback("err")));
    EXPECT_EQ(HostScript::callCount("inviteRegister"), 0);
    // The host answered the notice key from its UI thread: the no-network toast.
    ASSERT_TRUE(HostScript::awaitIdle(60000));
    EXPECT_TRUE(CrossPlatform::hasMapFunction("showNetConnectError"));
    HostScript::setSetting("zandu.network", "wifi");
    EXPECT_TRUE(CrossPlatform::getInstance()->inviteRegister(
        7, "http://x/?memberId=7", "", seen_.callback("ok"), "", seen_.callback("err")));
    ASSERT_TRUE(seen_.waitFor("ok"));
}

// The application's own small host helpers: the network check with the host's hint, the round
// picture cut by the host over an older file of that name, and a text left in the photo folder.
TEST_F(BridgeServicesTest, AppHelpersGoThroughTheHost) {
    HostScript::setSetting("zandu.network", "none");
    EXPECT_FALSE(App::getNetSetAndHintSet());
    EXPECT_EQ(HostScript::callCount("IsNetConnect"), 1);
    EXPECT_TRUE(CrossPlatform::hasMapFunction("showNetConnectError"));
    HostScript::setSetting("zandu.network", "wifi");
    EXPECT_TRUE(App::getNetSetAndHintSet());

    std::string photos;
    ZanduAndroidJni::getInstance()->GetPhotoPath(photos);
    ASSERT_FALSE(photos.empty());
    const std::string src = photos + "/square.png";
    const std::string dst = photos + "/round.png";
    ASSERT_TRUE(writeTwoColourPng(env(), src, 800, 700, 0xFF8800, 0x3366FF));
    {
        std::ofstream old(dst);
        old << "an older, broken picture";
    }
    App::makeRoundImage(src, dst);
    rapidjson::Document call = parse(HostScript::lastCall("cutTheRounded"));
    ASSERT_TRUE(call.IsObject());
    EXPECT_EQ(call["args"][0].GetString(), src);
    ASSERT_TRUE(HostScript::awaitIdle(60000));
    std::optional<Picture> round = readPicture(env(), dst);
    ASSERT_TRUE(round) << "the older file went first, the host's cut took its place";
    EXPECT_EQ(round->width, 600);
    EXPECT_EQ(round->height, 600);

    App::writeFile("GIF89a?");
    std::ifstream written(photos + "/a.png");
    std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "GIF89a?");
    App::writeFile(nullptr);  // nothing to write: nothing happens
}

TEST_F(BridgeServicesTest, DownloadedFileReachesItsCallbacksWithThePath) {
    httplib::Server server;
    server.set_keep_alive_max_count(1);  // stop() must not wait for idle connections
    server.Get("/file", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("picture bytes", "application/octet-stream");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(1ms);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    const std::string dir = writable() + "voiceComment";
    CrossPlatform* bridge = CrossPlatform::getInstance();
    bridge->DownLoadFile(base + "/file", dir, "a.mp3", "", seen_.callback("ok"), "",
                         seen_.callback("err"));
    bridge->DownLoadFile(base + "/missing", dir, "b.mp3", "", seen_.callback("ok"), "",
                         seen_.callback("err"));
    testsupport::waitFor([this] {
        pump();
        return seen_.all().size() >= 2;
    });
    server.stop();
    serving.join();
    std::vector<Seen> seen = seen_.all();
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.thread, std::this_thread::get_id());
        if (s.what == "ok") {
            EXPECT_EQ(s.arg, dir + "/a.mp3");
            std::ifstream in(s.arg);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "picture bytes");
        } else {
            EXPECT_EQ(s.arg, "");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/b.mp3"));
}

TEST_F(BridgeServicesTest, PushMessageThreadHandlesMessagesInOrderAndSignsOutOnce) {
    PushMessage* push = PushMessage::getInstance();
    push->pushTask(R"({"MessageType":"1"})");
    push->pushTask(R"({"MessageType":2})");
    push->pushTask("not json");
    push->pushTask(R"({"MessageType":"2"})");
    std::thread worker([push] { push->startHander(); });
    std::thread rival([push] { push->startHander(); });
    worker.join();
    rival.join();
    EXPECT_EQ(push->getTaskCount(), 0);
    EXPECT_TRUE(seen_.all().empty()) << "the sign-out waits for the render thread";
    pump();
    EXPECT_EQ(seen_.count("signOutToGuest"), 1u);
}

TEST_F(BridgeServicesTest, PhotoThreadPostsItsEventAfterTheCompression) {
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    auto* listener = events->addCustomEventListener(
        "PhotoLayerShowFullPathImage", [this](engine::EventCustom* e) {
            seen_.add("photoEvent", e->getUserData() ? "data" : "");
        });
    ASSERT_TRUE(host::StaticMethod::callVoid(host::kHostActivityClass, "getPhoto", "()V"));
    ASSERT_TRUE(HostScript::awaitCalls("GetPortartByTakePhotoPath", 1, 60000));
    // The photo thread's last act is the event: it is done when the event has arrived.
    EXPECT_TRUE(testsupport::waitFor([this] {
        pump();
        return seen_.count("photoEvent") > 0;
    })) << "the photo thread posted no event";
    EXPECT_EQ(seen_.count("photoEvent"), 1u);
    rapidjson::Document call = parse(HostScript::lastCall("GetPortartByTakePhotoPath"));
    EXPECT_EQ(std::string(call["args"][0].GetString()), App::m_photsName);
    events->removeEventListener(listener);
}

// The start-up hook handed the application to the frame loop: the host's pause and resume
// reach the delegate.
TEST_F(BridgeServicesTest, HostPauseAndResumeReachTheDelegate) {
    ASSERT_NE(bridge::appDelegate(), nullptr);
    ASSERT_TRUE(host::EngineLoop::hasApplication());
    engine::Director* director = engine::Director::getInstance();
    director->startAnimation();
    host::EngineLoop::pause();
    EXPECT_FALSE(director->isAnimating());
    host::EngineLoop::resume();
    EXPECT_TRUE(director->isAnimating());
}

// With the default targets, "scene" 7 leaves the book id as a text value on the detail scene's
// record and asks navigation for the switch.
TEST_F(BridgeServicesTest, BookDetailCommandSetsTheIdAsTextAndNavigates) {
    bridge::HostCommands::setTargets({});
    ControlScene* scenes = ControlScene::getInstance();
    scenes->reset();
    SceneInfo* detail = scenes->getSceneInfo(BookInfoScene);
    detail->delData("bookId");
    deliver(R"({"scene":"7","id":"1234"})");
    EXPECT_TRUE(detail->getData("bookId", engine::Value()).isNull());
    pump();
    engine::Value id = detail->getData("bookId", engine::Value());
    EXPECT_EQ(id.getType(), engine::Value::Type::STRING);
    EXPECT_EQ(id.asString(), "1234");
    EXPECT_EQ(scenes->getTargetScene(), detail);
    for (int i = 0; i < 100; ++i)
        engine::Director::getInstance()->stepFrame(1.0f / 60);
    scenes->reset();
    engine::Director::getInstance()->reset();
}

// A book opened from a scene leaves that scene on top of the back stack; the host's screen
// command at the end of the reading takes its place, so going back afterwards leads where going
// back from the opener led (the store for the detail page, the home scene for the shelf).
TEST_F(BridgeServicesTest, ScreenCommandAfterAReadingTakesTheOpenersPlaceOnTheBackStack) {
    bridge::HostCommands::setTargets({});
    ControlScene* scenes = ControlScene::getInstance();
    const struct {
        const char* name;
        MySceneName opener;
        const char* command;
        MySceneName shown;
        std::vector<MySceneName> stack;
        bool openerLeftOnTop = true;
    } cases[] = {
        {"detail page, read to the end",
         BookInfoScene,
         R"({"scene":"7","id":"201"})",
         BookInfoScene,
         {IndexScene, BookCityCHILD}},
        {"detail page, left early",
         BookInfoScene,
         R"({"scene":"1"})",
         BookRoomScene,
         {IndexScene, BookCityCHILD, BookInfoScene}},
        {"shelf, left early",
         BookRoomScene,
         R"({"scene":"1"})",
         BookRoomScene,
         {IndexScene, BookCityCHILD}},
        {"shelf, read to the end",
         BookRoomScene,
         R"({"scene":"7","id":"201"})",
         BookInfoScene,
         {IndexScene, BookCityCHILD, BookRoomScene}},
        {"shelf, a book that could not be opened (no way back left)",
         BookRoomScene,
         R"({"scene":"1"})",
         BookRoomScene,
         {IndexScene, BookCityCHILD},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scenes->reset();
        scenes->pushCurrentScene(scenes->getSceneInfo(IndexScene));
        ASSERT_TRUE(scenes->replaceScene(scenes->getSceneInfo(BookCityCHILD),
                                         scenes->getSceneInfo(c.opener), true));
        ControlScene::end();
        if (c.openerLeftOnTop)
            scenes->pushCurrentScene(scenes->getSceneInfo(c.opener));  // as opening a book does
        deliver(c.command);
        pump();
        EXPECT_EQ(scenes->getTargetScene(), scenes->getSceneInfo(c.shown));
        std::vector<MySceneName> stack;
        for (SceneInfo* entry : scenes->getSceneStack())
            stack.push_back(entry->getName());
        EXPECT_EQ(stack, c.stack);
        for (int i = 0; i < 100; ++i)
            engine::Director::getInstance()->stepFrame(1.0f / 60);
    }
    // Refused (a switch still running): the opener stays on the stack for going back.
    scenes->reset();
    scenes->pushCurrentScene(scenes->getSceneInfo(BookCityCHILD));
    ASSERT_TRUE(scenes->replaceScene(scenes->getSceneInfo(BookCityCHILD),
                                     scenes->getSceneInfo(BookInfoScene), true));
    scenes->pushCurrentScene(scenes->getSceneInfo(BookInfoScene));
    deliver(R"({"scene":"1"})");
    pump();
    ASSERT_EQ(scenes->getSceneStack().size(), 2u);
    EXPECT_EQ(scenes->getSceneStack().back(), scenes->getSceneInfo(BookInfoScene));
    for (int i = 0; i < 100; ++i)
        engine::Director::getInstance()->stepFrame(1.0f / 60);
    scenes->reset();
    engine::Director::getInstance()->reset();
}

// A forced log-out changes the account only on the render thread, and then shows the parents'
// centre.
TEST_F(BridgeServicesTest, ForcedLogOutRunsWholeOnTheRenderThread) {
    bridge::HostCommands::setTargets({});
    ControlScene* scenes = ControlScene::getInstance();
    scenes->reset();
    MRWVisitor::getInstance()->setVisitorMode(false);
    // The device has its guest id already, so the guest start asks no server (whose refusal, in
    // a program without a service, would end guest mode again whenever it came).
    MRWVisitor::getInstance()->setMemberId(7);
    MRWLayer::setFileValue("token", "t");
    deliverFromHost(R"({"call":"6"})");
    EXPECT_EQ(MRWVisitor::getInstance()->getVisitorMode(), 0);
    EXPECT_EQ(MRWLayer::getFileValue("token", "gone"), "t");
    pump();
    EXPECT_EQ(MRWVisitor::getInstance()->getVisitorMode(), 1);
    EXPECT_EQ(MRWLayer::getFileValue("token", "gone"), "gone") << "the Data folder was reset";
    EXPECT_EQ(scenes->getTargetScene(), scenes->getSceneInfo(ParentScene));
    MRWVisitor::getInstance()->setVisitorMode(false);
    scenes->reset();
    engine::Director::getInstance()->reset();
}

}  // namespace
}  // namespace hosttest
