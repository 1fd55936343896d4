/*
 * Collects the helpers that screens use to load a layout, find and fill its nodes, wire taps and
 * listen for named events. A screen would usually load a root, look up children by name and pass
 * each result straight on: find, onTap, setText, removeNode and centreInView all accept null, so a
 * missing node is passed over without a crash. The functions keep no state of their own; listeners
 * live in the director's event dispatcher.
 */
#include "scenes/kit/FamilyScreen.h"

#include <cstdint>

#include "app/App.h"
#include "app/MyEditBox.h"
#include "engine/base/Data.h"
#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace FamilyScreen {

engine::Node* loadLayout(const std::string& path) {
    engine::Data bytes;
    engine::Node* root = App::getData(path, bytes) ? engine::LayoutLoader::createNode(bytes, path)
                                                   : engine::LayoutLoader::createNode(path);
    if (root == nullptr)
        App::log("layout does not build: " + path);
    return root;
}

engine::Node* find(engine::Node* root, const std::string& name) {
    return root != nullptr ? engine::ui::Helper::seekNodeByName(root, name) : nullptr;
}

// The null check covers the widget only. The callback must not be empty, as calling an empty
// std::function throws when the tap arrives.
void onTap(engine::ui::Widget* widget, std::function<void()> onTap) {
    if (widget == nullptr)
        return;
    widget->setTouchEnabled(true);
    widget->addClickEventListener([onTap](engine::Ref*) { onTap(); });
}

void listen(const std::string& name, engine::Node* owner, std::function<void(int)> handler) {
    if (owner == nullptr)
        return;
    auto* listener = engine::EventListenerCustom::create(name, [handler](
                                                                   engine::EventCustom* event) {
        void* data = event->getUserData();
        // The number travels inside the pointer itself and nothing is dereferenced. A null pointer
        // becomes -999, so a sender that passes 0 is also heard as -999.
        handler(data == nullptr ? -999 : static_cast<int>(reinterpret_cast<std::intptr_t>(data)));
    });
    // Binding the listener to the owner ties its life to that node, so it goes when the owner is
    // cleaned up.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, owner);
}

// Removes every listener registered under the name, including those that other owners added.
void forget(const std::string& name) {
    engine::Director::getInstance()->getEventDispatcher()->removeCustomEventListeners(name);
}

// Returns its argument, null included, so that it can be wrapped round a load in one expression.
engine::Node* centreInView(engine::Node* node) {
    if (node != nullptr) {
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        node->setPosition(engine::Vec2(visible.width * 0.5f, visible.height * 0.5f));
    }
    return node;
}

void removeNode(engine::Node* node) {
    if (node != nullptr)
        node->removeFromParentAndCleanup(true);
}

void setText(engine::Node* node, const std::string& text) {
    // Both casts give null for a null node or another kind of node, which then is left unchanged.
    if (auto* label = dynamic_cast<engine::ui::Text*>(node))
        label->setString(text);
    else if (auto* button = dynamic_cast<engine::ui::Button*>(node))
        button->setTitleText(text);
}

MyEditBox* makeEditBox(engine::Size size, const char* placeholderKey, int fontSize, int maxLength,
                       engine::ui::EditBox::InputMode mode, engine::ui::EditBox::InputFlag flag,
                       engine::Vec2 position) {
    MyEditBox* box = MyEditBox::create(size, App::getString(placeholderKey));
    if (box == nullptr)
        return nullptr;
    box->setMyFontSize(fontSize);
    box->setBoxMaxLength(maxLength);
    box->setMyInputMode(mode);
    box->setMyInputFlag(flag);
    box->setPosition(position);
    return box;
}

// Half the difference between 1094 and the visible width, plus a margin of 14: a width of 1094
// gives 14 and a width of 960 gives 14 + 67 = 81.
float leftEdgeX() {
    return 14 + (1094 - engine::Director::getInstance()->getVisibleSize().width) * 0.5f;
}

}  // namespace FamilyScreen
