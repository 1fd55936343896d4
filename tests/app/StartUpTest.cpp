/*
 * Launches the application delegate from a state with no running scene and no search paths, and
 * checks what it leaves behind. A test may first open a view for the delegate to use; otherwise
 * the delegate opens its own. Files and settings that launch should find have to be written before
 * launch() is called. Log lines are captured for the whole test, so that steps which leave no
 * other trace can be checked by their text. The remaining tests call the directory set-up, the
 * background and foreground handlers and the scene number parser directly, without a launch.
 */
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>

#include "AppTestSupport.h"
#include "app/ControlScene.h"
#include "app/MRWSound.h"
#include "app/Toast.h"
#include "bridge/AppDelegate.h"
#include "data/MRWDownload.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Data.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "engine/window/AppWindow.h"
#include "player/BookParser.h"
#include "scenes/start/Load.h"

namespace {

using apptest::AppTest;
namespace fs = std::filesystem;

class StartUpTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        director()->reset();          // launch finds no running scene, as at start
        files()->setSearchPaths({});  // and no search paths
        // The former sink is kept so that TearDown can put it back; this one captures the fixture
        // and must not outlive it.
        previousSink_ = engine::setLogSink([this](const std::string& line) {
            // Lines may be logged from threads other than the test's, so writing and searching the
            // list share one mutex.
            std::lock_guard<std::mutex> lock(linesMutex_);
            lines_.push_back(line);
        });
    }
    void TearDown() override {
        // The sink is taken out before anything is torn down. The delegate then goes before the
        // view it may have been launched on.
        engine::setLogSink(previousSink_);
        delegate_.reset();
        view_.reset();
        AppTest::TearDown();
        PQ::BookParser::getInstance()->setIsReading(false);
    }

    bool logged(const std::string& prefix) {
        std::lock_guard<std::mutex> lock(linesMutex_);
        for (const auto& line : lines_) {
            // rfind() with position 0 can match only at the start of the line, so "setFrameSize"
            // does not match a line that merely contains it further on.
            if (line.rfind(prefix, 0) == 0)
                return true;
        }
        return false;
    }

    // The platform's view, attached before launch as the host would.
    void openView(int width, int height) {
        engine::AppWindow::Options options;
        options.context.width = width;
        options.context.height = height;
        view_ = std::make_unique<engine::AppWindow>();
        // The ASSERT macros return without a value, so this helper and launch() have to stay void.
        ASSERT_TRUE(view_->open(options));
    }

    void launch() {
        delegate_ = std::make_unique<AppDelegate>();
        // The context attributes are set before launching because launch may open a view, and with
        // it a context, of its own.
        delegate_->initGLContextAttrs();
        ASSERT_TRUE(delegate_->applicationDidFinishLaunching());
    }

    std::unique_ptr<engine::AppWindow> view_;
    std::unique_ptr<AppDelegate> delegate_;
    engine::LogSink previousSink_;
    std::mutex linesMutex_;
    std::vector<std::string> lines_;
};

TEST_F(StartUpTest, APortraitViewIsTurnedBeforeTheDesignResolution) {
    // A view taller than it is wide: 1536 by 2048 has to come out as 2048 by 1536.
    openView(1536, 2048);
    launch();
    EXPECT_EQ(engine::Size(2048, 1536), director()->getFrameSize());
    EXPECT_TRUE(logged("setFrameSize w =1536.000000"));
    EXPECT_TRUE(logged("getFrameSize w =2048.000000"));
    engine::Size design = director()->getWinSize();
    EXPECT_FLOAT_EQ(614, design.height);
    // The design height is fixed at 614 and the width follows the turned frame: 2048 * 614 / 1536
    // is about 818.67. Without the turn it would be 460.5.
    EXPECT_FLOAT_EQ(2048.0f * 614 / 1536, design.width);
    // The view opened by the test was used, so the delegate made none.
    EXPECT_EQ(nullptr, delegate_->getOwnView());
}

TEST_F(StartUpTest, WithoutAViewTheDelegateOpensItsOwn) {
    // Precondition: with no renderer at hand, launch has to create one.
    ASSERT_EQ(nullptr, director()->getRenderer());
    launch();
    ASSERT_NE(nullptr, delegate_->getOwnView());
    EXPECT_TRUE(delegate_->getOwnView()->isOpen());
    EXPECT_EQ(delegate_->getOwnView()->getRenderer(), director()->getRenderer());
    EXPECT_FALSE(logged("setFrameSize"));
    const engine::GLContext::Config& attrs = AppDelegate::getGLContextAttrs();
    // Only the sum of the four colour depths is checked: 8 + 8 + 8 + 8 - 24 = 8.
    EXPECT_EQ(8, attrs.redBits + attrs.greenBits + attrs.blueBits + attrs.alphaBits - 24);
    EXPECT_EQ(24, attrs.depthBits);
    EXPECT_EQ(8, attrs.stencilBits);
    // A frame draws the white start screen.
    director()->stepFrame(1.0f / 60);
    std::vector<unsigned char> pixels = delegate_->getOwnView()->getContext()->readPixels();
    // Guards the index below, which would be out of range on an empty buffer.
    ASSERT_GE(pixels.size(), 4u);
    // The middle byte is one channel of some pixel; opaque white gives 255 whichever channel it
    // is.
    EXPECT_EQ(255, pixels[pixels.size() / 2]);
}

TEST_F(StartUpTest, LaunchSetsTheLoopAndShowsTheWhiteStartScene) {
    openView(1094, 614);
    launch();
    EXPECT_DOUBLE_EQ(1.0 / 60, director()->getAnimationInterval());
    EXPECT_FLOAT_EQ(1.0f, director()->getContentScaleFactor());
    ASSERT_FALSE(files()->getSearchPaths().empty());
    // Only the last search path is pinned; what stands before it is left open.
    EXPECT_EQ("res/", files()->getSearchPaths().back());

    engine::Scene* scene = director()->getRunningScene();
    ASSERT_NE(nullptr, scene);
    ASSERT_EQ(1u, scene->getChildrenCount());
    // The start layer is found by its tag, and the cast fails if another type of node carries it.
    auto* start = dynamic_cast<Load*>(scene->getChildByTag(9));
    ASSERT_NE(nullptr, start);
    ASSERT_EQ(1u, start->getChildrenCount());
    auto* white = dynamic_cast<engine::LayerColor*>(start->getChildren()[0]);
    ASSERT_NE(nullptr, white);
    EXPECT_EQ(engine::Color4B::WHITE, white->getFillColor());
    // The white layer has to fill the whole design area, not just part of it.
    EXPECT_EQ(director()->getWinSize(), white->getContentSize());

    // The count runs on across tests, so the check compares it with its value just before the
    // scene is replaced.
    int ended = ControlScene::getEndCount();
    director()->replaceScene(engine::Scene::create());
    // One frame is stepped so that the replacement takes place before the count is read.
    director()->stepFrame(1.0f / 60);
    EXPECT_EQ(ended + 1, ControlScene::getEndCount());
}

TEST_F(StartUpTest, StartUpInitialisationRunsOnceInItsOrder) {
    // Stored as text before launch; the step that starts the timing should make 30 minutes of it.
    MRWLayer::setFileValue("PROTECT_TIME", "30");
    std::vector<std::string> names;
    for (const auto& step : AppDelegate::startUpSteps())
        names.push_back(step.first);
    // Comparing whole vectors pins the order as well as the names, so a step added, dropped or
    // moved fails here.
    EXPECT_EQ((std::vector<std::string>{"CrashLeftovers::recover", "Load::initDir", "App::preLoad",
                                        "Toast::showToast", "MRWSound", "Load::loadCsbFile",
                                        "MRWDownload::setDownloadMaxCount", "App::protectedTiming",
                                        "Load::initHttp", "Load::initMemberHttp"}),
              names);

    // Leftovers of a killed run: a partial picture, a book replacement cut between its renames,
    // a deletion cut short in the trash, a zip whose book was unpacked.
    apptest::writeAll(writable_ + "tempimage/cover.png.3.part", "half");
    // The old copy of book 5 had been renamed aside and no new one had taken its place. Recovery
    // has to bring it back as bookUNZip/5.
    apptest::writeAll(writable_ + "bookUNZip/.5.old-300-2/Iphone1334/json.txt", "the book");
    apptest::writeAll(writable_ + "bookTrash/6-300-1/Iphone1334/image/a.png", "half");
    apptest::writeAll(writable_ + "bookZip/7.zip", "package");
    apptest::writeAll(writable_ + "bookUNZip/7/Iphone1334/json.txt", "unpacked from it");
    // The zip is made five seconds older than the unpacked book. Written moments apart, the two
    // could otherwise carry times too close to show which came first.
    fs::last_write_time(writable_ + "bookZip/7.zip",
                        fs::last_write_time(writable_ + "bookUNZip/7/Iphone1334/json.txt") -
                            std::chrono::seconds(5));
    openView(1094, 614);
    launch();
    EXPECT_FALSE(fs::exists(writable_ + "tempimage/cover.png.3.part"));
    EXPECT_FALSE(fs::exists(writable_ + "bookTrash/6-300-1"));
    EXPECT_FALSE(fs::exists(writable_ + "bookZip/7.zip"));
    // Only the package is removed; the book unpacked from it stays.
    EXPECT_TRUE(fs::exists(writable_ + "bookUNZip/7/Iphone1334/json.txt"));
    EXPECT_EQ("the book", apptest::readAll(writable_ + "bookUNZip/5/Iphone1334/json.txt"));
    EXPECT_FALSE(fs::exists(writable_ + "bookUNZip/.5.old-300-2"));
    for (const char* dir :
         {"tempimage",  "temp",         "readBookRecord", "vipBook",    "buyBook",
          "deleteBook", "collectBook",  "voiceComment",   "errorLog",   "temp/Log",
          "bookCity",   "downloadBook", "readBook",       "BorrowBook", "myBook",
          "book",       "bookCover",    "visitor",        "Data",       "bookStore"}) {
        EXPECT_TRUE(fs::is_directory(writable_ + dir)) << dir;
    }
    EXPECT_EQ(30, App::getProtectMinutes());
    EXPECT_TRUE(Toast::GetInstance()->isLoaded());
    EXPECT_TRUE(MRWSound::getInstance()->isInitialised());
    EXPECT_TRUE(MRWSound::getInstance()->isMusicStarted());
    EXPECT_EQ(3, MRWDownload::getInstance()->getDownloadMaxCount());
    EXPECT_TRUE(App::isTimingRunning());
    // Every layout of the list is packaged and cached once, without a word in the log.
    EXPECT_EQ(std::string::npos, logText().find("----csb文件缓存失败"));
    const std::vector<std::string> layouts = Load::layoutFiles();
    EXPECT_EQ(39u, layouts.size());
    for (const std::string& path : layouts) {
        EXPECT_TRUE(files()->isFileExist(path)) << path;
        engine::Data bytes;
        EXPECT_TRUE(App::getData(path, bytes)) << path;
        // A path listed twice would count 2, so this finds duplicates without sorting the list.
        EXPECT_EQ(1, std::count(layouts.begin(), layouts.end(), path)) << path;
    }
}

TEST_F(StartUpTest, TheDirectoryTreeComesBackAfterAWipe) {
    Load::initDir();
    apptest::writeAll(writable_ + "vipBook/keep.json", "{}");
    Load::initDir();  // on a tree that exists nothing changes
    EXPECT_EQ("{}", apptest::readAll(writable_ + "vipBook/keep.json"));
    // This takes temp/Log away too, so both the parent and the nested folder have to be made
    // again.
    fs::remove_all(writable_ + "temp");
    fs::remove_all(writable_ + "Data");
    Load::initDir();
    EXPECT_TRUE(fs::is_directory(writable_ + "temp/Log"));
    EXPECT_TRUE(fs::is_directory(writable_ + "Data"));
}

// One second of silence as a 16-bit mono WAV file.
void writeSilence(const std::string& path) {
    // 44100 samples at 44100 per second last one second; at two bytes a sample that is 88200
    // bytes.
    const uint32_t rate = 44100, samples = 44100, dataBytes = samples * 2;
    std::string wav = "RIFF";
    // WAV numbers are stored lowest byte first, whatever the machine's own order: 44100 is 0xAC44
    // and is written 44 AC 00 00.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [&](uint16_t v) {
        wav += static_cast<char>(v & 0xFF);
        wav += static_cast<char>(v >> 8);
    };
    // The size of all that follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for
    // the data chunk's header, then the samples.
    put32(36 + dataBytes);
    wav += "WAVEfmt ";
    // The format chunk is 16 bytes long: PCM, one channel, the sample rate, 88200 bytes per
    // second, 2 bytes per frame and 16 bits per sample. The fields have to be written in this
    // order.
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    wav += "data";
    put32(dataBytes);
    // Zero is the middle level of signed 16-bit samples, hence silence.
    wav.append(dataBytes, '\0');
    apptest::writeAll(path, wav);
}

TEST_F(StartUpTest, ForegroundResumesSoundsOnlyWhileABookIsRead) {
    // This delegate is never launched; only its two handlers are used.
    AppDelegate delegate;
    std::string sound = writable_ + "narration.wav";
    writeSilence(sound);
    int id = engine::AudioEngine::play2d(sound, true);
    ASSERT_NE(engine::AudioEngine::INVALID_AUDIO_ID, id);

    delegate.applicationDidEnterBackground();
    EXPECT_FALSE(director()->isAnimating());
    EXPECT_EQ(engine::AudioState::PAUSED, engine::AudioEngine::getState(id));
    // Coming back restarts the frame loop in either case, but with no book open the clip stays
    // paused.
    delegate.applicationWillEnterForeground();
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_EQ(engine::AudioState::PAUSED, engine::AudioEngine::getState(id));

    // The same round trip with a book open. The clip is still paused from the first one, so only
    // the return to the foreground can set it playing.
    PQ::BookParser::getInstance()->setIsReading(true);
    delegate.applicationDidEnterBackground();
    delegate.applicationWillEnterForeground();
    EXPECT_EQ(engine::AudioState::PLAYING, engine::AudioEngine::getState(id));
    engine::AudioEngine::stopAll();
}

TEST_F(StartUpTest, SceneNumbersAreReadFromHostTexts) {
    AppDelegate delegate;
    // -999 stands for text that holds no JSON object: nothing at all, an array or plain words.
    EXPECT_EQ(-999, delegate.jiexicanshu(""));
    EXPECT_EQ(-999, delegate.jiexicanshu("[1]"));
    EXPECT_EQ(-999, delegate.jiexicanshu("nonsense"));
    EXPECT_EQ(7, delegate.jiexicanshu(R"({"scene":"7"})"));
    EXPECT_EQ(0, delegate.jiexicanshu(R"({"scene":7})"));  // a number is not read as text
    // An object without a "scene" text gives 0, not -999.
    EXPECT_EQ(0, delegate.jiexicanshu(R"({"call":"9"})"));
}

}  // namespace
