/*
 * Ties the host's life cycle to the app: GL settings, view, first scene, start-up work, and the
 * moves to and from the background. initGLContextAttrs has to run before
 * applicationDidFinishLaunching for its settings to reach a window opened here, because setUpView
 * copies them. Launching hands the start scene to the director and then runs the list from
 * startUpSteps in order. Later, ActivityOnCallback turns a code and a JSON text from the host into
 * a scene change through ControlScene.
 */
#include "bridge/AppDelegate.h"

#include <cstdlib>

#include <rapidjson/document.h>

#include "app/App.h"
#include "app/ControlScene.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "app/Toast.h"
#include "app/ZanduAndroidJni.h"
#include "data/CrashLeftovers.h"
#include "data/MRWDownload.h"
#include "engine/base/JsonParse.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/window/AppWindow.h"
#include "player/AudioPlayer.h"
#include "player/BookParser.h"
#include "scenes/bookover/MRWBookOver.h"
#include "scenes/start/Load.h"

namespace {

// One shared object, made on first use: initGLContextAttrs writes it, and both getGLContextAttrs
// and setUpView read it. Until it is written it holds the defaults of Config.
engine::GLContext::Config& contextAttrs() {
    static engine::GLContext::Config config;
    return config;
}

}  // namespace

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
    engine::GLContext::Config& config = contextAttrs();
    config.redBits = 8;
    config.greenBits = 8;
    config.blueBits = 8;
    config.alphaBits = 8;
    config.depthBits = 24;
    config.stencilBits = 8;
}

const engine::GLContext::Config& AppDelegate::getGLContextAttrs() {
    return contextAttrs();
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    setUpView();
    director->setAnimationInterval(1.0 / 60);
    // Added before the start scene is created, so files that scene loads by relative name can
    // already be found under res.
    engine::FileUtils::getInstance()->addSearchPath("res");
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                      engine::ResolutionPolicy::FIXED_HEIGHT);
    director->setContentScaleFactor(1.0f);
    director->runWithScene(Load::createScene(nullptr));
    // The steps run one after another on the calling thread, after the start scene is handed over
    // and before launching returns. A step returns no result, so the loop does not stop at one
    // that went badly.
    for (auto& step : startUpSteps())
        step.second();
    return true;
}

// Covers two cases. With no renderer on the director, no view exists yet, so the app opens a
// window of its own, and ownView_ stays null if that fails. Otherwise the view is already there
// and only its frame size is put into landscape.
void AppDelegate::setUpView() {
    engine::Director* director = engine::Director::getInstance();
    if (director->getRenderer() == nullptr) {
        engine::AppWindow::Options options;
        options.context = contextAttrs();
        options.context.title = kViewName;
        ownView_ = std::make_unique<engine::AppWindow>();
        if (!ownView_->open(options))
            ownView_.reset();
        return;
    }
    engine::Size frame = director->getFrameSize();
    engine::log("setFrameSize w =%f ", frame.width);
    engine::log("setFrameSize h = %f ", frame.height);
    // The longer side becomes the width whichever way the device is held: a 614 x 1094 frame is
    // set as 1094 x 614, and a 1094 x 614 frame stays as it is.
    float longer = frame.width >= frame.height ? frame.width : frame.height;
    float shorter = frame.width >= frame.height ? frame.height : frame.width;
    director->setFrameSize(longer, shorter);
    // Read back from the director, so the log shows the size it kept and not the one asked for.
    frame = director->getFrameSize();
    engine::log("getFrameSize w =%f  ", frame.width);
    engine::log("getFrameSize h = %f ", frame.height);
}

// List order is run order, so a new step belongs after those it depends on. The names only label
// the steps; applicationDidFinishLaunching calls the functions and ignores the names.
std::vector<std::pair<std::string, std::function<void()>>> AppDelegate::startUpSteps() {
    return {
        {"CrashLeftovers::recover",
         [] {
             // Stands first, so recovery over these directories is called before the later steps
             // start their loading, downloads and requests.
             CrashLeftovers::recover(engine::FileUtils::getInstance()->getWritablePath(),
                                     App::getReadDir(), App::getReadZipDir());
         }},
        {"Load::initDir", [] { Load::initDir(); }},
        {"App::preLoad", [] { App::preLoad(); }},
        {"Toast::showToast", [] { Toast::GetInstance()->showToast(); }},
        {"MRWSound",
         [] {
             MRWSound::getInstance()->init();
             MRWSound::getInstance()->playBackGroundMusic();
         }},
        {"Load::loadCsbFile", [] { Load::loadCsbFile(); }},
        {"MRWDownload::setDownloadMaxCount",
         [] { MRWDownload::getInstance()->setDownloadMaxCount(3); }},
        {"App::protectedTiming", [] { App::protectedTiming(); }},
        // The start scene's own requests: the server notice and the newest version must be in
        // before the host takes the user home, and a newcomer needs a guest id.
        {"Load::initHttp", [] { Load::initHttp(); }},
        {"Load::initMemberHttp", [] { Load::initMemberHttp(); }},
    };
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    PQ::AudioPlayer::pauseAllEffect();
}

void AppDelegate::applicationWillEnterForeground() {
    // An end-of-book page on the screen keeps the book's sounds quiet.
    if (MRWBookOver::getInstance()->m_isShowing)
        PQ::AudioPlayer::stopAllEffect();
    engine::Director::getInstance()->startAnimation();
    // Effects were paused on the way to the background, and only a book being read gets them back
    // here; on other screens this method does not resume them.
    if (PQ::BookParser::getInstance()->getIsReading())
        PQ::AudioPlayer::resumeAllEffect();
}

void AppDelegate::applicationWillTerminate() {
    App::endThreads();
}

// Reads the scene number from the host's text: {"scene":"1"} gives 1. Empty text, text that does
// not parse, or JSON that is not an object gives -999. A value that does not start with a number
// gives 0, because atoi does.
int AppDelegate::jiexicanshu(const std::string& text) {
    if (text.empty())
        return -999;
    rapidjson::Document doc;
    if (!engine::parseJson(doc, text) || !doc.IsObject())
        return -999;
    return std::atoi(MRWLayer::getStringForJson("", doc, "scene").c_str());
}

// Codes 1 and 2 open the scene named in the text, 3 goes back to returnScene, and other codes
// change no scene. The text is fetched, its key cleared and the call logged for every code, before
// the choice is made.
void AppDelegate::ActivityOnCallback(int code) {
    ZanduAndroidJni* jni = ZanduAndroidJni::getInstance();
    // Kept in a local string before clearRuningKey runs, because the switch below still parses it.
    const std::string text = jni->getfunc(code);
    jni->clearRuningKey();
    App::log("AppDelegate::ActivityOnCallback " + text, code);
    ControlScene* scenes = ControlScene::getInstance();
    // A number without a record goes home, as navigation takes it; "show" then goes there too.
    auto named = [scenes](int name) {
        // The -999 that jiexicanshu returns for unusable text passes through here as well, so it
        // leads home when no record has that number.
        SceneInfo* info = scenes->getSceneInfo(name);
        return info != nullptr ? info : scenes->getSceneInfo(IndexScene);
    };
    SceneInfo* target = nullptr;
    switch (code) {
        case 1:
            target = named(jiexicanshu(text));
            break;
        case 2:
            target = named(jiexicanshu(text));
            // The one difference from code 1: the value is set on the target before replaceScene
            // is called, so it is there when the switch begins.
            target->setData("show", engine::Value(1));
            break;
        case 3:
            // With BOOK as the return scene the current scene is left in place and replaceScene is
            // not called.
            if (scenes->returnScene == BOOK)
                return;
            target = scenes->getSceneInfo(scenes->returnScene);
            break;
        default:
            return;
    }
    scenes->replaceScene(scenes->getCurrentScene(), target, true);
}
