#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/MRWSound.h"
#include "app/StopSignal.h"
#include "app/UiTestSupport.h"
#include "data/Book.h"
#include "data/BookCache.h"
#include "data/BookStoreCache.h"
#include "data/StorePage.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TouchInjector.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "net/ServerApi.h"
#include "scenes/start/Load.h"
#include "scenes/store/BookStoreCarousel.h"
#include "support/HeldClock.h"
#include "support/LoopbackServers.h"

namespace carouseltest {

constexpr int kStoreId = 5;

/// The book id at a place of a page in the stores these tests fill.
inline int bookAt(int page, int place) {
    return 1000 + page * 8 + place;
}

/// A clock that only the test moves. Background threads' sleeps pass in a twentieth of their
/// time without moving it, so a request queue at work cannot age the 2 s swipe guard.
using FrameClock = testsupport::HeldClock;

/// A running layer with the packaged carousel layout, its carousel and a swipe area over the
/// whole screen; a store whose pages and books the test fills; a loopback server that records
/// page requests (and answers 404, so the caches keep what the test put there); a clock that
/// moves only with the frames the test steps.
class CarouselTest : public apptest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Without the layout every test would fail far from the cause; say it once here.
        ASSERT_FALSE(engine::FileUtils::getInstance()
                         ->fullPathForFilename("BookStoreScene/csb/carousel.csb")
                         .empty())
            << "no resources: run the test through ctest, or set ENGINE_RES_DIR to the project";
        frameClock_ = std::make_shared<FrameClock>(clock_->nowSeconds());
        AppClock::setSource(frameClock_);
        Load::initDir();
        resetCaches();
        BookStoreCache::getInstance()->setStoreId(kStoreId);
        MRWSound::getInstance()->setSound(true);
        server_.server.Get(".*", [this](const httplib::Request& request, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request.path + "?page=" + request.get_param_value("page"));
            }
            res.status = 404;
            res.set_header("Connection", "close");
            res.set_content("{}", "application/json");
        });
        ASSERT_TRUE(server_.start());
        previousBase_ = ServerApi::baseUrl();
        ServerApi::setBaseUrl(server_.url(""));
    }

    void TearDown() override {
        ServerApi::setBaseUrl(previousBase_);
        resetCaches();
        UiTest::TearDown();
    }

    static void resetCaches() {
        BookCache::getInstance()->clear();
        BookStoreCache::getInstance()->clear();
        director()->getScheduler()->runQueuedFunctions();
    }

    /// A store of `total` books on consecutive pages, book ids from `bookAt`.
    static void fillStore(int total) {
        BookStoreCache* store = BookStoreCache::getInstance();
        store->setTotal(total);
        for (int page = 0; page * 8 < total; ++page) {
            auto* held = new StorePage(kStoreId, page);
            for (int place = 0; place < 8 && page * 8 + place < total; ++place)
                held->addBook(place, bookAt(page, place));
            store->netCallBack(kStoreId, page, held);
        }
    }

    /// Holds a book record with those values.
    static void addBook(int bookId, int price, int isNew, int hashBuy) {
        auto* book = new Book();
        book->m_bookId = bookId;
        book->m_bookPrice = price;
        book->m_isNew = isNew;
        book->m_hashBuy = hashBuy;
        BookCache::getInstance()->addBook(book);
    }

    /// Builds the carousel on the running scene, refilled once and with its dots shown.
    void build(int currentPage = 0) {
        layer_ = engine::Layer::create();
        running()->addChild(layer_);
        carouselNode_ = engine::LayoutLoader::createNode("BookStoreScene/csb/carousel.csb");
        ASSERT_NE(carouselNode_, nullptr);
        layer_->addChild(carouselNode_);
        carousel_ = BookStoreCarousel::create(carouselNode_, kStoreId, "city", currentPage);
        ASSERT_NE(carousel_, nullptr);
        layer_->addChild(carousel_);
        carousel_->listenForSwipes(layer_);
        carousel_->setOnBookClick([this](int bookId) { clicked_.push_back(bookId); });
        carousel_->refershThreePages(carouselNode_);
        carousel_->showBookPageNumber();
        stepFrames(1);
    }

    /// Steps frames for `seconds`, the host clock moving with them.
    void stepSeconds(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            frameClock_->advanceMilliseconds(1000 / 60);
            director()->stepFrame(1.0f / 60);
        }
    }

    /// A finger put down at (x, 300) and drawn `dx` points to the right (negative: left).
    void swipe(float x, float dx) {
        engine::TouchInjector::touchBegan(1, engine::Vec2(x, 300));
        engine::TouchInjector::touchMoved(1, engine::Vec2(x + dx / 2, 300));
        engine::TouchInjector::touchMoved(1, engine::Vec2(x + dx, 300));
        engine::TouchInjector::touchEnded(1, engine::Vec2(x + dx, 300));
    }

    engine::Node* page(const char* name) const { return carouselNode_->getChildByName(name); }
    static engine::Node* slot(engine::Node* page, int place) {
        return page->getChildByName(BookStoreCarousel::kSlotNames[place]);
    }
    static engine::ui::Text* price(engine::Node* slot) {
        return dynamic_cast<engine::ui::Text*>(slot->getChildByName("Text_9"));
    }
    /// The price texts of the current page's slot 0 on the three page nodes.
    std::array<std::string, 3> firstPrices() const {
        return {price(slot(page("FileNode_6"), 0))->getString(),
                price(slot(page("FileNode_5"), 0))->getString(),
                price(slot(page("FileNode_7"), 0))->getString()};
    }

    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    /// Waits (stepping frames) until the server has seen `count` requests.
    bool waitForRequests(size_t count) {
        return pumpUntil([&] { return requests().size() >= count; });
    }

    /// The RGBA pixel at (x, y), y up, of a screenshot of the running scene.
    std::array<int, 4> pixelAt(int x, int y) {
        EXPECT_TRUE(screenshot("carousel-probe"));
        engine::Image image;
        const std::string path =
            std::filesystem::absolute("screenshots/carousel-probe.png").string();
        if (!image.initWithImageFile(path) || x >= image.getWidth() || y >= image.getHeight()) {
            ADD_FAILURE() << "no screenshot to probe";
            return {-1, -1, -1, -1};
        }
        const int row = image.getHeight() - 1 - y;
        const uint8_t* p = image.getData() + (row * image.getWidth() + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    std::shared_ptr<FrameClock> frameClock_;
    engine::Layer* layer_ = nullptr;
    engine::Node* carouselNode_ = nullptr;
    BookStoreCarousel* carousel_ = nullptr;
    std::vector<int> clicked_;
    nettest::HttpServer server_;
    std::string previousBase_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

}  // namespace carouseltest
