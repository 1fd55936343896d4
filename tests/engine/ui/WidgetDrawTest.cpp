/*
 * Draws widgets into an offscreen frame and checks single pixels, to prove what reaches the screen
 * rather than what the widgets report. Each test writes small pictures of plain colours, places
 * widgets at known points, draws a frame and samples spots where a right and a wrong result differ
 * in colour. Pixel y counts from the bottom, like scene positions, and places where nothing is
 * drawn come out black.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "engine/scene/TouchInjector.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

using engine::Color3B;
using engine::Rect;
using engine::Size;
using engine::ui::Button;
using engine::ui::ImageView;
using engine::ui::Layout;
using engine::ui::ListView;
using rendertest::colorNear;

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kBlack(0, 0, 0, 255);

/// Widgets drawn into the headless frame (a design point is a pixel).
class WidgetDrawTest : public rendertest::RenderTest {
protected:
    void TearDown() override {
        // Touches are dropped before the base fixture is torn down.
        TouchInjector::forgetAllTouches();
        RenderTest::TearDown();
    }
    /// 30 x 30: a red border 10 wide around a green centre.
    std::string framedPicture() {
        std::string path = dir_.file("framed.png");
        EXPECT_TRUE(rendertest::writePng(path, 30, 30, [](int x, int y) {
            // Green covers 10..19 both ways. The picture is symmetrical, so the direction of its
            // rows does not matter.
            bool border = x < 10 || x >= 20 || y < 10 || y >= 20;
            return border ? kRed : kGreen;
        }));
        return path;
    }
    rendertest::TempDir dir_;
};

TEST_F(WidgetDrawTest, NineSliceKeepsCornersAndStretchesTheCentre) {
    ImageView* sliced = ImageView::create(framedPicture());
    sliced->setScale9Enabled(true);
    // The insets give the middle part that may stretch, as x, y, width and height; what is left is
    // a border of 10 on each side.
    sliced->setCapInsets(Rect(10, 10, 10, 10));
    sliced->setContentSize(Size(120, 90));
    sliced->setAnchorPoint(Vec2(0, 0));
    sliced->setPosition(100, 100);
    scene()->addChild(sliced);

    ImageView* stretched = ImageView::create(framedPicture());
    stretched->ignoreContentAdaptWithSize(false);
    stretched->setContentSize(Size(120, 90));
    stretched->setAnchorPoint(Vec2(0, 0));
    stretched->setPosition(400, 100);
    scene()->addChild(stretched);

    engine::Image frame = drawFrame();
    // The borders stay 10 wide when sliced...
    EXPECT_TRUE(colorNear(pixel(frame, 100 + 5, 100 + 45), kRed));
    // 15 points in is past the sliced border but still inside the stretched one, which is 4 x 10 =
    // 40 wide. The same offset is therefore green here and red below.
    EXPECT_TRUE(colorNear(pixel(frame, 100 + 15, 100 + 45), kGreen));
    EXPECT_TRUE(colorNear(pixel(frame, 100 + 60, 100 + 85), kRed));
    EXPECT_TRUE(colorNear(pixel(frame, 100 + 114, 100 + 45), kRed));
    EXPECT_TRUE(colorNear(pixel(frame, 100 + 104, 100 + 45), kGreen));
    // ...and grow with the picture when it is only stretched (4x wide, 3x high).
    EXPECT_TRUE(colorNear(pixel(frame, 400 + 15, 100 + 45), kRed));
    EXPECT_TRUE(colorNear(pixel(frame, 400 + 60, 100 + 45), kGreen));
    // The sliced picture ends at x 220, so 225 must be empty.
    EXPECT_TRUE(colorNear(pixel(frame, 100 + 125, 100 + 45), kBlack));
}

TEST_F(WidgetDrawTest, ButtonShowsItsPressedPictureWhileTouched) {
    Button* button = Button::create();
    std::string normal = dir_.file("n.png");
    std::string pressed = dir_.file("p.png");
    ASSERT_TRUE(rendertest::writeSolidPng(normal, 80, 40, kBlue));
    ASSERT_TRUE(rendertest::writeSolidPng(pressed, 80, 40, kGreen));
    button->loadTextures(normal, pressed, "");
    button->setPosition(300, 300);
    scene()->addChild(button);

    EXPECT_TRUE(colorNear(pixel(drawFrame(), 300, 300), kBlue));
    TouchInjector::touchBegan(1, Vec2(300, 300));
    // The frame is drawn while the finger is still down, as the pressed picture shows only until
    // the release.
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 300, 300), kGreen));
    TouchInjector::touchEnded(1, Vec2(300, 300));
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 300, 300), kBlue));
    button->setBright(false);  // no disabled picture: the normal one, greyed
    // Greying halves the brightness, blue 255 to 128, and leaves the other channels at 0.
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 300, 300), Color4B(0, 0, 128, 255)));
}

TEST_F(WidgetDrawTest, ButtonTitleIsDrawnCentred) {
    Button* button = Button::create();
    std::string normal = dir_.file("n.png");
    // Black, so that bright pixels within the button can come only from the title.
    ASSERT_TRUE(rendertest::writeSolidPng(normal, 200, 80, kBlack));
    button->loadTextureNormal(normal);
    button->setTitleFontName("hkhb.TTF");
    button->setTitleFontSize(40);
    button->setTitleColor(Color3B(255, 255, 255));
    button->setTitleText("OK");
    button->setPosition(300, 300);
    scene()->addChild(button);
    engine::Image frame = drawFrame();
    int lit = 0;
    // Scans the whole button, x 200..399 and y 260..339. Every lit pixel must lie within 50 points
    // of the centre at x 300.
    for (int x = 200; x < 400; ++x) {
        for (int y = 260; y < 340; ++y) {
            if (pixel(frame, x, y).r > 128) {
                ++lit;
                EXPECT_GT(x, 250);
                EXPECT_LT(x, 350);
            }
        }
    }
    // Without this the test would pass with no title drawn, since the checks in the loop run only
    // for lit pixels.
    EXPECT_GT(lit, 50);
}

TEST_F(WidgetDrawTest, PanelDrawsItsColourAndClipsItsChildren) {
    Layout* panel = Layout::create();
    panel->setContentSize(Size(100, 100));
    panel->setPosition(100, 100);
    panel->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(Color3B(0, 0, 255));
    scene()->addChild(panel);
    ImageView* wide = ImageView::create();
    std::string red = dir_.file("red.png");
    ASSERT_TRUE(rendertest::writeSolidPng(red, 300, 20, kRed));
    wide->loadTexture(red);
    wide->setPosition(150, 50);  // reaches past both sides
    panel->addChild(wide);

    // In the frame the panel covers 100..200 both ways and the red strip x 100..400, y 140..160.
    // So (150, 120) shows the panel's own colour, and (230, 150) is strip outside the panel, the
    // spot that clipping must turn black.
    engine::Image unclipped = drawFrame();
    EXPECT_TRUE(colorNear(pixel(unclipped, 150, 150), kRed));
    EXPECT_TRUE(colorNear(pixel(unclipped, 150, 120), kBlue));
    EXPECT_TRUE(colorNear(pixel(unclipped, 230, 150), kRed));

    panel->setClippingEnabled(true);
    engine::Image clipped = drawFrame();
    EXPECT_TRUE(colorNear(pixel(clipped, 150, 150), kRed));
    EXPECT_TRUE(colorNear(pixel(clipped, 230, 150), kBlack));
    EXPECT_TRUE(colorNear(pixel(clipped, 90, 150), kBlack));
}

TEST_F(WidgetDrawTest, ListShowsOnlyWhatIsInItsView) {
    ListView* list = ListView::create();
    list->setContentSize(Size(100, 100));
    list->setPosition(500, 100);
    std::string red = dir_.file("row.png");
    ASSERT_TRUE(rendertest::writeSolidPng(red, 100, 60, kRed));
    // Five rows of 60 make 300 points in a view of 100. The first row covers y 140..200 and the
    // second 80..140, so y 90 would be red if the list did not clip.
    for (int i = 0; i < 5; ++i)
        list->pushBackCustomItem(ImageView::create(red));
    scene()->addChild(list);
    engine::Image frame = drawFrame();
    EXPECT_TRUE(colorNear(pixel(frame, 550, 150), kRed));
    EXPECT_TRUE(colorNear(pixel(frame, 550, 90), kBlack));   // below the view
    EXPECT_TRUE(colorNear(pixel(frame, 550, 210), kBlack));  // above it
    EXPECT_FALSE(list->isScrollBarShown());                  // hidden until the list moves

    list->setScrollBarAutoHideEnabled(false);
    frame = drawFrame();
    // The bar: the top third of the right edge (100 of 300 points show, at the top).
    Color4B bar = pixel(frame, 500 + 100 - 4, 100 + 80);
    // The bar lies over the red row and darkens it at y 180. At y 120, below the bar's third, the
    // row keeps its full red.
    EXPECT_LT(bar.r, 200);
    EXPECT_TRUE(colorNear(pixel(frame, 500 + 100 - 4, 100 + 20), kRed));
    // With the bar switched off, the spot it covered is plain red again, which shows that the
    // darker pixel came from the bar.
    list->setScrollBarEnabled(false);
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 500 + 100 - 4, 100 + 80), kRed));
}

}  // namespace
}  // namespace uitest
