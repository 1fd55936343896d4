// The book page. Sections, in order: the overlay's buttons, decoding the page's pictures ahead, the
// narration's name, the game pages' factory and stand-in; making the scene and the layer; init and
// the page's resources; the video; entering, the narration and the background music; automatic play
// and the play mode; leaving; touches and subtitles; turning pages, quitting and sharing; the
// menu's opacity.

#include "player/PageLayer.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/Menu.h"
#include "player/AudioPlayer.h"
#include "player/BookController.h"
#include "player/BookFiles.h"
#include "player/BookParser.h"
#include "player/PreLoadResourcesController.h"
#include "player/StandardController.h"
#include "player/StandardLayer.h"

namespace PQ {

namespace {
// Scheduling, cancelling and querying the automatic turn must use this same key, or a pending
// timer could be neither found nor stopped.
const char* const kAutoPlayKey = "PQ.PageLayer.doAutoPlay";
// The overlay's buttons, normal and selected: page up, page down, quit, share.
const char* const kOverlayPictures[] = {
    "ReadBook_PageUp_667h.png",   "ReadBook_PageUp_Selected_667h.png",
    "ReadBook_PageDown_667h.png", "ReadBook_PageDown_Selected_667h.png",
    "Common_Return_667h.png",     "Common_Return_Selected_667h.png",
    "ReadBook_Share.png",         "ReadBook_Share_Selected.png"};

// Every picture the page shows at once, decoded side by side while the page is being built.
void decodePageAhead(int pageNumber, const PageData& page) {
    std::vector<std::string> pictures = PreLoadResourcesController::picturesOfPage(pageNumber);
    const std::string bookPath = BookParser::getInstance()->getBookPath();
    // Subtitle pictures need a full path into the book's image folder; the overlay's names are
    // passed as they stand.
    for (const SubtitleData& subtitle : page.getSubtitleSet())
        pictures.push_back(BookFiles::join(bookPath, "image", subtitle.getImageId()));
    pictures.insert(pictures.end(), std::begin(kOverlayPictures), std::end(kOverlayPictures));
    engine::TextureCache::getInstance()->decodeAhead(pictures);
}

// The page's narration: the sound that goes with the subtitles when there is one.
std::string narrationName(const PageData& page) {
    // With subtitle sound "a" and page sound "b" the result is "a". If both are empty the result
    // is empty, which playBackgroundMusic() tests for.
    return page.getSubtitleSoundId().empty() ? page.getSoundId() : page.getSubtitleSoundId();
}

// A local static is constructed on first use, so a factory can be registered at any point of
// start-up. Until then it is empty, and createScene() falls back to gameBackgroundLayer().
PageLayer::GameLayerFactory& gameLayerFactory() {
    static PageLayer::GameLayerFactory factory;
    return factory;
}

// What a game page shows until the game pages exist: its game sprites as pictures.
engine::Layer* gameBackgroundLayer() {
    auto* layer = engine::Layer::create();
    BookParser* parser = BookParser::getInstance();
    PageData page = BookController().getPageTypeFromCurrentPage(parser->getCurrentPage());
    const std::string folder = parser->getBookPath() + "/image/";
    SpriteController maker;
    for (const GameSpriteData& g : page.getGameSpriteData()) {
        // Only the picture is handed to the sprite maker. Placement, opacity, rotation and scale
        // come from the game sprite and are applied to the finished sprite below.
        SpriteData s;
        s.setImageId(g.getImageId());
        engine::Sprite* sprite = maker.getSpriteFromSpriteData(s, folder);
        if (sprite == nullptr)
            continue;
        sprite->setPosition(g.getPosition());
        sprite->setAnchorPoint(g.getAnchorPoint());
        sprite->setOpacity(SpriteController::clampOpacity(g.getOpacity()));
        sprite->setRotation(g.getRotation());
        // A start scale of 0 counts as not given: start 0 with scale 0.8 shows the sprite at 0.8,
        // while start 0.5 wins over any scale.
        sprite->setScale(g.getStartScale() != 0 ? g.getStartScale() : g.getScale());
        layer->addChild(sprite, g.getZOrder(), g.getTag());
    }
    return layer;
}
}  // namespace

void PageLayer::setGameLayerFactory(GameLayerFactory factory) {
    gameLayerFactory() = std::move(factory);
}

engine::Scene* PageLayer::createScene() {
    auto* scene = engine::Scene::create();
    BookParser* parser = BookParser::getInstance();
    PageData page = BookController().getPageTypeFromCurrentPage(parser->getCurrentPage());
    decodePageAhead(parser->getCurrentPage(), page);
    // The overlay's small pictures are decoded first; building it before the content lets the
    // page's large pictures finish decoding meanwhile.
    PageLayer* overlay = PageLayer::create();
    // Stays null for a page type other than the two below, or when a factory yields nothing; the
    // scene then holds just the overlay.
    engine::Layer* content = nullptr;
    if (page.getPageType() == "standard") {
        content = StandardLayer::create();
    } else if (page.getPageType() == "game") {
        // The first call fetches the stored factory and tests it, the second pair of parentheses
        // runs it.
        content = gameLayerFactory() ? gameLayerFactory()() : gameBackgroundLayer();
    }
    if (content != nullptr)
        scene->addChild(content, 1, kContentTag);
    // The z-orders, 1 for the content and 2 for the overlay, keep the buttons on top although the
    // overlay is built first.
    if (overlay != nullptr)
        scene->addChild(overlay, 2, kOverlayTag);
    return scene;
}

// If init() fails the layer is deleted here, which runs the destructor on a half-built page; that
// is why the destructor tests bookParser_ before using it.
PageLayer* PageLayer::create() {
    auto* layer = new PageLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

PageLayer::~PageLayer() {
    // A page destroyed without leaving through a transition (the director reset, a scene
    // replaced at once) must not stay behind as the session's mode-change handler.
    if (bookParser_ != nullptr && modeHandlerSet_)
        bookParser_->setPlayModeChangeCallBack(nullptr);
    // The next page may already have registered its own menu by the time this one is destroyed.
    // The session's pointer is therefore cleared only while it still refers to this layer's menu.
    if (bookParser_ != nullptr && getChildByTag(kMenuTag) != nullptr &&
        static_cast<engine::Node*>(bookParser_->getPageMenu()) == getChildByTag(kMenuTag))
        bookParser_->setPageMenu(nullptr);
}

// The order matters: the current page number selects page_, and initResource() and showVideo()
// then read currentPage_, book_ and page_.
bool PageLayer::init() {
    if (!engine::Layer::init())
        return false;
    buttonsActive_ = true;
    bookParser_ = BookParser::getInstance();
    currentPage_ = bookParser_->getCurrentPage();
    book_ = bookParser_->getBookData();
    page_ = BookController().getPageTypeFromCurrentPage(currentPage_);
    // The reading flag makes the first-entry preload run once per reading session; pages opened
    // while it is set skip it.
    if (!bookParser_->getIsReading()) {
        PreLoadResourcesController::firstEnterLayerPreloadResources();
        bookParser_->setIsReading(true);
    }
    engine::log(
        "------------------------------------------第%d页------------------------------------------"
        "--",
        currentPage_);
    initResource();
    showVideo();
    // Starts the "auto" particle systems at the zero point; the "touch" ones wait for
    // onTouchBegan(), which passes the touched place.
    particleController_.addParticleSystemForLayer(page_.getParticleSystemData(), "auto", this,
                                                  book_.getBookPath(), engine::Vec2());
    return true;
}

void PageLayer::initResource() {
    engine::Size w = engine::Director::getInstance()->getWinSize();
    engine::Size r = bookParser_->getResourceSize();
    // Shrinks the two page-turning buttons when the resource width exceeds the window's by more
    // than 50. A resource width of 1100 in a window of 1000 gives 0.65, a width of 1050 still
    // gives 1.
    float turnScale = r.width - w.width > 50 ? 0.65f : 1.0f;
    struct Item {
        int tag;
        const char* normal;
        const char* selected;
        void (PageLayer::*action)(engine::Ref*);
        engine::Vec2 position;
        engine::Vec2 anchor;
        float scale;
    };
    // Each anchor matches the corner its button sits in, so the picture grows inwards and stays in
    // the window. In a 1000 by 600 window page-down has the offset (500, -298); with the menu at
    // (500, 300) its lower right corner lands at (1000, 2).
    const Item items[] = {{kPageUpTag,
                           kOverlayPictures[0],
                           kOverlayPictures[1],
                           &PageLayer::pageUp,
                           {-w.width / 2, -w.height / 2},
                           {0, 0},
                           turnScale},
                          {kPageDownTag,
                           kOverlayPictures[2],
                           kOverlayPictures[3],
                           &PageLayer::pageDown,
                           {w.width / 2, 2 - w.height / 2},
                           {1, 0},
                           turnScale},
                          {kQuitTag,
                           kOverlayPictures[4],
                           kOverlayPictures[5],
                           &PageLayer::pageQuit,
                           {-w.width / 2, w.height / 2},
                           {0, 1},
                           1.0f},
                          {kShareTag,
                           kOverlayPictures[6],
                           kOverlayPictures[7],
                           &PageLayer::pageShare,
                           {w.width / 2, w.height / 2},
                           {1, 1},
                           0.5f}};
    std::vector<engine::ui::MenuItem*> made;
    for (const Item& item : items) {
        // Copied so that the lambda holds the member pointer by value; item refers to a local
        // array that is gone when a button is pressed.
        auto action = item.action;
        auto* button = engine::ui::MenuItemImage::create(
            item.normal, item.selected,
            [this, action](engine::Ref* sender) { (this->*action)(sender); });
        // A button that could not be created is left out, and the others still go into the menu.
        if (button == nullptr)
            continue;
        button->setPosition(item.position);
        button->setAnchorPoint(item.anchor);
        button->setScale(item.scale);
        button->setTag(item.tag);
        // In a book of 10 pages, page 1 hides page-up and page 10 hides page-down; a book of one
        // page hides both.
        bool hidden = (item.tag == kPageUpTag && currentPage_ <= 1) ||
                      (item.tag == kPageDownTag && currentPage_ >= book_.getPages());
        if (hidden) {
            button->unselected();
            button->setVisible(false);
        }
        made.push_back(button);
    }
    auto* menu = engine::ui::Menu::createWithArray(made);
    // The item positions are offsets from the window's centre, where the menu stands.
    menu->setPosition(engine::Vec2(w.width / 2, w.height / 2));
    addChild(menu, 100, kMenuTag);
    // The new menu has to be registered before the change callback runs, so that a callback asking
    // the parser for the page menu gets this one.
    bookParser_->setPageMenu(menu);
    bookParser_->runPageMenuChangeCallBack();
}

void PageLayer::showVideo() {
    int index = 0;
    for (const MovieData& movie : page_.getMovieData()) {
        // The last argument describes the movie for messages. The index is raised before use, so
        // the first movie is number 1.
        std::string path = BookFiles::use(
            book_.getBookPath(), "movie", movie.getMovieId(),
            "page " + std::to_string(currentPage_) + ", movie " + std::to_string(++index));
        auto* video = engine::VideoPlayer::create();
        Vec4 frame = movie.getFrame();
        video->setPosition(engine::Vec2(frame.x, frame.y));
        // The frame's x and y give the centre of the video, hence the middle anchor; z and w of
        // the frame carry its width and height.
        video->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        video->setContentSize(engine::Size(frame.z, frame.w));
        addChild(video);
        video->setFileName(path);
        video->play();
        video->addEventListener([this](engine::Ref* sender, engine::VideoPlayer::EventType event) {
            videoEventCallback(sender, event);
        });
    }
}

// Events other than completion, such as pausing, have no effect on the page.
void PageLayer::videoEventCallback(engine::Ref*, engine::VideoPlayer::EventType event) {
    if (event == engine::VideoPlayer::EventType::COMPLETED)
        videoPlayOverCallback();
}

// Takes the touch listener and the mode-change handler for this page; onExitTransitionDidStart()
// gives both back. Anything else registered here needs its counterpart there.
void PageLayer::onEnter() {
    engine::Layer::onEnter();
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    listener_ = engine::EventListenerTouchOneByOne::create();
    // Touches must pass on to other listeners, since this one accepts every touch, including those
    // meant for buttons.
    listener_->setSwallowTouches(false);
    listener_->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        return onTouchBegan(t, e);
    };
    listener_->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    listener_->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    listener_->onTouchCancelled = [](engine::Touch*, engine::Event*) {};
    dispatcher->addEventListenerWithFixedPriority(listener_.get(), -1);
    playBackgroundMusic();
    // Applies a play mode that was already 1 before this page appeared; the handler set below
    // hears only of later changes.
    if (bookParser_->getBookPlayModeState() == 1)
        dispatcher->disEnabledEventListeners(false,
                                             engine::EventListenerTouchOneByOne::LISTENER_ID);
    bookParser_->setPlayModeChangeCallBack([this](int mode) { onPlayModeChanged(mode); });
    // Set only here, so a page that was built but not entered does not clear a handler belonging
    // to another page.
    modeHandlerSet_ = true;
}

std::string PageLayer::narrationPath() const {
    return BookFiles::join(book_.getBookPath(), "sound", narrationName(page_));
}

void PageLayer::playBackgroundMusic() {
    // With a subtitle sound present, narrationName() picks that one, so the page's own sound would
    // go unheard. It is played beside the narration as an effect instead.
    if (!page_.getSubtitleSoundId().empty()) {
        std::string beside = BookFiles::join(book_.getBookPath(), "sound", page_.getSoundId());
        if (BookFiles::exists(beside))
            engine::AudioEngine::play2d(beside, false, 1.0f);
    }
    subtitleController_.addSubtitle(this, page_);
    std::string narration = narrationPath();
    // An empty name means a page without narration and is not reported; only a named file that is
    // absent is.
    if (!narrationName(page_).empty() && !BookFiles::exists(narration))
        BookFiles::reportSkip(book_.getBookPath(), "sound", narrationName(page_),
                              "page " + std::to_string(currentPage_) + ", narration");
    // Narration needs an existing file with ".mp3" in its path. If it plays, no timer is started
    // here; otherwise mode 1 turns the page after kAutoPlayDelay.
    if (BookFiles::exists(narration) && narration.find(".mp3") != std::string::npos) {
        AudioPlayer::getInstance()->playBackgroundMusic(narration, false);
    } else if (bookParser_->getBookPlayModeState() == 1) {
        scheduleAutoPlay(kAutoPlayDelay);
    }
}

void PageLayer::scheduleAutoPlay(float delay) {
    // Dropping the pending timer first leaves at most one, and the full delay counts from the
    // latest request.
    cancelAutoPlay();
    scheduleOnce([this](float dt) { doAutoPlay(dt); }, delay, kAutoPlayKey);
}

void PageLayer::cancelAutoPlay() {
    unschedule(kAutoPlayKey);
}

bool PageLayer::isAutoPlayScheduled() const {
    return isScheduled(kAutoPlayKey);
}

// Goes straight to the parser: unlike the page-down button, it does not look for a page-down
// callback itself and leaves buttonsActive_ alone.
void PageLayer::doAutoPlay(float) {
    bookParser_->pageDown(false);
}

// Mode 0 gives touches back and stops the automatic turn; modes 1 and 2 take touches away. Other
// values change nothing. The switch works by listener ID, so it is not limited to this page's
// listener.
void PageLayer::onPlayModeChanged(int mode) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    if (mode == 0) {
        dispatcher->disEnabledEventListeners(true, engine::EventListenerTouchOneByOne::LISTENER_ID);
        cancelAutoPlay();
    } else if (mode == 1 || mode == 2) {
        dispatcher->disEnabledEventListeners(false,
                                             engine::EventListenerTouchOneByOne::LISTENER_ID);
        // The timer starts only when the audio player reports -1. In other states nothing is
        // scheduled here, and a timer already pending keeps running.
        if (AudioPlayer::getInstance()->getBackgroundPlayAudioState() == -1)
            scheduleAutoPlay(kModeChangeDelay);
    }
}

void PageLayer::onExitTransitionDidStart() {
    engine::Layer::onExitTransitionDidStart();
    // The page is leaving: its timer must not turn the next page.
    cancelAutoPlay();
    if (listener_) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
        // Emptying the pointer keeps a second call from removing the listener again.
        listener_ = nullptr;
    }
    if (modeHandlerSet_)
        bookParser_->setPlayModeChangeCallBack(nullptr);
    modeHandlerSet_ = false;
}

void PageLayer::onExit() {
    // Repeated here for an exit that did not pass through onExitTransitionDidStart().
    cancelAutoPlay();
    engine::Layer::onExit();
}

bool PageLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // The children's bounding boxes are in this layer's coordinates, so the touch must be
    // converted before the test; the particles below use the same point.
    engine::Vec2 location = convertToNodeSpace(touch->getLocation());
    for (engine::Node* child : getChildren()) {
        if (child->getName() != "subtitle" || !child->getBoundingBox().containsPoint(location))
            continue;
        // State 2 resumes the subtitles, state 1 leaves them running untouched, and any other
        // state replays them from the narration file.
        int state = AudioPlayer::getInstance()->getBackgroundPlayAudioState();
        if (state == 2)
            subtitleController_.resumeSubtitles();
        else if (state != 1)
            subtitleController_.replaySubtitles(narrationPath());
        // One touch acts on the first matching subtitle only, even where several overlap;
        // otherwise a replay could be started twice.
        break;
    }
    // Runs for every touch, whether or not it hit a subtitle.
    particleController_.addParticleSystemForLayer(page_.getParticleSystemData(), "touch", this,
                                                  book_.getBookPath(), location);
    return true;
}

void PageLayer::pauseSubtitles() {
    subtitleController_.pauseSubtitles();
}

void PageLayer::turnRequested(bool turned) {
    // A request that turned nothing (a callback that declined, a turn already running) must
    // leave the buttons usable on this page.
    if (!turned)
        buttonsActive_ = true;
}

// The flag is cleared before the call, so a second press during a turn is dropped. Success is
// judged by the page number: going from 3 to 2 keeps the buttons locked, staying at 3 frees them.
// A callback must therefore change the page before it returns to count as a turn.
void PageLayer::pageUp(engine::Ref*) {
    if (!buttonsActive_)
        return;
    buttonsActive_ = false;
    int before = bookParser_->getCurrentPage();
    if (bookParser_->hasPageUpCallBack())
        bookParser_->runPageUpCallBack();
    else
        bookParser_->pageUp();
    turnRequested(bookParser_->getCurrentPage() != before);
}

void PageLayer::pageDown(engine::Ref*) {
    if (!buttonsActive_)
        return;
    buttonsActive_ = false;
    int before = bookParser_->getCurrentPage();
    // A registered callback replaces the parser's own turn, so it has to turn the page itself if
    // it wants one.
    if (bookParser_->hasPageDownCallBack())
        bookParser_->runPageDownCallBack();
    else
        bookParser_->pageDown(true);
    turnRequested(bookParser_->getCurrentPage() != before);
}

void PageLayer::pageQuit(engine::Ref*) {
    if (!buttonsActive_)
        return;
    buttonsActive_ = false;
    if (bookParser_->hasPageQuitCallBack())
        bookParser_->runPageQuitCallBack();
    else
        bookParser_->bookQuit();
    // Freed without a check, so the buttons work again if the reader stays on the page. The layer
    // must still exist when the call returns, because this member is written afterwards.
    buttonsActive_ = true;
}

void PageLayer::pageShare(engine::Ref*) {
    if (!buttonsActive_)
        return;
    buttonsActive_ = false;
    // Effects are silenced before the share callback takes over.
    AudioPlayer::stopAllEffect();
    bookParser_->runBookShareCallBack();
    buttonsActive_ = true;
}

void PageLayer::setMenuOpacity(float opacity) {
    // Acts on the menu registered with the parser, not on this layer's own child, and does nothing
    // when none is registered.
    if (engine::ui::Menu* menu = bookParser_->getPageMenu())
        menu->setOpacity(SpriteController::clampOpacity(opacity));
}

}  // namespace PQ
