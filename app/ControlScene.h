#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/MySceneName.h"
#include "app/SceneInfo.h"

namespace engine {
class Scene;
}

/// Switches between the app's scenes. It keeps one SceneInfo per scene name for the whole run, a
/// back stack, and a ready flag that refuses a new switch until the leaving scene's layer has
/// reported its destruction (`end`). Before a switch it empties the texture and sprite-frame caches
/// and preloads the target's picture sheets; once they are in (a sheet that fails to load counts
/// as in) it replaces the running scene with a 0.5 s fade.
///
/// A scene that is not one of navigation's own (a player page) has no layer to report; leaving it
/// unlocks navigation as soon as the new scene has entered, so a host command while a book is open
/// can never lock navigation for good.
///
/// Threads: render thread only (host commands hop there first).
class ControlScene {
public:
    /// Makes the scene shown for a record; null when it cannot.
    using SceneFactory = std::function<engine::Scene*(SceneInfo* info)>;

    static ControlScene* getInstance();

    /// Installs how navigation makes the scene of `name`; an empty factory removes it. The screens
    /// live above navigation, so the top wiring registers every one at start-up (a name without a
    /// factory is logged and the switch is given up). Any thread; a switch reads the table on the
    /// render thread.
    static void registerScene(MySceneName name, SceneFactory factory);

    /// The long-lived record of `name`; null for a number outside 0-17 (navigation then uses
    /// IndexScene).
    SceneInfo* getSceneInfo(int name);
    /// The scene now shown; the NULLSCENE record until the first switch.
    SceneInfo* getCurrentScene();
    /// The top of the back stack (removed when `pop`); the NULLSCENE record when it is empty.
    SceneInfo* getFromScene(bool pop);
    /// Pushes `info` on the back stack; null and NULLSCENE are ignored.
    void pushCurrentScene(SceneInfo* info);
    /// The navigation entry of every scene: switches from `from` to `to` (null or NULLSCENE:
    /// IndexScene), pushing `from` when `push`. False when refused.
    bool replaceScene(SceneInfo* from, SceneInfo* to, bool push);
    /// Goes back to the top of the back stack (IndexScene when empty); a refused switch keeps the
    /// stack as it was.
    void backFromScene();
    /// The core of a switch; true when accepted.
    bool replace(SceneInfo* from, SceneInfo* to, bool push);
    /// Empties both caches, then loads each "<name>.png" asynchronously with its "<name>.plist";
    /// runs `onLoaded` when the last one is done (at once when there is none).
    void preLoadResources(std::vector<std::string> names, const std::function<void()>& onLoaded);

    /// A scene layer has been destroyed: the next switch may start.
    static void end();
    /// Empties the back stack (the home scene's layer does this as it goes).
    static void clear();
    /// Logs the back stack, one line per entry.
    void show();
    /// Logs the cached textures and the size of the application's record cache.
    void showMemory();

    /// Marks `scene` as one whose layer reports `end` when it is destroyed.
    static void markReportingScene(engine::Scene* scene);
    static bool isReportingScene(engine::Scene* scene);
    /// The picture sheets preloaded for `name` (without extension).
    static std::vector<std::string> sheetsOf(int name);

    bool isReady() const { return ready; }
    std::vector<SceneInfo*> getSceneStack() const { return sceneStack; }
    SceneInfo* getTargetScene() const { return targetScene; }
    /// How many times `end` has been called in this process.
    static int getEndCount();
    /// Back to the state of a fresh start (tests): ready, no current scene, empty stack, a preload
    /// under way given up; the records and their data stay.
    void reset();

    /// Written by scenes before they open a host screen.
    int returnScene = NULLSCENE;

private:
    ControlScene();
    SceneInfo* orIndex(SceneInfo* info);
    void switchTo(SceneInfo* to);
    static engine::Scene* createSceneFor(SceneInfo* to);

    bool ready = true;
    SceneInfo* currentScene = nullptr;
    SceneInfo* targetScene = nullptr;
    std::vector<SceneInfo*> sceneStack;
    std::mutex countMutex_;
    int pending_ = 0;
    int generation_ = 0;
    std::unordered_map<int, engine::RefPtr<SceneInfo>> table_;
    int endCount_ = 0;
};
