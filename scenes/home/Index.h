#pragma once

#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ListView.h"

namespace engine {
class Scene;
class Sprite;
namespace ui {
class ImageView;
class Layout;
}  // namespace ui
}  // namespace engine
class SceneInfo;

/// The home scene: a landscape picture world with the train of store carriages along the bottom,
/// the bookshelf's door on the left, the child's portrait and the parents' sign on the right, a
/// music switch and a banner. Every tap that leaves the scene first lays a tap blocker over it,
/// so a second tap cannot start a second switch. On entering it runs its checks (server notice,
/// update notice, forced log-out, portrait picture). Its destruction empties the back stack, so
/// going back never passes the home scene.
///
/// Built in three files: Index.cpp (the scene, the train, the taps), IndexScenery.cpp (sky,
/// clouds, birds, flowers, trees, lamp, door, girl, sign), IndexChecks.cpp (what runs on
/// entering and the portrait picture).
///
/// Threads: render thread, everything.
class Index : public engine::Layer {
public:
    /// Tags of the train's carriages (the list view's items), and the number of items.
    static constexpr int kLocomotiveTag = 0;
    static constexpr int kTrainItemCount = 11;
    /// The layer's own waits and taps, in the names the tests look for.
    static constexpr const char* kMusicGuardKey = "setmusicTime";

    /// A new scene holding `create(info)` (no tag).
    static engine::Scene* createScene(SceneInfo* info);
    static Index* create(SceneInfo* info);
    using engine::Layer::init;
    /// Builds the screen; false only when the layer's own initialisation fails.
    virtual bool init(SceneInfo* info);
    /// After the engine's own handling: the checks on entering.
    void onEnterTransitionDidFinish() override;
    /// Reports to navigation that the scene is gone, then empties the back stack.
    ~Index() override;

    /// The parents' gate: a box, centred in the visible size, that asks for one of three colour
    /// buttons; the right one runs `callback` and then closes the box, a wrong one or the close
    /// button only close it, and the box swallows every other touch. The caller adds the returned
    /// root (autoreleased) to a layer; null (logged) when the layout cannot be built.
    static engine::Node* SelectLayer(std::function<void()> callback);

    /// The tap blocker: a touch-swallowing sprite over the whole window; then `fn` when set. From
    /// then on the scene takes no further taps.
    void replace(std::function<void()> fn);
    /// One carriage: a touchable layout of `size` and `tag` holding the layout file's node, whose
    /// timeline plays `startFrame`..`endFrame` (looping when `loop`).
    engine::ui::Layout* createItem(int tag, const std::string& csbPath, int startFrame,
                                   int endFrame, bool loop, engine::Size size);
    /// The train's item listener: the end of a selection opens the carriage's store.
    void selectedItemEvent(engine::Ref* listView, engine::ui::ListView::EventType type);
    /// Closes a black circle on the carriage and then switches to its store.
    void maskAnimation(engine::ui::Layout* item, engine::Vec2 innerPosition);
    /// Runs `normal`, or `first` while the cache key "indexAnimator" is 0 (an empty function is
    /// skipped).
    void playAnimator(std::function<void()> first, std::function<void()> normal);
    /// One flower that travels along the ground and blooms when tapped.
    void creatFlows(engine::Vec2 position, const std::string& frameName, float duration,
                    int frameCount, const std::string& plist, const char* frameFormat,
                    float frameDelay);
    /// The train's arrival on a first entry (while "indexAnimator" is 0): it stands off the right
    /// edge, whistles after 1 s, runs in over 2 s, rolls the book city's carriage into place over
    /// 3 s, and only then do the train, the sign, the portrait and the door take taps.
    void huocheAnimation();
    /// The won red packets over the scene (z 100): the member's red packets two to a row, closed
    /// by its button. Nothing when the member holds none or the layout cannot be built.
    void showRedPacket();
    /// The checks on entering, by step.
    void InitVIPCard();
    /// The daily VIP promotion box, faded in over the scene when it is due.
    void showVipPromotion();
    void showNotification();
    void dealTarnVersion();

    /// The destination scene of a carriage tag (1 book city, 2..8 the fixed stores), or -1.
    static int destinationOf(int tag);
    /// Whether `server` names a later version than `installed`: dot-separated whole numbers
    /// compared in order ("1.2.10" after "1.2.3", "1.10.0" after "1.9.9"); missing parts count
    /// as 0; equal texts are never newer.
    static bool isNewerVersion(const std::string& installed, const std::string& server);

    SceneInfo* getInfo() const { return info_; }
    bool isExitBoxShown() const { return m_exitBoxShown; }
    bool isNightScene() const { return night_; }
    engine::ui::ListView* getTrain() const { return train_; }
    engine::ui::ImageView* getDoor() const { return door_; }
    engine::ui::ImageView* getPortrait() const { return portrait_; }
    engine::ui::ImageView* getSign() const { return sign_; }
    engine::ui::ImageView* getMusicButton() const { return music_; }
    engine::ui::ImageView* getBanner() const { return banner_; }
    /// True once a leaving tap laid the tap blocker.
    bool isBlocked() const { return blocker_ != nullptr; }

private:
    void listenBackKey();
    void onBackKey();
    void buildTrain();
    void trainArrives();
    void makeControlsLive();
    void buildLeftGroup();
    void buildRightGroup();
    void onMusicTap();
    void onDoorTap();
    void onPortraitTap();
    void onSignTap();
    void leaveTo(int scene);

    // Scenery (IndexScenery.cpp).
    void buildBackdrop();
    void buildNightSky();
    void buildDaySky();
    void addClouds(bool night, bool entering);
    void addBirds();
    void addFlowers();
    void startLeftGroup();
    void startSignSwing();
    void addEdge(bool right);

    // Portrait (IndexChecks.cpp).
    void setUpPortrait();
    void showChildPicture();
    void fetchChildPicture();

    bool m_exitBoxShown = false;
    SceneInfo* info_ = nullptr;
    bool night_ = false;
    engine::Vec2 origin_;
    engine::Size visible_;
    engine::ui::ListView* train_ = nullptr;
    engine::Node* leftGroup_ = nullptr;
    engine::Node* rightGroup_ = nullptr;
    engine::Sprite* doorOpening_ = nullptr;
    engine::ui::ImageView* door_ = nullptr;
    engine::Sprite* doorFlicker_ = nullptr;
    engine::Sprite* lamp_ = nullptr;
    engine::Sprite* girl_ = nullptr;
    engine::ui::ImageView* music_ = nullptr;
    engine::ui::ImageView* banner_ = nullptr;
    engine::ui::ImageView* portrait_ = nullptr;
    engine::ui::ImageView* sign_ = nullptr;
    engine::Sprite* blocker_ = nullptr;
};
