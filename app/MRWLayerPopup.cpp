/*
 * Builds layers from a parameter map: create allocates, init reads the class name and layout path,
 * and loadLayout stores the layout's root in parentNode, where findControl later looks for
 * widgets. Behaviour can be added through hookMap, whose entries runHook calls at fixed points
 * from init to cleanup. While on stage, a layer with a layout owns a touch listener, made in
 * onEnter and dropped in onExit or the destructor. The message box is assembled from these parts,
 * and a separate tap limiter keeps its times in App.
 */
#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include "app/App.h"
#include "app/AppClock.h"
#include "app/MRWLayer.h"
#include "app/ZanduAndroidJni.h"
#include "engine/base/Data.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventListener.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutTimeline.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

// Readings are reduced below this value, so the difference of two of them fits a 32-bit integer.
constexpr long long kTouchClockModulus = 100000000;
// Lies outside the reduced clock readings, which start at 0, so it can mark a key that has no
// stored tap.
constexpr long long kNoTime = -1;

}  // namespace

MRWLayer::MRWLayer() = default;

// Replaces the whole entry when the key exists; neither -999 nor an empty text preserves an old
// part.
void MRWLayer::insertMap4ParaType(MRWParamMap& params, const std::string& key, long long number,
                                  const std::string& text) {
    params[key] = int64String{number, text};
}

MRWLayer* MRWLayer::create(const MRWParamMap& params) {
    // A failed allocation gives null instead of throwing, so it shares the failure path below with
    // a failed init.
    MRWLayer* layer = new (std::nothrow) MRWLayer();
    if (layer != nullptr && layer->init(params)) {
        logb("MRWLayer::create");
        // From here the autorelease pool holds the creation reference: the caller must add the
        // layer to a parent or retain it to keep it.
        layer->autorelease();
        return layer;
    }
    delete layer;
    logb("图层创建失败");
    return nullptr;
}

MRWLayer* MRWLayer::create(const MRWParamMap& params, const MRWHookMap& hooks) {
    MRWLayer* layer = new (std::nothrow) MRWLayer();
    if (layer != nullptr && layer->init(params, hooks)) {
        logb("MRWLayer::create");
        layer->autorelease();
        return layer;
    }
    delete layer;
    logb("图层创建失败");
    return nullptr;
}

// Finds the highest z-order among the parent's children, leaving out those at 1000 or above.
// Children at 3, 12 and 1000 give 12. The result never drops below 0, so a null parent, no
// children or only negative orders all give 0.
int MRWLayer::popupZOrder(const engine::Node* parent) {
    constexpr int kOverlayFloor = 1000;
    int top = 0;
    if (parent == nullptr)
        return top;
    for (const engine::Node* child : parent->getChildren()) {
        const int z = child->getLocalZOrder();
        if (z < kOverlayFloor)
            top = std::max(top, z);
    }
    return top;
}

engine::Scene* MRWLayer::createScene(const MRWParamMap& params, int tag, const std::string& name) {
    engine::Scene* scene = engine::Scene::create();
    MRWLayer* layer = create(params);
    // When only the scene is missing, the layer needs no delete here, because create has already
    // autoreleased it.
    if (scene == nullptr || layer == nullptr)
        return nullptr;
    layer->setTag(tag);
    layer->sceneName = name;
    scene->addChild(layer);
    return scene;
}

engine::Scene* MRWLayer::createScene(const MRWParamMap& params, const MRWHookMap& hooks, int tag,
                                     const std::string& name) {
    engine::Scene* scene = engine::Scene::create();
    MRWLayer* layer = create(params, hooks);
    if (scene == nullptr || layer == nullptr)
        return nullptr;
    layer->setTag(tag);
    layer->sceneName = name;
    scene->addChild(layer);
    return scene;
}

bool MRWLayer::init(const MRWParamMap& params) {
    logb(className + "::init()");
    logb("MRWLayer::init");
    if (!engine::Layer::init())
        return false;
    // The name is read before the layout, so a loading failure is logged under the name the caller
    // gave.
    auto name = params.find("className");
    if (name != params.end())
        className = name->second.stringData;
    auto csb = params.find("csb");
    if (csb != params.end()) {
        csbPath = csb->second.stringData;
        loadLayout(false);
    }
    loge(className + "::init");
    return true;
}

bool MRWLayer::init(const MRWParamMap& params, const MRWHookMap& hooks) {
    logb(className + "::init()");
    if (!engine::Layer::init())
        return false;
    // Both maps must be stored before anything else: runHook looks in hookMap, and loadLayout
    // takes the timeline settings from paramMap.
    hookMap = hooks;
    paramMap = params;
    // Runs before the layout is loaded, so findControl still returns null inside this hook; the
    // three hooks further down can use the controls if loading succeeded.
    runHook("initCacheLoad");
    auto name = params.find("className");
    if (name != params.end())
        className = name->second.stringData;
    auto csb = params.find("csb");
    if (csb != params.end()) {
        csbPath = csb->second.stringData;
        // The presence of the key decides, not its number: even a stored 0 asks for a timeline.
        loadLayout(params.count("csbTimeLine") != 0);
    }
    runHook("initLayer");
    runHook("initEvent");
    runHook("initHttp");
    loge(className + "::init");
    return true;
}

// Without a timeline the bytes from App::getData are tried first, and the path is the fallback.
// With one, the node is loaded by path, the same path the timeline is created from.
void MRWLayer::loadLayout(bool withTimeline) {
    engine::Node* root = nullptr;
    engine::Data bytes;
    if (!withTimeline && App::getData(csbPath, bytes))
        root = engine::LayoutLoader::createNode(bytes, csbPath);
    else
        root = engine::LayoutLoader::createNode(csbPath);
    // A missing layout does not fail init: parentNode stays null, findControl returns null and
    // onEnter installs no touch listener.
    if (root == nullptr) {
        logb(className + " cannot load " + csbPath);
        return;
    }
    parentNode = root;
    if (withTimeline) {
        if (engine::LayoutTimeline* timeline = engine::LayoutLoader::createTimeline(csbPath)) {
            // Keeps the low 32 bits of the stored number, so 60 gives end frame 60.
            int endFrame = static_cast<int>(paramMap["csbTimeLine"].int64Data & 0xffffffffLL);
            // Looping needs the key to be present with a number other than 0 and -999, the value
            // used for an unset number.
            auto loopKey = paramMap.find("gotoFrameAndPlayIsLoop");
            bool loop = loopKey != paramMap.end() && loopKey->second.int64Data != 0 &&
                        loopKey->second.int64Data != -999;
            parentNode->runAction(timeline);
            timeline->gotoFrameAndPlay(0, endFrame, 0, loop);
        }
    }
    addChild(parentNode);
}

void MRWLayer::runHook(const std::string& key) {
    auto hook = hookMap.find(key);
    if (hook != hookMap.end() && hook->second) {
        // The hook runs from a copy, so it may change hookMap, or even cause the layer to be
        // destroyed, without destroying the function that is being executed.
        auto copy = hook->second;
        copy(this);
    }
}

void MRWLayer::onEnter() {
    engine::Layer::onEnter();
    // A layer without a layout has nothing to shield, and the second test prevents a second
    // listener from replacing one still registered.
    if (parentNode == nullptr || touchBlocker != nullptr)
        return;
    // Bound to the layer itself, the listener comes after every widget of the box (they draw
    // above it) and before everything the box covers.
    touchBlocker = engine::EventListenerTouchOneByOne::create();
    touchBlocker->setSwallowTouches(true);
    // A box that is hidden (and kept for later) covers nothing; nor does a layout used as a part
    // of something else (a row of a list, an item inside another box), whose holder decides.
    touchBlocker->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        // Walks from the layer up to the root, because a hidden ancestor hides the box too. The
        // layer itself is exempt from the type test; being an MRWLayer, it would otherwise always
        // refuse. Returning false lets the touch go on to later listeners, while true swallows it.
        for (const engine::Node* node = this; node != nullptr; node = node->getParent()) {
            if (!node->isVisible())
                return false;
            if (node != this && (dynamic_cast<const MRWLayer*>(node) != nullptr ||
                                 dynamic_cast<const engine::ui::ScrollView*>(node) != nullptr))
                return false;
        }
        return true;
    };
    // The layer's own reference keeps the pointer valid until dropTouchBlocker, whatever the
    // dispatcher does with its reference.
    touchBlocker->retain();
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touchBlocker, this);
}

void MRWLayer::onExit() {
    dropTouchBlocker();
    engine::Layer::onExit();
}

// Called from both onExit and the destructor. Resetting the pointer makes a repeated call do
// nothing and lets the next onEnter create a new listener.
void MRWLayer::dropTouchBlocker() {
    if (touchBlocker == nullptr)
        return;
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(touchBlocker);
    touchBlocker->release();
    touchBlocker = nullptr;
}

void MRWLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    logb(className + " / onEnterTransitionDidFinish");
    runHook("onEnterTransitionDidFinish");
}

// The hook runs after the engine's own cleanup, so it should not count on actions or timers of
// this layer still running.
void MRWLayer::cleanup() {
    engine::Layer::cleanup();
    logb("MRWLayer::cleanup");
    runHook("cleanup");
}

MRWLayer::~MRWLayer() {
    logb(":~MRWLayer");
    stopSchedule();
    dropTouchBlocker();
    logb(":~MRWLayer---END");
}

// Answers from controlMap when it can, otherwise searches the layout root by name. A child that
// exists but is not a Widget counts as not found. Failures are not cached, so a control added
// later can still be found.
engine::ui::Widget* MRWLayer::findControl(const std::string& name) {
    logb(className + "::findControl(" + name + ")");
    if (parentNode == nullptr) {
        logb("parentNode is null");
        return nullptr;
    }
    auto cached = controlMap.find(name);
    if (cached != controlMap.end() && cached->second != nullptr) {
        loge(className + "::findControl");
        return cached->second;
    }
    auto* control = dynamic_cast<engine::ui::Widget*>(parentNode->getChildByName(name));
    if (control == nullptr) {
        logb("controlName is null");
        return nullptr;
    }
    controlMap[name] = control;
    loge(className + "::findControl");
    return control;
}

// The function is copied into the timer and may be empty, in which case the ticks do nothing. The
// key is recorded so that stopSchedule can cancel the timer; timers started by calling schedule
// directly are not covered.
void MRWLayer::addSchedule(const std::string& key, float interval, const std::function<void()>& f) {
    logb(className + "::addSchedule()");
    schedule(
        [f](float) {
            if (f)
                f();
        },
        interval, key);
    scheduleKeys.push_back(key);
    loge(className + "::addSchedule");
}

void MRWLayer::stopSchedule() {
    logb(className + "::stopSchedule()");
    for (const std::string& key : scheduleKeys)
        unschedule(key);
    loge(className + "::stopSchedule");
}

void MRWLayer::MainThreadCallBack(std::string text, const std::function<void(std::string)>& f) {
    logb(className + "::MainThreadCallBack()");
    // Text and function are captured by value because the call may run after this method has
    // returned. The layer is not captured, so anything the function needs from it must be kept
    // alive by the function's owner.
    engine::Director::getInstance()->getScheduler()->runOnRenderThread([text, f] {
        if (f)
            f(text);
    });
    loge(className + "::MainThreadCallBack");
}

// Creates the box, wires its two buttons, fills in the texts and centres the layout. The box is
// returned without a parent, so the caller must add it to one for it to appear. Null means the
// layer could not be created.
MRWLayer* MRWLayer::MyMessageBox(std::string text, std::string text9,
                                 std::function<void()> onButton1, std::string text10,
                                 std::function<void()> onButton2) {
    MRWParamMap params;
    insertMap4ParaType(params, "className", -999, "");
    insertMap4ParaType(params, "csb", -999, "MessageBox/csb/messagebox2.csb");
    MRWLayer* box = create(params);
    if (box == nullptr)
        return nullptr;
    // Each control may be null, because its name is absent, its type differs or the layout did not
    // load; every use below checks for that.
    auto* button1 = dynamic_cast<engine::ui::Button*>(box->findControl("Button_1"));
    auto* button2 = dynamic_cast<engine::ui::Button*>(box->findControl("Button_2"));
    auto* label9 = dynamic_cast<engine::ui::Text*>(box->findControl("Text_9"));
    auto* label10 = dynamic_cast<engine::ui::Text*>(box->findControl("Text_10"));
    auto* label1 = dynamic_cast<engine::ui::Text*>(box->findControl("Text_1"));
    // The box goes before its action runs, and the action is copied first: removing the box may
    // free the button's own copy of it.
    auto wire = [box](engine::ui::Button* button, std::function<void()> action) {
        if (button == nullptr)
            return;
        button->addClickEventListener([box, action](engine::Ref*) {
            std::function<void()> run = action;
            box->removeFromParentAndCleanup(true);
            if (run)
                run();
        });
    };
    wire(button1, std::move(onButton1));
    wire(button2, std::move(onButton2));
    // An empty caption leaves the text set in the layout.
    if (label9 != nullptr && !text9.empty())
        label9->setString(text9);
    if (label10 != nullptr && !text10.empty())
        label10->setString(text10);
    if (label1 != nullptr) {
        // The length is in bytes, not characters: eleven Chinese characters of three UTF-8 bytes
        // each make 33 and already get the smaller font.
        if (text.size() > 30)
            label1->setFontSize(label1->getFontSize() - 8);
        label1->setString(text);
    }
    if (engine::Node* root = box->getParentNode()) {
        engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        // With the anchor in the middle, half the visible size centres the root: 1280 by 720 gives
        // (640, 360).
        root->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        root->setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
    }
    return box;
}

// Limits taps per key: onAllowed runs if no tap is stored or the interval has passed, otherwise
// onTooSoon. Refused taps store nothing, so the wait counts from the last allowed tap and is not
// prolonged by impatient tapping.
void MRWLayer::controlTouchTime(float seconds, std::string key, std::function<void()> onAllowed,
                                std::function<void()> onTooSoon) {
    int interval = static_cast<int>(seconds * 1000.0f);
    long long host = static_cast<long long>(ZanduAndroidJni::getInstance()->getMillsTime());
    // A host without a clock reads 0 for ever, which would refuse every tap after the first.
    long long clock = host != 0 ? host : AppClock::steadyMilliseconds();
    long long now = clock % kTouchClockModulus;
    long long stored = App::getTime(key, kNoTime);
    bool allowed = stored == kNoTime;
    if (!allowed) {
        // With 0.5 seconds the interval is 500: stored 5000 and now 5300 give -300, too soon,
        // while now 5500 is allowed. The absolute value also covers a clock that wrapped: stored
        // 99999000 and now 1000 give 99998000, which is allowed.
        int32_t diff = static_cast<int32_t>(stored % kTouchClockModulus - now);
        allowed = std::llabs(static_cast<long long>(diff)) >= interval;
    }
    if (allowed) {
        // Stored before the callback runs, so a nested call with the same key already measures
        // against this tap.
        App::addTime(key, now);
        if (onAllowed)
            onAllowed();
    } else if (onTooSoon) {
        onTooSoon();
    }
}

// logb marks the start of a step or a plain message, and loge the end of one by its suffix; an
// early return therefore shows in the log as a start without its end.
void MRWLayer::logb(const std::string& text) {
    App::log(text, -999);
}

void MRWLayer::loge(const std::string& text) {
    App::log(text + "---END", -999);
}
