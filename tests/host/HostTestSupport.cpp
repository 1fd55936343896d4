#include "HostTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "host/HostScript.h"
#include "host/Jni.h"
#include "support/EmbeddedHost.h"

namespace hosttest {
namespace {

std::string g_hostDir;
std::mutex g_startupMutex;
std::vector<std::string> g_startupLines;

// One VM for the whole test process: a VM cannot be created again after it was destroyed, and
// the host's threads live as long as it does. The test program links libzandu.so; the host's
// System.loadLibrary loads that same file again, so natives and singletons exist once.
class HostEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        engine::setLogSink([](const std::string& line) {
            std::lock_guard<std::mutex> lock(g_startupMutex);
            g_startupLines.push_back(line);
            std::fprintf(stderr, "%s\n", line.c_str());
        });

        std::string pattern =
            (std::filesystem::temp_directory_path() / "zandu-host-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        g_hostDir = pattern;

        ASSERT_EQ("", testsupport::createEmbeddedVm(g_hostDir));
        engine::setLogSink({});
    }

    void TearDown() override {
        host::HostScript::awaitIdle(60000);
        std::error_code ignored;
        std::filesystem::remove_all(g_hostDir, ignored);
    }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new HostEnvironment);

}  // namespace

const std::string& hostDir() {
    return g_hostDir;
}

std::vector<std::string> startupLogLines() {
    std::lock_guard<std::mutex> lock(g_startupMutex);
    return g_startupLines;
}

void CallbackRecorder::record(ReceivedCall call) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
    changed_.notify_all();
}

host::NativeCallbackHandlers CallbackRecorder::handlers() {
    auto me = this;
    auto noArgs = [me](const char* name) {
        return [me, name] { me->record({name, {}, std::this_thread::get_id()}); };
    };
    auto oneText = [me](const char* name) {
        return [me, name](const std::string& a) {
            me->record({name, {a}, std::this_thread::get_id()});
        };
    };
    host::NativeCallbackHandlers h;
    h.crossPlatformCallback = oneText("CrossPlatformCallback");
    h.netInterfaceCallback = [me](const std::string& key, const std::string& result) {
        me->record({"NetInterfaceCallback", {key, result}, std::this_thread::get_id()});
    };
    h.getPayResult = noArgs("getPayResult");
    h.callBackPaySuccessGoToBuyBook = noArgs("CallBackPaySuccessGoToBuyBook");
    h.callBackBookStoreSceneGetBookStorePageInfo =
        noArgs("CallBackBookStoreSceneGetBookStorePageInfo");
    h.callBackLoginSceneAccountRegisteSuccess = noArgs("CallBackLoginSceneAccountRegisteSuccess");
    h.callBackBookInfoSceneSendComment = noArgs("CallBackBookInfoSceneSendComment");
    h.callBackhttpGetFirstChildHeadPortrait = oneText("CallBackhttpGetFirstChildHeadPortrait");
    h.sendNotify4MRWStruct = [me](const std::string& name, int64_t value, const std::string& text) {
        me->record({"sendNotify4MRWStruct",
                    {name, std::to_string(value), text},
                    std::this_thread::get_id()});
    };
    h.zanduToast = oneText("zanduToast");
    h.callBackTest = noArgs("CallBackTest");
    h.getPhoto = noArgs("getPhoto");
    h.takePotos = noArgs("takePotos");
    return h;
}

std::vector<ReceivedCall> CallbackRecorder::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

bool CallbackRecorder::waitForCount(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return calls_.size() >= count; });
}

std::optional<ReceivedCall> CallbackRecorder::waitFor(const std::string& name, size_t nth,
                                                      std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    std::optional<ReceivedCall> found;
    changed_.wait_for(lock, timeout, [&] {
        size_t seen = 0;
        for (const ReceivedCall& call : calls_) {
            if (call.name == name && seen++ == nth) {
                found = call;
                return true;
            }
        }
        return false;
    });
    return found;
}

LogCapture::LogCapture() : shared_(std::make_shared<Shared>()) {
    auto shared = shared_;
    previous_ = engine::setLogSink([shared](const std::string& line) {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->lines.push_back(line);
    });
}

LogCapture::~LogCapture() {
    engine::setLogSink(std::move(previous_));
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->lines;
}

bool LogCapture::contains(const std::string& text) const {
    return count(text) > 0;
}

size_t LogCapture::count(const std::string& text) const {
    size_t n = 0;
    for (const std::string& line : lines()) {
        if (line.find(text) != std::string::npos)
            ++n;
    }
    return n;
}

void HostTest::SetUp() {
    ASSERT_NE(host::Jni::javaVM(), nullptr);
    ASSERT_TRUE(host::HostScript::reset());
    host::HostScript::setClock(-1);
    previous_ = host::NativeCallbacks::install(recorder_.handlers());
    log_ = std::make_unique<LogCapture>();
}

void HostTest::TearDown() {
    // Replies still on their way must not reach the next test's recorder.
    host::HostScript::awaitIdle(60000);
    host::NativeCallbacks::restore(previous_);
    log_.reset();
    host::HostScript::reset();
    host::HostScript::setClock(-1);
}

JNIEnv* HostTest::env() const {
    return host::Jni::env();
}

rapidjson::Document HostTest::parse(const std::string& json) const {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    EXPECT_FALSE(document.HasParseError()) << json;
    return document;
}

}  // namespace hosttest

#if defined(__SANITIZE_ADDRESS__)
// The VM keeps its own allocations until the process ends; under LeakSanitizer they would be
// reported as leaks. A leak of ours whose stack passes through the VM is hidden too.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\nleak:libzip.so\nleak:libnio.so\n"
           "leak:libnet.so\nleak:libawt.so\nleak:libawt_headless.so\nleak:libjimage.so\n";
}
#endif

#if defined(__SANITIZE_THREAD__)
// The VM is not instrumented: its own synchronisation is invisible to ThreadSanitizer, which
// would report the allocations, locks and copies it makes through intercepted functions as
// races. Ignoring what the VM's libraries do through interceptors keeps our own code checked.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libjvm.so\ncalled_from_lib:libjava.so\ncalled_from_lib:libnio.so\n"
           "called_from_lib:libnet.so\ncalled_from_lib:libzip.so\ncalled_from_lib:libjimage.so\n"
           "called_from_lib:libawt.so\ncalled_from_lib:libawt_headless.so\n"
           "called_from_lib:libmlib_image.so\ncalled_from_lib:libjavajpeg.so\n"
           "called_from_lib:liblcms.so\ncalled_from_lib:libz.so.1\n";
}
#endif
