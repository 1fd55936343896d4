/*
 * Opens a drawing page whose canvas fills the window, works its panel by injected touches, and
 * judges the result by node positions, visibility, textures and canvas pixels. SetUp hands a
 * prepared controller to the page and keeps the board for the test bodies. Tools move by timed
 * actions, so a test either calls settle before it reads resting places or steps frames of 0.1 s
 * to catch the motion halfway. The canvas lies under the panel, so two tests also count painted
 * pixels to show that panel taps drew nothing.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "player/AudioPlayer.h"
#include "player/game/DrawLayer.h"
#include "tests/player/games/GamesTestSupport.h"

namespace {

using engine::Vec2;

// The drawing board's panel driven through touches on its own buttons and menus, with the
// packaged pictures of res/.
class DrawPanelTest : public gamestest::GamePageTest {
protected:
    void SetUp() override {
        GamePageTest::SetUp();
        auto* controller = controllerFor("draw", {});
        // The whole window is drawn on, so a panel tap that leaked to the canvas would show.
        controller->setRenderRect(engine::Rect(0, 0, kWidth, kHeight));
        controller->setDrawFilePath("book/");
        // The controller is fully set up by now, since the page builds its board from it while
        // opening.
        page_ = open(controller);
        board_ = gameOf<PQ::DrawLayer>(page_);
        ASSERT_NE(board_, nullptr);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use board_ and the open button without checking them again.
        ASSERT_NE(board_->getOpenItem(), nullptr) << "panel pictures missing from res/";
        stepFrames(1);
    }

    // The window point at the middle of a node's picture.
    static Vec2 centreOf(const engine::Node* node) {
        // Half the content size is a point in the node's own space. The conversion then adds its
        // scale, its place and those of its parents, so the result is right only until the node
        // next moves.
        engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    // The touch goes in at a window point and not at the node itself, so a node that is covered or
    // off screen does not get the tap just by being named here.
    static void tapOn(const engine::Node* node) { engine::TouchInjector::tap(centreOf(node)); }

    // Lets every tool animation (0.3 s at most) run out.
    void settle() { stepFrames(30); }

    // Gives null when no child has the tag or the child is not a menu item. Callers use the result
    // unchecked, so they must pass one of the tags 1 to 3.
    engine::ui::MenuItem* widthItem(int tag) const {
        return dynamic_cast<engine::ui::MenuItem*>(board_->getWidthMenu()->getChildByTag(tag));
    }
    // Takes a new snapshot of the canvas on each call, so the colour is that of the moment and not
    // of an earlier read.
    engine::Color4B canvasPixel(int x, int y) {
        return pixel(board_->getCanvas()->newImage(), x, y);
    }
    size_t paintedPixels() {
        engine::Image image = board_->getCanvas()->newImage();
        size_t count = 0;
        // Starts at byte 3 and goes on by 4, which visits just the alpha byte of each four-byte
        // pixel. Black paint therefore counts as painted, while a cleared pixel does not.
        for (size_t i = 3; i < image.getDataLength(); i += 4)
            count += image.getData()[i] != 0;
        return count;
    }
    // Draws a level line from x 300 to x 500 at the given height, in twenty moves of 10 points
    // with a frame after each. Tests read the canvas at x 400, the middle of the line, away from
    // its ends.
    void stroke(float y) {
        engine::TouchInjector::touchBegan(0, Vec2(300, y));
        for (int x = 310; x <= 500; x += 10) {
            engine::TouchInjector::touchMoved(0, Vec2(static_cast<float>(x), y));
            stepFrames(1);
        }
        engine::TouchInjector::touchEnded(0, Vec2(500, y));
        stepFrames(1);
    }
    // Vertical scale from a layout 768 points high to the test window. Panel heights given in
    // layout points must be multiplied by it before they are compared with positions on the page.
    float sy() const { return kHeight / 768.0f; }

    // Both are set anew by SetUp, because the test framework makes a fresh fixture object for each
    // test. The fixture never deletes them.
    PQ::GameLayer* page_ = nullptr;
    PQ::DrawLayer* board_ = nullptr;
};

TEST_F(DrawPanelTest, IsBuiltClosedWithPenOneAndTheWidthMenuHidden) {
    engine::Node* panel = board_->getChildByTag(PQ::DrawLayer::kPanelTag);
    ASSERT_EQ(panel, board_->getPanel());
    EXPECT_EQ(panel->getLocalZOrder(), 100);
    // Closed means lowered: the panel rests its whole rise below zero, and opening brings it to 0.
    EXPECT_FLOAT_EQ(panel->getPositionY(), -PQ::DrawLayer::kPanelRise * sy());
    EXPECT_FLOAT_EQ(panel->getScaleX(), kWidth / 1024.0f);
    EXPECT_FALSE(board_->isPanelOpen());
    auto* scroll = board_->getPenScrollView();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getChildrenCount(), 36u);
    // The strip is 3060 points long, which is 36 pens of 85 points. The first 510 points are the
    // visible page and hold six pens.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().width, 510 + 30 * 85);
    // Pen tags start at 101, so pen 136 has index 35 and stands at 39 + 2975 = 3014.
    EXPECT_FLOAT_EQ(board_->getPenButton(136)->getPositionX(), 39 + 85 * 35);
    EXPECT_FALSE(board_->getWidthMenu()->isVisible());
    EXPECT_EQ(board_->getWidthMenu()->getOpacity(), 0);
    EXPECT_EQ(board_->getCurrentToolTag(), 101);
    EXPECT_TRUE(widthItem(1)->isSelected());
}

TEST_F(DrawPanelTest, ClosedOnlyTheOpenButtonShowsAndOpenTheWholeTrayIsOnScreen) {
    // The rectangle a node covers on the window.
    auto onScreen = [](const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        const Vec2 low = node->convertToWorldSpace(Vec2(0, 0));
        const Vec2 high = node->convertToWorldSpace(Vec2(size.width, size.height));
        return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    };
    engine::Node* background = board_->getPanel()->getChildByTag(PQ::DrawLayer::kBackgroundTag);
    ASSERT_NE(background, nullptr);
    std::vector<std::pair<std::string, const engine::Node*>> tray = {
        {"tray", background},
        {"pens", board_->getPenScrollView()},
        {"eraser", board_->getEraserButton()},
        {"trash", board_->getTrash()},
    };
    // The arrows have no getter on the board, so they are found as the items of whichever menu in
    // the tray is not the width menu.
    for (engine::Node* child : background->getChildren()) {
        if (auto* arrows = dynamic_cast<engine::ui::Menu*>(child);
            arrows != nullptr && arrows != board_->getWidthMenu()) {
            for (engine::Node* arrow : arrows->getChildren())
                tray.emplace_back("arrow", arrow);
        }
    }
    // A fatal check, because the loops below would pass quietly over a part that was not found.
    ASSERT_EQ(tray.size(), 6u) << "the tray, pens, eraser, trash and both arrows";
    const float eps = 0.01f;
    auto inside = [&](const engine::Rect& r) {
        return r.getMinX() >= -eps && r.getMinY() >= -eps && r.getMaxX() <= kWidth + eps &&
               r.getMaxY() <= kHeight + eps;
    };

    settle();
    const engine::Rect button = onScreen(board_->getOpenItem());
    EXPECT_TRUE(inside(button)) << "closed: the open button " << button.origin.x << ","
                                << button.origin.y << " " << button.size.width << "x"
                                << button.size.height;
    // The top edge must be at or below the window's bottom edge. A tray lowered by too little
    // would fail here even if just a sliver of it showed.
    for (const auto& [name, node] : tray)
        EXPECT_LE(onScreen(node).getMaxY(), eps) << "closed: the " << name << " peeks out";

    tapOn(board_->getOpenItem());
    settle();
    ASSERT_TRUE(board_->isPanelOpen());
    EXPECT_TRUE(inside(onScreen(board_->getOpenItem()))) << "open: the back button";
    for (const auto& [name, node] : tray) {
        const engine::Rect r = onScreen(node);
        EXPECT_TRUE(inside(r)) << "open: the " << name << " at " << r.origin.x << "," << r.origin.y
                               << " " << r.size.width << "x" << r.size.height;
    }
    // Tags 101 to 106 are the first page of the strip, the pens visible before any scrolling.
    for (int tag = 101; tag <= 106; ++tag) {
        const engine::Rect pen = onScreen(board_->getPenButton(tag));
        EXPECT_GE(pen.getMinY(), -eps) << "open: pen " << tag << " is cut by the bottom edge";
    }
    // Whether two parts cover each other by more than a point's seam.
    auto cover = [](const engine::Rect& a, const engine::Rect& b) {
        // For rectangles that lie apart the difference is negative, so no separate test is needed.
        // Spans 0 to 50 and 49.5 to 90 give 0.5, which still counts as a seam.
        const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
        const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
        return w > 1 && h > 1;
    };
    // No part covers another, the width menu beside any of the first pens included.
    std::vector<std::pair<std::string, engine::Rect>> parts;
    for (const auto& [name, node] : tray) {
        // The tray's background lies behind the other parts and would overlap them by design, so
        // it is left out.
        if (node != background)
            parts.emplace_back(name, onScreen(node));
    }
    parts.emplace_back("back button", onScreen(board_->getOpenItem()));
    for (size_t a = 0; a < parts.size(); ++a) {
        for (size_t b = a + 1; b < parts.size(); ++b) {
            EXPECT_FALSE(cover(parts[a].second, parts[b].second))
                << parts[a].first << " and " << parts[b].first << " overlap";
        }
    }
    // Pens 101 and 105 try the menu's usual place beside a pen. Pen 106 is the last of the visible
    // page, where the menu is shifted to the left.
    for (int tag : {101, 105, 106}) {
        tapOn(board_->getPenButton(tag));
        settle();
        for (int item = 1; item <= 3; ++item) {
            const engine::Rect width = onScreen(widthItem(item));
            EXPECT_TRUE(inside(width)) << "pen " << tag << ": width " << item;
            // It stands over the pen strip by its nature, clear of everything else.
            for (const auto& [name, r] : parts)
                EXPECT_TRUE(name == "pens" || !cover(width, r))
                    << "pen " << tag << ": width " << item << " covers the " << name;
        }
    }
}

TEST_F(DrawPanelTest, OpensAndClosesOverItsAnimationFrames) {
    engine::Node* panel = board_->getPanel();
    auto* scroll = board_->getPenScrollView();
    engine::Node* pen1 = board_->getPenButton(101);
    // Taken before the first tap, so the later checks are offsets from the resting places and do
    // not depend on the layout's own numbers.
    const float closed = -PQ::DrawLayer::kPanelRise * sy(), scrollY = scroll->getPositionY(),
                penY = pen1->getPositionY();

    tapOn(board_->getOpenItem());
    EXPECT_TRUE(board_->isPanelOpen());
    EXPECT_TRUE(board_->getWidthMenu()->isVisible());
    // The panel and its parts take 0.2 s, the raised pen 0.3 s.
    stepFrames(1, 0.1f);
    // After 0.1 s the panel and the strip are half way, 12.5 of 25 points. The pen has done a
    // third of its 0.3 s, so 20 / 3 points.
    EXPECT_NEAR(panel->getPositionY(), closed / 2, 1e-3);
    EXPECT_NEAR(scroll->getPositionY(), scrollY + 12.5f, 1e-3);
    EXPECT_NEAR(pen1->getPositionY(), penY + 20.0f / 3, 1e-3);
    stepFrames(1, 0.1f);
    EXPECT_NEAR(panel->getPositionY(), 0, 1e-3);
    EXPECT_NEAR(scroll->getPositionY(), scrollY + 25, 1e-3);
    stepFrames(1, 0.1f);
    EXPECT_NEAR(pen1->getPositionY(), penY + 20, 1e-3);
    // One frame beyond the longest animation shows that the panel stays at 0 and does not
    // overshoot.
    stepFrames(1, 0.1f);
    EXPECT_NEAR(panel->getPositionY(), 0, 1e-3);
    // The cache returns the same texture object for the same path, so comparing pointers tells
    // which picture the button shows.
    EXPECT_EQ(board_->getOpenItem()->getNormalImage()->getTexture(),
              engine::TextureCache::getInstance()->addImage(
                  "Canves/1024X768/Drawboard_noselect_back_ipad.png"));

    tapOn(board_->getOpenItem());
    EXPECT_FALSE(board_->isPanelOpen());
    EXPECT_FALSE(board_->getWidthMenu()->isVisible());
    stepFrames(1, 0.1f);
    EXPECT_NEAR(panel->getPositionY(), closed / 2, 1e-3);
    // Brings the total to 0.3 s, enough for the pen as well as for the panel and the strip.
    stepFrames(2, 0.1f);
    EXPECT_NEAR(panel->getPositionY(), closed, 1e-3);
    EXPECT_NEAR(scroll->getPositionY(), scrollY, 1e-3);
    EXPECT_NEAR(pen1->getPositionY(), penY, 1e-3);
    EXPECT_EQ(board_->getOpenItem()->getNormalImage()->getTexture(),
              engine::TextureCache::getInstance()->addImage(
                  "Canves/1024X768/Drawboard_noselect_open_ipad.png"));
}

TEST_F(DrawPanelTest, PenAndWidthChosenOnThePanelPaintTheStroke) {
    tapOn(board_->getOpenItem());
    settle();
    // Pen 136 is the last of the strip: five pages to the right (the last jumps to the end).
    engine::Node* arrow = nullptr;
    // The arrow menu is a sibling of the strip, known by having no tag and exactly two items. The
    // second item is the one that pages to the right.
    for (engine::Node* child : board_->getPenScrollView()->getParent()->getChildren()) {
        if (auto* menu = dynamic_cast<engine::ui::Menu*>(child);
            menu && menu->getTag() == engine::Node::INVALID_TAG && menu->getChildrenCount() == 2)
            arrow = menu->getChildren()[1];
    }
    ASSERT_NE(arrow, nullptr);
    for (int i = 0; i < 5; ++i)
        tapOn(arrow);
    // Five pages of 510 points make 2550, which is also the far end of the strip: 3060 points less
    // the 510 in view.
    EXPECT_FLOAT_EQ(board_->getPenScrollView()->getInnerContainerPosition().x, -2550);

    engine::Node* pen = board_->getPenButton(136);
    const float penY = pen->getPositionY();
    tapOn(pen);
    // The pen's own tone ("colorsound/color_s_36.mp3" in res/) plays.
    int effect = PQ::AudioPlayer::getInstance()->getEffectId();
    EXPECT_GT(effect, 0);
    EXPECT_EQ(engine::AudioEngine::getState(effect), engine::AudioState::PLAYING);
    settle();
    EXPECT_EQ(board_->getCurrentToolTag(), 136);
    EXPECT_NEAR(pen->getPositionY(), penY + 20, 1e-3);
    // Pens share one resting height, so penY, read from pen 136 before it was raised, also tells
    // that pen 101 has come down.
    EXPECT_NEAR(board_->getPenButton(101)->getPositionY(), penY, 1e-3);
    // The last visible pen puts the width menu 148 points further left.
    EXPECT_TRUE(board_->getWidthMenu()->isVisible());
    // (The strip starts 100 points into the tray; the menu stands 73 right of a pen.)
    EXPECT_FLOAT_EQ(board_->getWidthMenu()->getPositionX(), 464 + 100 + 73 - 148);

    tapOn(widthItem(3));
    EXPECT_FLOAT_EQ(board_->getPenWidth(), 10);
    EXPECT_TRUE(widthItem(3)->isSelected());
    EXPECT_FALSE(widthItem(1)->isSelected());
    // Nothing of the panel taps reached the canvas.
    stepFrames(1);
    EXPECT_EQ(paintedPixels(), 0u);

    stroke(300);
    // The second sample, 8 points off the line's middle, tells the widths apart: width 10 reaches
    // it and width 5 does not.
    EXPECT_EQ(canvasPixel(400, 300), engine::Color4B(0, 0, 0, 255));
    EXPECT_EQ(canvasPixel(400, 308), engine::Color4B(0, 0, 0, 255));  // a 10-point brush

    tapOn(widthItem(1));
    // Drawn 100 points away from the first line, so that paint left by the wide brush cannot touch
    // the samples.
    stroke(400);
    EXPECT_EQ(canvasPixel(400, 400), engine::Color4B(0, 0, 0, 255));
    EXPECT_EQ(canvasPixel(400, 408).a, 0);  // a 5-point brush
}

TEST_F(DrawPanelTest, EraserButtonTakesOverFromThePenOnce) {
    tapOn(board_->getOpenItem());
    settle();
    engine::Node* eraser = board_->getEraserButton();
    engine::Node* pen1 = board_->getPenButton(101);
    // Pen 101 is the chosen tool and already raised when this is read, so its resting height is
    // penY - 20. The eraser is still down.
    const float eraserY = eraser->getPositionY(), penY = pen1->getPositionY();
    tapOn(eraser);
    settle();
    EXPECT_TRUE(board_->isEraserOn());
    EXPECT_EQ(board_->getCurrentToolTag(), PQ::DrawLayer::kEraserTag);
    EXPECT_NEAR(eraser->getPositionY(), eraserY + 20, 1e-3);
    EXPECT_NEAR(pen1->getPositionY(), penY - 20, 1e-3);
    // A second tap on the chosen eraser must not lift it again, which would put it 40 points up.
    tapOn(eraser);
    settle();
    EXPECT_NEAR(eraser->getPositionY(), eraserY + 20, 1e-3);

    tapOn(board_->getPenButton(102));
    settle();
    EXPECT_FALSE(board_->isEraserOn());
    EXPECT_NEAR(eraser->getPositionY(), eraserY, 1e-3);
}

TEST_F(DrawPanelTest, TrashClearsTheCanvasAtOnceAndPlaysItsSixFrames) {
    // Drawn while the panel is closed, and checked by the next line, so that the empty canvas
    // later proves a clearing and not a stroke that failed.
    stroke(300);
    ASSERT_EQ(canvasPixel(400, 300).a, 255);
    tapOn(board_->getOpenItem());
    settle();
    engine::Sprite* trash = board_->getTrash();
    ASSERT_NE(trash, nullptr);
    tapOn(trash);
    // No frame is stepped between the tap and this read, so the clearing cannot be waiting for the
    // animation.
    EXPECT_EQ(canvasPixel(400, 300).a, 0);
    auto* frames = engine::SpriteFrameCache::getInstance();
    ASSERT_NE(frames->getSpriteFrameByName("z1_0005.png"), nullptr);
    // Six frames of 0.2 s, then the trash's own picture again.
    stepFrames(1, 0.1f);
    EXPECT_EQ(trash->getTextureRect().origin.x,
              frames->getSpriteFrameByName("z1_0000.png")->getRect().origin.x);
    // The clock is now at 1.1 s. With 0.2 s to a picture, that is within the sixth, shown from 1.0
    // to 1.2 s.
    stepFrames(5, 0.2f);
    EXPECT_EQ(trash->getTextureRect().origin.x,
              frames->getSpriteFrameByName("z1_0005.png")->getRect().origin.x);
    // At 1.5 s the animation, 1.2 s long, is over.
    stepFrames(2, 0.2f);
    EXPECT_EQ(trash->getTexture(), engine::TextureCache::getInstance()->addImage(
                                       "Canves/1024X768/Drawboard_trash_ipad.png"));
    // The tap on the trash left no dot.
    EXPECT_EQ(paintedPixels(), 0u);
}

}  // namespace
