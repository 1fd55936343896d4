#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace engine {
class EventCustom;
class EventListener;
class EventListenerTouchOneByOne;
class Label;
class Scene;
class Sprite;
namespace ui {
class ImageView;
class Text;
}  // namespace ui
}  // namespace engine
class SceneInfo;

/// The bookshelf: the child's own books on two wooden boards of three, in three tabs (downloaded,
/// bought (the default), recently read), six books a page, turned by a swipe with page dots
/// below. A cover shows its book's state (VIP badge, lock, download symbol, progress, the mark of
/// a book on the device); a tap reads, downloads, pauses or resumes it, or offers a purchase or a
/// VIP renewal for a locked one; a long press opens the edit mode, where a downloaded book can be
/// deleted.
///
/// Built in four files: BookRoom.cpp (the scene, tabs, pages, dots, swipe, help, events),
/// BookRoomSlot.cpp (filling a slot, its progress display and the lock rule), BookRoomTap.cpp
/// (the cover tap, the download toggle and the VIP renewal), BookRoomEdit.cpp (the long press, the
/// mask and the delete flow).
///
/// Downloads run on the download manager's worker and reach the shelf only as custom events
/// (MRWDownload::bookProgressEvent and "BookDeleteOrDownloadInBookRoom"), so a download goes on,
/// is unpacked and recorded after the shelf is gone.
///
/// Threads: render thread, everything.
class BookRoom : public engine::Layer {
public:
    /// Tabs (`bookMode`).
    static constexpr int kDownloaded = 0;
    static constexpr int kBought = 3;
    static constexpr int kRecentlyRead = 5;
    static constexpr int kSlotsPerPage = 6;
    /// Progress values of a slot besides the percent (0..99).
    static constexpr int kReady = 100;
    static constexpr int kFailed = 999;
    static constexpr int kPaused = 8000;
    static constexpr int kNotOnDevice = 9000;
    /// Distances of a touch, in points: a touch that moves farther is no tap; a swipe farther
    /// sideways or up/down turns a page.
    static constexpr float kTapSlop = 30;
    static constexpr float kSwipeSideways = 160;
    static constexpr float kSwipeUpDown = 80;
    /// Tap-guard keys and intervals.
    static constexpr const char* kMoveGuard = "bookRoomMoveTime";
    static constexpr const char* kCoverGuard = "BookRoomSceneClickCoverTime";
    static constexpr const char* kDeleteGuard = "bookRoomSceneDeleteBookTime.png";
    static constexpr const char* kPressStampKey = "longAnEditModeTime";
    /// Events the shelf listens to.
    static constexpr const char* kRefreshEvent = "BookDeleteOrDownloadInBookRoom";
    static constexpr const char* kMaskEvent = "bookRoomScenemengban";
    static constexpr const char* kRefillEvent = "bookRoomSceneCompileChange";
    static constexpr const char* kCoverEvent = "BookCoverDownloadInBookRoom";
    static constexpr const char* kHostCoverEvent = "bookRoomCoverDownloadSuccess";
    static constexpr const char* kVipRefreshEvent = "httpCallBackRefersh";
    /// The wait overlay of the VIP renewal.
    static constexpr int kVipWaitTag = 1101;

    static engine::Scene* createScene(SceneInfo* info);
    static BookRoom* create(SceneInfo* info);
    using engine::Layer::init;
    /// Builds the scene; fills no slot yet (that happens when the entry transition ends).
    virtual bool init(SceneInfo* info);
    void initEvent();
    void initHttp();
    /// After the engine's own handling: the toast, the member's books from the server and the
    /// current tab and page from the local lists.
    void onEnterTransitionDidFinish() override;
    void cleanup() override;
    /// Reports to navigation and drops the book-record cache and the in-memory lists.
    ~BookRoom() override;

    // Frame ---------------------------------------------------------------------------------
    void refershPage(int mode);
    std::vector<int> getPageData(const std::vector<int>& list);
    int getCurrentPageNumber();
    void showBookPageNumber();
    void showImageView(int mode, engine::ui::ImageView* downloadedTab,
                       engine::ui::ImageView* readTab, engine::ui::ImageView* other,
                       engine::ui::ImageView* boughtTab);
    void RollingAnimation(engine::Node* first, engine::Node* second, std::function<void()> fn);
    /// Number of pages of `count` books; wrap-around of `page` against `count` books.
    static int pageCount(int count);
    static int wrapPage(int page, int count);
    /// The tab picture (a frame name) of a tab button for `mode`; "" for another mode.
    static std::string tabFrame(const std::string& tab, int mode);
    /// The integer a custom event carries (MRWLayer::sendNotify); 0 when it carries none.
    static int eventValue(engine::EventCustom* event);

    // Slot ----------------------------------------------------------------------------------
    void refershBookNode(engine::Node* slot, int bookId);
    static void showStauts(int status, engine::Sprite* downloadIcon, engine::Sprite* progressBack,
                           engine::ui::Text* progressText);
    static bool userIsVip();
    static bool bookIsMyBuyBooks(int id);
    static bool bookIsMyVipBooks(int id);
    static int bookIsBorrowBooks(int id);
    static int IsRead4BorrowBooks(int id);
    static bool bookIsSuo(int id);
    static bool bookIsUnpacked(int id);
    /// <writable>bookZip/<id>.zip: the key of the book's download and its event prefix.
    static std::string zipTag(int id);

    // Cover tap and downloads ----------------------------------------------------------------
    void bookClick(engine::Node* slot, int bookId);
    void down(engine::Node* slot, int bookId);
    void downloadBook(const std::string& url, const std::string& dir, const std::string& fileName,
                      int bookId);

    // Edit mode -----------------------------------------------------------------------------
    void bookLongClick(engine::Node* slot, int bookId);
    void changLongClickBookPosition(engine::ui::ImageView* mask, engine::Node* editNode, int value);

    // What tests and callers read ------------------------------------------------------------
    SceneInfo* getInfo() const { return info_; }
    int getBookMode() const { return bookMode; }
    int getBookSum() const { return bookSum; }
    int getPageNumber() const { return m_currentPageNumber; }
    bool isEditMode() const { return m_editMode; }
    bool isTap() const { return m_isTap; }
    int getLongClickId() const { return longClickId; }
    engine::Node* getRoot() const { return m_root; }
    engine::Node* getPageDots() const { return m_pageDots; }
    engine::Label* getPageMark() const { return m_pageMark; }
    const std::vector<engine::Node*>& getSlots() const { return m_slots; }
    /// The event listeners the latest fill of `slot` registered.
    size_t slotListenerCount(engine::Node* slot) const;

private:
    void buildDecorations();
    void buildTouchListeners();
    void buildTabs();
    void buildHome();
    void switchTab(int mode);
    void turnPage(int delta);
    void showHelp();
    void onRefreshEvent();
    void listenOnSlot(engine::Node* slot, const std::string& event,
                      std::function<void(int)> onValue);
    void dropSlotListeners(engine::Node* slot);
    /// Removes the slots' listeners of `event`, wherever they are.
    void dropListenersOf(const std::string& event);
    void showCover(engine::Node* slot, int bookId);
    void coverTapped(engine::Node* slot, int bookId);
    void openBookDetail(int bookId);
    void renewVip();
    void confirmDelete(int bookId);
    void onTouchStartForEdit();
    void keepShelfPlace();

    SceneInfo* info_ = nullptr;
    engine::Node* m_root = nullptr;
    engine::Label* m_pageMark = nullptr;
    engine::Node* m_pageDots = nullptr;
    int m_currentPageNumber = 0;
    std::vector<engine::Node*> m_slots;
    int bookMode = kBought;
    int bookSum = 0;
    bool m_isTap = true;
    bool m_editMode = false;
    int longClickId = -999;
    engine::Node* longClickNode = nullptr;
    engine::Vec2 reorder{-1000, 0};
    engine::EventListenerTouchOneByOne* m_touchListenerA = nullptr;
    engine::EventListenerTouchOneByOne* m_touchListenerB = nullptr;
    struct SlotListener {
        engine::EventListener* listener;
        std::string event;
    };
    /// The event listeners of each slot's latest fill, removed by the next fill.
    std::map<engine::Node*, std::vector<SlotListener>> slotListeners_;
    engine::Vec2 origin_;
    engine::Size visible_;
};
