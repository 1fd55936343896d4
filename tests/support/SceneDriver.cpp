// Sections, in order: the engine, files and the build's settings the driver runs on, the shared
// local service; boot and shut-down; navigation; finding nodes; touches, keys and events; time:
// frames, the clock, the waits on the app's own work; what a user sees: toasts, the wait overlay,
// texts, visibility, pictures and snapshots.

#include "support/SceneDriver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "app/App.h"
#include "app/ControlScene.h"
#include "app/HttpWaiting.h"
#include "app/MRWLayer.h"
#include "app/SceneInfo.h"
#include "app/Toast.h"
#include "bridge/AppDelegate.h"
#include "data/BookCache.h"
#include "data/BookStoreCache.h"
#include "data/MRWDownloadImages.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "e2e/LocalService.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TouchInjector.h"
#include "engine/ui/Text.h"
#include "engine/window/AppWindow.h"
#include "net/AppHttp.h"
#include "net/ServerApi.h"
#include "support/AnsweringService.h"
#include "support/EmbeddedHost.h"
#include "support/LoopbackServers.h"
#include "support/ReadingSession.h"
#include "tools/walk/UiProbe.h"

namespace testsupport {
namespace {

// Frame, GL context and design resolution share this size, so FIXED_HEIGHT has nothing to scale.
constexpr int kDesignWidth = 1094;
constexpr int kDesignHeight = 614;
// Touch ids of the driver's own gestures; taps take ids of the injector's choosing.
constexpr int kFingerId = 7;

engine::Director* director() {
    return engine::Director::getInstance();
}

engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

bool hasAppResources() {
    // One file stands for the whole resource folder; the others are not checked.
    return files()->isFileExist(files()->getDefaultResourceRootPath() + "res/strings.xml");
}

constexpr const char* kNoResources =
    "res/: run the test through ctest, or set ENGINE_RES_DIR to the project";

// A program started without the app's resources skips every test with one clear line, instead
// of failing each far from the cause (or on a fixture that goes on without its screen).
class AppResourcesCheck : public ::testing::Environment {
public:
    // ASSERT rather than EXPECT: gtest leaves the tests out only when an environment's SetUp fails
    // fatally.
    void SetUp() override {
        ASSERT_TRUE(hasAppResources())
            << "no resources under " << files()->getDefaultResourceRootPath() << kNoResources;
    }
};
::testing::Environment* const appResourcesCheck =
    ::testing::AddGlobalTestEnvironment(new AppResourcesCheck);

std::string currentTestFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name()
                                       : std::string("no-test");
    // Parameterised tests have slashes in their names: "Sizes/Grid.Opens/0" becomes
    // "Sizes_Grid.Opens_0", one folder instead of three nested ones.
    for (char& c : name) {
        if (c == '/' || c == ' ')
            c = '_';
    }
    return name;
}

// An environment value, else the build's own.
std::string setting(const char* name, const char* built) {
    // A variable that is set but empty counts as not set.
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::string(value) : std::string(built);
}

#ifndef SCENE_SCREENS_DIR
#define SCENE_SCREENS_DIR "screens"
#endif
#ifndef SCENE_BOOK_CACHE
#define SCENE_BOOK_CACHE ""
#endif

std::string screensRoot() {
    return setting("SCENE_SCREENS_DIR", SCENE_SCREENS_DIR);
}

// The local service of the whole test program: started by the first driver that asks, stopped
// when the program ends. Its member state lives in the service, so each test logs in itself.
struct SharedLocalService {
    // Declared before `service` and so destroyed after it: the service's log lies in this folder,
    // and so do its books when no cache is configured.
    TempDir dir{"scene-service"};
    std::unique_ptr<e2e::LocalService> service;
    std::string error;
    // Set at the first attempt, whatever its outcome. Later drivers do not try again; they get the
    // kept `error`.
    bool tried = false;
};

SharedLocalService& sharedLocalService() {
    static SharedLocalService shared;
    return shared;
}

// Gives the service's base address, or "" with the reason in `why`. Only the first call tries to
// start it; each later one just looks whether it still runs.
std::string startLocalService(std::string& why) {
    SharedLocalService& shared = sharedLocalService();
    if (!shared.tried) {
        shared.tried = true;
        const std::string cache = setting("SCENE_BOOK_CACHE", SCENE_BOOK_CACHE);
        const std::string books =
            e2e::sampleBooks(cache.empty() ? shared.dir / "books" : cache, shared.error);
        if (!books.empty()) {
            shared.service = std::make_unique<e2e::LocalService>();
            if (!shared.service->start(books, shared.dir / "service.log", shared.error))
                shared.service.reset();
        }
    }
    // Catches a start that failed and also a service that ran for earlier tests and has ended
    // since. The second case has no stored error, hence the text of its own.
    if (!shared.service || !shared.service->running()) {
        why = shared.error.empty() ? "the service stopped" : shared.error;
        return "";
    }
    return shared.service->base();
}

}  // namespace

// Boot and shut-down ----------------------------------------------------------------------------

SceneDriver::SceneDriver(Options options) : options_(options) {
    // A failed boot does not throw. The reason stays in `bootError_`, and the destructor still
    // runs shutDown, which therefore has to cope with a boot that ended at any step.
    boot();
}

SceneDriver::~SceneDriver() {
    // The sheet joins several pictures, so a single one gets none. It is written beside the first
    // picture.
    if (options_.contactSheet && snaps_.size() > 1) {
        const std::string sheet =
            std::filesystem::path(snaps_.front()).parent_path().string() + "/contact.png";
        if (writeContactSheet(snaps_, sheet))
            std::printf("[  screen  ] %s\n", sheet.c_str());
    }
    shutDown();
}

// Brings the program's shared state to a known start in a fixed order: files, clock, leftovers of
// earlier tests, host, server address, window, first scene. The app must find the clock and the
// address in place when it launches, so the scene comes last. A step that fails stores its reason
// and ends the boot there.
void SceneDriver::boot() {
    if (dir_.path().empty()) {
        bootError_ = "no temporary folder";
        return;
    }
    if (options_.requireResources && !hasAppResources()) {
        // Every screen would come up empty and the test fail far from the cause.
        bootError_ = "no resources under " + files()->getDefaultResourceRootPath() + kNoResources;
        return;
    }
    ::setenv("ENGINE_AUDIO_OUTPUT", "null", 1);
    files()->setWritablePath(dir_.path());
    writable_ = files()->getWritablePath();
    // Kept for shutDown to put back, since the start without a launch adds "res" further down.
    searchPaths_ = files()->getSearchPaths();

    // Shared with AppClock: the app reads the time from it while the driver moves it in
    // advanceClock. Nothing else here lets its time pass, so a slow machine does not age the app's
    // timers.
    clock_ = std::make_shared<HeldClock>(options_.startSeconds, options_.sleepSpeed);
    AppClock::setSource(clock_);
    App::message.store(0);
    App::setProtectMinutes(0);
    // The tap guards' times belong to an earlier test's clock, which may have run ahead of this
    // one.
    App::clearTimes();
    MRWVisitor::getInstance()->setVisitorMode(false);
    MRWVisitor::getInstance()->forgetCachedValues();
    // What an earlier test's last answers queued (a failed call's toast) is not this test's.
    Toast::GetInstance()->dropNode();
    User::deleteInstance();

    if (options_.host) {
        std::string why;
        if (!startEmbeddedHost(why)) {
            bootError_ = "no stand-in host: " + why;
            return;
        }
        // The host takes milliseconds where the options give seconds. Both clocks start at the
        // same moment, and advanceClock then moves them by the same amounts.
        resetEmbeddedHost(options_.startSeconds * 1000);
    } else {
        // A host an earlier test of this program started still answers the host's clock (the tap
        // guards read it): it follows this test's clock too.
        resetEmbeddedHost(options_.startSeconds * 1000);
        // It would also name the device, and a guest with a device signs up with the service,
        // whose refusal ends the guest mode: without a host of its own, a test sees no device,
        // as it would in a program that never started one.
        MRWVisitor::setDeviceIdSource([] { return std::string(); });
    }

    previousBase_ = ServerApi::baseUrl();
    // Each case leaves an address in `serverBase_`, which goes to ServerApi only after the switch.
    // A case that fails returns first, so the app is not pointed at a service that did not start.
    switch (options_.service) {
        case Service::None:
            // Binds a port without listening on it: a request is refused at once instead of
            // running into a timeout, and the held port cannot go to another program meanwhile.
            refusing_ =
                std::make_unique<nettest::RawSocketServer>(nettest::RawSocketServer::Mode::Refuse);
            serverBase_ = refusing_->url("");
            break;
        case Service::Answering:
            answering_ = std::make_unique<nettest::AnsweringService>();
            if (!answering_->start()) {
                bootError_ = "the answering service does not start";
                return;
            }
            serverBase_ = answering_->base();
            break;
        case Service::Local: {
            std::string why;
            serverBase_ = startLocalService(why);
            if (serverBase_.empty()) {
                bootError_ = "no local service: " + why;
                return;
            }
            // The gateway calls are signed with the service's own key.
            previousGateway_ = {ServerApi::gatewayKey(), ServerApi::gatewaySign()};
            ServerApi::setGatewayKey(e2e::LocalService::gatewayKey());
            ServerApi::setGatewaySign(e2e::LocalService::gatewaySign());
            break;
        }
    }
    ServerApi::setBaseUrl(serverBase_);

    director()->setFrameSize(kDesignWidth, kDesignHeight);
    engine::AppWindow::Options view;
    view.context.width = kDesignWidth;
    view.context.height = kDesignHeight;
    view_ = std::make_unique<engine::AppWindow>();
    if (!view_->open(view)) {
        bootError_ = "no headless GL context";
        // Without a window the pointer must be null: shutDown and snap both test it before using
        // the window.
        view_.reset();
        return;
    }
    director()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                        engine::ResolutionPolicy::FIXED_HEIGHT);
    ControlScene::getInstance()->reset();
    engine::TouchInjector::forgetAllTouches();

    // With a launch the app's own start code picks the first scene. Without one that code does not
    // run, so the driver adds the resource path itself and shows an empty scene.
    if (options_.launch) {
        delegate_ = std::make_unique<AppDelegate>();
        delegate_->applicationDidFinishLaunching();
    } else {
        files()->addSearchPath("res");
        director()->runWithScene(engine::Scene::create());
    }
    // drain has already put a failure on the test; the stored text also names what was still busy.
    if (!drain())
        bootError_ = "the launch does not settle: " + busy();
}

// Takes the app down in the reverse sense of boot. Transfers and threads end first, because they
// may still use the scene, the service and the clock. The textures go while the window is open,
// since GL objects can only be deleted with their context there. The address, the services, the
// clock and the paths follow last, when nothing of this test should need them.
void SceneDriver::shutDown() {
    engine::TouchInjector::forgetAllTouches();
    MRWDownloadImages::GetInstance()->reset();
    MRWDownloadImages::GetInstance()->waitForTransfers(60000);
    HttpWaiting::getInstance()->remove();
    Toast::GetInstance()->dropNode();
    App::stopThreads();
    App::setManageThreadEndingHook(nullptr);
    director()->reset();
    // Leaving the scene may have restarted the timing thread; stop that one too.
    App::stopThreads();
    App::cancelData();
    User::deleteInstance();
    App::message.store(0);
    App::setProtectMinutes(0);
    endReadingSession();
    ControlScene::getInstance()->reset();
    // A store left open keeps its pages in memory, which a process ending would drop; the next
    // test's store must not show them.
    BookStoreCache::getInstance()->clear();
    BookCache::getInstance()->clear();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    // Functions still queued for this thread run now, with the window open; left in the queue they
    // could run in the next test's frames.
    director()->getScheduler()->runQueuedFunctions();
    delegate_.reset();
    if (view_)
        view_->close();
    view_.reset();
    // A negative time clears the host's state without stopping its clock. The other branch takes
    // back the empty device id source that boot installed.
    if (options_.host)
        resetEmbeddedHost(-1);
    else
        MRWVisitor::setDeviceIdSource(nullptr);
    // Still empty when boot gave up before saving the address; it was not changed then.
    if (!previousBase_.empty())
        ServerApi::setBaseUrl(previousBase_);
    // Filled only for the local service, the one case that replaces the gateway key and sign.
    if (!previousGateway_.first.empty()) {
        ServerApi::setGatewayKey(previousGateway_.first);
        ServerApi::setGatewaySign(previousGateway_.second);
    }
    answering_.reset();
    refusing_.reset();
    // Comes after the threads were stopped, as their sleeps go through this clock.
    AppClock::setSource(nullptr);
    files()->setWritablePath("");
    files()->setSearchPaths(searchPaths_);
}

std::string SceneDriver::localAccount() {
    return e2e::LocalService::account();
}

std::string SceneDriver::localSmsCode(const std::string& phone) const {
    // The shared service outlives the driver that started it, so a test with another kind of
    // service must be turned away by its options. Asking here does not start the service.
    const SharedLocalService& shared = sharedLocalService();
    return options_.service == Service::Local && shared.service ? shared.service->lastCode(phone)
                                                                : "";
}

std::string SceneDriver::localPassword() const {
    const SharedLocalService& shared = sharedLocalService();
    return options_.service == Service::Local && shared.service ? shared.service->password()
                                                                : std::string();
}

// Navigation ------------------------------------------------------------------------------------

bool SceneDriver::open(MySceneName name, const Params& params) {
    // Opens a scene through the app's navigation, as the app would, in four checked stages: find
    // the record, ask for the switch, let it settle, compare the result. Each failure is put on
    // the test, so callers need only stop on false.
    ControlScene* nav = ControlScene::getInstance();
    SceneInfo* info = nav->getSceneInfo(name);
    if (info == nullptr) {
        ADD_FAILURE() << "no scene record for " << mySceneNameText(name);
        return false;
    }
    // Goes into the record before the switch, so that the new scene finds its data while it is
    // being built.
    for (const auto& [key, value] : params)
        info->setData(key, value);
    if (!nav->replaceScene(nav->getCurrentScene(), info, true)) {
        ADD_FAILURE() << "navigation refused to open " << mySceneNameText(name)
                      << " (a switch still running, or a scene it cannot show)";
        return false;
    }
    if (!drain())
        return false;
    // An accepted and settled switch does not prove the goal was reached: the app may have moved
    // on to another scene during the drain.
    if (scene() != name) {
        ADD_FAILURE() << "opened " << mySceneNameText(name) << " but navigation shows "
                      << mySceneNameText(scene());
        return false;
    }
    return true;
}

bool SceneDriver::goBack() {
    // Unlike open, this does not check where navigation ended; true means only that the app
    // settled. Compare scene() afterwards.
    ControlScene::getInstance()->backFromScene();
    return drain();
}

MySceneName SceneDriver::scene() const {
    return SceneInfo::getName(ControlScene::getInstance()->getCurrentScene());
}

std::vector<MySceneName> SceneDriver::backStack() const {
    std::vector<MySceneName> names;
    for (SceneInfo* info : ControlScene::getInstance()->getSceneStack())
        names.push_back(SceneInfo::getName(info));
    return names;
}

engine::Scene* SceneDriver::shownScene() const {
    return uiprobe::shownScene();
}

// Finding ---------------------------------------------------------------------------------------

engine::Node* SceneDriver::findFirst(const std::function<bool(engine::Node*)>& match) const {
    // Searches from the scene the probe calls shown, so nodes outside that tree are not found.
    return uiprobe::findBelow(shownScene(), match);
}

engine::Node* SceneDriver::find(const std::string& path) const {
    return uiprobe::find(shownScene(), path);
}

engine::Node* SceneDriver::find(int tag) const {
    // Tags need not be unique; when several nodes carry this one, the first that the search meets
    // is returned.
    return findFirst([tag](engine::Node* node) { return node->getTag() == tag; });
}

std::string SceneDriver::tree() const {
    return uiprobe::tree(shownScene());
}

engine::Node* SceneDriver::require(const std::string& path, const char* forWhat) const {
    // `forWhat` completes the message, as in: no widget "a/b" to tap in the shown scene. The
    // failure is not fatal and null is still returned, so each caller has to test for it.
    engine::Node* node = find(path);
    if (node == nullptr)
        ADD_FAILURE() << "no widget \"" << path << "\" to " << forWhat << " in the shown scene:\n"
                      << tree();
    return node;
}

// Touches, keys and events ----------------------------------------------------------------------

bool SceneDriver::tap(const std::string& path) {
    engine::Node* node = require(path, "tap");
    if (node == nullptr)
        return false;
    // Only this overload asks for visibility. The ones taking a node or a point touch the place
    // whatever is shown there.
    if (!visible(node)) {
        ADD_FAILURE() << "\"" << path << "\" is not visible, so a finger cannot tap it";
        return false;
    }
    return tap(node);
}

bool SceneDriver::tap(engine::Node* node) {
    if (node == nullptr) {
        ADD_FAILURE() << "no widget to tap";
        return false;
    }
    // The touch is aimed at the middle of the rectangle, not at the node, so a node covering that
    // point may take it instead.
    const engine::Rect rect = screenRect(node);
    tap(engine::Vec2(rect.getMidX(), rect.getMidY()));
    return true;
}

void SceneDriver::tap(const engine::Vec2& point) {
    // One frame follows for the app to react. Anything longer, such as a scene switch or a
    // request, needs a drain by the caller.
    engine::TouchInjector::tap(point);
    step();
}

bool SceneDriver::press(const std::string& path, int ms) {
    engine::Node* node = require(path, "press");
    if (node == nullptr)
        return false;
    // There is no visibility check here, unlike in tap by path.
    const engine::Rect rect = screenRect(node);
    press(engine::Vec2(rect.getMidX(), rect.getMidY()), ms);
    return true;
}

void SceneDriver::press(const engine::Vec2& point, int ms) {
    engine::TouchInjector::touchBegan(kFingerId, point);
    // The finger stays down while frames run and the clock moves, so long-press timers see the
    // time pass. At 1/60 s a frame, 500 ms are 30 frames.
    advance(ms / 1000.0);
    engine::TouchInjector::touchEnded(kFingerId, point);
    step();
}

void SceneDriver::drag(const engine::Vec2& from, const engine::Vec2& to, int steps) {
    // Zero or a negative count would leave out the moves, so at least one is made, straight to the
    // end point.
    steps = std::max(steps, 1);
    engine::TouchInjector::touchBegan(kFingerId, from);
    step();
    for (int i = 1; i <= steps; ++i) {
        // Runs from 1/steps up to exactly 1: four steps give 0.25, 0.5, 0.75 and 1, so the last
        // move lies on `to`. Each move gets its own frame, letting the app see the finger travel.
        const float t = static_cast<float>(i) / steps;
        engine::TouchInjector::touchMoved(
            kFingerId, engine::Vec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        step();
    }
    engine::TouchInjector::touchEnded(kFingerId, to);
    step();
}

void SceneDriver::swipe(float dx) {
    // The path is centred on the window and its sign gives the direction: at a width of 1094, dx =
    // -300 goes from x 697 to 397, leftwards, in six moves of 50.
    const engine::Size size = director()->getWinSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    drag(engine::Vec2(centre.x - dx / 2, centre.y), engine::Vec2(centre.x + dx / 2, centre.y), 6);
}

void SceneDriver::backKey() {
    engine::TouchInjector::pressBack();
    step();
}

void SceneDriver::postEvent(const std::string& name, int value) {
    // Capturing by reference holds because onAnotherThread returns only after the work has ended.
    // No frame runs here, so the caller steps or drains to see the effect.
    onAnotherThread([&] { MRWLayer::sendNotify(name, "", value); });
}

void SceneDriver::onAnotherThread(const std::function<void()>& work) {
    // The test's thread blocks until `work` returns. Work that waits for a frame would hang, as
    // frames run on the blocked thread.
    std::thread(work).join();
}

// Time ------------------------------------------------------------------------------------------

void SceneDriver::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        // The clock counts whole milliseconds and a frame rarely is one, so the fraction is
        // carried on. Three frames of 1/60 s move it by 16, 17 and 17 ms, together 50; cutting
        // each to 16 would lose 2 ms.
        pendingMs_ += dt * 1000.0;
        const long long whole = static_cast<long long>(pendingMs_);
        pendingMs_ -= static_cast<double>(whole);
        if (whole != 0)
            advanceClock(whole);
        // Runs after the clock has moved, so code in the frame reads the time at its end. With dt
        // 0 the frame runs and the clock stands still.
        director()->stepFrame(dt);
    }
}

void SceneDriver::advance(double seconds, float dt) {
    if (dt <= 0)
        dt = kFrame;
    // Rounds to whole frames: 0.1 s at 1/60 s is 6 frames, while less than half a frame gives none
    // and moves nothing.
    step(static_cast<int>(std::lround(seconds / dt)), dt);
}

void SceneDriver::advanceClock(long long ms) {
    // Both clocks move together, since the app may read either; a difference would upset its tap
    // guards.
    clock_->advanceMilliseconds(ms);
    advanceEmbeddedHostClock(ms);
}

std::string SceneDriver::busy() const {
    return uiprobe::busy();
}

bool SceneDriver::needsFrames() const {
    return uiprobe::needsFrames();
}

// Runs the app until the probe finds nothing busy, asking again each round because finished work
// may start more. Work that needs frames gets real ones that move the clock, limited by
// `maxFrames`. Work on other threads gets frames of no length and real time, limited by the
// deadline.
bool SceneDriver::drain(int maxFrames) {
    // Generous: it only bounds a wait that would otherwise hang, and a loaded machine is slow.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int frames = 0;
    for (;;) {
        const std::string reason = busy();
        if (reason.empty())
            return true;
        if (needsFrames()) {
            // Counts only frames that move time. With a limit of 3, three are run and the fourth
            // round still needing one fails.
            if (frames++ >= maxFrames) {
                ADD_FAILURE() << "still busy after " << maxFrames << " frames: " << reason;
                return false;
            }
            step();
            continue;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "still busy after 60 s of waiting for other threads: " << reason;
            return false;
        }
        // A frame of no length lets the results of other threads arrive, yet timers and guards
        // stay as they were however long the machine takes.
        step(1, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
}

bool SceneDriver::waitUntil(const std::function<bool()>& done, const std::string& what,
                            double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    // The condition is tested before the first frame, so one that already holds costs none. The
    // limit is real time and the clock stands still, so a condition that depends on the app's time
    // has to be reached with advance.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "waited " << seconds << " s in vain for " << what;
            return false;
        }
        step(1, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
}

// What a user sees ------------------------------------------------------------------------------

std::string SceneDriver::toast() const {
    Toast* toast = Toast::GetInstance();
    // Shown while it slides in from below the screen too.
    if (toast->getNode() == nullptr || toast->getTextWidget() == nullptr ||
        !shown(toast->getTextWidget()))
        return "";
    return toast->getTextWidget()->getString();
}

bool SceneDriver::toastShows(const std::string& text, double seconds) {
    // Counts the app's time, not real time, looking before each 0.1 s step. For 0.3 s that is
    // three looks and three steps; the look after the loop covers the last step. The text must
    // match exactly, and a miss puts no failure on the test.
    for (double waited = 0; waited < seconds; waited += 0.1) {
        if (toast() == text)
            return true;
        advance(0.1);
    }
    return toast() == text;
}

bool SceneDriver::waiting() const {
    return visible(HttpWaiting::getInstance()->getLayer());
}

std::string SceneDriver::text(const std::string& path) const {
    engine::Node* node = require(path, "read the text of");
    if (node == nullptr)
        return "";
    std::string text;
    // A widget without text fails the test but does not stop it. An empty result alone therefore
    // does not tell a missing widget from an empty text.
    if (!uiprobe::textOf(node, text))
        ADD_FAILURE() << "\"" << path << "\" shows no text: " << node->describe();
    return text;
}

engine::Rect SceneDriver::screenRect(engine::Node* node) const {
    return uiprobe::screenRect(node);
}

bool SceneDriver::visible(const std::string& path) const {
    // Goes through find and not require, so a missing widget is not reported as a failure here.
    return visible(find(path));
}

bool SceneDriver::visible(engine::Node* node) const {
    return uiprobe::visible(node);
}

bool SceneDriver::shown(engine::Node* node) const {
    return uiprobe::shown(node);
}

std::string SceneDriver::picture(const std::string& path) const {
    engine::Node* node = require(path, "name the picture of");
    if (node == nullptr)
        return "";
    std::string picture;
    if (!uiprobe::pictureOf(node, picture))
        ADD_FAILURE() << "\"" << path << "\" shows no picture: " << node->describe();
    return picture;
}

std::string SceneDriver::snap(const std::string& stepName) {
    const std::string folder = screensRoot() + "/" + currentTestFolder();
    std::error_code error;
    // The error is not looked at: without the folder the picture cannot be written, and that is
    // reported below.
    std::filesystem::create_directories(folder, error);
    char number[8];
    // Two digits keep the files in order of taking: the first picture of step "open" is
    // 01-open.png, the twelfth starts with 12. A second run of the same test writes over the same
    // names.
    std::snprintf(number, sizeof number, "%02zu", snaps_.size() + 1);
    const std::string path =
        std::filesystem::absolute(folder + "/" + number + "-" + stepName + ".png", error).string();
    if (!view_ || !view_->saveScreenshot(path)) {
        ADD_FAILURE() << "cannot write the frame to " << path;
        return "";
    }
    // Only written pictures are kept, so a failed one uses up no number and is missing from the
    // contact sheet.
    snaps_.push_back(path);
    std::printf("[  screen  ] %s\n", path.c_str());
    return path;
}

}  // namespace testsupport
