#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "player/AnimationBuilder.h"
#include "player/game/GameController.h"
#include "player/game/GameSpriteController.h"

namespace PQ {

/// The content layer of a "game" page: places the page's game sprites, starts their automatic
/// animations (action tag 1), answers touches on them (sounds, touch and swipe animations tagged
/// 2, image replacement, drag and drop) with a one-by-one listener at fixed priority 1 that does
/// not swallow, adds the one mini-game layer of the page's game type as child tag 1000, and plays
/// the page's win sprite when "WinAnimation" arrives. Render thread only.
class GameLayer : public engine::Layer {
public:
    /// The tag of the mini-game layer among the page's children.
    static constexpr int kGameLayerTag = 1000;

    /// The game page of the book parser's current page; null when its layer cannot be made.
    static GameLayer* create();
    /// Makes the page scenes build their game pages with `create`. Called once before books
    /// are read.
    static void installAsGamePageFactory();

    /// A game page over the data in `controller` (retained for the page's life); null when the
    /// controller is null.
    static GameLayer* createWithController(GameController* controller);
    bool initWithController(GameController* controller);

    void onEnter() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

    /// Every placed game sprite still on the page whose bounding box holds `point` (page
    /// coordinates), by z order; of equal z orders the later in page order is kept.
    std::map<int, GameSpriteData> touchCollision(const engine::Vec2& point) const;
    /// The entry with the highest z order; an empty map gives an empty record.
    static GameSpriteData getDataFromZOrder(const std::map<int, GameSpriteData>& hits);
    /// Copies the data of the placed sprite with this tag into `out`; false when there is none.
    bool findData(int tag, GameSpriteData* out) const;

    GameController* getGameController() const { return controller_.get(); }
    /// The tag of the sprite under the running touch, -1 for none.
    int getCurrentTag() const { return currentTag_; }
    /// The full path of the picture a sprite shows now (empty for unknown sprites).
    std::string getImagePath(engine::Sprite* sprite) const;

    /// Replays the win sprite's touch animations and sound.
    void winAnimation(engine::EventCustom* event);

protected:
    GameLayer() = default;
    ~GameLayer() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    void initSprite(const std::vector<GameSpriteData>& sprites);
    void gameTypeAddLayer();
    void autoAnimationRunAction(const std::vector<AnimationGroupMemberData>& members);
    bool isSpriteRunTouchAction(int tag) const;
    void relateAnimationRunAction(int tag, const GameSpriteData& data, const std::string& category);
    bool replaceImageWithTouch(engine::Sprite* sprite, const std::vector<AnimationData>& animations,
                               const std::string& category);
    void playSpriteSoundWithTag(const GameSpriteData& data);

private:
    AnimationBuilder::Context animationContext() const;
    /// Runs a touch action (tag 2) on a node; an automatic action it interrupts starts over when
    /// the touch action ends.
    void runTouchAction(engine::Node* node, engine::Action* action);
    void removeListeners();

    GameSpriteData winSpriteData_;
    int currentTag_ = -1;
    GameSpriteData currentSpriteData_;
    engine::RefPtr<GameController> controller_;
    GameSpriteController spriteFactory_;
    std::vector<AnimationGroupData> groups_;
    std::map<engine::Sprite*, std::string> imagePaths_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
    engine::RefPtr<engine::EventListenerCustom> winListener_;
};

}  // namespace PQ
