/*
 * Tests the colour gate that stands between a child and the parents' pages. The first tests call
 * the gate's static functions directly and need no scene: the colour order for three draws, the
 * draw seeded by a second, and the picture names. The later ones put a real box on a running scene
 * through the fixture's open(), tap it with injected touches, and look at the callback count, the
 * pictures and whether the box has left the scene. The link between both halves is the clock: the
 * fixture holds it at a fixed second, so a test can recompute the draw the box must show.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/UiTestSupport.h"
#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TouchInjector.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Text.h"
#include "scenes/home/Index.h"
#include "scenes/home/IndexParentGate.h"

namespace {

using Gate = IndexParentGate;
using Colours = std::array<int, 3>;
// Button tags and the question's tag hold these same values. The tests also use them as indexes
// into a list of string keys and as loop values 0 to 2, so their order red, yellow, blue matters.
constexpr int R = Gate::kRed;
constexpr int Y = Gate::kYellow;
constexpr int B = Gate::kBlue;
// The position in this list is the position in Draw::colours: the button at index 0 must carry
// colours[0] as its tag.
const char* const kImageNames[] = {"Image_4", "Image_5", "Image_6"};

// The draw ----------------------------------------------------------------------------------------

TEST(ParentGateDraw, ColoursFollowTheOrderOfTheThreeDraws) {
    struct Row {
        long a, b, c;
        Colours expected;
        const char* why;
    };
    // Read a as the weight of red, b of blue and c of yellow, with the heaviest first. For 50, 20,
    // 90 that gives yellow, red, blue. The ties are what a sort would easily get wrong: for 90,
    // 20, 90 red stays ahead of yellow at the top, while for 90, 50, 50 yellow goes ahead of blue.
    const Row rows[] = {
        {50, 20, 90, {Y, R, B}, "C largest, A > B"},
        {20, 50, 90, {Y, B, R}, "C largest, A < B"},
        {40, 40, 90, {Y, B, R}, "C largest, A = B"},
        {90, 50, 20, {R, B, Y}, "A > B > C"},
        {90, 20, 50, {R, Y, B}, "A > B, B < C <= A"},
        {90, 50, 50, {R, Y, B}, "A > B = C"},
        {90, 20, 90, {R, Y, B}, "C equals the larger of A and B: not larger"},
        {50, 90, 20, {B, R, Y}, "A < B, A > C"},
        {20, 90, 50, {B, Y, R}, "A < B, A < C <= B"},
        {50, 50, 20, {B, R, Y}, "A = B > C"},
        {30, 30, 30, {B, Y, R}, "all equal"},
        {0, 0, 0, {B, Y, R}, "all zero"},
        {99, 0, 99, {R, Y, B}, "C ties A at the top"},
        {0, 99, 99, {B, Y, R}, "C ties B at the top"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.expected, Gate::arrangeColours(row.a, row.b, row.c))
            << row.why << " (" << row.a << ", " << row.b << ", " << row.c << ")";
    }
}

TEST(ParentGateDraw, SeedsWithTheSecondAndDrawsABCThenTheQuestion) {
    std::set<Colours> arrangements;
    std::set<int> asked;
    for (long long second = 1700000000; second < 1700000300; ++second) {
        // The expected values come from the same generator, seeded the same way. They are drawn in
        // separate statements because the order decides which value is a, b, c or the question,
        // and all four must be taken before drawForSecond runs, since the generator is shared by
        // the process.
        srand48(static_cast<long>(second));
        long a = lrand48() % 100;
        long b = lrand48() % 100;
        long c = lrand48() % 100;
        int k = static_cast<int>(lrand48() % 3);
        Gate::Draw draw = Gate::drawForSecond(second);
        // Fatal on purpose: a wrong seed or order would otherwise report up to 300 failures of the
        // same kind.
        ASSERT_EQ(Gate::arrangeColours(a, b, c), draw.colours) << second;
        ASSERT_EQ(k, draw.asked) << second;
        // A second call for the same second must not depend on the state the first call left in
        // the generator.
        Gate::Draw again = Gate::drawForSecond(second);
        EXPECT_EQ(draw.colours, again.colours);
        EXPECT_EQ(draw.asked, again.asked);
        arrangements.insert(draw.colours);
        asked.insert(draw.asked);
    }
    // Three colours have 3 x 2 x 1 = 6 orders; the 300 consecutive seeds must reach them all.
    EXPECT_EQ(6u, arrangements.size()) << "every order of the buttons turns up";
    EXPECT_EQ(3u, asked.size()) << "every colour is asked for";
}

TEST(ParentGateDraw, FrameNamesAreThoseOfTheHomeSceneSheets) {
    EXPECT_EQ("IndexScene/res/parentsVerification_button_red_ipad@2x.png",
              Gate::buttonFrameName(R, false));
    EXPECT_EQ("IndexScene/res/parentsVerification_button_yellow_ipad@2x.png",
              Gate::buttonFrameName(Y, false));
    EXPECT_EQ("IndexScene/res/parentsVerification_button_blue_ipad@2x.png",
              Gate::buttonFrameName(B, false));
    EXPECT_EQ("IndexScene/res/parentsVerification_button_Selected_red_ipad@2x.png",
              Gate::buttonFrameName(R, true));
    EXPECT_EQ("IndexScene/res/parentsVerification_button_Selected_yellow_ipad@2x.png",
              Gate::buttonFrameName(Y, true));
    EXPECT_EQ("IndexScene/res/parentsVerification_button_Selected_blue_ipad@2x.png",
              Gate::buttonFrameName(B, true));
    // The numbers just past either end of the colour range are tried, one with each picture state.
    EXPECT_EQ("", Gate::buttonFrameName(3, false));
    EXPECT_EQ("", Gate::buttonFrameName(-1, true));
}

// The box on screen
// ---------------------------------------------------------------------------------

class ParentGateTest : public apptest::UiTest {
protected:
    // A fixed whole second, so the draw is the same on every run and can be recomputed with
    // drawForSecond.
    static constexpr long long kSecond = 1800000000;

    void SetUp() override {
        apptest::UiTest::SetUp();
        // Set before a test opens a gate, because the gate takes its draw from this clock.
        clock_->setNowSeconds(kSecond);
    }

    void TearDown() override {
        // Done while the base fixture is still up, so that a touch left over from one test cannot
        // reach the next.
        engine::TouchInjector::forgetAllTouches();
        apptest::UiTest::TearDown();
    }

    /// A gate on the running scene, drawn once; it counts its callback's runs and whether the box
    /// was still up during each.
    engine::Node* open() {
        // The callback captures the fixture and reads current when it runs, not when the gate is
        // made, so current can be filled in after this call.
        engine::Node* gate = Index::SelectLayer([this] {
            ++calls;
            attachedDuringCallback = current != nullptr && current->getParent() != nullptr;
        });
        // Set before the gate joins the scene. The pointer does not own the gate, so it must not
        // be read once the scene has dropped the box.
        current = gate;
        if (gate != nullptr) {
            running()->addChild(gate, 100);
            stepFrames(1);
        }
        // The scene holds the gate from here on. A test that looks at the box after it has closed
        // must take its own RefPtr first.
        return gate;
    }

    static engine::ui::ImageView* image(engine::Node* gate, int index) {
        return gate->getChildByName<engine::ui::ImageView*>(kImageNames[index]);
    }
    static engine::ui::Text* question(engine::Node* gate) {
        return gate->getChildByName<engine::ui::Text*>("Text_1");
    }
    /// The index (0 to 2) of the button of `colour`.
    static int indexOf(engine::Node* gate, int colour) {
        // The draw decides which button carries which colour, so a button has to be looked up by
        // its tag. A colour without a button gives -1.
        for (int i = 0; i < 3; ++i) {
            if (image(gate, i)->getTag() == colour)
                return i;
        }
        return -1;
    }
    // Takes a RefPtr because the closed box has lost its parent's reference and would be gone
    // without one.
    static void expectClosed(const engine::RefPtr<engine::Node>& gate) {
        EXPECT_EQ(nullptr, gate->getParent()) << "the box is off the scene";
        EXPECT_TRUE(gate->getChildren().empty()) << "its children are gone too";
    }

    // Counts over all gates a test opens; open() does not reset it. The wrong-colour test relies
    // on that when it expects 0 after several boxes.
    int calls = 0;
    bool attachedDuringCallback = false;
    engine::Node* current = nullptr;
};

TEST_F(ParentGateTest, ShowsTheDrawOfTheClockSecondCentredInTheVisibleArea) {
    Gate::Draw expected = Gate::drawForSecond(kSecond);
    engine::Node* gate = open();
    ASSERT_NE(nullptr, gate);
    EXPECT_FLOAT_EQ(0.5f, gate->getAnchorPoint().x);
    EXPECT_FLOAT_EQ(0.5f, gate->getAnchorPoint().y);
    // With a visible area that starts at zero, 547 and 307 are the middle of 1094 by 614. The
    // corner taps further down, such as 1089, 609, lie 5 units inside that same area.
    EXPECT_FLOAT_EQ(547, gate->getPosition().x);
    EXPECT_FLOAT_EQ(307, gate->getPosition().y);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(expected.colours[i], image(gate, i)->getTag()) << kImageNames[i];
        EXPECT_EQ(Gate::buttonFrameName(expected.colours[i], false),
                  image(gate, i)->getTextureFile());
        // PLIST means the picture is named as a sprite frame and not as a loose file, which is
        // what lets a loaded sheet supply it.
        EXPECT_EQ(engine::ui::TextureResType::PLIST, image(gate, i)->getTextureType());
        EXPECT_TRUE(image(gate, i)->isTouchEnabled());
    }
    // Indexed by the asked colour, so the keys must stand in the order of the colour values.
    const char* keys[] = {"STR_RED", "STR_YELLOW", "STR_BLUE"};
    EXPECT_EQ(expected.asked, question(gate)->getTag());
    EXPECT_EQ(App::getString(keys[expected.asked]), question(gate)->getString());
    // Guards the comparison above, which would also pass if the string table had no text for the
    // key and both sides were empty.
    EXPECT_FALSE(question(gate)->getString().empty());
}

TEST_F(ParentGateTest, TwoGatesInOneSecondLookTheSame) {
    engine::Node* first = open();
    ASSERT_NE(nullptr, first);
    // The clock starts on a whole second, so 999 milliseconds later it is still the same second
    // and the seed is unchanged; one more millisecond would start a new draw.
    clock_->advanceMilliseconds(999);
    engine::Node* second = open();
    ASSERT_NE(nullptr, second);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(image(first, i)->getTag(), image(second, i)->getTag()) << kImageNames[i];
    EXPECT_EQ(question(first)->getTag(), question(second)->getTag());
    EXPECT_EQ(question(first)->getString(), question(second)->getString());
}

TEST_F(ParentGateTest, TheButtonsShowTheirColoursOnScreenOverADimmedScene) {
    running()->addChild(engine::LayerColor::create(engine::Color4B(170, 215, 250, 255)), 0);
    engine::Node* gate = open();
    ASSERT_NE(nullptr, gate);
    EXPECT_TRUE(screenshot("parent_gate"));
    std::vector<unsigned char> pixels = view_->getContext()->readPixels();
    const int width = view_->getContext()->getWidth();
    const int height = view_->getContext()->getHeight();
    ASSERT_EQ(static_cast<size_t>(width * height * 4), pixels.size());
    // Reads one colour channel of the pixel under a world point. World y grows upwards while the
    // rows count from the top, hence the flip: in a picture 614 high, y = 5 is row 608. Four bytes
    // make a pixel, so c picks red, green, blue or alpha.
    auto channel = [&](engine::Vec2 world, int c) {
        int x = static_cast<int>(world.x);
        int y = height - 1 - static_cast<int>(world.y);
        return static_cast<int>(pixels[(static_cast<size_t>(y) * width + x) * 4 + c]);
    };
    // The scene around the box is dimmed by the background.
    EXPECT_LT(channel(engine::Vec2(5, 5), 2), 170);
    // The backdrop's blue is 250. The upper bound above proves it was darkened, this lower one
    // that the scene still shows through.
    EXPECT_GT(channel(engine::Vec2(5, 5), 2), 40);
    for (int i = 0; i < 3; ++i) {
        engine::ui::ImageView* button = image(gate, i);
        // Half the content size is the button's middle in its own coordinates; the conversion
        // finds it wherever the box placed the button.
        engine::Vec2 centre = button->convertToWorldSpace(
            engine::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
        int r = channel(centre, 0), g = channel(centre, 1), b = channel(centre, 2);
        // Green separates red from yellow: below 120 for the one, above 180 for the other. The
        // wide margins leave room for shading in the pictures.
        switch (button->getTag()) {
            case Gate::kRed:
                EXPECT_TRUE(r > 200 && g < 120 && b < 120) << r << "," << g << "," << b;
                break;
            case Gate::kYellow:
                EXPECT_TRUE(r > 200 && g > 180 && b < 120) << r << "," << g << "," << b;
                break;
            case Gate::kBlue:
                EXPECT_TRUE(b > 200 && r < 120) << r << "," << g << "," << b;
                break;
            default:
                ADD_FAILURE() << "tag " << button->getTag();
        }
    }
}

TEST_F(ParentGateTest, TheRightColourRunsTheCallbackWhileTheBoxIsUpThenCloses) {
    // Held here because the right answer takes the box off the scene, and the checks after the tap
    // still read it.
    engine::RefPtr<engine::Node> gate(open());
    ASSERT_TRUE(gate);
    int asked = question(gate.get())->getTag();
    int right = indexOf(gate.get(), asked);
    ASSERT_NE(-1, right);
    // The images are held one by one as well: closing empties the box's children, yet their final
    // pictures are compared afterwards.
    std::array<engine::RefPtr<engine::ui::ImageView>, 3> images = {
        image(gate.get(), 0), image(gate.get(), 1), image(gate.get(), 2)};
    ASSERT_TRUE(engine::TouchInjector::tapNode(images[right].get()));
    EXPECT_EQ(1, calls);
    EXPECT_TRUE(attachedDuringCallback) << "the callback runs before the box goes";
    expectClosed(gate);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Gate::buttonFrameName(images[i]->getTag(), i == right),
                  images[i]->getTextureFile())
            << "only the tapped button shows its Selected picture";
    }
    // Two more frames give a late or repeated callback the chance to show itself.
    stepFrames(2);
    EXPECT_EQ(1, calls);
}

TEST_F(ParentGateTest, ACallbackThatTakesTheBoxAwayItselfLeavesTheCloseSafe) {
    engine::Node* gate = Index::SelectLayer([&] {
        ++calls;
        // The scene has the last lasting reference, so this can destroy the box in the middle of
        // its own touch handling. After the tap the test therefore does not touch the gate pointer
        // again.
        current->removeFromParent();
    });
    ASSERT_NE(nullptr, gate);
    current = gate;
    running()->addChild(gate, 100);
    stepFrames(1);
    // Nothing but the scene holds the box, as in the home scene.
    ASSERT_TRUE(
        engine::TouchInjector::tapNode(image(gate, indexOf(gate, question(gate)->getTag()))));
    EXPECT_EQ(1, calls);
    stepFrames(2);
}

TEST_F(ParentGateTest, AWrongColourClosesWithoutTheCallback) {
    // The clock does not move, so each pass gets the same draw. The asked colour is skipped, which
    // leaves two wrong ones to tap.
    for (int wrongColour = 0; wrongColour < 3; ++wrongColour) {
        engine::RefPtr<engine::Node> gate(open());
        ASSERT_TRUE(gate);
        if (wrongColour == question(gate.get())->getTag()) {
            // The unused box must go, or it would stay on the scene beneath the next one.
            gate->removeFromParent();
            continue;
        }
        int wrong = indexOf(gate.get(), wrongColour);
        std::array<engine::RefPtr<engine::ui::ImageView>, 3> images = {
            image(gate.get(), 0), image(gate.get(), 1), image(gate.get(), 2)};
        ASSERT_TRUE(engine::TouchInjector::tapNode(images[wrong].get()));
        EXPECT_EQ(0, calls) << "colour " << wrongColour;
        expectClosed(gate);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Gate::buttonFrameName(images[i]->getTag(), i == wrong),
                      images[i]->getTextureFile());
        }
    }
}

TEST_F(ParentGateTest, TheCloseButtonClosesWithoutTheCallback) {
    engine::RefPtr<engine::Node> gate(open());
    ASSERT_TRUE(gate);
    engine::RefPtr<engine::ui::Button> close(gate->getChildByName<engine::ui::Button*>("Button_1"));
    ASSERT_TRUE(close);
    ASSERT_TRUE(engine::TouchInjector::tapNode(close.get()));
    EXPECT_EQ(0, calls);
    EXPECT_FALSE(close->isTouchEnabled());
    expectClosed(gate);
}

TEST_F(ParentGateTest, NothingBehindTheBoxSeesATouch) {
    // What stands behind: a node of the scene graph and a listener after the scene graph, both
    // claiming every touch.
    int behind = 0;
    // Builds a fresh listener that claims each touch it sees and counts it in behind, a local
    // captured by reference.
    auto claimAll = [&behind] {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&behind](engine::Touch*, engine::Event*) {
            ++behind;
            return true;
        };
        return listener;
    };
    engine::Node* scenery = engine::Node::create();
    running()->addChild(scenery, 0);
    auto* dispatcher = director()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(claimAll(), scenery);
    // Kept in a variable because it is tied to no node: it has to be removed by hand at the end.
    engine::EventListenerTouchOneByOne* late = claimAll();
    dispatcher->addEventListenerWithFixedPriority(late, 1);
    stepFrames(1);
    engine::TouchInjector::tap(engine::Vec2(5, 5));
    // Proves the set-up first. Without this count of 2, a 0 under the box could simply mean that
    // the listeners never worked.
    ASSERT_EQ(2, behind) << "without the box both see the tap";
    behind = 0;

    engine::RefPtr<engine::Node> gate(open());
    ASSERT_TRUE(gate);
    engine::Vec2 boxMiddle = gate->convertToWorldSpace(engine::Vec2(360, 260));
    // Four points close to the corners and one in the middle of the box, none of them on a
    // control, so both the dimmed area and the panel must swallow touches.
    for (engine::Vec2 point : {engine::Vec2(5, 5), engine::Vec2(1089, 609), engine::Vec2(5, 609),
                               engine::Vec2(1089, 5), boxMiddle}) {
        engine::TouchInjector::tap(point);
    }
    stepFrames(1);
    EXPECT_EQ(0, behind);
    EXPECT_EQ(0, calls);
    EXPECT_NE(nullptr, gate->getParent()) << "taps off the buttons leave the box open";

    // Closing it hands the screen back.
    ASSERT_TRUE(engine::TouchInjector::tapNode(gate->getChildByName("Button_1")));
    expectClosed(gate);
    engine::TouchInjector::tap(engine::Vec2(5, 5));
    EXPECT_EQ(2, behind);
    // The listener would otherwise outlive this test with a reference to the local behind.
    dispatcher->removeEventListener(late);
}

TEST_F(ParentGateTest, PicturesComeFromTheFrameCacheBeforeTheFiles) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    std::string red = Gate::buttonFrameName(R, false);
    // The test needs a cache without this frame; a frame left from an earlier gate would already
    // be the loose picture.
    ASSERT_EQ(nullptr, frames->getSpriteFrameByName(red));
    // A sheet that carries the frame wins over the loose picture of the same name.
    engine::Texture2D* other = engine::TextureCache::getInstance()->addImage(
        "IndexScene/res/parentsVerification_close.png");
    ASSERT_NE(nullptr, other);
    // A 40 by 30 piece of another picture under red's name: both the texture and the width then
    // tell which source was used. It must be in the cache before the gate opens.
    frames->addSpriteFrame(
        engine::SpriteFrame::createWithTexture(other, engine::Rect(0, 0, 40, 30)), red);
    engine::Node* gate = open();
    ASSERT_NE(nullptr, gate);
    engine::ui::ImageView* redButton = image(gate, indexOf(gate, R));
    EXPECT_EQ(other, redButton->getRenderer()->getSpriteFrame()->getTexture());
    EXPECT_FLOAT_EQ(40, redButton->getContentSize().width);

    // The others had no frame: each was added from its file, whole.
    for (int colour : {Y, B}) {
        // Opening the gate must have put these frames into the cache itself, at the full 150 of
        // their pictures.
        engine::SpriteFrame* frame =
            frames->getSpriteFrameByName(Gate::buttonFrameName(colour, false));
        ASSERT_NE(nullptr, frame) << colour;
        EXPECT_FLOAT_EQ(150, frame->getRect().size.width);
        EXPECT_FLOAT_EQ(150, image(gate, indexOf(gate, colour))->getContentSize().height);
    }
}

}  // namespace
