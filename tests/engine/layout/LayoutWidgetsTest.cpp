/*
 * These tests check that layout files build the right UI widgets and that timelines can change
 * them. Each test writes JSON into its temp directory, loads it by file name through LayoutLoader
 * and reads the settings back from the widgets found by name. Several checks cover values the JSON
 * leaves out, so they pin down defaults as well as parsed settings. The fixture supplies two small
 * pictures of different sizes, which lets a widget's content size show which picture it uses.
 */
#include <gtest/gtest.h>

#include <string>

#include "LayoutTestSupport.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

using engine::Color3B;
using engine::LayoutLoader;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

class LayoutWidgetsTest : public layouttest::LayoutTest {
protected:
    // The base SetUp has to run first, as it puts the temp directory at the front of the search
    // paths; that is how layouts can name these pictures without a folder.
    void SetUp() override {
        LayoutTest::SetUp();
        ASSERT_TRUE(rendertest::writeSolidPng(dir_.file("box.png"), 30, 20,
                                              engine::Color4B(0, 128, 0, 255)));
        ASSERT_TRUE(rendertest::writeSolidPng(dir_.file("mark.png"), 10, 10,
                                              engine::Color4B(255, 255, 0, 255)));
    }

    // Each call overwrites the same w.csb, whose name then appears in the loader's log messages.
    // The result is null when the loader refuses the layout, so callers check it before use.
    Node* load(const std::string& root) {
        write("w.csb", layout(root));
        return LayoutLoader::createNode("w.csb");
    }
};

TEST_F(LayoutWidgetsTest, EachWidgetKindIsBuiltWithItsSettings) {
    // The first image view gives neither size nor touch setting, while the second gives both, so
    // the pair shows defaults beside explicit values.
    Node* root = load(R"({"kind": "node", "children": [
        {"kind": "imageView", "name": "image", "picture": {"file": "box.png"}},
        {"kind": "imageView", "name": "sliced", "picture": {"file": "box.png"},
         "slice": [4, 5, 6, 7], "size": [100, 50], "touchEnabled": true},
        {"kind": "button", "name": "Button_1", "picture": {"file": "box.png"},
         "pressedPicture": {"file": "mark.png"}, "text": "OK", "fontSize": 18,
         "textColor": "#FF0000"},
        {"kind": "text", "name": "Text_1", "text": "hello", "fontSize": 22,
         "textColor": "#00FF00"},
        {"kind": "textField", "name": "field", "placeholder": "name", "maxLength": 11,
         "password": true, "fontSize": 27},
        {"kind": "checkBox", "name": "CheckBox_m", "picture": {"file": "box.png"},
         "checkPicture": {"file": "mark.png"}, "selected": true},
        {"kind": "loadingBar", "name": "progressBar", "picture": {"file": "box.png"},
         "percent": 40, "direction": "rightToLeft"}]})");
    ASSERT_NE(root, nullptr);

    auto* image = root->getChildByName<ui::ImageView*>("image");
    ASSERT_NE(image, nullptr);
    // With no size in the JSON the widget takes its picture's, 30 x 20.
    EXPECT_EQ(image->getContentSize(), Size(30, 20));
    EXPECT_EQ(image->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(image->isTouchEnabled());

    auto* sliced = root->getChildByName<ui::ImageView*>("sliced");
    ASSERT_NE(sliced, nullptr);
    EXPECT_TRUE(sliced->isScale9Enabled());
    // Insets left 4, top 5, right 6, bottom 7 of a 30 x 20 picture leave a 20 x 8 centre.
    EXPECT_EQ(sliced->getCapInsets(), Rect(4, 5, 20, 8));
    // The explicit size wins over the picture's 30 x 20.
    EXPECT_EQ(sliced->getContentSize(), Size(100, 50));
    EXPECT_TRUE(sliced->isTouchEnabled());

    auto* button = root->getChildByName<ui::Button*>("Button_1");
    ASSERT_NE(button, nullptr);
    // A button accepts touches without being told to, unlike the plain image view above.
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_EQ(button->getTitleText(), "OK");
    EXPECT_EQ(button->getTitleFontSize(), 18);
    EXPECT_EQ(button->getTitleColor(), Color3B(255, 0, 0));
    EXPECT_EQ(button->getContentSize(), Size(30, 20));

    auto* text = root->getChildByName<ui::Text*>("Text_1");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "hello");
    EXPECT_EQ(text->getFontSize(), 22);
    // A six-digit colour carries no alpha, so the text comes out fully opaque.
    EXPECT_EQ(text->getTextColor(), engine::Color4B(0, 255, 0, 255));

    auto* field = root->getChildByName<ui::TextField*>("field");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getPlaceHolder(), "name");
    // Giving maxLength both switches the limit on and sets it; the JSON has no separate switch.
    EXPECT_TRUE(field->isMaxLengthEnabled());
    EXPECT_EQ(field->getMaxLength(), 11);
    EXPECT_TRUE(field->isPasswordEnabled());

    auto* box = root->getChildByName<ui::CheckBox*>("CheckBox_m");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->isCrossShown());

    auto* bar = root->getChildByName<ui::LoadingBar*>("progressBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 40);
    // The JSON names the direction of travel, the enum the side it starts from, so "rightToLeft"
    // becomes RIGHT.
    EXPECT_EQ(bar->getDirection(), ui::LoadingBar::Direction::RIGHT);
}

TEST_F(LayoutWidgetsTest, ContainersHoldTheirChildren) {
    // The list's second item is a nested layout whose root is a panel.
    write("item.csb", layout(R"({"kind": "panel", "size": [40, 40], "children": [
        {"kind": "text", "name": "Text_1", "text": "x"}]})"));
    // The tree is three levels deep: a panel holds a scroll view and a list, and each of those
    // holds children of its own. The loader has to hand children to each container in that
    // container's own way.
    Node* root = load(R"({"kind": "panel", "name": "panel", "size": [300, 200],
        "backgroundColor": "#102030", "backgroundOpacity": 100, "clipping": true,
        "children": [
        {"kind": "scrollView", "name": "ScrollView", "size": [100, 100], "innerSize": [100, 400],
         "bounce": true, "children": [
            {"kind": "button", "name": "Button_3", "position": [50, 350],
             "picture": {"file": "box.png"}}]},
        {"kind": "listView", "name": "list", "direction": "horizontal", "size": [200, 50],
         "itemMargin": 5, "inertia": false, "children": [
            {"kind": "imageView", "name": "first", "picture": {"file": "box.png"}},
            {"kind": "layout", "name": "second", "file": "item.csb"}]}]})");
    ASSERT_NE(root, nullptr);

    auto* panel = dynamic_cast<ui::Layout*>(root);
    ASSERT_NE(panel, nullptr);
    // A panel is anchored at its bottom left corner by default, where the image view in the test
    // above is anchored at its centre.
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0, 0));
    // Giving a background colour is enough to turn on the solid fill; the JSON doesn't name a fill
    // type.
    EXPECT_EQ(panel->getBackGroundColorType(), ui::Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(panel->getBackGroundColor(), Color3B(0x10, 0x20, 0x30));
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 100);
    EXPECT_TRUE(panel->isClippingEnabled());

    auto* scroll = root->getChildByName<ui::ScrollView*>("ScrollView");
    ASSERT_NE(scroll, nullptr);
    // The inner area is 400 high inside a 100 high view, and this size is kept apart from the
    // view's own.
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(100, 400));
    EXPECT_TRUE(scroll->isBounceEnabled());
    // The JSON gives no direction for this view, so vertical is the default.
    EXPECT_EQ(scroll->getDirection(), ui::ScrollView::Direction::VERTICAL);
    // Children of a scroll view live in its inner container, and are found from the root.
    EXPECT_EQ(scroll->getInnerContainer()->getChildByName("Button_3"),
              scroll->getChildByName("Button_3"));
    // The search goes below direct children: from the panel through the scroll view and its inner
    // container to the button.
    EXPECT_NE(ui::Helper::seekNodeByName(root, "Button_3"), nullptr);

    auto* list = root->getChildByName<ui::ListView*>("list");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(list->getItemsMargin(), 5);
    EXPECT_FALSE(list->isInertiaScrollEnabled());
    // The nested layout counts as a single item beside the image view; its own children are not
    // spread into the list.
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItem(0)->getName(), "first");
    // The item's name comes from the node that refers to item.csb, as the root in that file has
    // none.
    EXPECT_EQ(list->getItem(1)->getName(), "second");
    EXPECT_NE(list->getItem(1)->getChildByName("Text_1"), nullptr);
}

TEST_F(LayoutWidgetsTest, AListViewTakesOnlyWidgetsAsItems) {
    layouttest::LogCapture logged;
    // A sprite is a node but not a widget. One bad item makes the whole load return null instead
    // of a list without it.
    EXPECT_EQ(load(R"({"kind": "listView", "children": [{"kind": "sprite", "name": "s"}]})"),
              nullptr);
    // The message gives the file and the place in the tree; here that is the root, because the
    // list view itself is the root node.
    EXPECT_TRUE(logged.contains("\"w.csb\" root: a list view's items must be widgets"))
        << logged.all();
}

TEST_F(LayoutWidgetsTest, TimelinePicturesReachWidgets) {
    // The image view has no size of its own, so its content size follows whichever picture the
    // track sets.
    write("anim.csb",
          layout(R"({"kind": "node", "children": [{"kind": "imageView", "name": "Image_1",
                     "picture": {"file": "box.png"}}]})",
                 R"({"duration": 2, "tracks": [{"target": "Image_1", "property": "picture",
                     "frames": [{"frame": 0, "value": {"file": "box.png"}},
                                {"frame": 2, "value": {"file": "mark.png"}}]}]})"));
    Node* root = LayoutLoader::createNode("anim.csb");
    engine::LayoutTimeline* timeline = LayoutLoader::createTimeline("anim.csb");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(timeline, nullptr);
    scene()->addChild(root);
    auto* image = root->getChildByName<ui::ImageView*>("Image_1");
    root->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
    // Frame 1 lies between the two keys. Pictures can't be blended, so the first one stays until
    // frame 2.
    stepFrames(1);
    EXPECT_EQ(image->getContentSize(), Size(30, 20));
    stepFrames(1);
    EXPECT_EQ(image->getContentSize(), Size(10, 10));
    // The widget reports the file name as the track wrote it, not the full path in the temp
    // directory.
    EXPECT_EQ(image->getTextureFile(), "mark.png");
}

}  // namespace
