#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "player/BookData.h"

namespace engine {
namespace ui {
class Menu;
}
class RenderTexture;
class Scene;
}  // namespace engine

/// How pages turn: by the child (Manual) or by themselves at the end of the narration, or 5.0 s
/// after a page without narration started (Auto). 2 is a third value treated like Auto.
enum class PlayModeState : int { Manual = 0, Auto = 1 };

namespace PQ {

/// The reading session: opens a book folder, shows page 1, turns pages with the 1.0 s page turn,
/// keeps the play mode and the seven callbacks, and returns to the start scene at the end.
///
/// Threads: render thread, except getIsReading, which any thread may ask.
class BookParser {
public:
    enum Code {
        kOpened = 0,
        kNoFolder = -2,
        kNoJson = -3,
        kEmptyJson = -4,
        /// json.txt is not JSON or has no "book" array: nothing is opened.
        kMalformedJson = -5,
        /// json.txt reads, but the book has no page: nothing is opened.
        kNoPages = -6,
        /// A page names pictures and the folder has none of them (a package missing its pages):
        /// nothing is opened.
        kMissingPictures = -7,
    };

    static BookParser* getInstance();
    /// Ends the audio player and deletes the singleton.
    static void end();
    /// Leaves any book: no book, page 0, every sound stopped and dropped, caches emptied.
    void init();

    /// Opens the book in bookPath and shows page 1. 0 on success, else one of the codes above
    /// (logged "parser fail!"; the running scene stays).
    int bookJsonParser(const std::string& bookPath, float resourcesScale, float coordinateScale,
                       const std::string& platform);
    /// Leaves the book and shows the application's start scene.
    void bookQuit();
    /// Makes the application's start scene, which `bookQuit` shows. The player knows nothing of
    /// the application's scenes, so the application installs it at start-up; without one the
    /// page stays until the application shows another scene. Render thread; it outlives `end`.
    using QuitSceneFactory = std::function<engine::Scene*()>;
    static void setQuitSceneFactory(QuitSceneFactory factory);

    BookData getBookData() const { return book_; }
    const BookData& bookData() const { return book_; }
    void setBookData(const BookData& book) { book_ = book; }
    int getCurrentPage() const { return currentPage_; }
    void setCurrentPage(int page) { currentPage_ = page; }
    bool getIsReading() const { return reading_.load(); }
    void setIsReading(bool reading) { reading_.store(reading); }
    std::string getBookPath() const { return bookPath_; }
    std::string getPlatform() const { return platform_; }
    float getResourcesScale() const { return resourcesScale_; }
    float getCoordinateScale() const { return coordinateScale_; }
    /// The resource size, or the design resolution size while none is set.
    engine::Size getResourceSize() const;
    void setResourceSize(engine::Size size) { resourceSize_ = size; }
    /// (resource size − window size) / 2 per axis.
    engine::Vec2 computeWinSizeOffset() const;
    void setDrawFilePath(const std::string& folder) { drawFilePath_ = folder; }
    std::string getDrawFilePath() const { return drawFilePath_; }
    std::string getVersion() const { return "2.6"; }

    void setBookPlayModeState(int mode);
    void setBookPlayModeState(PlayModeState mode) { setBookPlayModeState(static_cast<int>(mode)); }
    int getBookPlayModeState() const { return playMode_; }
    /// Pauses every sound; a narration started while paused is paused at once.
    void pausePlay();
    void resumePlay();
    bool isPaused() const { return paused_; }

    /// The new page number, or 0 when nothing turned (first page; a turn already running).
    int pageUp();
    /// The new page number, or 0 when nothing turned; on the last page runs the book-end
    /// callback.
    int pageDown(bool withSound);
    void doPageTurn(bool isUp, bool withSound);
    /// Saves the drawing of a "draw" page; does nothing on other pages or while the running
    /// scene is not a page (during a page turn).
    void drawLayerSavePNGFile();
    /// Whether a page-turn transition is running now.
    bool isTurning() const;

    void setPageMenu(engine::ui::Menu* menu) { pageMenu_ = menu; }
    engine::ui::Menu* getPageMenu() const { return pageMenu_; }
    /// The page content drawn into a window-size render texture, or null without a page.
    engine::RenderTexture* pageScreenShot();
    void runBookShareCallBack();
    /// The developer bookshelf's scene.
    engine::Scene* getRootScene();

    void setPageUpCallBack(std::function<void()> f) { pageUpCallBack_ = std::move(f); }
    void setPageDownCallBack(std::function<void()> f) { pageDownCallBack_ = std::move(f); }
    void setPageQuitCallBack(std::function<void()> f) { pageQuitCallBack_ = std::move(f); }
    void setBookShareCallBack(std::function<void(engine::RenderTexture*)> f) {
        bookShareCallBack_ = std::move(f);
    }
    void setBookEndCallBack(std::function<void()> f) { bookEndCallBack_ = std::move(f); }
    void setPlayModeChangeCallBack(std::function<void(int)> f) {
        playModeChangeCallBack_ = std::move(f);
    }
    void setPageMenuChangeCallBack(std::function<void(engine::ui::Menu*)> f) {
        pageMenuChangeCallBack_ = std::move(f);
    }
    void runPageUpCallBack();
    void runPageDownCallBack();
    void runPageQuitCallBack();
    void runPageMenuChangeCallBack();
    bool hasPageUpCallBack() const { return static_cast<bool>(pageUpCallBack_); }
    bool hasPageDownCallBack() const { return static_cast<bool>(pageDownCallBack_); }
    bool hasPageQuitCallBack() const { return static_cast<bool>(pageQuitCallBack_); }

private:
    BookParser() = default;

    float resourcesScale_ = 0;
    float coordinateScale_ = 0;
    std::atomic<bool> reading_{false};
    std::string bookPath_;
    std::string platform_;
    std::string drawFilePath_;
    BookData book_;
    int currentPage_ = 0;
    int playMode_ = 0;
    engine::ui::Menu* pageMenu_ = nullptr;  // not owned: the page overlay owns its menu
    std::function<void()> pageUpCallBack_;
    std::function<void()> pageDownCallBack_;
    std::function<void()> pageQuitCallBack_;
    std::function<void(engine::RenderTexture*)> bookShareCallBack_;
    std::function<void()> bookEndCallBack_;
    std::function<void(int)> playModeChangeCallBack_;
    std::function<void(engine::ui::Menu*)> pageMenuChangeCallBack_;
    bool paused_ = false;
    engine::Size resourceSize_;
};

}  // namespace PQ
