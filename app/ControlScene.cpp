/*
 * Carries a scene switch from request to finished fade. `replace` checks the request, updates the
 * back stack and clears `ready`; `preLoadResources` then swaps the cached sheets and calls
 * `switchTo`, which gets the scene from its registered factory and hands it to the director.
 * `ready` stays false until `end` runs, called either by the leaving scene's layer or by the new
 * scene's transition callback. The back stack and the current and target fields hold plain
 * pointers, while `table_` holds the references that keep its records alive.
 */
#include "app/ControlScene.h"

#include <utility>

#include "app/App.h"
#include "app/HttpWaiting.h"
#include "app/MRWSound.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

namespace {

constexpr float kFadeSeconds = 0.5f;
// This marker is stored as the scene's own name, so renaming a marked scene elsewhere would make
// `isReportingScene` answer false.
const char* const kReportingSceneName = "ControlScene.reporting";

// "bookStoreId" of the store rows; 0 for the scenes that set nothing.
int bookStoreIdOf(int name) {
    switch (name) {
        case PictureBook:
            return 22;
        case Recommend:
            return 21;
        case Free:
            return 50;
        case GoodReputation:
            return 51;
        case NewBook:
            return 20;
        case VodiVovuStore:
            return 23;
        case VIPBOOK:
            return 100;
        default:
            return 0;
    }
}

struct SceneFactories {
    std::mutex mutex;
    std::unordered_map<int, ControlScene::SceneFactory> byName;
};

// A local static is built on first use, so registration does not depend on the order in which
// other globals are initialized.
SceneFactories& sceneFactories() {
    static SceneFactories factories;
    return factories;
}

}  // namespace

void ControlScene::registerScene(MySceneName name, SceneFactory factory) {
    SceneFactories& factories = sceneFactories();
    std::lock_guard<std::mutex> lock(factories.mutex);
    if (factory)
        factories.byName[name] = std::move(factory);
    else
        factories.byName.erase(name);
}

ControlScene* ControlScene::getInstance() {
    static ControlScene instance;
    return &instance;
}

ControlScene::ControlScene() {
    for (int name = 0; name < kMySceneNameCount; ++name) {
        SceneInfo* info = SceneInfo::create();
        if (info == nullptr)
            continue;
        info->setName(static_cast<MySceneName>(name));
        // Entries are added here and not erased or replaced later, so a pointer from
        // `getSceneInfo` stays valid as long as this object. A name whose record could not be made
        // is left out and looks up as null.
        table_[name] = info;
        SceneInfo::del(info);  // the table's reference is the one that stays
    }
}

SceneInfo* ControlScene::getSceneInfo(int name) {
    if (name < 0 || name >= kMySceneNameCount)
        return nullptr;
    auto found = table_.find(name);
    return found == table_.end() ? nullptr : found->second.get();
}

SceneInfo* ControlScene::getCurrentScene() {
    if (currentScene == nullptr)
        currentScene = getSceneInfo(NULLSCENE);
    return currentScene;
}

SceneInfo* ControlScene::getFromScene(bool pop) {
    if (sceneStack.empty())
        return getSceneInfo(NULLSCENE);
    SceneInfo* top = sceneStack.back();
    if (pop)
        sceneStack.pop_back();
    return top;
}

void ControlScene::pushCurrentScene(SceneInfo* info) {
    if (info == nullptr || info->getName() == NULLSCENE)
        return;
    sceneStack.push_back(info);
}

bool ControlScene::replaceScene(SceneInfo* from, SceneInfo* to, bool push) {
    currentScene = from;
    targetScene = to;
    // Acceptance means the switch has begun. When sheets must load, the old scene can still be on
    // screen while `currentScene` already names the target.
    bool accepted = replace(from, to, push);
    if (accepted)
        currentScene = orIndex(to);
    return accepted;
}

void ControlScene::backFromScene() {
    if (currentScene == nullptr)
        return;
    // The entry is popped before the outcome is known and pushed back on refusal: a stack of A, B
    // is again A, B. The NULLSCENE record stands for an empty stack and must not be pushed.
    SceneInfo* popped = getFromScene(true);
    targetScene = popped;
    if (replace(currentScene, popped, false)) {
        currentScene = orIndex(popped);
    } else if (popped != nullptr && popped->getName() != NULLSCENE) {
        sceneStack.push_back(popped);
    }
}

SceneInfo* ControlScene::orIndex(SceneInfo* info) {
    if (info == nullptr || info->getName() == NULLSCENE)
        return getSceneInfo(IndexScene);
    return info;
}

bool ControlScene::replace(SceneInfo* from, SceneInfo* to, bool push) {
    HttpWaiting::getInstance()->remove();
    show();
    if (!ready) {
        App::log("ControlScene::replace refused: the last switch has not finished");
        return false;
    }
    // NULLSCENE as the origin counts as the home scene, so a pushed first switch leaves IndexScene
    // on the stack to go back to.
    if (from != nullptr && from->getName() == NULLSCENE)
        from = getSceneInfo(IndexScene);
    to = orIndex(to);
    if (to->getName() == BOOK) {
        // The player shows books itself; there is no scene to switch to.
        App::log("ControlScene::replace: BOOK has no scene");
        return false;
    }
    if (push && from != nullptr) {
        // This keeps repeats off the stack. If BookCity is on top and is also `from`, nothing is
        // pushed; the same holds when `from` and `to` have the same name. An empty stack reads as
        // NULLSCENE, which differs from the adjusted `from`.
        MySceneName top = SceneInfo::getName(getFromScene(false));
        if (top != from->getName() && to->getName() != from->getName())
            sceneStack.push_back(from);
    }
    // Must come before the preload: with no sheets to load, `switchTo` runs inside that call and
    // may set `ready` back to true, which a later clearing would undo.
    ready = false;
    MRWSound::getInstance()->playButtonSound();
    preLoadResources(sheetsOf(to->getName()), [this, to] { switchTo(to); });
    return true;
}

void ControlScene::switchTo(SceneInfo* to) {
    // The number goes into the record before the factory receives it, so the new scene can read it
    // while being built. For Free the value is 50.
    int storeId = bookStoreIdOf(to->getName());
    if (storeId != 0)
        to->setData("bookStoreId", engine::Value(storeId));
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* leaving = director->getRunningScene();
    // During a fade the running scene is the transition itself, which does not carry the marker;
    // the incoming scene inside it does.
    if (leaving != nullptr && leaving->isTransition())
        leaving = static_cast<engine::TransitionScene*>(leaving)->getInScene();
    bool leavingReports = leaving != nullptr && isReportingScene(leaving);
    engine::Scene* scene = createSceneFor(to);
    // The running scene stays in place here, so no layer will be destroyed to call `end`, and
    // navigation has to be unlocked by hand.
    if (scene == nullptr) {
        App::log("ControlScene: no scene for " + to->logName());
        ready = true;
        return;
    }
    markReportingScene(scene);
    // Exactly one path is chosen to unlock navigation. A marked leaving scene does it through its
    // layer's destruction; for an unmarked one, or none at all at start-up, the new scene does it
    // once its entry transition finishes.
    if (!leavingReports)
        scene->setOnEnterTransitionDidFinishCallback([] { end(); });
    engine::TransitionFade* fade = engine::TransitionFade::create(kFadeSeconds, scene);
    director->replaceScene(fade != nullptr ? static_cast<engine::Scene*>(fade) : scene);
}

engine::Scene* ControlScene::createSceneFor(SceneInfo* to) {
    // The factory is copied so that it runs after the lock is released. The mutex is not
    // recursive, so a factory that called `registerScene` under the lock would deadlock.
    SceneFactory factory;
    {
        SceneFactories& factories = sceneFactories();
        std::lock_guard<std::mutex> lock(factories.mutex);
        auto found = factories.byName.find(to->getName());
        if (found != factories.byName.end())
            factory = found->second;
    }
    return factory ? factory(to) : nullptr;
}

std::vector<std::string> ControlScene::sheetsOf(int name) {
    switch (name) {
        case LoadScene:
            return {"WaitMessageBox/csb/wait"};
        case BookRoomScene:
            return {"BookRoom/csb/bookRoom"};
        case ParentScene:
            return {"ParentScene/csb/parent"};
        case IndexScene:
            // Day and night have a backdrop sheet each; the scene shows the one of the hour.
            return {
                App::isNight() ? "IndexScene/csb/background_night" : "IndexScene/csb/background",
                "IndexScene/csb/train", "IndexScene/csb/Index"};
        case LoginScene:
            return {"LoginScene/csb/login"};
        case BabyCenterScene:
            return {"BabyCenter/csb/babyCenter"};
        case BookCity:
            return {"BookCity/csb/bookCity", "BookCity/csb/buttons"};
        case BookInfoScene:
            return {"BookInfo/csb/bookInfo"};
        case BookCityCHILD:
        case PictureBook:
        case Recommend:
        case Free:
        case GoodReputation:
        case NewBook:
        case VodiVovuStore:
        case VIPBOOK:
            return {"BookStoreScene/csb/bookstore"};
        default:
            // An empty list still makes the preload empty both caches, and the switch then goes on
            // within the same call.
            return {};
    }
}

void ControlScene::preLoadResources(std::vector<std::string> names,
                                    const std::function<void()>& onLoaded) {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    if (names.empty()) {
        if (onLoaded)
            onLoaded();
        return;
    }
    int generation = 0;
    {
        // The count is set before the first request, so an early answer cannot meet an old value.
        // For IndexScene it goes 3, 2, 1, 0, and the third answer continues the switch.
        std::lock_guard<std::mutex> lock(countMutex_);
        pending_ = static_cast<int>(names.size());
        generation = ++generation_;
    }
    for (const std::string& name : names) {
        engine::TextureCache::getInstance()->addImageAsync(
            name + ".png", [this, name, onLoaded, generation](engine::Texture2D* texture) {
                // A picture that does not load still counts as done, so the switch goes on.
                if (texture != nullptr)
                    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
                        name + ".plist", texture);
                else
                    App::log("ControlScene::preLoadResources cannot load " + name + ".png");
                // The result is kept in a local so that `onLoaded` runs without `countMutex_`. It
                // leads into scene factories, and a call from there to `reset` or another preload
                // would need the same mutex.
                bool last = false;
                {
                    std::lock_guard<std::mutex> lock(countMutex_);
                    // A preload that was given up (a reset) must not count against the next.
                    if (generation != generation_)
                        return;
                    last = --pending_ == 0;
                }
                if (!last)
                    return;
                if (App::logSwitch.load() == 0)
                    showMemory();
                if (onLoaded)
                    onLoaded();
            });
    }
}

void ControlScene::end() {
    ControlScene* self = getInstance();
    self->ready = true;
    ++self->endCount_;
}

void ControlScene::clear() {
    getInstance()->sceneStack.clear();
}

void ControlScene::show() {
    App::log("sceneStack.size() = " + std::to_string(sceneStack.size()));
    for (SceneInfo* info : sceneStack)
        App::log("      ================================>>>    " + info->logName() +
                 "  ========  \n");
}

void ControlScene::showMemory() {
    App::log(engine::TextureCache::getInstance()->getCachedTextureInfo());
    App::log("App::GetInstance() ->myData.size() = " +
             std::to_string(App::GetInstance()->myData.size()) + "  \n");
}

void ControlScene::markReportingScene(engine::Scene* scene) {
    if (scene != nullptr)
        scene->setName(kReportingSceneName);
}

bool ControlScene::isReportingScene(engine::Scene* scene) {
    return scene != nullptr && scene->getName() == kReportingSceneName;
}

int ControlScene::getEndCount() {
    return getInstance()->endCount_;
}

void ControlScene::reset() {
    ready = true;
    currentScene = nullptr;
    targetScene = nullptr;
    sceneStack.clear();
    // Raising the generation makes answers still under way return before they touch the count. If
    // generation 4 was loading, it is now 5, and a late picture from 4 cannot lower the next
    // preload's count. The records, `endCount_` and `returnScene` keep their values.
    std::lock_guard<std::mutex> lock(countMutex_);
    pending_ = 0;
    ++generation_;
}
