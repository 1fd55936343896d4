// Screen switches of the main road (home -> book city -> a castle's store -> a book's detail page
// -> the bookshelf), each from its tap to the new screen's first complete frame, against a floor
// measured in the same process and context: decoding and uploading the pictures that screen
// shows and drawing each once with a minimal GLES2 program.
//
// The app runs headless as the scene tests run it (tests/support's scene driver) against the real
// local service (tools/service) with its sample catalogue and the seeded member signed in. The
// clock is held: app time passes only when the benchmark steps it, so the waits the screens make
// by design (the tapped screen's own animation before the switch, the fade, a store's one-second
// refresh) are stepped through untimed, and what is timed is the work: the tap, loading the new
// screen's sheets and pictures, building it, its server calls, and its frames.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ControlScene.h"
#include "app/SceneInfo.h"
#include "bench/support/DisplayPacing.h"
#include "bench/support/MinimalPictures.h"
#include "bridge/HostCommands.h"
#include "data/VipNotify.h"
#include "engine/base/Scheduler.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "net/AppHttp.h"
#include "scenes/city/CityButton.h"
#include "scenes/detail/BookInfo.h"
#include "scenes/home/Index.h"
#include "scenes/shelf/BookRoom.h"
#include "scenes/store/BookStore.h"
#include "support/SceneDriver.h"
#include "tools/walk/UiProbe.h"

namespace {

using testsupport::SceneDriver;
using Clock = std::chrono::steady_clock;

SceneDriver* ui = nullptr;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// One switch of the road: what the user does on the screen before, and when the new screen is
/// complete (beyond nothing being busy and no wait overlay).
struct Switch {
    const char* name;
    MySceneName from, to;
    std::function<bool()> act;
    std::function<bool()> complete;
};

engine::Node* cityCarriage() {
    Index* home = ui->layer<Index>();
    if (home == nullptr || home->getTrain() == nullptr)
        return nullptr;
    for (engine::Node* item : home->getTrain()->getItems()) {
        if (item->getTag() == 1)
            return item;
    }
    return nullptr;
}

CityButton* firstCastle() {
    return dynamic_cast<CityButton*>(ui->findFirst([](engine::Node* node) {
        auto* button = dynamic_cast<CityButton*>(node);
        return button != nullptr && button->getStoreId() > 0 && uiprobe::visible(button);
    }));
}

const char* const kFirstCover = "FileNode_5/FileNode_1/Image";

bool firstCoverShown() {
    auto* cover = ui->find<engine::ui::ImageView>(kFirstCover);
    return cover != nullptr && cover->getTextureFile().find("bookCover/") != std::string::npos;
}

std::vector<Switch> road() {
    return {
        {"home -> city", IndexScene, BookCity, [] { return ui->tap(cityCarriage()); },
         [] { return firstCastle() != nullptr; }},
        {"city -> store", BookCity, BookCityCHILD, [] { return ui->tap(firstCastle()); },
         [] { return ui->layer<BookStore>() != nullptr && firstCoverShown(); }},
        {"store -> detail", BookCityCHILD, BookInfoScene, [] { return ui->tap(kFirstCover); },
         [] { return ui->layer<BookInfo>() != nullptr; }},
        // The detail page has no shelf button: the host's activity sends the shelf's command.
        {"detail -> bookshelf", BookInfoScene, BookRoomScene,
         [] {
             bridge::HostCommands::crossPlatformCallback("{\"scene\":\"1\"}");
             return true;
         },
         [] { return ui->layer<BookRoom>() != nullptr; }},
    };
}

bool screenComplete(const Switch& s) {
    return ui->scene() == s.to && uiprobe::busy().empty() && !ui->waiting() && s.complete();
}

/// Runs one switch, its tap included, to the new screen's first complete frame. Frames that do
/// work run with no app time and are timed; frames that only let app time pass (the tapped
/// screen's animation, the fade once the new scene is in, a screen waiting on its own timer) run
/// at 1/60 s and are not. Returns the timed milliseconds, or a negative number when the screen
/// never completed.
double timeSwitch(const Switch& s, int* timedFrames = nullptr) {
    engine::Director* director = engine::Director::getInstance();
    ControlScene* navigation = ControlScene::getInstance();
    double timed = 0;
    int frames = 0;
    // SWITCH_TRACE=1 prints each timed frame with what kept the app busy before it.
    static const bool trace = std::getenv("SWITCH_TRACE") != nullptr;
    auto timedFrame = [&] {
        const std::string before = trace ? uiprobe::busy() : std::string();
        const Clock::time_point start = Clock::now();
        ui->step(1, 0);
        glFinish();
        const double ms = millisecondsSince(start);
        timed += ms;
        ++frames;
        if (trace)
            std::printf("  %s frame %d: %.2f ms (%s)\n", s.name, frames, ms, before.c_str());
    };

    Clock::time_point start = Clock::now();
    if (!s.act())
        return -1;
    glFinish();
    timed += millisecondsSince(start);
    ++frames;
    if (trace)
        std::printf("  %s tap: %.2f ms\n", s.name, timed);

    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    for (;;) {
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "%s: no complete frame: %s\n", s.name, uiprobe::busy().c_str());
            return -1;
        }
        const bool complete = screenComplete(s);
        engine::Scene* running = director->getRunningScene();
        const bool beforeSwitch = navigation->isReady() && ui->scene() != s.to;
        const bool fading =
            running != nullptr && running->isTransition() && !director->hasPendingScene();
        const bool idle =
            !complete && ui->scene() == s.to && navigation->isReady() && uiprobe::busy().empty();
        if (complete) {
            timedFrame();  // the frame that shows it
            break;
        }
        if (beforeSwitch || fading || idle) {
            ui->step();
            continue;
        }
        // Waiting on its workers or the service, the app gets a frame as soon as there is work
        // for its render thread, or after a display's frame time: it does not redraw an
        // unchanged screen as fast as the processor allows, which would take the processor from
        // the decoders.
        const Clock::time_point waitStart = Clock::now();
        bench::waitForDisplayFrame();
        timed += millisecondsSince(waitStart);
        timedFrame();
    }
    if (timedFrames != nullptr)
        *timedFrames = frames;
    return timed;
}

/// Back to the home scene with its train in place, untimed.
bool goHome() {
    ControlScene::getInstance()->reset();
    if (!ui->open(IndexScene))
        return false;
    ui->advance(2.5);  // the train pulls in
    return ui->drain();
}

bool logIn() {
    bool in = false;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    auto* listener = dispatcher->addCustomEventListener("USER_LOGIN_SUCCESS",
                                                        [&in](engine::EventCustom*) { in = true; });
    std::string account = SceneDriver::localAccount(), password = ui->localPassword();
    AppHttp::getInstance()->httpLogIn(account, password);
    const bool done = ui->waitUntil([&] { return in; }, "the seeded member's log-in");
    dispatcher->removeEventListener(listener);
    return done && ui->drain();
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figures {
    std::vector<std::vector<double>> app, floor;
    std::vector<size_t> pictures;
    std::vector<int> frames;
};

/// One walk of the road: each switch timed, then its floor, so that a change in the machine's
/// load hits both alike.
bool walkRoad(Figures& figures, bench::MinimalPictures& minimal) {
    if (!goHome())
        return false;
    const std::vector<Switch> switches = road();
    figures.app.resize(switches.size());
    figures.floor.resize(switches.size());
    figures.pictures.resize(switches.size());
    figures.frames.resize(switches.size());
    for (size_t i = 0; i < switches.size(); ++i) {
        int frames = 0;
        const double app = timeSwitch(switches[i], &frames);
        if (app < 0)
            return false;
        const std::vector<std::string> pictures = bench::MinimalPictures::cachedPictureFiles();
        static const bool trace = std::getenv("SWITCH_TRACE") != nullptr;
        if (trace) {
            std::printf("  %s pictures:\n%s\n", switches[i].name,
                        engine::TextureCache::getInstance()->getCachedTextureInfo().c_str());
        }
        const double floor = minimal.decodeUploadDraw(pictures);
        if (floor < 0)
            return false;
        figures.app[i].push_back(app);
        figures.floor[i].push_back(floor);
        figures.pictures[i] = pictures.size();
        figures.frames[i] = frames;
        ui->advance(1.0);  // the screen's own entry animations end before the next tap
        if (!ui->drain())
            return false;
    }
    return true;
}

std::unique_ptr<bench::MinimalPictures> minimalProgram;

void BM_ScreenSwitches(benchmark::State& state) {
    Figures figures;
    for (auto _ : state) {
        if (!walkRoad(figures, *minimalProgram)) {
            state.SkipWithError("the road was not walked to its end");
            return;
        }
        double total = 0;
        for (const auto& times : figures.app)
            total += times.back();
        state.SetIterationTime(total / 1000);
    }
    const std::vector<Switch> switches = road();
    std::printf("\n%-22s %10s %10s %7s %9s %7s\n", "switch (paired medians)", "app ms", "floor ms",
                "ratio", "pictures", "frames");
    for (size_t i = 0; i < switches.size(); ++i) {
        const double app = median(figures.app[i]), floor = median(figures.floor[i]);
        std::printf("%-22s %10.2f %10.2f %6.2fx %9zu %7d\n", switches[i].name, app, floor,
                    floor > 0 ? app / floor : 0, figures.pictures[i], figures.frames[i]);
        const std::string key = std::to_string(i + 1);
        state.counters["app" + key + "_ms"] = app;
        state.counters["floor" + key + "_ms"] = floor;
        state.counters["ratio" + key] = floor > 0 ? app / floor : 0;
    }
}
BENCHMARK(BM_ScreenSwitches)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
#ifdef BENCH_SOURCE_DIR
    ::setenv("ENGINE_RES_DIR", BENCH_SOURCE_DIR, 0);
#endif
    benchmark::Initialize(&argc, argv);
    SceneDriver::Options options;
    options.service = SceneDriver::Service::Local;
    auto driver = std::make_unique<SceneDriver>(options);
    if (!driver->booted()) {
        std::fprintf(stderr, "the app does not boot: %s\n", driver->bootError().c_str());
        return 1;
    }
    ui = driver.get();
    // The tap guards compare the clock with 0 for a key never used: move off the start time.
    ui->advanceClock(5000);
    // Closed for today, so the daily VIP promotion does not cover the train.
    VipNotify::getInstance()->markPromotionClosed();
    if (!logIn())
        return 1;
    minimalProgram = std::make_unique<bench::MinimalPictures>();
    if (!minimalProgram->init()) {
        std::fprintf(stderr, "the minimal GLES2 program does not build\n");
        return 1;
    }
    // A first walk, untimed: the covers come down from the service and stay on disk, as they do
    // for a child who has been to the store before.
    Figures warmUp;
    if (!walkRoad(warmUp, *minimalProgram)) {
        std::fprintf(stderr, "the road cannot be walked\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    minimalProgram->release();
    minimalProgram.reset();
    ui = nullptr;
    driver.reset();
    return 0;
}
