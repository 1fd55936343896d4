#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/video/VideoPlayer.h"
#include "player/BookData.h"
#include "player/ParticleSystemController.h"
#include "player/SubtitleController.h"

namespace PQ {

class BookParser;

/// The overlay of every page (scene child tag 2, z 2): narration, subtitles, particles, videos,
/// the four buttons (menu tag 10000, items 10001–10004) and auto play. createScene builds the
/// whole page scene with its content layer (tag 1, z 1).
///
/// Threads: render thread.
class PageLayer : public engine::Layer {
public:
    static constexpr int kContentTag = 1;
    static constexpr int kOverlayTag = 2;
    static constexpr int kMenuTag = 10000;
    static constexpr int kPageUpTag = 10001;
    static constexpr int kPageDownTag = 10002;
    static constexpr int kQuitTag = 10003;
    static constexpr int kShareTag = 10004;
    static constexpr float kAutoPlayDelay = 5.0f;
    static constexpr float kModeChangeDelay = 2.0f;

    /// Makes the content layer of a game page. Until the game pages are built this shows the
    /// page's background and overlay only; the game page module installs its own.
    using GameLayerFactory = std::function<engine::Layer*()>;
    static void setGameLayerFactory(GameLayerFactory factory);

    /// The scene of the book parser's current page.
    static engine::Scene* createScene();
    static PageLayer* create();
    bool init() override;
    void onEnter() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

    void pageUp(engine::Ref* sender);
    void pageDown(engine::Ref* sender);
    void pageQuit(engine::Ref* sender);
    void pageShare(engine::Ref* sender);
    void doAutoPlay(float dt);
    void playBackgroundMusic();
    void showVideo();
    void initResource();
    /// Pauses the page's subtitles and narration (a sprite sound started).
    void pauseSubtitles();
    void videoEventCallback(engine::Ref* sender, engine::VideoPlayer::EventType event);
    void videoPlayOverCallback() {}
    /// Sets the opacity of the page menu, clamped to 0–255.
    void setMenuOpacity(float opacity);

    /// Lets the buttons work again after a page-turn request that turned nothing.
    void rearmButtons() { buttonsActive_ = true; }
    bool buttonsActive() const { return buttonsActive_; }
    bool isAutoPlayScheduled() const;
    SubtitleController& subtitles() { return subtitleController_; }
    /// The narration path of the page ("" when it has none).
    std::string narrationPath() const;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

private:
    PageLayer() = default;
    ~PageLayer() override;
    void onPlayModeChanged(int mode);
    void cancelAutoPlay();
    void scheduleAutoPlay(float delay);
    void turnRequested(bool turned);

    bool buttonsActive_ = false;
    bool modeHandlerSet_ = false;
    int currentPage_ = 0;
    PageData page_;
    BookData book_;
    BookParser* bookParser_ = nullptr;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
    SubtitleController subtitleController_;
    ParticleSystemController particleController_;
};

}  // namespace PQ
