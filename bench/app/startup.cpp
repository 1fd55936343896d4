// Start-up: from nothing to the home scene's first complete frame (a GL context, the app's launch
// with its start scene and start-up steps, the host's go-home, the home scene built with every
// picture loaded and drawn to the last pixel), against loading the home scene's layouts and
// pictures alone (a GL context, the carriage layouts read and parsed, every picture the home
// scene shows decoded, uploaded and drawn once). Both sides run in one process in alternating
// rounds; the medians are compared. The home scene's fade in is stepped through in long frames:
// its length is the fade's, not the app's work. The other frames are paced as the launcher's loop
// paces them: one as soon as work arrives for the render thread, else after 1/60 s.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchApp.h"
#include "app/ControlScene.h"
#include "bench/support/DisplayPacing.h"
#include "bench/support/MinimalPictures.h"
#include "data/VipNotify.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/window/AppWindow.h"
#include "scenes/start/Load.h"

namespace {

using benchapp::SceneDriver;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1094, kHeight = 614;

const char* const kHomeLayouts[] = {"IndexScene/csb/Locomotive.csb",
                                    "IndexScene/csb/bookcity.csb",
                                    "IndexScene/csb/vip.csb",
                                    "IndexScene/csb/huiben.csb",
                                    "IndexScene/csb/kwentuijian.csb",
                                    "IndexScene/csb/xianshimianfei.csb",
                                    "IndexScene/csb/wuxinghapping.csb",
                                    "IndexScene/csb/kwenxinshu.csb",
                                    "IndexScene/csb/vodivovushudian.csb"};

extern bool trace;

/// The home scene is up: shown, no switch or fade on its way, no picture still loading.
bool homeComplete(SceneDriver& ui) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* running = director->getRunningScene();
    return ui.scene() == IndexScene && !director->hasPendingScene() && running != nullptr &&
           !running->isTransition() && ControlScene::getInstance()->isReady() &&
           engine::TextureCache::getInstance()->getPendingAsyncCount() == 0;
}

/// Milliseconds from nothing to the home scene's first complete frame; the home scene's pictures
/// into `pictures` when given. Negative when the home scene does not come.
double launchToHome(std::vector<std::string>* pictures, int* frames, double* bootMs = nullptr) {
    VipNotify::getInstance()->markPromotionClosed();
    SceneDriver::Options options;
    options.service = SceneDriver::Service::Answering;
    options.startSeconds = benchapp::localTime(10, 0);
    options.contactSheet = false;
    const Clock::time_point start = Clock::now();
    SceneDriver ui(options);
    if (!ui.booted())
        return -1;
    if (bootMs != nullptr)
        *bootMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ui.postEvent(Load::kGoHomeEvent);
    int n = 0;
    for (; n < 600 && !homeComplete(ui); ++n) {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        const bool fading = running != nullptr && running->isTransition();
        if (!fading && n > 0)
            bench::waitForDisplayFrame();  // as the launcher's loop paces its frames
        ui.step(1, fading ? 0.25f : SceneDriver::kFrame);
        if (trace)
            std::printf("  frame %2d at %6.1f ms: %s\n", n,
                        std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                        ui.busy().c_str());
        if (!homeComplete(ui))
            continue;
        glFinish();
    }
    if (!homeComplete(ui))
        return -1;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (pictures != nullptr)
        *pictures = bench::MinimalPictures::cachedPictureFiles();
    if (frames != nullptr)
        *frames = n;
    return ms;
}

/// Milliseconds to make a context, read and parse the home layouts, and decode, upload and draw
/// once `pictures` (bench::MinimalPictures); negative when one of them fails.
double loadAlone(const std::vector<std::string>& pictures) {
    const Clock::time_point start = Clock::now();
    engine::AppWindow window;
    engine::AppWindow::Options options;
    options.context.width = kWidth;
    options.context.height = kHeight;
    if (!window.open(options))
        return -1;
    bool ok = true;
    for (const char* layout : kHomeLayouts) {
        std::string error;
        ok = engine::LayoutLoader::readDocument(layout, &error).has_value() && ok;
    }
    bench::MinimalPictures floor;
    ok = floor.init(kWidth, kHeight) && floor.decodeUploadDraw(pictures) >= 0 && ok;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    floor.release();
    window.close();
    return ok ? ms : -1;
}

std::vector<std::string> homePictures;
bool trace = false;  // STARTUP_TRACE=1: what each frame of the first start-up waited for

void BM_LaunchToHomeFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const double ms = launchToHome(nullptr, nullptr);
        if (ms < 0) {
            state.SkipWithError("the home scene does not come");
            return;
        }
        state.SetIterationTime(ms / 1000);  // the shut-down after the frame is not counted
    }
}
BENCHMARK(BM_LaunchToHomeFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_LoadHomeLayoutsAndPictures(benchmark::State& state) {
    for (auto _ : state) {
        const double ms = loadAlone(homePictures);
        if (ms < 0) {
            state.SkipWithError("a layout or picture does not load");
            return;
        }
        state.SetIterationTime(ms / 1000);
    }
}
BENCHMARK(BM_LoadHomeLayoutsAndPictures)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    benchapp::useProjectResources();
    benchmark::Initialize(&argc, argv);
    engine::FileUtils::getInstance()->addSearchPath("res");  // the layouts' names, as the app has
    int frames = 0;
    double bootMs = 0;
    trace = std::getenv("STARTUP_TRACE") != nullptr;
    const double firstMs = launchToHome(&homePictures, &frames, &bootMs);
    trace = false;
    if (firstMs < 0) {
        std::fprintf(stderr, "the home scene does not come\n");
        return 1;
    }
    std::printf(
        "first start-up: %.0f ms, the launch settled after %.0f ms; the home scene's "
        "first complete frame %d frames after the go-home; %zu pictures:",
        firstMs, bootMs, frames, homePictures.size());
    for (const std::string& picture : homePictures)
        std::printf(" %s", std::filesystem::path(picture).filename().c_str());
    std::printf("\n");
    benchmark::RunSpecifiedBenchmarks();

    // One start-up per round on each side, each timed by itself (the app's shut-down after the
    // frame is not counted).
    std::vector<double> engineMs, peerMs;
    for (int round = 0; round < 9; ++round) {
        engineMs.push_back(launchToHome(nullptr, nullptr));
        peerMs.push_back(loadAlone(homePictures));
    }
    const benchapp::Paired ms{benchapp::median(engineMs), benchapp::median(peerMs)};
    const bool met =
        benchapp::report("start-up to the home scene's first complete frame", ms, 1.5, "ms");
    benchmark::Shutdown();
    return met ? 0 : 1;
}
