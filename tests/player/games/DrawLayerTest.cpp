#include "engine/render/Image.h"
#include "player/BookParser.h"
#include "player/game/DrawLayer.h"
#include "tests/player/games/GamesTestSupport.h"

namespace {

using engine::Vec2;

class DrawLayerTest : public gamestest::GamePageTest {
protected:
    PQ::GameLayer* openBoard() {
        auto* controller = controllerFor("draw", {});
        controller->setRenderRect(engine::Rect(100, 100, 600, 400));
        controller->setDrawFilePath("book/");
        auto* page = open(controller);
        board_ = gameOf<PQ::DrawLayer>(page);
        EXPECT_NE(board_, nullptr);
        return page;
    }
    // The canvas pixel at (x, y) counted from the bottom-left.
    engine::Color4B canvasPixel(int x, int y) {
        return pixel(board_->getCanvas()->newImage(), x, y);
    }
    PQ::DrawLayer* board_ = nullptr;
};

TEST_F(DrawLayerTest, TapsAndStrokesPaintInThePenColourOnlyInsideTheRectangle) {
    openBoard();
    ASSERT_NE(board_->getCanvas(), nullptr);
    EXPECT_EQ(board_->getCanvas()->getTag(), 1000);
    tap(300, 300);
    tap(50, 50);  // outside the rectangle
    stepFrames(1);
    EXPECT_EQ(canvasPixel(300, 300), engine::Color4B(250, 246, 238, 255));
    EXPECT_EQ(canvasPixel(50, 50).a, 0);

    board_->colorPenSelect(136);
    board_->colorPenWidthSelect(3);
    EXPECT_FLOAT_EQ(board_->getPenWidth(), 10);
    engine::TouchInjector::touchBegan(0, Vec2(200, 200));
    for (int x = 210; x <= 400; x += 10) {
        engine::TouchInjector::touchMoved(0, Vec2(static_cast<float>(x), 200));
        stepFrames(1);
    }
    engine::TouchInjector::touchEnded(0, Vec2(400, 200));
    stepFrames(1);
    EXPECT_EQ(canvasPixel(300, 200), engine::Color4B(0, 0, 0, 255));
    EXPECT_EQ(canvasPixel(300, 215).a, 0);

    // A stroke that starts outside the rectangle does not join the last one.
    engine::TouchInjector::touchBegan(0, Vec2(50, 50));
    for (int y = 400; y <= 480; y += 10) {
        engine::TouchInjector::touchMoved(0, Vec2(300, static_cast<float>(y)));
        stepFrames(1);
    }
    engine::TouchInjector::touchEnded(0, Vec2(300, 480));
    stepFrames(1);
    EXPECT_EQ(canvasPixel(350, 300).a, 0);
    EXPECT_EQ(canvasPixel(300, 440), engine::Color4B(0, 0, 0, 255));
}

TEST_F(DrawLayerTest, JitterAddsNoPointsAndStrokesAreSmoothed) {
    openBoard();
    engine::TouchInjector::touchBegan(0, Vec2(300, 300));
    EXPECT_EQ(board_->getStrokePointCount(), 3u);
    engine::TouchInjector::touchMoved(0, Vec2(301, 300.5f));
    EXPECT_EQ(board_->getStrokePointCount(), 3u);
    board_->addPointInPoints(Vec2(600, 300), 5);
    auto smooth = board_->calculateSmoothLinePoints();
    // Two segments: one of no length (32 stamps, the least) and one of 150 points (75 stamps),
    // each followed by its end point.
    EXPECT_EQ(smooth.size(), 33u + 76u);
    EXPECT_EQ(board_->getStrokePointCount(), 2u);
    EXPECT_TRUE(smooth.back().getPoint() == Vec2(450, 300));
}

TEST_F(DrawLayerTest, EraserRubsOutTrashClearsAndPensSwitchItOff) {
    openBoard();
    drag(Vec2(200, 300), Vec2(500, 300));
    stepFrames(1);
    ASSERT_EQ(canvasPixel(350, 300).a, 255);
    board_->earserCallback();
    board_->earserCallback();
    EXPECT_TRUE(board_->isEraserOn());
    EXPECT_EQ(board_->getCurrentToolTag(), 200);
    tap(350, 300);
    stepFrames(1);
    EXPECT_EQ(canvasPixel(350, 300).a, 0);
    EXPECT_EQ(canvasPixel(350, 355).a, 0);
    EXPECT_EQ(canvasPixel(450, 300).a, 255);  // beyond the brush's 60 points
    board_->colorPenSelect(133);
    EXPECT_FALSE(board_->isEraserOn());
    tap(350, 300);
    stepFrames(1);
    EXPECT_EQ(canvasPixel(350, 300), engine::Color4B(124, 124, 124, 255));
    board_->trashOnTouch();
    EXPECT_EQ(canvasPixel(450, 300).a, 0);
    EXPECT_EQ(canvasPixel(350, 300).a, 0);
}

TEST_F(DrawLayerTest, SavedPictureIsWrittenAtOnceAndPaintedBackOnTheNextVisit) {
    auto* page = openBoard();
    board_->colorPenSelect(110);
    tap(300, 300);
    // Asked before a frame stamps the tap: the save still carries it.
    ASSERT_TRUE(board_->saveRenderTexture("book/3.png"));
    engine::Image saved;
    ASSERT_TRUE(saved.initWithImageFile((root() / "writable" / "book" / "3.png").string()));
    EXPECT_EQ(saved.getWidth(), 1094);
    EXPECT_EQ(pixel(saved, 300, 300), engine::Color4B(229, 15, 18, 255));
    EXPECT_EQ(pixel(saved, 600, 300).a, 0);
    page->removeFromParent();
    stepFrames(1);

    openBoard();
    EXPECT_EQ(canvasPixel(300, 300), engine::Color4B(229, 15, 18, 255));
    EXPECT_EQ(canvasPixel(600, 300).a, 0);
    EXPECT_EQ(wins_, 0);
}

// A book's first page is built while the book opens, before its opener names the drawings'
// folder: the board still paints back the drawing kept there.
TEST_F(DrawLayerTest, TheFirstPageFindsTheFolderNamedAfterTheBookOpened) {
    PQ::GameLayer* first = openBoard();
    const int pageNumber = first->getGameController()->getCurrentPage();
    board_->colorPenSelect(110);
    tap(300, 300);
    ASSERT_TRUE(board_->saveRenderTexture("late/" + std::to_string(pageNumber) + ".png"));
    first->removeFromParent();
    stepFrames(1);

    // Made while the session names no folder; the folder is named before the page shows.
    auto* controller = controllerFor("draw", {});
    controller->setRenderRect(engine::Rect(100, 100, 600, 400));
    PQ::BookParser::getInstance()->setDrawFilePath("late/");
    board_ = gameOf<PQ::DrawLayer>(open(controller));
    PQ::BookParser::getInstance()->setDrawFilePath("");
    ASSERT_NE(board_, nullptr);
    EXPECT_EQ(canvasPixel(300, 300), engine::Color4B(229, 15, 18, 255));
}

}  // namespace
