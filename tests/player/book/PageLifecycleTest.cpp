// The reading session through page turns: scene tree, buttons, callbacks, preloading, quit,
// and the opening codes.
#include "PlayerTestSupport.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Transition.h"
#include "support/LogCapture.h"

namespace {

using namespace playertest;

// Writes a book of five pages before each test. Page i shows its own picture at (100, 100) with a
// red value of 50 * i, so page 1 is 50 and page 5 is 250, and a pixel tells which page was drawn.
// The page texts are kept in pages_ so that a test can write a shorter book from them.
class PageLifecycle : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        for (int i = 1; i <= 5; ++i) {
            std::string name = "p" + std::to_string(i) + ".png";
            book_.picture(name, 40, Color4B(50 * i, 0, 0, 255));
            pages_.push_back(standardPage(sprite(i, name, 100, 100, 1)));
        }
        book_.json(bookOf(pages_));
    }
    std::string pic(int page) const {
        return book_.path() + "/image/p" + std::to_string(page) + ".png";
    }
    // Textures are keyed by the picture's full path, so the path built by pic() must match the one
    // the reader loads from.
    bool cached(int page) const {
        return engine::TextureCache::getInstance()->getTextureForKey(pic(page)) != nullptr;
    }
    BookFolder book_;
    std::vector<std::string> pages_;
};

// The window is the current page and its neighbours. On page 2 the picture of page 3 is loaded, on
// page 3 page 4 is loaded and page 1 dropped, and turning back to page 2 loads page 1 again and
// drops page 4. The next page is loaded only after the current one has been drawn.
TEST_F(PageLifecycle, TurnsForwardAndBackWithThePreloadWindow) {
    int menuChanges = 0;
    parser()->setPageMenuChangeCallBack([&](engine::ui::Menu* menu) {
        EXPECT_NE(menu, nullptr);
        ++menuChanges;
    });
    ASSERT_EQ(open(book_), 0);
    EXPECT_TRUE(parser()->getIsReading());
    ASSERT_NE(content(), nullptr);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(content()->getLocalZOrder(), 1);
    EXPECT_EQ(overlay()->getLocalZOrder(), 2);
    EXPECT_EQ(menuChanges, 1);
    EXPECT_FALSE(button(PQ::PageLayer::kPageUpTag)->isVisible());
    EXPECT_TRUE(button(PQ::PageLayer::kPageDownTag)->isVisible());
    EXPECT_TRUE(cached(1));
    EXPECT_FALSE(cached(2)) << "page 2 waits until page 1 has been drawn";
    stepFrames(1);
    EXPECT_TRUE(cached(2));
    EXPECT_FALSE(cached(3));

    // A double tap turns one page; the turn lasts 1.0 s.
    engine::TouchInjector::tapNode(button(PQ::PageLayer::kPageDownTag));
    engine::TouchInjector::tapNode(button(PQ::PageLayer::kPageDownTag));
    EXPECT_EQ(parser()->getCurrentPage(), 2);
    stepFrames(1);
    EXPECT_NE(dynamic_cast<engine::TransitionPageTurn*>(page()), nullptr);
    // A refused turn returns 0, while an accepted one returns the new page number, as pageUp does
    // below with 2.
    EXPECT_EQ(parser()->pageDown(true), 0) << "no second turn while one runs";
    finishTurn();
    EXPECT_EQ(parser()->getCurrentPage(), 2);
    EXPECT_TRUE(cached(3));
    EXPECT_TRUE(button(PQ::PageLayer::kPageUpTag)->isVisible());

    parser()->pageDown(true);
    finishTurn();
    EXPECT_TRUE(cached(4));
    EXPECT_FALSE(cached(1)) << "two pages behind is dropped";
    EXPECT_EQ(parser()->pageUp(), 2);
    finishTurn();
    EXPECT_EQ(parser()->getCurrentPage(), 2);
    EXPECT_TRUE(cached(1));
    EXPECT_FALSE(cached(4));
    // One change for the opening and one for each of the three turns; the refused second tap and
    // the refused pageDown add none.
    EXPECT_EQ(menuChanges, 4);
}

// The book is rewritten with a single page, which is first and last at once, so both buttons are
// hidden. Both turns are refused, yet the end is counted once: going back from the first page must
// not report the end of the book.
TEST_F(PageLifecycle, LastPageHidesNextAndFiresBookEnd) {
    book_.json(bookOf({pages_[0]}));
    int ends = 0;
    parser()->setBookEndCallBack([&] { ++ends; });
    ASSERT_EQ(open(book_), 0);
    EXPECT_FALSE(button(PQ::PageLayer::kPageUpTag)->isVisible());
    EXPECT_FALSE(button(PQ::PageLayer::kPageDownTag)->isVisible());
    EXPECT_EQ(parser()->pageDown(true), 0);
    EXPECT_EQ(parser()->pageUp(), 0);
    EXPECT_EQ(ends, 1);
}

// With a callback set, a tap only calls it, and the page turns if the callback asks for that. The
// second tap reaches the callback only because the buttons were made active again after the first
// one turned nothing.
TEST_F(PageLifecycle, ButtonsComeBackWhenACallbackTurnsNothing) {
    int asked = 0;
    parser()->setPageDownCallBack([&] { ++asked; });
    ASSERT_EQ(open(book_), 0);
    engine::TouchInjector::tapNode(button(PQ::PageLayer::kPageDownTag));
    engine::TouchInjector::tapNode(button(PQ::PageLayer::kPageDownTag));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(overlay()->buttonsActive());
    parser()->setPageDownCallBack([] { PQ::BookParser::getInstance()->pageDown(true); });
    engine::TouchInjector::tapNode(button(PQ::PageLayer::kPageDownTag));
    EXPECT_EQ(parser()->getCurrentPage(), 2);
    EXPECT_FALSE(overlay()->buttonsActive()) << "the page is being replaced";
}

// The quit button only runs the callback, which has to call bookQuit itself. The book is left on
// page 2 to show that the page number survives quitting while the overlay goes away with the page.
TEST_F(PageLifecycle, QuitShowsTheStartSceneAndKeepsThePage) {
    ASSERT_EQ(open(book_), 0);
    parser()->pageDown(false);
    finishTurn();
    int quits = 0;
    parser()->setPageQuitCallBack([&] {
        ++quits;
        PQ::BookParser::getInstance()->bookQuit();
    });
    engine::TouchInjector::tapNode(button(PQ::PageLayer::kQuitTag));
    stepFrames(2);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(parser()->getIsReading());
    EXPECT_EQ(parser()->getCurrentPage(), 2);
    EXPECT_EQ(page()->getChildByTag(PQ::PageLayer::kOverlayTag), nullptr);
    EXPECT_NE(page()->getChildByTag(9), nullptr) << "the start layer";
}

// The codes follow the order of the checks: no folder gives -2, a folder without its JSON file -3,
// an empty file -4. Text that breaks off and valid JSON without a "book" entry share
// kMalformedJson. After all these failures the page number and the page count are still 0.
TEST_F(PageLifecycle, OpeningCodes) {
    engine::Scene* before = page();
    EXPECT_EQ(parser()->bookJsonParser(book_.path() + "-none", 1, 1, "test"), -2);
    BookFolder empty;
    EXPECT_EQ(parser()->bookJsonParser(empty.path(), 1, 1, "test"), -3);
    empty.json("");
    EXPECT_EQ(parser()->bookJsonParser(empty.path(), 1, 1, "test"), -4);
    empty.json("{\"book\": [ {\"page\":");
    EXPECT_EQ(parser()->bookJsonParser(empty.path(), 1, 1, "test"), PQ::BookParser::kMalformedJson);
    empty.json("{\"pages\": []}");
    EXPECT_EQ(parser()->bookJsonParser(empty.path(), 1, 1, "test"), PQ::BookParser::kMalformedJson);
    stepFrames(1);
    EXPECT_EQ(page(), before) << "a failed opening shows nothing";
    EXPECT_EQ(parser()->getCurrentPage(), 0);
    EXPECT_EQ(parser()->bookData().getPages(), 0);
}

TEST_F(PageLifecycle, BookWithoutPagesIsRefused) {
    // A book that reads but holds no page would open on a blank page with nothing to turn to.
    engine::Scene* before = page();
    book_.json("{\"book\":[]}");
    // The capture must exist before the book is opened, since the messages are logged during that
    // call.
    testsupport::LogCapture log;
    EXPECT_EQ(open(book_), PQ::BookParser::kNoPages);
    EXPECT_EQ(page(), before);
    EXPECT_EQ(parser()->getCurrentPage(), 0);
    EXPECT_FALSE(parser()->getIsReading());
    EXPECT_TRUE(
        log.contains("bookData is wrong: the book has no pages (" + book_.path() + "/json.txt)"));
    EXPECT_TRUE(log.contains("parser fail!"));
}

TEST_F(PageLifecycle, ScreenshotOfThePage) {
    ASSERT_EQ(open(book_), 0);
    engine::RenderTexture* shot = nullptr;
    parser()->setBookShareCallBack([&](engine::RenderTexture* t) { shot = t; });
    engine::TouchInjector::tapNode(button(PQ::PageLayer::kShareTag));
    ASSERT_NE(shot, nullptr);
    engine::Image image = shot->newImage();
    ASSERT_FALSE(image.isEmpty());
    // The page's one sprite, a 40 × 40 square at (100, 100), is in the picture.
    uint32_t p = image.pixelAt(100, image.getHeight() - 1 - 100);
    // The low byte of a pixel is red, and page 1 was painted with 50 * 1. The row is counted from
    // the other end of the image because scene heights are measured from the bottom.
    EXPECT_EQ(p & 0xff, 50u);
    EXPECT_TRUE(overlay()->buttonsActive());
}

}  // namespace
