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
#include "player/StandardController.h"

namespace PQ {

/// The content layer of a "standard" page: its sprites, their automatic animations (action tag
/// 1), sounds and touch or swipe animations (tag 2), image replacement, and drag and drop to the
/// end position (a 200 × 200 target). Its touch listener has fixed priority 1 and swallows.
///
/// Threads: render thread.
class StandardLayer : public engine::Layer {
public:
    static constexpr int kAutoActionTag = 1;
    static constexpr int kTouchActionTag = 2;
    static constexpr int kDragZOrder = 9999;
    static constexpr float kDropTargetSize = 200;
    static constexpr int kMaxPixelTestsPerTouch = 16;

    static StandardLayer* create();
    bool init() override;
    void onEnter() override;
    void onExitTransitionDidStart() override;

    void initSprite(const std::map<int, SpriteData>& sprites);
    /// Where the standard page starts its sprites' automatic animations (the members with an
    /// "auto" step, each tagged 1 on its sprite).
    void autoAnimationRunAction(const std::vector<AnimationGroupMemberData>& members);
    /// The sprite a touch at the point hits, as {z-order: tag}, or nothing: the topmost sprite
    /// whose box holds the point (the highest z-order, later children winning ties) and, when it
    /// asks for alpha detection, whose pixel there is drawn. Sprites with alpha detection are
    /// pixel-tested topmost first and at most kMaxPixelTestsPerTouch of them per call (a log line
    /// when the bound ends the search), so a touch costs little however many sprites lie under it.
    std::map<int, int> touchCollision(const engine::Vec2& point);
    static int getTagFromZOrder(const std::map<int, int>& hits);
    void playSpriteSoundWithTag(int tag);
    bool isSpriteRunTouchAction(int tag);
    void relateAnimationRunAction(int tag, const std::string& category);
    bool replaceImageWithTouch(engine::Sprite* sprite, const std::vector<AnimationData>& animations,
                               const std::string& category);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    /// A cancelled drag counts as a drop outside the target: the sprite goes home and its
    /// z-order comes back.
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    int getCurrentTag() const { return currentTag_; }
    /// The picture a sprite shows now ("" for sprites the layer did not make).
    std::string getImagePath(int tag) const;

private:
    StandardLayer() = default;
    ~StandardLayer() override;
    engine::Action* memberAction(const AnimationGroupMemberData& member,
                                 const std::string& category) const;
    void runTouchAction(engine::Node* node, engine::Action* action, const std::string& category);
    void endDrag(const engine::Vec2& location, bool cancelled);

    int currentTag_ = -1;
    SpriteData currentSprite_;
    BookData book_;
    int currentPage_ = 0;
    StandardController standardController_;
    SpriteController spriteController_;
    std::vector<AnimationGroupData> groups_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
    std::map<int, std::string> imagePaths_;
    // The replacement step each sprite shows (0: its first picture), kept per sprite rather
    // than guessed from the file name, which breaks on pictures with numbers in their names.
    std::map<int, int> replaceStep_;
};

}  // namespace PQ
