// Frame times of the app's screens, drawn by the app as a user sees them (the home scene with its
// scenery by day and by night; the bookshelf turning a page, a store turning, the detail page's
// comment list scrolled by a finger), against a minimal GLES2 program drawing the same textured
// quads: each screen's frames are recorded as the renderer sends them, then drawn again from
// static buffers with the same textures. Both sides run in one process and one context in
// alternating rounds; the medians are compared.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchApp.h"
#include "FrameReplay.h"
#include "app/App.h"
#include "app/ControlScene.h"
#include "app/SceneInfo.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "data/VipNotify.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "scenes/detail/MRWTableViewBookInfoComment.h"
#include "scenes/shelf/BookRoom.h"
#include "scenes/start/Load.h"
#include "support/AnsweringService.h"

namespace {

using benchapp::SceneDriver;

constexpr int kWidth = 1094, kHeight = 614;

/// A screen brought up once and a cycle of frames that leaves it as it found it.
struct Screen {
    std::string name;
    SceneDriver::Options options;
    /// Brings the screen up; false when it cannot be.
    std::function<bool(SceneDriver&)> prepare;
    /// One cycle of drawn frames (a scroll and its settling, or plain frames).
    std::function<void(SceneDriver&)> cycle;
    int rounds = 15;
};

// The screens -----------------------------------------------------------------------------------

bool goHome(SceneDriver& ui) {
    VipNotify::getInstance()->markPromotionClosed();
    ui.postEvent(Load::kGoHomeEvent);
    if (!ui.drain() || ui.scene() != IndexScene)
        return false;
    ui.advance(2.0);  // the train arrives
    return ui.drain();
}

void plainFrames(SceneDriver& ui, int frames) {
    for (int i = 0; i < frames; ++i)
        benchapp::drawnFrame(ui);
}

Screen home(const char* name, int hour) {
    Screen screen;
    screen.name = name;
    screen.options.service = SceneDriver::Service::Answering;
    screen.options.startSeconds = benchapp::localTime(hour, 0);
    screen.prepare = goHome;
    screen.cycle = [](SceneDriver& ui) { plainFrames(ui, 60); };
    screen.rounds = 31;
    return screen;
}

/// A horizontal drag and the frames after it, 2.1 s of app time in all: the shelf and the
/// stores turn at most one page per 2 s.
void turnCycle(SceneDriver& ui, engine::Vec2 from, float dx) {
    constexpr int kDragSteps = 6;
    benchapp::drawnDrag(ui, from, from + engine::Vec2(dx, 0), kDragSteps);
    plainFrames(ui, 126 - (kDragSteps + 2));
}

Screen shelf() {
    Screen screen;
    screen.name = "bookshelf turning a page";
    screen.options.service = SceneDriver::Service::Local;
    screen.prepare = [](SceneDriver& ui) {
        SceneInfo* record = ControlScene::getInstance()->getSceneInfo(BookRoomScene);
        record->delData("bookMode");
        record->delData("currentPageNumber");
        if (!benchapp::logInLocalMember(ui) || !ui.open(BookRoomScene) || !ui.drain())
            return false;
        ui.advance(3.0, 0.1f);  // covers arrive
        return ui.drain() && ui.layer<BookRoom>() != nullptr;
    };
    screen.cycle = [](SceneDriver& ui) {
        static bool left = true;  // back and forth, so the cycle returns to its first page
        turnCycle(ui, engine::Vec2(left ? 290 : 90, 380), left ? -200.0f : 200.0f);
        left = !left;
    };
    return screen;
}

Screen store() {
    Screen screen;
    screen.name = "store turning";
    screen.options.service = SceneDriver::Service::Local;
    screen.prepare = [](SceneDriver& ui) {
        if (!ui.open(IndexScene) || !benchapp::openFirstStore(ui))
            return false;
        ui.advance(3.0, 0.1f);
        return ui.drain();
    };
    screen.cycle = [](SceneDriver& ui) {
        static bool left = true;
        turnCycle(ui, engine::Vec2(left ? 700 : 400, 300), left ? -300.0f : 300.0f);
        left = !left;
    };
    return screen;
}

/// Twenty stored text comments, as the detail page's tests answer them.
std::string commentsAnswer(int entries) {
    std::string data;
    for (int i = 0; i < entries; ++i) {
        data += std::string(i > 0 ? "," : "") + "{\"gevalId\":" + std::to_string(9000 + i) +
                ",\"gevalType\":0,\"gevalScores\":" + std::to_string(i % 5 + 1) +
                ",\"memberName\":\"1380000" + std::to_string(1000 + i) +
                "\",\"memberId\":" + std::to_string(5000 + i) +
                ",\"avatarUrl\":\"\",\"gevalAddtime\":\"1800000000\",\"gevalTitle\":\"\","
                "\"gevalContent\":\"第" +
                std::to_string(i + 1) +
                "条评论：这本书的图画很可爱，孩子每天都要看。\",\"gevalVoiceUrl\":\"\","
                "\"voiceDuration\":\"0\"}";
    }
    return "{\"status\":1,\"data\":{\"count\":" + std::to_string(entries) + ",\"data\":[" + data +
           "]}}";
}

Screen comments() {
    Screen screen;
    screen.name = "detail page's comment list scrolling";
    screen.options.service = SceneDriver::Service::Answering;
    screen.prepare = [](SceneDriver& ui) {
        User::getInstance()->setMemberId(4242)->setUserAccount("13800004242");
        MRWVisitor::getInstance()->setVisitorMode(false);
        nettest::AnsweringService& service = *ui.answering();
        service.answer("member/newWhatIsTheRelationshipBetweenUserAndBook",
                       "{\"result\":true,\"code\":0}");
        service.answer(
            "store/book/990",
            "{\"code\":0,\"data\":{\"bookId\":990,\"bookName\":\"森林音乐会\",\"bookPrice\":8.8,"
            "\"bookmarketPrice\":17.6,\"bookIntroduction\":\"一只小熊在森林里找朋友。\","
            "\"bookPress\":\"晨光出版社\",\"bookPage\":12,\"bookAuthor\":\"林小满\","
            "\"avgScore\":4.0,\"bookCoverUrl\":\"\",\"bookPlayUrl\":\"\"}}");
        service.answer("memberEvaluate/getEvaluate", commentsAnswer(20));
        if (!ui.open(BookInfoScene, {{"bookId", engine::Value(990)}}) || !ui.drain())
            return false;
        if (!ui.tap("clickright") || !ui.drain())
            return false;
        ui.advance(7.0, 0.1f);  // the page's toasts go
        return ui.drain() && ui.layer<MRWTableViewBookInfoComment>() != nullptr;
    };
    screen.cycle = [](SceneDriver& ui) {
        auto* list = ui.layer<MRWTableViewBookInfoComment>();
        const engine::Rect place = ui.screenRect(list->getTableView());
        const engine::Vec2 low(place.getMidX(), place.getMinY() + place.size.height * 0.2f);
        const engine::Vec2 high(place.getMidX(), place.getMinY() + place.size.height * 0.8f);
        benchapp::drawnDrag(ui, low, high, 12);  // up: later comments come in
        plainFrames(ui, 60);
        benchapp::drawnDrag(ui, high, low, 12);
        plainFrames(ui, 60);
    };
    return screen;
}

// Measuring -------------------------------------------------------------------------------------

/// The screen being measured: its app, booted and brought up, and the replay of one recorded
/// cycle. One at a time (the app is one per process); the next screen's `enter` ends it.
class Stage {
public:
    ~Stage() { leave(); }

    /// False (with a printed reason) when the screen cannot be brought up or recorded.
    bool enter(const Screen& screen) {
        if (screen_ != nullptr && screen_->name == screen.name)
            return ready_;
        leave();
        screen_ = std::make_unique<Screen>(screen);
        // A later day for each boot: guards that remember the time of the last tap across
        // boots (the app's own records outlive a driver) must not hold the new one back.
        SceneDriver::Options options = screen.options;
        options.startSeconds += 86400LL * boots_++;
        ui_ = std::make_unique<SceneDriver>(options);
        if (!ui_->booted() || !screen.prepare(*ui_)) {
            std::printf("%s: cannot be brought up (%s)\n", screen.name.c_str(),
                        ui_->booted() ? ui_->busy().c_str() : ui_->bootError().c_str());
            return false;
        }
        screen.cycle(*ui_);  // warm: every picture of the cycle loaded, every label drawn once
        screen.cycle(*ui_);
        ui_->snap(screen.name);
        engine::Renderer& renderer = *engine::Director::getInstance()->getRenderer();
        {
            benchapp::FrameRecorder recorder(renderer);
            screen.cycle(*ui_);
            recorder.stop();
            replay_ = std::make_unique<benchapp::MinimalReplay>(recorder.frames(), kWidth, kHeight);
        }
        renderer.resetState();
        if (!replay_->error().empty()) {
            std::printf("%s: %s\n", screen.name.c_str(), replay_->error().c_str());
            return false;
        }
        std::printf("%s: %s\n", screen.name.c_str(), replay_->describe().c_str());
        std::fflush(stdout);
        ready_ = true;
        return true;
    }

    /// One cycle of the app's frames; returns how many were drawn.
    int engineRound() {
        screen_->cycle(*ui_);
        return frames();
    }
    /// The recorded cycle drawn again by the minimal program.
    int peerRound() {
        for (int i = 0; i < frames(); ++i) {
            replay_->drawFrame(static_cast<size_t>(i));
            glFinish();
        }
        engine::Director::getInstance()->getRenderer()->resetState();
        return frames();
    }
    int frames() const { return static_cast<int>(replay_->frameCount()); }

    void leave() {
        replay_.reset();  // its buffers go while the app's context is still there
        ui_.reset();
        screen_.reset();
        ready_ = false;
    }

private:
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<SceneDriver> ui_;
    std::unique_ptr<benchapp::MinimalReplay> replay_;
    bool ready_ = false;
    int boots_ = 0;
};

Stage stage;

/// Google Benchmark's view: one iteration is one cycle; frame_time is real time per frame.
void benchmarkSide(benchmark::State& state, const Screen& screen, bool engineSide) {
    if (!stage.enter(screen)) {
        state.SkipWithError("the screen cannot be brought up");
        return;
    }
    for (auto _ : state)
        engineSide ? stage.engineRound() : stage.peerRound();
    state.counters["frame_time"] = benchmark::Counter(
        static_cast<double>(stage.frames()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
    benchapp::useProjectResources();
    benchmark::Initialize(&argc, argv);
    // --rounds=N: fewer paired rounds for a quick look; --screens=WORD: only the screens whose
    // name holds WORD.
    int rounds = 0;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--rounds=", 0) == 0)
            rounds = std::atoi(arg.c_str() + 9);
        else if (arg.rfind("--screens=", 0) == 0)
            only = arg.substr(10);
    }
    std::vector<Screen> screens;
    for (Screen screen : {home("home scene by day", 10), home("home scene by night", 21), shelf(),
                          store(), comments()}) {
        if (screen.name.find(only) != std::string::npos)
            screens.push_back(screen);
    }
    for (Screen& screen : screens) {
        if (rounds > 0)
            screen.rounds = rounds;
        benchmark::RegisterBenchmark(("BM_App/" + screen.name).c_str(), benchmarkSide, screen, true)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BM_MinimalGLES2/" + screen.name).c_str(), benchmarkSide,
                                     screen, false)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();

    bool allMet = true;
    for (const Screen& screen : screens) {
        if (!stage.enter(screen)) {
            allMet = false;
            continue;
        }
        const benchapp::Paired paired = benchapp::pairedMedians(
            screen.rounds, [] { return stage.engineRound(); }, [] { return stage.peerRound(); });
        allMet = benchapp::report(screen.name + ", frame (paired medians)", paired, 1.3) && allMet;
    }
    stage.leave();
    benchmark::Shutdown();
    return allMet ? 0 : 1;
}
