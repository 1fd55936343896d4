#pragma once

#include <functional>
#include <string>

#include "engine/ui/EditBox.h"
#include "engine/ui/Widget.h"

namespace engine {
class Node;
}
class MyEditBox;

/// Small steps that the family screens (the parents' centre, the child centre, the log-in scene)
/// share: building a layout from the cached bytes or the file, finding widgets by name or tag
/// anywhere below a root, and listening to a custom event for as long as a node lives.
///
/// Threads: render thread.
namespace FamilyScreen {

/// The root of the layout `path`, from App's layout cache when it holds the bytes, else from the
/// file; null (logged) when neither builds.
engine::Node* loadLayout(const std::string& path);

/// `root` or the first node below it named `name` (depth first, scroll views included); null when
/// there is none.
engine::Node* find(engine::Node* root, const std::string& name);
template <typename T>
T* find(engine::Node* root, const std::string& name) {
    return dynamic_cast<T*>(find(root, name));
}
/// The first direct child of `parent` with `tag`, as T.
template <typename T>
T* childByTag(engine::Node* parent, int tag) {
    return parent != nullptr ? dynamic_cast<T*>(parent->getChildByTag(tag)) : nullptr;
}

/// Makes `widget` touchable and runs `onTap` on each tap; null is ignored.
void onTap(engine::ui::Widget* widget, std::function<void()> onTap);

/// Listens to the custom event `name` until `owner` goes; `handler` gets the event's integer
/// payload (-999 when none).
void listen(const std::string& name, engine::Node* owner, std::function<void(int)> handler);
/// Removes every listener of the custom event `name`.
void forget(const std::string& name);

/// Anchors `node` at its middle in the middle of the visible area; returns it (null stays null).
engine::Node* centreInView(engine::Node* node);

/// Removes `node` from its parent, with clean-up; null is ignored.
void removeNode(engine::Node* node);

/// Sets the text of a text widget or the title of a button; other nodes are left alone.
void setText(engine::Node* node, const std::string& text);

/// A single-line input of `size` at `position` with the placeholder text of `placeholderKey`;
/// null when it cannot be made.
MyEditBox* makeEditBox(engine::Size size, const char* placeholderKey, int fontSize, int maxLength,
                       engine::ui::EditBox::InputMode mode, engine::ui::EditBox::InputFlag flag,
                       engine::Vec2 position);

/// The position x that keeps a node 14 points in from the left edge of the visible area in a
/// layout 1094 points wide.
float leftEdgeX();

}  // namespace FamilyScreen
