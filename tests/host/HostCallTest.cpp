// Calls from the native side into the stand-in host over real JNI: arguments, missing methods,
// exceptions and threads the VM has never seen.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "HostTestSupport.h"
#include "host/HostActivity.h"
#include "host/HostScript.h"
#include "host/Jni.h"
#include "host/StaticMethod.h"

namespace hosttest {
namespace {

using host::HostScript;
using host::kHostActivityClass;
using host::MissingMethod;
using host::StaticMethod;

// JNI signature shared by the methods that take and return one text.
constexpr const char* kJson = "(Ljava/lang/String;)Ljava/lang/String;";

class HostCallTest : public HostTest {};

TEST_F(HostCallTest, JsonCallArrivesInJavaWithItsArgumentIntact) {
    // In this raw string the backslashes are real characters of the request. Quotes, escapes,
    // Chinese text and an emoji are what a conversion is most likely to damage: JNI's modified
    // UTF-8 writes the emoji as two surrogates, unlike standard UTF-8.
    const std::string request =
        R"({"bookid":"42","memberid":"7","title":"小熊 \"Bear\" 🐻","note":"a\\b\n'c'"})";
    // Starts non-empty, so the empty text expected below must have come from the host.
    std::string result = "untouched";
    ASSERT_TRUE(StaticMethod::callString(result, kHostActivityClass, "ShareWeb", kJson, {request}));
    EXPECT_EQ(result, "");

    rapidjson::Document call = parse(HostScript::lastCall("ShareWeb"));
    ASSERT_TRUE(call.IsObject());
    EXPECT_STREQ(call["signature"].GetString(), kJson);
    ASSERT_EQ(call["args"].Size(), 1u);
    // Built with the explicit length, so a zero character in the received text could not cut the
    // comparison short.
    EXPECT_EQ(std::string(call["args"][0].GetString(), call["args"][0].GetStringLength()), request);
}

TEST_F(HostCallTest, PrimitiveArgumentsArriveAsTheSignatureDeclares) {
    bool connected = false;
    ASSERT_TRUE(StaticMethod::callBoolean(connected, kHostActivityClass, "IsNetConnect",
                                          "(ZLjava/lang/String;)Z", {true, "netKey"}));
    EXPECT_TRUE(connected);
    // 1 << 40 has only zeros in its low 32 bits, so a long cut down to an int would arrive as 0.
    // The plain -5 is an int that has to be widened to the long the signature declares, keeping
    // its sign.
    ASSERT_TRUE(StaticMethod::callVoid(
        kHostActivityClass, "AccountWrite",
        "(JLjava/lang/String;Ljava/lang/String;JLjava/lang/String;Ljava/lang/String;J)V",
        {int64_t{1} << 40, "账号", "", -5, "x", "y", int64_t{-1}}));

    rapidjson::Document net = parse(HostScript::lastCall("IsNetConnect"));
    EXPECT_TRUE(net["args"][0].GetBool());
    EXPECT_STREQ(net["args"][1].GetString(), "netKey");
    rapidjson::Document account = parse(HostScript::lastCall("AccountWrite"));
    EXPECT_EQ(account["args"][0].GetInt64(), int64_t{1} << 40);
    EXPECT_STREQ(account["args"][1].GetString(), "账号");
    EXPECT_EQ(account["args"][3].GetInt64(), -5);
    EXPECT_EQ(account["args"][6].GetInt64(), -1);
}

TEST_F(HostCallTest, ScriptedReturnValuesComeBackAsTheirTypes) {
    // Results are scripted as text and converted to the method's return type. This number does not
    // fit in 32 bits, so a narrowed long would show.
    HostScript::scriptReturn("getMillsTime", "1234567890123");
    HostScript::scriptReturn("IsWifi", "true");
    HostScript::scriptReturn("getAppVersion", "版本 2.0");
    int64_t ms = 0;
    bool wifi = false;
    std::string version;
    EXPECT_TRUE(StaticMethod::callLong(ms, kHostActivityClass, "getMillsTime", "()J"));
    EXPECT_TRUE(StaticMethod::callBoolean(wifi, kHostActivityClass, "IsWifi", "()Z"));
    EXPECT_TRUE(StaticMethod::callString(version, kHostActivityClass, "getAppVersion",
                                         "()Ljava/lang/String;"));
    EXPECT_EQ(ms, 1234567890123);
    EXPECT_TRUE(wifi);
    EXPECT_EQ(version, "版本 2.0");
}

// A host without the method (switched off, never there, or with another signature) is never
// fatal: the call logs its line and leaves 0, false or the text as they were.
TEST_F(HostCallTest, MissingMethodLogsAndLeavesResultsUnchanged) {
    HostScript::disable("getMillsTime");
    HostScript::disable("IsNetConnect");
    HostScript::disable("getAppVersion");

    int64_t ms = 0;
    bool connected = false;
    std::string version = "unchanged";
    EXPECT_FALSE(StaticMethod::callLong(ms, kHostActivityClass, "getMillsTime", "()J"));
    EXPECT_FALSE(StaticMethod::callBoolean(connected, kHostActivityClass, "IsNetConnect",
                                           "(ZLjava/lang/String;)Z", {true, "k"}));
    EXPECT_FALSE(StaticMethod::callString(version, kHostActivityClass, "getAppVersion",
                                          "()Ljava/lang/String;"));
    EXPECT_EQ(ms, 0);
    EXPECT_FALSE(connected);
    EXPECT_EQ(version, "unchanged");
    // Exactly one line per failed call: logging both the lookup and the call would give two.
    EXPECT_EQ(log_->count("jni:getMillsTime did not exist"), 1u);
    EXPECT_EQ(log_->count("jni:IsNetConnect did not exist"), 1u);
    EXPECT_EQ(log_->count("jni:getAppVersion did not exist"), 1u);
    // A switched-off method is not called at all.
    EXPECT_EQ(HostScript::callCount("getMillsTime"), 0);

    std::string text = "kept";
    // Three ways to miss follow: an unknown name, a known name with a different parameter type,
    // and an unknown class.
    EXPECT_FALSE(
        StaticMethod::callString(text, kHostActivityClass, "noSuchHostMethod", kJson, {"{}"}));
    EXPECT_FALSE(StaticMethod::callString(text, kHostActivityClass, "getPhoneInfo",
                                          "(J)Ljava/lang/String;", {3}));
    EXPECT_FALSE(StaticMethod::callString(text, "org/zandu2dx/cpp/NoSuchActivity", "getPhoneInfo",
                                          "(I)Ljava/lang/String;", {3}));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(log_->contains("jni:noSuchHostMethod did not exist"));
    // The wrong signature and the unknown class both asked for getPhoneInfo, which makes two
    // lines.
    EXPECT_EQ(log_->count("jni:getPhoneInfo did not exist"), 2u);

    HostScript::enable("getMillsTime");
    // The same lookup failed earlier, so a failure must not be remembered for good.
    EXPECT_TRUE(StaticMethod::callLong(ms, kHostActivityClass, "getMillsTime", "()J"));
    EXPECT_GT(ms, 0);
}

TEST_F(HostCallTest, SilentLookupOfAMissingMethodLogsNothing) {
    HostScript::disable("Log");
    EXPECT_FALSE(StaticMethod::callVoid(kHostActivityClass, "Log",
                                        "(Ljava/lang/String;Ljava/lang/String;)V", {"show", "x"},
                                        MissingMethod::kSilent));
    // The whole log must be empty, not merely free of the usual line.
    EXPECT_TRUE(log_->lines().empty());
}

TEST_F(HostCallTest, ArgumentsThatDoNotFitTheSignatureAreRefusedBeforeTheCall) {
    // An int is given where the signature wants a String. JNI itself would not check this, so the
    // mismatch has to be caught before the call.
    EXPECT_FALSE(
        StaticMethod::callVoid(kHostActivityClass, "GotoUrl", "(Ljava/lang/String;)V", {42}));
    std::string out = "kept";
    // Here the argument fits but the result does not: the signature returns void and a text is
    // asked for.
    EXPECT_FALSE(StaticMethod::callString(out, kHostActivityClass, "GotoUrl",
                                          "(Ljava/lang/String;)V", {"http://x"}));
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(HostScript::callCount("GotoUrl"), 0);
    EXPECT_EQ(log_->count("does not fit the signature"), 2u);
}

TEST_F(HostCallTest, JavaExceptionIsLoggedAndClearedAndTheThreadCanGoOn) {
    int32_t number = 7;
    // Integer.parseInt is used because it is certain to throw for this text, without any scripting
    // of the host.
    EXPECT_FALSE(StaticMethod::callInt(number, "java/lang/Integer", "parseInt",
                                       "(Ljava/lang/String;)I", {"not a number"}));
    EXPECT_EQ(number, 7);
    EXPECT_TRUE(log_->contains("NumberFormatException"));
    // With an exception still pending, most JNI functions must not be called, so the next call
    // depends on it being cleared.
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_TRUE(StaticMethod::callInt(number, "java/lang/Integer", "parseInt",
                                      "(Ljava/lang/String;)I", {"-12"}));
    EXPECT_EQ(number, -12);
}

TEST_F(HostCallTest, ThreadNeverAttachedCallsIntoJavaAndIsDetachedWhenItEnds) {
    // Other threads may be attached already, so the checks compare with this count and not with
    // fixed numbers.
    const int before = host::Jni::attachedThreadCount();
    std::string deviceId;
    bool ok = false;
    int attachedInside = 0;
    std::string threadName;
    std::thread worker([&] {
        ok = StaticMethod::callString(deviceId, kHostActivityClass, "getPhoneInfo",
                                      "(I)Ljava/lang/String;", {3});
        // The count is still one higher after the call has returned: the thread stays attached
        // until it ends, not just for one call.
        attachedInside = host::Jni::attachedThreadCount();
        rapidjson::Document call;
        std::string last = HostScript::lastCall("getPhoneInfo");
        call.Parse(last.c_str());
        // A reply that did not parse leaves threadName empty, and the prefix check after the join
        // then fails with it.
        if (call.IsObject())
            threadName = call["thread"].GetString();
    });
    worker.join();
    EXPECT_TRUE(ok);
    EXPECT_GT(deviceId.size(), 5u);
    EXPECT_EQ(attachedInside, before + 1);
    EXPECT_EQ(threadName.rfind("native-", 0), 0u) << threadName;
    // join() returns only when the thread has fully ended, including its thread-local clean-up, so
    // the count must be back by now.
    EXPECT_EQ(host::Jni::attachedThreadCount(), before);
}

TEST_F(HostCallTest, ManyThreadsCallAtOnce) {
    std::atomic<int> succeeded{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                std::string echo;
                // Each thread sends its own non-ASCII text, so conversions overlap as well as
                // calls.
                if (StaticMethod::callString(echo, kHostActivityClass, "CtrlC", kJson,
                                             {"线程 " + std::to_string(t)})) {
                    // Atomic because eight threads raise it at once; the checks wait until all are
                    // joined.
                    ++succeeded;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // 8 threads with 10 calls each make 80, and the host must have counted the same number, so no
    // call was lost or recorded twice.
    EXPECT_EQ(succeeded.load(), 80);
    EXPECT_EQ(HostScript::callCount("CtrlC"), 80);
}

}  // namespace
}  // namespace hosttest
