#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {
class EventListenerCustom;
class EventListenerTouchOneByOne;
class Label;
}  // namespace engine

/// The carousel of a store's pages: three page nodes (previous, current, next) of eight book
/// slots and three wheels each, inside the layout node the store hands over ("Node_1" of its
/// background layout, with "FileNode_6", "FileNode_5" and "FileNode_7" one design width apart).
/// A swipe of more than 100 points slides the carousel one page width in 1 s while the wheels
/// spin, then snaps it back and refills the three nodes for the new page, wrapping from the last
/// page to the first. Dots under it mark the current page. Books and the page count come from
/// `BookStoreCache` and `BookCache`; a turn asks the server for the new page.
///
/// The carousel is a node of its own that the store adds to its layer: it holds the dots (z 1)
/// and the page mark (z 1, after the dots) and binds its event listeners to its own life.
///
/// Threads: render thread only.
class BookStoreCarousel : public engine::Node {
public:
    /// Previous, current and next page.
    using Pages = std::array<int, 3>;

    /// A new autoreleased carousel over `carousel` (retained) for the store, or null without a
    /// carousel node. The current page starts at `currentPage`.
    static BookStoreCarousel* create(engine::Node* carousel, int storeId,
                                     const std::string& visitFrom, int currentPage = 0);
    using engine::Node::init;
    virtual bool init(engine::Node* carousel, int storeId, const std::string& visitFrom,
                      int currentPage);
    ~BookStoreCarousel() override;

    /// Starts listening for swipes on `touchNode`'s place in the scene graph (one-by-one, not
    /// swallowed). A second call moves the listener.
    void listenForSwipes(engine::Node* touchNode);
    /// Called with the book id when a cover is tapped (tap guard "bookStoreSceneClickBookTime",
    /// 1 s); the store opens the book's detail page.
    void setOnBookClick(std::function<void(int bookId)> onClick) {
        onBookClick_ = std::move(onClick);
    }
    /// Whether the store holds the replies of the pages on show; without it every refill counts as
    /// having data.
    void setHaveData(std::function<bool()> haveData) { haveData_ = std::move(haveData); }

    /// Wraps the current page into the store's page count and recomputes its neighbours; true
    /// when the store has more than one page.
    bool changPageNumber();
    /// Refills the three page nodes of `carousel` from the caches; posts "removeHttpWaitingLayer"
    /// when the store has its data.
    void refershThreePages(engine::Node* carousel);
    /// Refills one page node with the books of page `pageIndex`; empty places are hidden.
    void refershPage(engine::Node* page, int pageIndex);
    /// Fills one slot: its cover (or "other/Book_cover.png"), its price text and colour, its badge.
    void refreshBook(engine::Node* slot, int bookId, std::string coverPath, int price, int isNew,
                     int hashBuy);
    /// Turns one page back (`toPrevious`) or on; nothing while the store has one page or none.
    void viewMoveAnimation(engine::Node* carousel, bool toPrevious);
    /// Ends a turn ("huifuyuanyang"): snaps back, refills, and shows the wait overlay when the new
    /// page's data is not there yet.
    void recoverAnimation();
    /// Rebuilds the page dots and moves the mark onto the current page's dot.
    void showBookPageNumber();

    const Pages& getPages() const { return m_pages; }
    int getCurrentPage() const { return m_pages[1]; }
    /// Sets the current page (wrapped at the next refill or turn).
    void setCurrentPage(int page) { m_pages[1] = page; }
    bool isMoving() const { return m_isMoving; }
    engine::Node* getCarousel() const { return m_carousel.get(); }
    engine::Node* getPageDots() const { return m_pageDots; }
    engine::Label* getPageMark() const { return m_pageMark; }
    /// ceil(total / 8) of the current store.
    static int pageCount();
    /// The price text of a slot: money text and yuan for 1 to 99999 fen, the free text for 0,
    /// the unknown-price text otherwise.
    static std::string priceText(int price);

    /// Slot names of a page node, slot 0 to 7.
    static const std::array<const char*, 8> kSlotNames;
    static const int kBooksPerPage = 8;
    /// The distance between page nodes, one design width.
    static constexpr float kPageWidth = 1094.0f;

private:
    void onSwipeMoved(float dx);
    void addWheelListeners(engine::Node* page);
    void listen(const std::string& event, engine::Node* owner, std::function<void()> action);
    /// A page dot in the dots' font, or an empty label (logged) when the font is missing.
    static engine::Label* dotLabel();

    Pages m_pages{{0, 0, 0}};
    bool m_isMoving = false;
    int m_storeId = 0;
    std::string m_visitFrom;
    engine::RefPtr<engine::Node> m_carousel;
    engine::Node* m_pageDots = nullptr;
    engine::Label* m_pageMark = nullptr;
    engine::RefPtr<engine::EventListenerTouchOneByOne> swipeListener_;
    // Page nodes that already have their wheel listeners; they are children of m_carousel.
    std::vector<engine::Node*> wheeledPages_;
    std::function<void(int)> onBookClick_;
    std::function<bool()> haveData_;
};
