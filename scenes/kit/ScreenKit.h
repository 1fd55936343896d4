#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Widget.h"

class MyEditBox;
namespace engine {
class EventDispatcher;
class Scene;
namespace ui {
class Text;
}
}  // namespace engine

/// The small steps every screen shares: building a layout, finding and filling its widgets,
/// wiring taps and custom events to nodes, and placing nodes in the visible area. Every function
/// takes the node it works on first, then the name it looks for, then the value or the handler;
/// a null node is always ignored. The pop-up steps are in ScreenPopups.h, the scene factory in
/// SceneFactory.h.
///
/// Threads: render thread, except `later`, which any thread may call.
namespace ScreenKit {

// ---- Layouts and the running scene ----

/// The root of the layout `path`, from App's layout cache when it holds the bytes, else from the
/// file; null (logged) when neither builds.
engine::Node* loadLayout(const std::string& path);
/// The running scene, or null.
engine::Scene* runningScene();
/// The event dispatcher of the director.
engine::EventDispatcher* dispatcher();
/// Runs `work` on the render thread in a later frame.
void later(std::function<void()> work);

// ---- Finding nodes ----

/// `root` itself or the first node below it named `name` (depth first, scroll views included);
/// null when there is none.
engine::Node* find(engine::Node* root, const std::string& name);
template <typename T>
T* find(engine::Node* root, const std::string& name) {
    return dynamic_cast<T*>(find(root, name));
}
/// A direct child of `parent` named `name`, else a deeper one (depth first); never `parent`
/// itself. Null when there is none.
engine::Node* child(engine::Node* parent, const std::string& name);
/// The first direct child of `parent` with `tag`, as T.
template <typename T>
T* childByTag(engine::Node* parent, int tag) {
    return parent != nullptr ? dynamic_cast<T*>(parent->getChildByTag(tag)) : nullptr;
}

// ---- Filling nodes ----

/// Sets the text of a text widget, label or button title; false when `node` is none of them.
bool setText(engine::Node* node, const std::string& text);
/// As setText on `child(parent, name)`.
bool setText(engine::Node* parent, const std::string& name, const std::string& text);
/// Sets `text` on a text widget and keeps it within `width` points, for texts from the server
/// (titles) that may be of any length: the font shrinks towards `smallestSize` first, and a text
/// still too wide is cut between characters and ends in "…".
void setTextWithin(engine::ui::Text* widget, const std::string& text, float width,
                   float smallestSize);
/// The widest `node` may be, placed where it is with its anchor, and still keep `margin` points
/// from both sides of its parent; 0 without a parent.
float widthWithinParent(const engine::Node* node, float margin);
bool setVisible(engine::Node* parent, const std::string& name, bool visible);
/// Shows `file` on an image view (or a button's normal picture); false when not found.
bool setPicture(engine::Node* parent, const std::string& name, const std::string& file);
/// Removes `node` from its parent, with clean-up.
void removeNode(engine::Node* node);

// ---- Taps and events ----

/// Makes `widget` touchable and runs `onTap` on each tap.
void onTap(engine::ui::Widget* widget, std::function<void()> onTap);
/// As onTap, each tap first passing the shared tap guard `key` (1 s).
void onGuardedTap(engine::ui::Widget* widget, const std::string& key, std::function<void()> onTap);
/// Listens to the custom event `name` for as long as `owner` lives; `handler` gets the user data
/// as an int (-999 when none was posted).
void listen(engine::Node* owner, const std::string& name, std::function<void(int)> handler);
/// As listen, but only the first event is heard: the listener then removes itself.
void listenOnce(engine::Node* owner, const std::string& name, std::function<void(int)> handler);
/// Removes every listener of the custom event `name`.
void forget(const std::string& name);

// ---- Placing ----

/// Anchors `node` at its middle in the middle of the visible area; returns it.
engine::Node* centreInView(engine::Node* node);
/// The layout `root` gets the anchor (0.5, 0.5) and `node` is placed at the middle of the visible
/// area.
void centre(engine::Node* node, engine::Node* root);
/// The position x that keeps a node 14 points in from the left edge of the visible area in a
/// layout 1094 points wide.
float leftEdgeX();
/// Moves the widget `name` out of a scene's layout `root` onto `layer` at z order 10, where the
/// scene then places it on the visible corner it belongs to; null when the layout lacks it. The
/// widget is held while it changes parents, and it is taken out without clean-up: clean-up drops
/// a widget's touch listener, and these widgets are the scene's buttons.
engine::ui::Widget* takeOutOfLayout(engine::Node* root, engine::Node* layer, const char* name);

/// A single-line input of `size` at `position` with the placeholder text of `placeholderKey`;
/// null when it cannot be made.
MyEditBox* makeEditBox(engine::Size size, const char* placeholderKey, int fontSize, int maxLength,
                       engine::ui::EditBox::InputMode mode, engine::ui::EditBox::InputFlag flag,
                       engine::Vec2 position);

}  // namespace ScreenKit
