#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}
class SceneInfo;

/// The start scene: a plain white screen that waits for the host's first command. Its class also
/// creates the tree of working directories under the writable path and fills the application's
/// layout cache.
///
/// Threads: render thread, except `initDir`, which runs on its caller's thread (the log-out reset
/// may run on the host's).
class Load : public engine::Layer {
public:
    static constexpr int kLayerTag = 9;

    /// A new scene whose only child is the start layer, tagged 9; `info` is not used.
    static engine::Scene* createScene(SceneInfo* info);
    /// The start layer, autoreleased; null when its set-up fails.
    static Load* create(SceneInfo* info);
    using engine::Layer::init;
    /// Adds the full-screen white colour layer; the scene data is not read.
    virtual bool init(SceneInfo* info);
    /// Reports to navigation that the start scene is gone.
    ~Load() override;

    /// Creates each missing working directory, in a fixed order, then has the member lists, the
    /// catalogue caches, the guest and the member records create theirs. Nothing is reported.
    static void initDir();
    /// Reads the scenes' layout files into the application's layout cache, logging each file that
    /// cannot be cached.
    static void loadCsbFile();
    /// The layout files `loadCsbFile` caches, in its order.
    static std::vector<std::string> layoutFiles();

    /// The event by which the host takes the start scene on to the home scene (pushing the start
    /// scene, so that the home scene's notice and update checks run).
    static constexpr const char* kGoHomeEvent = "LoadSceneOverGoToIndex";
    /// Start-up requests: the recharge offers, the newest app version and the server notice.
    static void initHttp();
    /// A newcomer without a member id is signed in as a guest; a member's lists are reloaded.
    static void initMemberHttp();

    /// The application cache's keys of the host's device texts 0 (the model) and 2 (the system).
    static constexpr const char* kPhoneModelKey = "phoneModel";
    static constexpr const char* kPhoneSystemKey = "phoneSystem";
    /// Stores the host's device texts 0 and 2 in the application cache under those keys.
    static void getPhoneInfo();

    /// The event that follows the last of the start-up pictures, without a payload.
    static constexpr const char* kPicturesLoadedEvent = "NOTIFY_LOAD_PNG_OVER";
    /// The pictures `loadPlistPng` loads, in its order.
    static std::vector<std::string> startUpPictures();
    /// Loads every start-up picture into the texture cache on the workers; once all of them came
    /// back (a missing one is logged and counts as back), posts `kPicturesLoadedEvent` once,
    /// even when the layer is gone by then. The launch does not run it: every scene switch empties
    /// the texture cache and loads the sheets of the scene it opens.
    void loadPlistPng();
    int getLoadedCount() const { return pictures_->loaded; }

private:
    /// The number of pictures to wait for and of those back; shared with the loads' callbacks.
    struct PictureCount {
        int wait = 0;
        int loaded = 0;
    };
    std::shared_ptr<PictureCount> pictures_ = std::make_shared<PictureCount>();
};
