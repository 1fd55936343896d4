#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Node.h"

class MRWLayer;
namespace engine {
class Scene;
namespace ui {
class Widget;
}
}  // namespace engine

/// Small pieces the purchase pop-ups share: building a layout, centring a pop-up over the running
/// scene, wiring taps and custom events to nodes, and noticing that a pop-up left the screen
/// whatever removed it.
///
/// Threads: render thread, except `later`, which any thread may call.
namespace PopupKit {

/// The running scene, or null.
engine::Scene* runningScene();
/// Runs `work` on the render thread in a later frame.
void later(std::function<void()> work);

/// A pop-up built from `csb`, its log lines named `className`; null (logged) when it cannot be
/// built.
MRWLayer* popup(const std::string& className, const std::string& csb);
/// A layout's root built from App's layout cache, else the layout loader; null when missing.
engine::Node* layout(const std::string& csb);

/// The layout root gets the anchor (0.5, 0.5) and `node` is placed at the middle of the visible
/// area.
void centre(engine::Node* node, engine::Node* root);
/// Centres the pop-up and adds it to the running scene at `z`; false when no scene runs.
bool show(MRWLayer* layer, int z = 0);
/// Adds a node to the running scene at `z`, or higher: at least `MRWLayer::popupZOrder`, so that a
/// pop-up opened over a scene whose own layers stand above 0 (the player's page, another pop-up)
/// shows on top, under the app's toasts. False when no scene runs (or the node is null).
bool addToScene(engine::Node* node, int z = 0);

/// Makes the widget touchable and runs `onTap` on each click; nothing for a null widget.
void onClick(engine::ui::Widget* widget, std::function<void()> onTap);
/// As onClick, each tap first passing the shared tap guard `key` (1 s).
void onGuardedClick(engine::ui::Widget* widget, const std::string& key,
                    std::function<void()> onTap);
/// When the pop-up has both controls, a click on either runs `onTap` (a layout lacking one of
/// them has neither working).
void onEitherClick(MRWLayer* layer, const std::string& first, const std::string& second,
                   std::function<void()> onTap);
/// Listens to the custom event `name` for as long as `owner` lives; `handler` gets the user data
/// as an int (-999 when none was posted).
void listen(engine::Node* owner, const std::string& name, std::function<void(int)> handler);

/// As listen, but only the first event is heard: the listener then removes itself.
void listenOnce(engine::Node* owner, const std::string& name, std::function<void(int)> handler);

/// The wait overlay shown as a picture while one request runs. The request's own reply decides
/// what follows, whoever else closes the overlay meanwhile; only the member's tap on it
/// (`tappedAway`) gives the request up.
class WaitPicture {
public:
    /// Puts the overlay up over the running scene; never null (without a scene nothing shows).
    static std::shared_ptr<WaitPicture> show();
    /// The member tapped the overlay away.
    bool tappedAway() const { return tapped_; }
    /// Takes the overlay away when it is still the one shown.
    void done();

private:
    engine::Node* overlay_ = nullptr;
    bool tapped_ = false;
};

/// Runs `onGone` once when `owner` leaves the running tree or is destroyed, however it goes
/// (removed by a control, by another flow, or with its scene).
void whenGone(engine::Node* owner, std::function<void()> onGone);

/// A direct or deeper child by name (depth first), or null.
engine::Node* child(engine::Node* parent, const std::string& name);
/// Sets the text of a text widget, label or button title; false when there is none of that name.
bool setText(engine::Node* parent, const std::string& name, const std::string& text);
bool setVisible(engine::Node* parent, const std::string& name, bool visible);
/// Shows `file` on an image view (or a button's normal picture); false when not found.
bool setPicture(engine::Node* parent, const std::string& name, const std::string& file);

/// Removes a node from its parent with clean-up; nothing for null.
void remove(engine::Node* node);

}  // namespace PopupKit
