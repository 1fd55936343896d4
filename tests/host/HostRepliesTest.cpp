// Calls from the stand-in host into the native part: the exported callbacks, reached through the
// VM's own resolution of the host's native methods.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "HostTestSupport.h"
#include "bridge/AppInit.h"
#include "host/HostActivity.h"
#include "host/HostScript.h"
#include "host/NativeCallbacks.h"
#include "host/StaticMethod.h"

namespace hosttest {
namespace {

using host::HostScript;
using host::kHostActivityClass;
using host::StaticMethod;

// The tests call static Java methods of the host activity and compare what the native handlers
// received. Where a reply is scripted, it must be queued before the call that triggers it; the
// host then sends it through a native callback, and the fixture's recorder keeps its name,
// arguments and thread. A delay of -1 answers inside the call, while a positive one answers later,
// so those tests wait on the recorder before reading it. The rest call the native declarations
// directly or look at the start-up log.
constexpr const char* kJson = "(Ljava/lang/String;)Ljava/lang/String;";

class HostRepliesTest : public HostTest {};

TEST_F(HostRepliesTest, AnswerInsideTheCallArrivesBeforeTheCallReturnsOnTheCallersThread) {
    // The placeholder ${task} is filled from the JSON argument of the triggering call, so
    // {"task":"17"} below yields "task":"17" in the reply.
    HostScript::scriptReply("loginActivity", "CrossPlatformCallback",
                            R"({"call":"1","task":"${task}","memberName":"小明"})", "", -1);
    std::string ignored;
    ASSERT_TRUE(StaticMethod::callString(ignored, kHostActivityClass, "loginActivity", kJson,
                                         {R"({"task":"17"})"}));
    // Read without waiting on purpose: a reply that came after the call returned could leave this
    // list empty and fail the size check.
    std::vector<ReceivedCall> calls = recorder_.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "CrossPlatformCallback");
    EXPECT_EQ(calls[0].args[0], R"({"call":"1","task":"17","memberName":"小明"})");
    EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
}

TEST_F(HostRepliesTest, AnswerLaterArrivesFromAHostThread) {
    // Placeholders count the Java arguments from zero: ${arg1} is /out.png and ${arg4} is okKey1,
    // the two 300s being arguments 2 and 3.
    HostScript::scriptReply("cutTheRounded", "NetInterfaceCallback", "${arg4}", "done ${arg1}", 20);
    ASSERT_TRUE(StaticMethod::callVoid(
        kHostActivityClass, "cutTheRounded",
        "(Ljava/lang/String;Ljava/lang/String;IILjava/lang/String;Ljava/lang/String;)V",
        {"/in.png", "/out.png", 300, 300, "okKey1", "errKey1"}));
    std::optional<ReceivedCall> reply = recorder_.waitFor("NetInterfaceCallback");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->args, (std::vector<std::string>{"okKey1", "done /out.png"}));
    EXPECT_NE(reply->thread, std::this_thread::get_id());
}

TEST_F(HostRepliesTest, ScriptedRepliesComeInTheirOrder) {
    // Both replies are queued for the same method, and the single call below sets off both: the
    // first inside the call, the second after a delay.
    HostScript::scriptReply("newWeixinPay", "CrossPlatformCallback",
                            R"({"call":"5","orderid":"A"})", "", -1);
    HostScript::scriptReply("newWeixinPay", "CrossPlatformCallback", R"({"call":"3"})", "", 5);
    std::string ignored;
    ASSERT_TRUE(
        StaticMethod::callString(ignored, kHostActivityClass, "newWeixinPay", kJson, {"{}"}));
    ASSERT_TRUE(recorder_.waitForCount(2));
    std::vector<ReceivedCall> calls = recorder_.calls();
    EXPECT_EQ(calls[0].args[0], R"({"call":"5","orderid":"A"})");
    EXPECT_EQ(calls[1].args[0], R"({"call":"3"})");
}

// Every exported callback, called by the VM through the host class's native declarations.
TEST_F(HostRepliesTest, EveryExportedCallbackConvertsItsArguments) {
    struct Case {
        const char* name;
        const char* signature;
        std::vector<std::string> texts;
        std::vector<std::string> expected;
    };
    // The bear lies outside the Basic Multilingual Plane: four bytes in UTF-8 but a surrogate pair
    // in Java, so a conversion through JNI's modified UTF-8 would not return the same bytes.
    const std::string cjk = "书名“小熊” 🐻";
    const Case cases[] = {
        {"CrossPlatformCallback",
         "(Ljava/lang/String;)V",
         {R"({"scene":"7","id":"1234"})"},
         {R"({"scene":"7","id":"1234"})"}},
        {"NetInterfaceCallback",
         "(Ljava/lang/String;Ljava/lang/String;)V",
         {"key9", cjk},
         {"key9", cjk}},
        {"getPayResult", "()V", {}, {}},
        {"CallBackPaySuccessGoToBuyBook", "()V", {}, {}},
        {"CallBackBookStoreSceneGetBookStorePageInfo", "()V", {}, {}},
        {"CallBackLoginSceneAccountRegisteSuccess", "()V", {}, {}},
        {"CallBackBookInfoSceneSendComment", "()V", {}, {}},
        {"CallBackhttpGetFirstChildHeadPortrait",
         "(Ljava/lang/String;)V",
         {"/avatars/头像.png"},
         {"/avatars/头像.png"}},
        {"zanduToast", "(Ljava/lang/String;)V", {cjk}, {cjk}},
        {"CallBackTest", "()V", {}, {}},
        {"getPhoto", "()V", {}, {}},
        {"takePotos", "()V", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool called = false;
        // The arguments are written out in braces, so each number of texts needs its own branch.
        // The last one passes exactly two; a case with three would need another.
        if (c.texts.empty()) {
            called = StaticMethod::callVoid(kHostActivityClass, c.name, c.signature);
        } else if (c.texts.size() == 1) {
            called = StaticMethod::callVoid(kHostActivityClass, c.name, c.signature, {c.texts[0]});
        } else {
            called = StaticMethod::callVoid(kHostActivityClass, c.name, c.signature,
                                            {c.texts[0], c.texts[1]});
        }
        ASSERT_TRUE(called);
        // Guards back() on an empty list. No wait is needed, because the handler runs during the
        // call.
        ASSERT_FALSE(recorder_.calls().empty());
        ReceivedCall last = recorder_.calls().back();
        EXPECT_EQ(last.name, c.name);
        EXPECT_EQ(last.args, c.expected);
    }
    // The value is -1099511627776, whose low 32 bits are all zero, so a conversion that cut the
    // Java long to an int would record 0.
    ASSERT_TRUE(StaticMethod::callVoid(kHostActivityClass, "sendNotify4MRWStruct",
                                       "(Ljava/lang/String;JLjava/lang/String;)V",
                                       {"referBookOver", -(int64_t{1} << 40), cjk}));
    EXPECT_EQ(
        recorder_.calls().back().args,
        (std::vector<std::string>{"referBookOver", std::to_string(-(int64_t{1} << 40)), cjk}));
    // One record per table row plus the call above, so a callback that fired twice or reached a
    // second handler shows up here.
    EXPECT_EQ(recorder_.calls().size(), std::size(cases) + 1);
}

TEST_F(HostRepliesTest, CallbackWithoutHandlerIsLoggedAndDropped) {
    // Swaps the recorder's handlers for an empty set. The check below is an EXPECT, so a failure
    // still goes on to the restore.
    auto previous = host::NativeCallbacks::install({});
    EXPECT_TRUE(StaticMethod::callVoid(kHostActivityClass, "zanduToast", "(Ljava/lang/String;)V",
                                       {"hello"}));
    host::NativeCallbacks::restore(previous);
    EXPECT_TRUE(log_->contains("Java_org_zandu2dx_cpp_AppActivity_zanduToast: no handler"));
    EXPECT_TRUE(recorder_.calls().empty());
}

TEST_F(HostRepliesTest, LibraryStartHookRanOnceWhenTheHostLoadedTheLibrary) {
    // The test program links the library and the host loads the same file again, yet the hook may
    // run only once per process.
    EXPECT_EQ(bridge::appInitCount(), 1);
    size_t announced = 0;
    // These lines were collected while the VM was being created, before any test's own log capture
    // existed, so log_ could not show them.
    for (const std::string& line : startupLogLines()) {
        if (line == "D/main: zandu_android_app_init")
            ++announced;
    }
    EXPECT_EQ(announced, 1u);
}

}  // namespace
}  // namespace hosttest
