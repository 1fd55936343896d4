// Frame time of game pages: the drawing board while a stroke is drawn every frame, against the
// same board idle; and the maze page of the sample games book while the protagonist walks back
// and forth, against the same page idle. Each side is a whole `Director::stepFrame` in a
// 1094 x 614 headless frame, ended with glFinish so that the time includes the rasterising.
//
// The games book comes from tools/bookmaker (PLAYER_GAMES_BOOK, default
// build/default/books/games/Iphone1334).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TouchInjector.h"
#include "engine/window/AppWindow.h"
#include "player/BookParser.h"
#include "player/PageLayer.h"
#include "player/game/GameController.h"
#include "player/game/GameLayer.h"
#include "player/game/MazeLayer.h"

namespace {

// Each measured iteration advances the director by a fixed 1/60 s and waits for the pixels. The
// benchmarks share one window, the director's running scene and the BookParser singleton. The
// board is a layer added to the running scene and removed afterwards, while the maze comes from a
// parsed book whose page replaces the scene, and the parser is initialised again at the end. Both
// page builders call window() first, since parsing and stepping come after the window and scene
// are set up.
constexpr float kFrame = 1.0f / 60;

// Opens the window on first use and hands the same one to later callers. The empty scene started
// here is what drawBoard() adds its page to.
engine::AppWindow& window() {
    static engine::AppWindow instance;
    if (!instance.isOpen()) {
        engine::AppWindow::Options options;
        options.context.width = 1094;
        options.context.height = 614;
        instance.open(options);
        auto* director = engine::Director::getInstance();
        director->setDesignResolutionSize(1094, 614, engine::ResolutionPolicy::FIXED_HEIGHT);
        director->runWithScene(engine::Scene::create());
    }
    return instance;
}

// A whole frame, rasterising included.
void step() {
    engine::Director::getInstance()->stepFrame(kFrame);
    glFinish();
}

// Builds the board without a book, from a controller filled in by hand. The step before returning
// keeps the page's first frame out of the timed loop. The caller removes the page, as the library
// may run a benchmark function several times.
PQ::GameLayer* drawBoard() {
    window();
    PQ::GameController* controller = PQ::GameController::create();
    controller->setGameType("draw");
    controller->setRenderRect(engine::Rect(100, 80, 900, 460));
    PQ::GameLayer* page = PQ::GameLayer::createWithController(controller);
    engine::Director::getInstance()->getRunningScene()->addChild(page, 1, 1);
    step();
    return page;
}

void BM_DrawBoardStroke(benchmark::State& state) {
    PQ::GameLayer* page = drawBoard();
    // The stroke starts at the centre of the render rect: 100 + 900 / 2 = 550 and 80 + 460 / 2 =
    // 310.
    engine::TouchInjector::touchBegan(1, engine::Vec2(550, 310));
    float angle = 0;
    for (auto _ : state) {
        // At radius 200 a step of 0.05 rad draws about 10 units per frame, and a full circle takes
        // about 126 frames. The circle spans 350 to 750 by 110 to 510, inside the render rect.
        angle += 0.05f;
        engine::TouchInjector::touchMoved(
            1, engine::Vec2(550 + 200 * std::cos(angle), 310 + 200 * std::sin(angle)));
        step();
    }
    // Ends the touch while the page is still in the scene, so touch 1 is not left open for the
    // next run.
    engine::TouchInjector::touchEnded(1, engine::Vec2(550, 310));
    page->removeFromParent();
}

void BM_DrawBoardIdle(benchmark::State& state) {
    PQ::GameLayer* page = drawBoard();
    for (auto _ : state)
        step();
    page->removeFromParent();
}

// Opens the games book at its maze page; null when the book is missing.
PQ::GameLayer* mazePage() {
    window();
    const char* env = std::getenv("PLAYER_GAMES_BOOK");
    std::string book = env ? env : "build/default/books/games/Iphone1334";
    // Comes before the scene is created, because the cast below expects the page's content to be a
    // GameLayer.
    PQ::GameLayer::installAsGamePageFactory();
    PQ::BookParser* parser = PQ::BookParser::getInstance();
    if (parser->bookJsonParser(book, 0.818f, 0.96f, "android") != 0)
        return nullptr;
    // Pages count from 1, so the last one is getPages() itself.
    for (int page = 1; page <= parser->bookData().getPages(); ++page) {
        if (parser->bookData().getPageData()[page].getGameType() == "maze") {
            parser->setCurrentPage(page);
            engine::Director::getInstance()->replaceScene(PQ::PageLayer::createScene());
            step();
            step();
            // Read only after the steps, so that the replaced scene has had frames in which to
            // take over.
            engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
            return dynamic_cast<PQ::GameLayer*>(scene->getChildByTag(PQ::PageLayer::kContentTag));
        }
    }
    return nullptr;
}

void BM_MazeWalking(benchmark::State& state) {
    PQ::GameLayer* page = mazePage();
    auto* maze = page ? dynamic_cast<PQ::MazeLayer*>(page->getChildByTag(1000)) : nullptr;
    if (!maze || !maze->getProtagonist()) {
        state.SkipWithError("no games book: build it with tools/bookmaker");
        return;
    }
    auto paths = page->getGameController()->getKeyPathDataVector();
    // The walk goes between the two ends of the first key path.
    engine::Vec2 a = paths.front().getStartPointData().getPosition();
    engine::Vec2 b = paths.front().getEndPointData().getPosition();
    bool forward = true;
    for (auto _ : state) {
        // Taps again only when the protagonist has no running action, so one walk ends before the
        // next starts. The first goes to b, the second back to a. The points are in the page's
        // coordinates, hence the conversion for the injector.
        if (maze->getProtagonist()->getNumberOfRunningActions() == 0) {
            engine::TouchInjector::tap(page->convertToWorldSpace(forward ? b : a));
            forward = !forward;
        }
        step();
    }
    PQ::BookParser::getInstance()->init();
}

void BM_MazeIdle(benchmark::State& state) {
    if (!mazePage()) {
        state.SkipWithError("no games book: build it with tools/bookmaker");
        return;
    }
    for (auto _ : state)
        step();
    PQ::BookParser::getInstance()->init();
}

}  // namespace

BENCHMARK(BM_DrawBoardStroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBoardIdle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MazeWalking)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MazeIdle)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PQ::BookParser::getInstance()->init();
    // The scene goes before the window, since deleting GL objects needs their context.
    engine::Director::getInstance()->reset();
    window().close();
    return 0;
}
