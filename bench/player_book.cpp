// The player's costs: opening a book to its first drawn frame against reading and decoding just
// the first page's pictures; frame time of a busy page against the same sprites standing still;
// resident memory over 100 page turns.
//
// The feature book comes from tools/bookmaker (PLAYER_BENCH_BOOK, default
// build/default/books/feature/Iphone1334); the other pages are written here.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/ResidentMemory.h"
#include "bench/support/MinimalPictures.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/window/AppWindow.h"
#include "player/BookController.h"
#include "player/BookParser.h"

namespace {

constexpr float kFrame = 1.0f / 60;

std::string featureBook() {
    const char* book = std::getenv("PLAYER_BENCH_BOOK");
    return book ? book : "build/default/books/feature/Iphone1334";
}

void frames(int n) {
    for (int i = 0; i < n; ++i)
        engine::Director::getInstance()->stepFrame(kFrame);
}

using bench::residentKb;

// A folder with one page of `count` sprites; `busy` gives each an endless animation and the
// page two particle systems.
std::string busyBook(int count, bool busy) {
    std::string dir = (std::filesystem::temp_directory_path() /
                       (std::string("player-bench-") + (busy ? "busy" : "still")))
                          .string();
    std::filesystem::create_directories(dir + "/image");
    {
        std::vector<uint8_t> px(32 * 32 * 4, 200);
        engine::Image image;
        image.initWithRawData(px.data(), 32, 32, false);
        image.saveToFile(dir + "/image/s.png");
    }
    std::string sprites, groups;
    for (int i = 1; i <= count; ++i) {
        char text[512];
        std::snprintf(
            text, sizeof text,
            "%s{\"sprite\":{\"image\":\"s.png\",\"sound\":\"\",\"position\":{\"x\":\"%d\","
            "\"y\":\"%d\",\"z\":\"1\"},\"anchorPoint\":{\"x\":\"0.5\",\"y\":\"0.5\"},"
            "\"tag\":\"%d\",\"opacity\":\"255\",\"scale\":\"1\",\"rotation\":\"0\","
            "\"touchenable\":\"no\"}}",
            i > 1 ? "," : "", 40 + (i % 20) * 50, 60 + (i / 20) * 100, i);
        sprites += text;
        std::snprintf(
            text, sizeof text,
            "%s{\"animationgroup\":[{\"event\":\"send\",\"spritetag\":\"%d\","
            "\"animationtype\":\"repeatforever\",\"animationset\":[{\"animation\":{"
            "\"style\":\"rotateby\",\"category\":\"auto\",\"property\":{\"angle\":\"360\","
            "\"duration\":\"2\"}}}]}]}",
            i > 1 ? "," : "", i);
        groups += text;
    }
    std::string page =
        "{\"page\":{\"sound\":\"\",\"interrupt\":\"yes\",\"pagetype\":\"standard\","
        "\"spriteset\":[" +
        sprites + "]";
    if (busy)
        page += ",\"animationgroupset\":[" + groups +
                "],\"particleset\":[{\"particle\":{\"particle\":\"snow\",\"category\":\"auto\","
                "\"image\":\"s.png\",\"position\":{\"x\":\"500\",\"y\":\"600\",\"z\":\"2\"}}},"
                "{\"particle\":{\"particle\":\"fire\",\"category\":\"auto\",\"image\":\"s.png\","
                "\"position\":{\"x\":\"300\",\"y\":\"100\",\"z\":\"2\"}}}]";
    std::ofstream(dir + "/json.txt") << "{\"book\":[" << page << "}}]}";
    return dir;
}

void BM_OpenFeatureBookToFirstFrame(benchmark::State& state) {
    PQ::BookParser* parser = PQ::BookParser::getInstance();
    for (auto _ : state) {
        if (parser->bookJsonParser(featureBook(), 0.818f, 0.96f, "bench") != 0) {
            state.SkipWithError("no feature book: run tools/bookmaker first");
            return;
        }
        frames(1);   // the first page replaces the scene and is drawn
        glFinish();  // drawn means its pixels are there, not only handed to the GL driver
    }
}

// The same opening without the first frame: the reading and the page's set-up alone.
void BM_OpenFeatureBookWithoutFrame(benchmark::State& state) {
    PQ::BookParser* parser = PQ::BookParser::getInstance();
    for (auto _ : state) {
        if (parser->bookJsonParser(featureBook(), 0.818f, 0.96f, "bench") != 0) {
            state.SkipWithError("no feature book: run tools/bookmaker first");
            return;
        }
        state.PauseTiming();
        frames(1);
        state.ResumeTiming();
    }
}

// The floor: reading and decoding the first page's pictures, nothing else.
void BM_DecodeFirstPagePictures(benchmark::State& state) {
    PQ::BookParser* parser = PQ::BookParser::getInstance();
    if (parser->bookJsonParser(featureBook(), 0.818f, 0.96f, "bench") != 0) {
        state.SkipWithError("no feature book: run tools/bookmaker first");
        return;
    }
    frames(1);
    std::vector<std::string> paths;
    for (const auto& entry : PQ::BookController().getPageTypeFromCurrentPage(1).getSpriteData())
        paths.push_back(featureBook() + "/image/" + entry.second.getImageId());
    for (auto _ : state) {
        for (const std::string& path : paths) {
            engine::Image image;
            benchmark::DoNotOptimize(image.initWithImageFile(path));
        }
    }
}

// What the opening adds to the floor for the same pictures: making textures of them.
void BM_UploadFirstPagePictures(benchmark::State& state) {
    PQ::BookParser* parser = PQ::BookParser::getInstance();
    if (parser->bookJsonParser(featureBook(), 0.818f, 0.96f, "bench") != 0) {
        state.SkipWithError("no feature book: run tools/bookmaker first");
        return;
    }
    frames(1);
    std::vector<engine::Image> images;
    for (const auto& entry : PQ::BookController().getPageTypeFromCurrentPage(1).getSpriteData()) {
        images.emplace_back();
        images.back().initWithImageFile(featureBook() + "/image/" + entry.second.getImageId());
    }
    for (auto _ : state) {
        for (const engine::Image& image : images) {
            engine::RefPtr<engine::Texture2D> texture(engine::Texture2D::createWithImage(image));
            benchmark::DoNotOptimize(texture.get());
        }
        engine::AutoreleasePool::instance().drain();
    }
}

// The opening to its first drawn frame against the floor of what any engine must do for that
// frame: decoding and uploading the pictures it shows (every texture the cache holds after it;
// the opening empties the cache first) and drawing each once with a minimal GLES2 program. Both
// in alternating rounds in this process and context, so the machine's load hits both alike; the
// counters are the medians.
void BM_OpenAgainstFloor(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    PQ::BookParser* parser = PQ::BookParser::getInstance();
    bench::MinimalPictures minimal;
    if (!minimal.init()) {
        state.SkipWithError("the minimal GLES2 program does not build");
        return;
    }
    std::vector<double> opens, floors;
    size_t pictures = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        if (parser->bookJsonParser(featureBook(), 0.818f, 0.96f, "bench") != 0) {
            state.SkipWithError("no feature book: run tools/bookmaker first");
            return;
        }
        frames(1);
        glFinish();
        const double open = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const std::vector<std::string> files = bench::MinimalPictures::cachedPictureFiles();
        const double floor = minimal.decodeUploadDraw(files);
        if (floor < 0) {
            state.SkipWithError("a picture of page 1 does not decode");
            return;
        }
        opens.push_back(open);
        floors.push_back(floor);
        pictures = files.size();
        state.SetIterationTime(open / 1000);
    }
    auto median = [](std::vector<double>& values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    const double open = median(opens), floor = median(floors);
    state.counters["open_ms"] = open;
    state.counters["floor_ms"] = floor;
    state.counters["ratio"] = floor > 0 ? open / floor : 0;
    state.counters["pictures"] = static_cast<double>(pictures);
    minimal.release();
}

void framesOf(benchmark::State& state, bool busy) {
    PQ::BookParser* parser = PQ::BookParser::getInstance();
    parser->bookJsonParser(busyBook(100, busy), 1, 1, "bench");
    frames(30);
    for (auto _ : state)
        frames(1);
}
void BM_FrameBusyPage(benchmark::State& state) {
    framesOf(state, true);
}
void BM_FrameStillPage(benchmark::State& state) {
    framesOf(state, false);
}

void BM_HundredPageTurns(benchmark::State& state) {
    PQ::BookParser* parser = PQ::BookParser::getInstance();
    long before = residentKb(), at10 = 0, at100 = 0;
    for (auto _ : state) {
        parser->bookJsonParser(featureBook(), 0.818f, 0.96f, "bench");
        frames(2);
        for (int turn = 1; turn <= 100; ++turn) {
            int page = parser->getCurrentPage();
            if (page >= parser->bookData().getPages())
                parser->pageUp();
            else if (page <= 1)
                parser->pageDown(true);
            else if ((turn / 4) % 2 == 0)
                parser->pageDown(true);
            else
                parser->pageUp();
            frames(63);
            if (turn == 10)
                at10 = residentKb();
            if (turn == 100)
                at100 = residentKb();
        }
    }
    state.counters["rss_before_kb"] = static_cast<double>(before);
    state.counters["rss_turn10_kb"] = static_cast<double>(at10);
    state.counters["rss_turn100_kb"] = static_cast<double>(at100);
    state.counters["growth_pct"] = at10 > 0 ? 100.0 * (at100 - at10) / at10 : 0;
}

}  // namespace

BENCHMARK(BM_OpenFeatureBookToFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFeatureBookWithoutFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAgainstFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_DecodeFirstPagePictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadFirstPagePictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameBusyPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameStillPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HundredPageTurns)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    setenv("ENGINE_AUDIO_OUTPUT", "null", 0);
    engine::AppWindow window;
    engine::AppWindow::Options options;
    options.context.width = 1094;
    options.context.height = 614;
    if (!window.open(options))
        return 1;
    auto* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1094, 614, engine::ResolutionPolicy::FIXED_HEIGHT);
    engine::FileUtils::getInstance()->addSearchPath("res");
    director->runWithScene(engine::Scene::create());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PQ::BookParser::getInstance()->init();
    director->reset();
    window.close();
    return 0;
}
