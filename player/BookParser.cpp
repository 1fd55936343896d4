/*
 * Runs a reading session: opens a book, turns its pages, saves drawings, takes screenshots and
 * quits. bookJsonParser resets the session, has the book parsed, rejects one with a pictureless
 * page and shows page 1. From then on currentPage_ decides which page is meant, so steps about the
 * page being left must run before it changes and the new scene is created after. Page turns are
 * refused while a transition runs. In auto play, the end of a narration calls pageDown through
 * AudioPlayer.
 */
#include "player/BookParser.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "engine/ui/Menu.h"
#include "player/AudioPlayer.h"
#include "player/BookController.h"
#include "player/BookFiles.h"
#include "player/DrawingSaver.h"
#include "player/IndexLayer.h"
#include "player/JsonParser.h"
#include "player/PageLayer.h"
#include "player/PreLoadResourcesController.h"

namespace PQ {

namespace {
// Built on first use; end() empties it, so a pointer kept from getInstance must not be used after
// that.
std::unique_ptr<BookParser>& instance() {
    static std::unique_ptr<BookParser> parser;
    return parser;
}

// Used at two levels: for the board among the content's children, and again for a part inside the
// board.
constexpr int kDrawingBoardTag = 1000;

// The picture names a page gives for what it shows.
std::vector<std::string> picturesNamed(const PageData& page) {
    // Repeated and empty names are kept; firstPageWithoutPictures skips the empty ones.
    std::vector<std::string> names;
    for (const auto& entry : page.getSpriteData())
        names.push_back(entry.second.getImageId());
    for (const GameSpriteData& sprite : page.getGameSpriteData())
        names.push_back(sprite.getImageId());
    return names;
}

// The first page that names pictures of which the book's folder holds none, or 0. Such a page
// would open black and silent; a page missing only some of its pictures still shows the rest.
int firstPageWithoutPictures(const BookData& book) {
    // Pages count from 1, which leaves 0 free to mean that no such page was found.
    for (int number = 1; number <= book.getPages(); ++number) {
        const PageData* page = book.findPage(number);
        if (page == nullptr)
            continue;
        // Two flags separate a page that names no picture, which is accepted, from one whose named
        // pictures are all missing. If "a.png" is missing but "b.png" exists, found becomes true
        // and the page passes.
        bool named = false;
        bool found = false;
        for (const std::string& name : picturesNamed(*page)) {
            if (name.empty())
                continue;
            named = true;
            // Once one picture is found, the short circuit spares the remaining file checks on
            // that page.
            found = found || BookFiles::exists(BookFiles::join(book.getBookPath(), "image", name));
        }
        if (named && !found)
            return number;
    }
    return 0;
}
constexpr int kDrawingOverlayTag = 1001;
constexpr float kPageTurnSeconds = 1.0f;
const char* const kPageTurnSound = "booknextpage.mp3";

// These caches belong to the whole engine, so this also drops entries that were not loaded for a
// book.
void dropEngineCaches() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
}

// Kept outside the BookParser object, so the factory survives end() and serves the next session
// too.
BookParser::QuitSceneFactory& quitSceneFactory() {
    static BookParser::QuitSceneFactory factory;
    return factory;
}
}  // namespace

BookParser* BookParser::getInstance() {
    auto& parser = instance();
    // A new session is idle as it is made; it does not run init(), whose stopping of every
    // sound and emptying of the caches would hit whoever first asks (the application asks
    // whether a book is read when it comes back to the foreground).
    if (!parser)
        parser.reset(new BookParser());
    return parser.get();
}

void BookParser::end() {
    AudioPlayer::end();
    instance().reset();
}

// Resets what belongs to one book. The play mode, the resource size and the registered callbacks
// are left as they were, so the application need not set them again for each book.
void BookParser::init() {
    reading_.store(false);
    book_.clear();
    currentPage_ = 0;
    resourcesScale_ = 0;
    coordinateScale_ = 0;
    bookPath_.clear();
    platform_.clear();
    drawFilePath_.clear();
    paused_ = false;
    BookFiles::forgetReports();
    AudioPlayer::stopAllEffect();
    AudioPlayer::uncacheAll();
    dropEngineCaches();
}

engine::Size BookParser::getResourceSize() const {
    // A size of 0 by 0 means none was set; the window size then stands in, which makes the offset
    // below zero.
    if (resourceSize_.width == 0 && resourceSize_.height == 0)
        return engine::Director::getInstance()->getWinSize();
    return resourceSize_;
}

engine::Vec2 BookParser::computeWinSizeOffset() const {
    engine::Size w = engine::Director::getInstance()->getWinSize();
    engine::Size r = getResourceSize();
    // Half of what the resource size exceeds the window by, on each axis. Resources of 1024 x 768
    // in a window of 960 x 640 give (32, 64); a smaller resource size gives negative values.
    return engine::Vec2((r.width - w.width) * 0.5f, (r.height - w.height) * 0.5f);
}

int BookParser::bookJsonParser(const std::string& bookPath, float resourcesScale,
                               float coordinateScale, const std::string& platform) {
    // Must come first, because it clears the very fields that are filled next.
    init();
    bookPath_ = bookPath;
    platform_ = platform;
    resourcesScale_ = resourcesScale;
    coordinateScale_ = coordinateScale;
    engine::Vec2 off = computeWinSizeOffset();
    int code = JsonParser().parserBook(bookPath, resourcesScale, coordinateScale, off);
    if (code == 0) {
        // Checked only after a successful parse, so a parser error code reaches the caller
        // unchanged.
        if (int page = firstPageWithoutPictures(book_)) {
            engine::log("bookData is wrong: page %d has none of its pictures (%s)", page,
                        bookPath.c_str());
            code = kMissingPictures;
        }
    }
    if (code != 0) {
        engine::log("parser fail!");
        // A rejected book is not kept. currentPage_ is still 0 from init, and the running scene
        // has not been replaced.
        book_.clear();
        return code;
    }
    engine::log("parser success!");
    // createScene takes no page number, so the current page must be set before it is called.
    currentPage_ = 1;
    engine::Director::getInstance()->replaceScene(PageLayer::createScene());
    return kOpened;
}

void BookParser::setBookPlayModeState(int mode) {
    // Values other than 0 and 1 are stored and announced too, but leave the auto play callback as
    // it was.
    playMode_ = mode;
    if (mode == 0) {
        AudioPlayer::getInstance()->setAutoPlayCallBack(nullptr);
    } else if (mode == 1) {
        // Looks the session up when the narration ends instead of capturing this, so the callback
        // holds no pointer to a session that end() has deleted. Passing false turns the page
        // without the page sound.
        AudioPlayer::getInstance()->setAutoPlayCallBack(
            [](int, const std::string&) { BookParser::getInstance()->pageDown(false); });
    }
    if (playModeChangeCallBack_)
        playModeChangeCallBack_(mode);
}

void BookParser::pausePlay() {
    // AudioPlayer::playBackgroundMusic reads this flag, so a narration started during the pause is
    // paused as well.
    paused_ = true;
    AudioPlayer::pauseAllEffect();
}

void BookParser::resumePlay() {
    paused_ = false;
    AudioPlayer::resumeAllEffect();
}

bool BookParser::isTurning() const {
    // While a page turns, the running scene is the transition itself. Without a running scene the
    // cast gives null and the answer is false.
    return dynamic_cast<engine::TransitionScene*>(
               engine::Director::getInstance()->getRunningScene()) != nullptr;
}

int BookParser::pageUp() {
    AudioPlayer::stopAllEffect();
    if (currentPage_ < 2 || isTurning())
        return 0;
    // The drawing is saved before the number changes, since both the page type and the file name
    // come from currentPage_.
    drawLayerSavePNGFile();
    --currentPage_;
    doPageTurn(true, true);
    return currentPage_;
}

int BookParser::pageDown(bool withSound) {
    AudioPlayer::stopAllEffect();
    // On the last page, say 10 of 10, the end callback runs instead of a turn; the page stays and
    // 0 is returned.
    if (currentPage_ >= book_.getPages()) {
        if (bookEndCallBack_)
            bookEndCallBack_();
        return 0;
    }
    if (isTurning())
        return 0;
    drawLayerSavePNGFile();
    ++currentPage_;
    doPageTurn(false, withSound);
    return currentPage_;
}

// Expects currentPage_ to hold the new page already, as pageUp and pageDown arrange.
void BookParser::doPageTurn(bool isUp, bool withSound) {
    if (isUp)
        PreLoadResourcesController::pageUpPreloadResources();
    else
        PreLoadResourcesController::pageDownPreloadResources();
    // With "yes" a narration that is still playing is stopped, not lowered, under the page sound.
    if (withSound)
        AudioPlayer::getInstance()->playEffect(kPageTurnSound, "yes");
    engine::Scene* next = PageLayer::createScene();
    engine::Director::getInstance()->replaceScene(
        engine::TransitionPageTurn::create(kPageTurnSeconds, next, isUp));
}

void BookParser::drawLayerSavePNGFile() {
    // Only pages of game type "draw" have something to save; the checks that follow make the call
    // do nothing when the board cannot be reached.
    if (BookController().getPageTypeFromCurrentPage(currentPage_).getGameType() != "draw")
        return;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr || isTurning())
        return;
    engine::Node* content = scene->getChildByTag(PageLayer::kContentTag);
    if (content == nullptr)
        return;
    // The cast also rejects a node that carries the tag but cannot save a drawing.
    auto* board = dynamic_cast<DrawingSaver*>(content->getChildByTag(kDrawingBoardTag));
    if (board == nullptr)
        return;
    // The page number is appended directly, so drawFilePath_ has to bring its own separator:
    // "art/" on page 3 gives "art/3.png".
    board->saveDrawing(drawFilePath_ + std::to_string(currentPage_) + ".png");
}

void BookParser::bookQuit() {
    reading_.store(false);
    AudioPlayer::stopAllEffect();
    AudioPlayer::uncacheAll();
    PreLoadResourcesController::pageQuitRemoveResources();
    // Needs the page's scene to be still running, so it comes before the scene is replaced.
    drawLayerSavePNGFile();
    // Logged before the caches are emptied, while there is still something to list.
    engine::log("%s", engine::TextureCache::getInstance()->getCachedTextureInfo().c_str());
    dropEngineCaches();
    // Without a factory, or when it returns null, the present scene stays on screen.
    engine::Scene* start = quitSceneFactory() ? quitSceneFactory()() : nullptr;
    if (start != nullptr)
        engine::Director::getInstance()->replaceScene(start);
}

void BookParser::setQuitSceneFactory(QuitSceneFactory factory) {
    quitSceneFactory() = std::move(factory);
}

// Draws the page content into a texture the size of the window. The result is null when there is
// no scene, renderer, content or texture, or while a page is turning.
engine::RenderTexture* BookParser::pageScreenShot() {
    auto* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (scene == nullptr || director->getRenderer() == nullptr || isTurning())
        return nullptr;
    engine::Node* content = scene->getChildByTag(PageLayer::kContentTag);
    if (content == nullptr)
        return nullptr;
    engine::Size w = director->getWinSize();
    // Adding 0.5 before the cut rounds to the nearest pixel: 1023.6 becomes 1024.
    auto* texture = engine::RenderTexture::create(static_cast<int>(w.width + 0.5f),
                                                  static_cast<int>(w.height + 0.5f));
    if (texture == nullptr)
        return nullptr;
    engine::Renderer& renderer = *director->getRenderer();
    texture->beginWithClear(0, 0, 0, 0);
    // visit is given the transform of the parent, so the content node gets its parent's, or the
    // identity when it has none.
    engine::AffineTransform toWorld = content->getParent() != nullptr
                                          ? content->getParent()->getNodeToWorldTransform()
                                          : engine::AffineTransform();
    if (BookController().getPageTypeFromCurrentPage(currentPage_).getGameType() != "draw") {
        content->visit(renderer, toWorld, true);
    } else {
        // On a drawing page the content node itself is not visited, so its children get the
        // content's own world transform as their parent's.
        engine::AffineTransform contentWorld = content->getNodeToWorldTransform();
        engine::Node* board = content->getChildByTag(kDrawingBoardTag);
        // The board is left out here and its parts are drawn afterwards, on top of the other
        // children.
        for (engine::Node* child : content->getChildren())
            if (child->getTag() != kDrawingBoardTag)
                child->visit(renderer, contentWorld, true);
        if (board != nullptr) {
            engine::AffineTransform boardWorld = board->getNodeToWorldTransform();
            // The order matters: the overlay is drawn after the board part and so lies over it. A
            // part that is absent is passed over.
            for (int tag : {kDrawingBoardTag, kDrawingOverlayTag})
                if (engine::Node* part = board->getChildByTag(tag))
                    part->visit(renderer, boardWorld, true);
        }
    }
    texture->end();
    // Rendered right here, so the caller does not have to wait for the next frame.
    renderer.render();
    return texture;
}

void BookParser::runBookShareCallBack() {
    if (bookShareCallBack_)
        bookShareCallBack_(pageScreenShot());
}

engine::Scene* BookParser::getRootScene() {
    return IndexLayer::createScene();
}

// This and the run methods below only notify the application, and do nothing when no callback is
// set; the page itself is turned by pageUp and pageDown.
void BookParser::runPageUpCallBack() {
    if (pageUpCallBack_)
        pageUpCallBack_();
}

void BookParser::runPageDownCallBack() {
    if (pageDownCallBack_)
        pageDownCallBack_();
}

void BookParser::runPageQuitCallBack() {
    if (pageQuitCallBack_)
        pageQuitCallBack_();
}

void BookParser::runPageMenuChangeCallBack() {
    if (pageMenuChangeCallBack_)
        pageMenuChangeCallBack_(pageMenu_);
}

}  // namespace PQ
