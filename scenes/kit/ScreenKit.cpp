/*
 * Gives screens their common steps: layouts are built, their nodes found, filled and placed, and
 * taps and events bound to them. A screen normally starts with loadLayout, reaches widgets through
 * find or child, and then passes them to the text, picture and tap functions. The name-based
 * setters resolve their node through child, and both listen functions register through dispatcher
 * with an owner node and decode their number with payloadOf. The functions keep no state between
 * calls; what has to last is captured in the closures given to widgets and listeners.
 */
#include "scenes/kit/ScreenKit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "app/MyEditBox.h"
#include "engine/base/Data.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventListener.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace ScreenKit {

namespace {

engine::Director* director() {
    return engine::Director::getInstance();
}

// The integer travels in the pointer value, so the pointer is never followed. A posted 7 comes
// back as 7, whereas 0 cannot be told from an event without data and comes back as -999.
int payloadOf(engine::EventCustom* event) {
    void* data = event->getUserData();
    return data == nullptr ? -999 : static_cast<int>(reinterpret_cast<std::intptr_t>(data));
}

}  // namespace

engine::Node* loadLayout(const std::string& path) {
    engine::Data bytes;
    // The cache decides which source is used, and only that one is tried: cached bytes that fail
    // to build are not followed by a build from the path.
    engine::Node* root = App::getData(path, bytes) ? engine::LayoutLoader::createNode(bytes, path)
                                                   : engine::LayoutLoader::createNode(path);
    if (root == nullptr)
        App::log("layout does not build: " + path);
    return root;
}

engine::Scene* runningScene() {
    return director()->getRunningScene();
}

engine::EventDispatcher* dispatcher() {
    return director()->getEventDispatcher();
}

// The closure outlives the call, so a node it captures must still exist, or be held by it, when
// the work runs.
void later(std::function<void()> work) {
    director()->getScheduler()->runOnRenderThread(std::move(work));
}

engine::Node* find(engine::Node* root, const std::string& name) {
    return root != nullptr ? engine::ui::Helper::seekNodeByName(root, name) : nullptr;
}

engine::Node* child(engine::Node* parent, const std::string& name) {
    if (parent == nullptr)
        return nullptr;
    // Direct children are tried first, so a name repeated deeper in the tree does not hide the one
    // right under the parent.
    if (engine::Node* direct = parent->getChildByName(name))
        return direct;
    return parent->findDescendantByName(name);
}

bool setText(engine::Node* node, const std::string& text) {
    // Null passes through these casts as null, which lets callers hand over the result of a failed
    // lookup and simply get false.
    if (auto* label = dynamic_cast<engine::ui::Text*>(node)) {
        label->setString(text);
        return true;
    }
    if (auto* button = dynamic_cast<engine::ui::Button*>(node)) {
        button->setTitleText(text);
        return true;
    }
    if (auto* label = dynamic_cast<engine::Label*>(node)) {
        label->setString(text);
        return true;
    }
    return false;
}

bool setText(engine::Node* parent, const std::string& name, const std::string& text) {
    return setText(child(parent, name), text);
}

// Takes the smallest of three limits. With a parent 1000 wide, a margin of 20, x at 300 and anchor
// 0.5, they are 960 between the margins, 560 from the left and 1360 from the right, so the answer
// is 560. The node's scale is not counted.
float widthWithinParent(const engine::Node* node, float margin) {
    if (node == nullptr || node->getParent() == nullptr)
        return 0;
    // The node spans [x - a w, x + (1 - a) w] for anchor a: each side bounds w.
    const float x = node->getPositionX();
    const float a = node->getAnchorPoint().x;
    const float right = node->getParent()->getContentSize().width - margin;
    float width = right - margin;
    // An anchor of 0 puts the whole node to the right of x, so the left side sets no limit, and
    // the test also avoids dividing by zero. The next test does the same for an anchor of 1.
    if (a > 0)
        width = std::min(width, (x - margin) / a);
    if (a < 1)
        width = std::min(width, (right - x) / (1 - a));
    // A node placed beyond a margin would give a negative width; it becomes 0.
    return std::max(0.0f, width);
}

void setTextWithin(engine::ui::Text* widget, const std::string& text, float width,
                   float smallestSize) {
    if (widget == nullptr)
        return;
    widget->setString(text);
    // Measures afresh at each call, because every change of text or font size changes the width.
    auto measured = [widget] { return widget->getVirtualRendererSize().width; };
    // A width of 0 or less means no limit here, so a 0 from widthWithinParent leaves the text
    // whole.
    if (width <= 0 || measured() <= width)
        return;
    const float size = widget->getFontSize();
    if (smallestSize < size) {
        // Scales the font by the ratio of the widths: size 30 with a text 300 wide and room for
        // 200 gives 20. Rounding down leans towards fitting, and the result may still be too wide
        // when smallestSize holds it up.
        widget->setFontSize(std::max(smallestSize, std::floor(size * width / measured())));
        if (measured() <= width)
            return;
    }
    // The longest start of the text, cut where a character begins, that fits with the ellipsis.
    std::vector<size_t> starts;
    for (size_t i = 1; i < text.size(); ++i) {
        // In UTF-8 the bytes after a character's first have the top bits 10, so they are skipped.
        // For an "a", a two-byte letter and a "b", starts holds 1 and 3: entry k - 1 is the byte
        // length of the first k characters.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    }
    const std::string ellipsis = "\u2026";
    size_t low = 0;
    size_t high = starts.size();
    // Binary search on the number of characters kept: low is the largest count known to fit, and
    // high the largest still possible.
    while (low < high) {
        // Rounding up keeps the loop moving: with low 2 and high 3 it tries 3, whereas rounding
        // down would try 2 for ever. It also keeps middle at 1 or more, so the index below is
        // valid.
        const size_t middle = (low + high + 1) / 2;
        widget->setString(text.substr(0, starts[middle - 1]) + ellipsis);
        if (measured() <= width)
            low = middle;
        else
            high = middle - 1;
    }
    // Set once more because the last text tried may have been one that was too wide. With not even
    // one character fitting, the ellipsis stands alone.
    widget->setString(low == 0 ? ellipsis : text.substr(0, starts[low - 1]) + ellipsis);
}

bool setVisible(engine::Node* parent, const std::string& name, bool visible) {
    engine::Node* node = child(parent, name);
    if (node == nullptr)
        return false;
    node->setVisible(visible);
    return true;
}

bool setPicture(engine::Node* parent, const std::string& name, const std::string& file) {
    engine::Node* node = child(parent, name);
    // For a node that is found, the answer is that of the texture load itself.
    if (auto* image = dynamic_cast<engine::ui::ImageView*>(node))
        return image->loadTexture(file);
    if (auto* button = dynamic_cast<engine::ui::Button*>(node))
        return button->loadTextureNormal(file);
    return false;
}

void removeNode(engine::Node* node) {
    if (node != nullptr)
        node->removeFromParentAndCleanup(true);
}

void onTap(engine::ui::Widget* widget, std::function<void()> onTap) {
    if (widget == nullptr)
        return;
    widget->setTouchEnabled(true);
    widget->addClickEventListener([onTap = std::move(onTap)](engine::Ref*) {
        if (onTap)
            onTap();
    });
}

void onGuardedTap(engine::ui::Widget* widget, const std::string& key, std::function<void()> onTap) {
    // The namespace is spelled out because the parameter onTap hides the function of the same
    // name.
    ScreenKit::onTap(widget, [key, onTap = std::move(onTap)]() {
        MRWLayer::controlTouchTime(1, key, onTap, nullptr);
    });
}

void listen(engine::Node* owner, const std::string& name, std::function<void(int)> handler) {
    if (owner == nullptr)
        return;
    auto* listener = engine::EventListenerCustom::create(
        name,
        [handler = std::move(handler)](engine::EventCustom* event) { handler(payloadOf(event)); });
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, owner);
}

void listenOnce(engine::Node* owner, const std::string& name, std::function<void(int)> handler) {
    if (owner == nullptr)
        return;
    // Shared slot for the listener's own pointer, which the closure needs but which is known only
    // once create has returned.
    auto self = std::make_shared<engine::EventListenerCustom*>(nullptr);
    auto* listener = engine::EventListenerCustom::create(
        name, [handler = std::move(handler), self](engine::EventCustom* event) {
            if (*self == nullptr)
                return;
            // Clearing the slot first makes the handler run at most once, even when it raises the
            // same event itself.
            engine::EventListenerCustom* heard = *self;
            *self = nullptr;
            const int payload = payloadOf(event);
            dispatcher()->removeEventListener(heard);
            handler(payload);
        });
    *self = listener;
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, owner);
}

void forget(const std::string& name) {
    // This reaches across owners: listeners that other nodes set up with listen or listenOnce
    // under this name go as well.
    dispatcher()->removeCustomEventListeners(name);
}

engine::Node* centreInView(engine::Node* node) {
    if (node != nullptr) {
        // The position set by centre applies to the anchor point, so without this the node would
        // be centred by whatever anchor it had.
        node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        centre(node, nullptr);
    }
    return node;
}

void centre(engine::Node* node, engine::Node* root) {
    if (root != nullptr)
        root->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    if (node != nullptr) {
        const engine::Size visible = director()->getVisibleSize();
        node->setPosition(engine::Vec2(visible.width * 0.5f, visible.height * 0.5f));
    }
}

float leftEdgeX() {
    // Half of the width that a centred layout loses is cut off at its left. A visible width of 994
    // gives 14 + 50 = 64, and one of 1094 gives just 14.
    return 14 + (1094 - director()->getVisibleSize().width) * 0.5f;
}

engine::ui::Widget* takeOutOfLayout(engine::Node* root, engine::Node* layer, const char* name) {
    // Looks among the direct children only; a node of that name that is no widget stays where it
    // is.
    auto* widget = dynamic_cast<engine::ui::Widget*>(root->getChildByName(name));
    if (widget == nullptr)
        return nullptr;
    engine::RefPtr<engine::ui::Widget> keep(widget);
    widget->removeFromParentAndCleanup(false);
    layer->addChild(widget, 10);
    return widget;
}

MyEditBox* makeEditBox(engine::Size size, const char* placeholderKey, int fontSize, int maxLength,
                       engine::ui::EditBox::InputMode mode, engine::ui::EditBox::InputFlag flag,
                       engine::Vec2 position) {
    MyEditBox* box = MyEditBox::create(size, App::getString(placeholderKey));
    // The setters below need a box, so a failed create ends here. The finished box has no parent
    // yet; adding it is left to the caller.
    if (box == nullptr)
        return nullptr;
    box->setMyFontSize(fontSize);
    box->setBoxMaxLength(maxLength);
    box->setMyInputMode(mode);
    box->setMyInputFlag(flag);
    box->setPosition(position);
    return box;
}

}  // namespace ScreenKit
