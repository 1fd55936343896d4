/*
 * Turns a store's pages by sliding one layout node and refilling its three page nodes from the
 * book caches. A swipe past the threshold goes through the touch guard to `viewMoveAnimation`,
 * which picks the new page numbers, asks the server for that page and starts the slide. When the
 * slide ends, a "huifuyuanyang" event leads to `recoverAnimation`, which puts the node back at its
 * origin and refills it, so the page that slid in is now drawn by the middle node. `m_pages` is
 * the shared state: its middle entry is the current page, and `changPageNumber` must run before
 * the neighbours are used.
 */
#include "scenes/store/BookStoreCarousel.h"

#include <algorithm>
#include <cstdio>

#include "app/App.h"
#include "app/HttpWaiting.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "data/Book.h"
#include "data/BookCache.h"
#include "data/BookStoreCache.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "net/AppHttp.h"
#include "scenes/kit/ScreenKit.h"

namespace {

// Same order as `m_pages`: previous, current, next. The numbers in the names do not follow that
// order, so the position in this array is what ties a node to its page.
const char* const kPageNodes[3] = {"FileNode_6", "FileNode_5", "FileNode_7"};
const char* const kWheels[3] = {"lun1", "lun2", "lun3"};
const char* const kDefaultCover = "other/Book_cover.png";
const char* const kDotFont = "wryh.TTF";
const float kDotFontSize = 65.0f;
const float kSwipeThreshold = 100.0f;
// Lies outside both the paid range and 0, so `priceText` turns it into the unknown-price text.
const int kNoPrice = -999;

}  // namespace

// The index is the book's place on the page and is passed to `BookStoreCache::getBookId` as it
// stands, so reordering the names would move books between slots.
const std::array<const char*, 8> BookStoreCarousel::kSlotNames = {
    "FileNode_1",   "FileNode_2",   "FileNode_3",   "FileNode_4",
    "FileNode_1_0", "FileNode_2_0", "FileNode_3_0", "FileNode_4_0"};

// The object is handed to the autorelease pool only after `init` succeeds; a failed one is deleted
// here directly and the caller gets null.
BookStoreCarousel* BookStoreCarousel::create(engine::Node* carousel, int storeId,
                                             const std::string& visitFrom, int currentPage) {
    auto* node = new BookStoreCarousel();
    if (node->init(carousel, storeId, visitFrom, currentPage)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool BookStoreCarousel::init(engine::Node* carousel, int storeId, const std::string& visitFrom,
                             int currentPage) {
    if (carousel == nullptr || !engine::Node::init())
        return false;
    m_carousel = carousel;
    m_storeId = storeId;
    m_visitFrom = visitFrom;
    // Sets the middle entry alone. The neighbours stay 0 until `changPageNumber` derives them, and
    // an index outside the store's pages is wrapped there too.
    m_pages[1] = currentPage;

    m_pageDots = engine::Node::create();
    m_pageDots->setPosition(engine::Vec2(0, 0));
    addChild(m_pageDots, 1);
    m_pageMark = dotLabel();
    m_pageMark->setScale(0.5f);
    // Parks the mark off the visible area until `showBookPageNumber` finds a dot to put it on.
    m_pageMark->setPosition(engine::Vec2(-100, -100));
    addChild(m_pageMark, 1);

    // A turn ends through this event instead of a direct call, so the action running on the layout
    // node holds no pointer to this object.
    listen("huifuyuanyang", this, [this] { recoverAnimation(); });
    listen("showPageNumber", this, [this] { showBookPageNumber(); });
    return true;
}

BookStoreCarousel::~BookStoreCarousel() {
    // This listener is tied to the touch node rather than to this object, and its move callback
    // captures `this`, so it has to be removed by hand.
    if (swipeListener_)
        ScreenKit::dispatcher()->removeEventListener(swipeListener_.get());
    // The page nodes belong to the store's layout and may outlive this object; their covers must
    // not call back into it.
    for (engine::Node* page : wheeledPages_) {
        for (const char* name : kSlotNames) {
            engine::Node* slot = page->getChildByName(name);
            auto* cover = slot != nullptr
                              ? dynamic_cast<engine::ui::ImageView*>(slot->getChildByName("Image"))
                              : nullptr;
            if (cover != nullptr)
                cover->addClickEventListener(nullptr);
        }
    }
}

engine::Label* BookStoreCarousel::dotLabel() {
    if (engine::Label* dot =
            engine::Label::createWithTTF(App::getString("CIRCLE"), kDotFont, kDotFontSize))
        return dot;
    // Without the font the dots still hold their places (and the mark its page), unseen.
    App::log(std::string("BookStoreCarousel: cannot load the font ") + kDotFont);
    return engine::Label::create();
}

// Drops the event's payload and ties the listener to `owner`, which decides how long it lives:
// this node for the turn events, a wheel for the spin events.
void BookStoreCarousel::listen(const std::string& event, engine::Node* owner,
                               std::function<void()> action) {
    auto* listener = engine::EventListenerCustom::create(
        event, [action = std::move(action)](engine::EventCustom*) { action(); });
    ScreenKit::dispatcher()->addEventListenerWithSceneGraphPriority(listener, owner);
}

void BookStoreCarousel::listenForSwipes(engine::Node* touchNode) {
    if (touchNode == nullptr)
        return;
    // Removing the old listener first keeps one swipe from being reported twice after a second
    // call.
    if (swipeListener_)
        ScreenKit::dispatcher()->removeEventListener(swipeListener_.get());
    swipeListener_ = engine::EventListenerTouchOneByOne::create();
    // Touches pass on, so a tap still reaches the covers under the swipe area.
    swipeListener_->setSwallowTouches(false);
    // Returning true claims the touch; without it no move would be delivered.
    swipeListener_->onTouchBegan = [](engine::Touch*, engine::Event*) {
        engine::log("BookStoreCarousel swipe began");
        return true;
    };
    swipeListener_->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
        // Start minus current position gives the whole distance since the finger went down, not
        // the step since the last move. A finger dragged from x = 500 to x = 350 yields 150, which
        // turns to the next page; dragged to x = 650 it yields -150, which turns to the previous
        // one.
        onSwipeMoved(touch->getStartLocation().x - touch->getLocation().x);
    };
    swipeListener_->onTouchEnded = [](engine::Touch*, engine::Event*) {
        engine::log("BookStoreCarousel swipe ended");
    };
    ScreenKit::dispatcher()->addEventListenerWithSceneGraphPriority(swipeListener_.get(),
                                                                    touchNode);
}

void BookStoreCarousel::onSwipeMoved(float dx) {
    // Only a turn's start and its end change the turning flag: a finger coming back within
    // 100 points while the pages slide must not let the refresh loop refill them mid-slide.
    if ((dx >= -kSwipeThreshold && dx <= kSwipeThreshold) || m_isMoving)
        return;
    const bool toPrevious = dx < 0;
    // Moves keep arriving while the finger stays past the threshold, so the turn goes through a 2
    // s guard, longer than the 1.1 s that the slide and its pause take.
    MRWLayer::controlTouchTime(
        2.0f, "bookstoreMoveTime",
        [this, toPrevious] { viewMoveAnimation(m_carousel.get(), toPrevious); }, nullptr);
}

int BookStoreCarousel::pageCount() {
    const int total = BookStoreCache::getInstance()->getTotal();
    if (total <= 0)
        return 0;
    // Rounds up in integers: 16 books give 23 / 8 = 2 pages, 17 give 24 / 8 = 3.
    return (total + kBooksPerPage - 1) / kBooksPerPage;
}

// Callers may step `m_pages[1]` one past either end and let this wrap it. With 3 pages, 3 becomes
// 0 and the trio is {2, 0, 1}; -1 becomes 2 and the trio is {1, 2, 0}. With 2 pages both
// neighbours are the same page. The numbers are stored even when the result is false.
bool BookStoreCarousel::changPageNumber() {
    const int n = pageCount();
    int c = m_pages[1];
    if (c < 0)
        c = n - 1;
    if (c >= n)
        c = 0;
    // With no pages at all the wrap above lands on -1; keep the page numbers valid indexes.
    if (c < 0)
        c = 0;
    const int next = c + 1 >= n ? 0 : c + 1;
    const int previous = c - 1 < 0 ? std::max(n - 1, 0) : c - 1;
    m_pages = {{previous, c, next}};
    if (n <= 1) {
        engine::log("gundong ye shu = %d", n);
        return false;
    }
    return true;
}

void BookStoreCarousel::refershThreePages(engine::Node* carousel) {
    if (carousel == nullptr)
        return;
    engine::Node* pages[3];
    for (int i = 0; i < 3; ++i)
        pages[i] = carousel->getChildByName(kPageNodes[i]);
    // The total in the cache may have changed since the last refill, so the page numbers are
    // wrapped again before they are used as indexes.
    changPageNumber();
    for (int i = 0; i < 3; ++i) {
        if (pages[i] != nullptr)
            refershPage(pages[i], m_pages[i]);
    }
    if (!haveData_ || haveData_())
        MRWLayer::sendNotify("removeHttpWaitingLayer", "", -999);
}

void BookStoreCarousel::refershPage(engine::Node* page, int pageIndex) {
    if (page == nullptr)
        return;
    BookStoreCache* store = BookStoreCache::getInstance();
    BookCache* books = BookCache::getInstance();
    for (int i = 0; i < kBooksPerPage; ++i) {
        engine::Node* slot = page->getChildByName(kSlotNames[i]);
        if (slot == nullptr)
            continue;
        const int bookId = store->getBookId(pageIndex, i);
        // Ids below 1 mean there is no book at this place, as at the end of a last page that is
        // not full.
        if (bookId < 1) {
            slot->setVisible(false);
            continue;
        }
        // A book without its record has no known price (not a made-up one).
        int price = kNoPrice;
        int isNew = 0;
        int hashBuy = 0;
        if (Book* book = books->getBook(bookId)) {
            price = book->m_bookPrice;
            isNew = book->m_isNew;
            hashBuy = book->m_hashBuy;
        }
        refreshBook(slot, bookId, books->getBookCoverPath(bookId), price, isNew, hashBuy);
    }
    // A page node is refilled many times but gets its wheel listeners once. A second pair would
    // add its own rotation, turning the wheels 1440 degrees instead of 720. The destructor also
    // walks this list to find the covers it must detach.
    if (std::find(wheeledPages_.begin(), wheeledPages_.end(), page) == wheeledPages_.end()) {
        wheeledPages_.push_back(page);
        addWheelListeners(page);
    }
}

std::string BookStoreCarousel::priceText(int price) {
    // Prices are stored in hundredths: 1250 is printed as 12.50 after the money text, and 99999 as
    // 999.99. Negative values and 100000 or more fall through to the unknown-price text.
    if (price >= 1 && price <= 99999) {
        char text[64];
        std::snprintf(text, sizeof text, "%s %.02f", App::getString("STR_MONEY"), price / 100.0);
        return text;
    }
    if (price == 0)
        return App::getString("STR_FREE");
    return App::getString("UNKNOEPRICE");
}

void BookStoreCarousel::refreshBook(engine::Node* slot, int bookId, std::string coverPath,
                                    int price, int isNew, int hashBuy) {
    if (slot == nullptr)
        return;
    // Undoes the hiding done by `refershPage` when this place had no book on the page shown
    // before.
    slot->setVisible(true);
    if (auto* cover = dynamic_cast<engine::ui::ImageView*>(slot->getChildByName("Image"))) {
        cover->setTouchEnabled(true);
        // Lets a drag that starts on a cover reach the swipe listener as well.
        cover->setSwallowTouches(false);
        const bool usable =
            engine::FileUtils::getInstance()->isFileExist(coverPath) && App::initImage(coverPath);
        // A cover that does not load must not leave the previous book's cover in the slot.
        if (!usable || !cover->loadTexture(coverPath))
            cover->loadTexture(kDefaultCover);
        // The handler carries the id of the book being filled in, so each refill has to set it
        // anew or a tap would open the book shown before.
        cover->addClickEventListener([this, bookId](engine::Ref*) {
            MRWLayer::controlTouchTime(
                1.0f, "bookStoreSceneClickBookTime",
                [this, bookId] {
                    // Checked when the tap happens, so the store may set its handler after the
                    // slots were filled.
                    if (onBookClick_)
                        onBookClick_(bookId);
                },
                nullptr);
        });
    }
    if (auto* priceLabel = dynamic_cast<engine::ui::Text*>(slot->getChildByName("Text_9"))) {
        priceLabel->setString(priceText(price));
        // Brown marks a book whose `hashBuy` is not 0, black the others.
        priceLabel->setTextColor(hashBuy != 0 ? engine::Color4B(90, 53, 46, 255)
                                              : engine::Color4B(0, 0, 0, 255));
    }
    if (engine::Node* badge = slot->getChildByName("Tarnwick_new_736h_5"))
        badge->setVisible(isNew == 1);
}

void BookStoreCarousel::addWheelListeners(engine::Node* page) {
    // The first wheel owns both listeners. It is a child of `page`, so the raw `page` pointer
    // captured below is used while that wheel's listeners live. Without this wheel the page's
    // other wheels do not spin either.
    engine::Node* owner = page->getChildByName(kWheels[0]);
    if (owner == nullptr)
        return;
    auto spin = [page](float angle) {
        for (const char* name : kWheels) {
            // Two full turns, timed to take the same second as the slide.
            if (engine::Node* wheel = page->getChildByName(name))
                wheel->runAction(engine::RotateBy::create(1.0f, angle));
        }
    };
    listen("lunzigundongRight", owner, [spin] { spin(-720.0f); });
    listen("lunzigundongLeft", owner, [spin] { spin(720.0f); });
}

void BookStoreCarousel::viewMoveAnimation(engine::Node* carousel, bool toPrevious) {
    if (carousel == nullptr) {
        App::log("BookStoreCarousel: viewMoveAnimation node == nullptr, no turn");
        return;
    }
    const float targetX = toPrevious ? kPageWidth : -kPageWidth;
    // Steps the page first and lets `changPageNumber` wrap it. With one page or none the step is
    // undone by that wrap, so the early return leaves page 0 as the current one.
    m_pages[1] += toPrevious ? -1 : 1;
    if (!changPageNumber())
        return;
    // Set only once the turn is certain, because `recoverAnimation` at the end of the slide is
    // what clears it.
    m_isMoving = true;
    MRWSound::getInstance()->playStore_ScrollSound();
    // Must follow the wrap, so that the request carries a valid page index. Sending it before the
    // slide gives the reply about a second to arrive.
    AppHttp::getInstance()->httpBookStoreSceneCurrentlyPageBookListInfo(m_storeId, m_pages[1],
                                                                        m_visitFrom);
    // The target is absolute, so starting from the origin makes the slide exactly one page width
    // long.
    carousel->setPosition(engine::Vec2(0, 0));
    MRWLayer::sendNotify(toPrevious ? "lunzigundongLeft" : "lunzigundongRight", "", -999);
    // The dots show the new page at once, while the page nodes keep their old books until the
    // slide is over.
    showBookPageNumber();
    carousel->runAction(engine::Sequence::create(
        engine::MoveTo::create(1.0f, engine::Vec2(targetX, 0)), engine::DelayTime::create(0.1f),
        engine::CallFunc::create([] { MRWLayer::sendNotify("huifuyuanyang", "", -999); })));
}

void BookStoreCarousel::recoverAnimation() {
    // The snap back and the refill happen in the same call. Turning from page 0 to 1, the
    // right-hand node shows page 1 when the slide stops; afterwards the middle node stands in its
    // place with the same books.
    m_carousel->setPosition(engine::Vec2(0, 0));
    refershThreePages(m_carousel.get());
    // Cleared after the refill, so `isMoving` stays true until the nodes hold the new page.
    m_isMoving = false;
    if (!haveData_ || haveData_())
        return;
    // The new page is not in the cache yet. A later `refershThreePages` that finds the data posts
    // the event that asks for the overlay's removal.
    if (engine::Node* overlay = HttpWaiting::getInstance()->newWaitingLayer(-999, nullptr)) {
        engine::Node* layer = getParent() != nullptr ? getParent() : this;
        layer->addChild(overlay, 100);
    }
}

void BookStoreCarousel::showBookPageNumber() {
    const int n = pageCount();
    m_pageDots->removeAllChildrenWithCleanup(true);
    if (n > 0) {
        const float visibleWidth = engine::Director::getInstance()->getVisibleSize().width;
        // Dots stand 30 points apart, starting 15 points per page left of the middle. At a visible
        // width of 1000 with 4 pages, the base is 440 and the dots are at 440, 470, 500 and 530.
        const int base = static_cast<int>(visibleWidth * 0.5f - 15.0f * n);
        for (int i = 0; i < n; ++i) {
            engine::Label* dot = dotLabel();
            dot->setPosition(engine::Vec2(static_cast<float>(base + 30 * i), 20.0f));
            dot->setScale(0.5f);
            dot->setColor(engine::Color3B(120, 120, 120));
            // The tag is the page index, which is how the current page's dot is found below.
            m_pageDots->addChild(dot, 0, i);
        }
    }
    // With no pages there is no such dot and the mark stays where it was.
    if (engine::Node* dot = m_pageDots->getChildByTag(m_pages[1]))
        m_pageMark->setPosition(dot->getPosition());
}
