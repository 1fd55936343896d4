#pragma once

#include <functional>
#include <memory>
#include <string>

#include "scenes/kit/ScreenKit.h"

class MRWLayer;

/// The pop-up steps of the screen kit: building a pop-up, showing it over the running scene,
/// its wait picture, and noticing that it left the screen whatever removed it.
///
/// Threads: render thread.
namespace ScreenKit {

/// A pop-up built from `csb`, its log lines named `className`; null (logged) when it cannot be
/// built.
MRWLayer* popup(const std::string& className, const std::string& csb);
/// Centres the pop-up and adds it to the running scene at `z`; false when no scene runs.
bool show(MRWLayer* layer, int z = 0);
/// Adds a node to the running scene at `z`, or higher: at least `MRWLayer::popupZOrder`, so that a
/// pop-up opened over a scene whose own layers stand above 0 (the player's page, another pop-up)
/// shows on top, under the app's toasts. False when no scene runs (or the node is null).
bool addToScene(engine::Node* node, int z = 0);
/// When the pop-up has both controls, a tap on either runs `onTap` (a layout lacking one of
/// them has neither working).
void onEitherTap(MRWLayer* layer, const std::string& first, const std::string& second,
                 std::function<void()> onTap);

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

}  // namespace ScreenKit
