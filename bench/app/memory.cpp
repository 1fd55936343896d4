// Resident memory of the app over 100 round trips home -> book city -> store -> detail page ->
// back home, and over 100 openings of a book from its detail page (read, quit, back), against the
// local service with its sample catalogue and seeded member. The goal: flat, under 3% growth from
// the 10th to the 100th. Google Benchmark's view times one trip and one opening.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "BenchApp.h"
#include "app/App.h"
#include "data/VipNotify.h"
#include "player/BookParser.h"

namespace {

using benchapp::SceneDriver;

constexpr int kFirstBook = 101;  // free and on the seeded member's shelf: one read button

bool roundTrip(SceneDriver& ui) {
    if (!ui.open(BookCity) || !benchapp::openFirstStore(ui))
        return false;
    if (!ui.open(BookInfoScene, {{"bookId", engine::Value(kFirstBook)}}))
        return false;
    ui.advance(1.0, 0.1f);
    if (!ui.drain())
        return false;
    for (int back = 0; back < 3; ++back) {
        if (!ui.goBack())
            return false;
    }
    return ui.scene() == IndexScene;
}

bool playerShows(SceneDriver& ui) {
    return ui.waitUntil(
        [&ui] {
            ui.advance(0.1);
            return PQ::BookParser::getInstance()->getIsReading();
        },
        "the book's first page", 60);
}

/// From the detail page: read, quit the player, back on the detail page.
bool openBook(SceneDriver& ui) {
    ui.advanceClock(1100);  // past the read button's guard
    if (!ui.tap("duliyuedu") || !playerShows(ui))
        return false;
    ui.advance(0.5);
    PQ::BookParser::getInstance()->runPageQuitCallBack();
    if (!ui.drain() || !ui.goBack())
        return false;
    return ui.scene() == BookInfoScene;
}

/// Runs `step` 100 times, printing resident memory along the way; the growth from the 10th to
/// the 100th in percent (negative when it shrank), or nothing when a step fails.
std::optional<double> residentGrowth(const char* what, const std::function<bool()>& step) {
    long at10 = 0, at100 = 0;
    for (int i = 1; i <= 100; ++i) {
        if (!step()) {
            std::printf("%s %d failed\n", what, i);
            return std::nullopt;
        }
        const long kb = benchapp::residentKb();
        if (i == 1 || i % 10 == 0) {
            std::printf("%s %3d: %ld KiB resident\n", what, i, kb);
            std::fflush(stdout);
        }
        if (i == 10)
            at10 = kb;
        if (i == 100)
            at100 = kb;
    }
    if (at10 <= 0)
        return std::nullopt;
    return 100.0 * (at100 - at10) / at10;
}

SceneDriver* app = nullptr;

void BM_RoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        if (!roundTrip(*app)) {
            state.SkipWithError("a round trip failed");
            return;
        }
    }
}
BENCHMARK(BM_RoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchapp::useProjectResources();
    benchmark::Initialize(&argc, argv);
    VipNotify::getInstance()->markPromotionClosed();
    SceneDriver::Options options;
    options.service = SceneDriver::Service::Local;
    options.startSeconds = benchapp::localTime(10, 0);
    options.contactSheet = false;
    SceneDriver ui(options);
    if (!ui.booted() || !benchapp::logInLocalMember(ui) || !ui.open(IndexScene)) {
        std::fprintf(stderr, "the app does not come up: %s\n", ui.bootError().c_str());
        return 1;
    }
    app = &ui;
    benchmark::RunSpecifiedBenchmarks();

    bool met = true;
    // Only growth counts against the goal: memory given back is no fault.
    const std::optional<double> trips =
        residentGrowth("round trip", [&ui] { return roundTrip(ui); });
    if (!trips)
        return 1;
    std::printf(
        "round trips home -> city -> store -> detail -> home: %+.2f%% from the 10th to the "
        "100th (goal under 3%%: %s)\n",
        *trips, *trips < 3 ? "met" : "NOT met");
    met = *trips < 3;

    // The first reading downloads and unpacks the book; the openings after it read it at once.
    if (!ui.open(BookInfoScene, {{"bookId", engine::Value(kFirstBook)}}) || !ui.drain() ||
        !openBook(ui)) {
        std::fprintf(stderr, "the book does not open\n");
        return 1;
    }
    const std::optional<double> books =
        residentGrowth("book opening", [&ui] { return openBook(ui); });
    if (!books)
        return 1;
    std::printf(
        "book openings from the detail page: %+.2f%% from the 10th to the 100th (goal "
        "under 3%%: %s)\n",
        *books, *books < 3 ? "met" : "NOT met");
    met = met && *books < 3;
    app = nullptr;
    benchmark::Shutdown();
    return met ? 0 : 1;
}
