/*
 * Builds pop-ups, shows them over the running scene and reports when they go, using the ScreenKit
 * functions for centring, lookup and taps. A layer from popup is wired first and then given to
 * show, which ends in addToScene. A WaitPicture belongs to the caller, who asks it about the tap
 * and ends it with done, while a GoneWatcher belongs to the node it watches.
 */
#include "scenes/kit/ScreenPopups.h"

#include <algorithm>
#include <utility>

#include "app/App.h"
#include "app/HttpWaiting.h"
#include "app/MRWLayer.h"
#include "engine/scene/Scene.h"

namespace ScreenKit {

namespace {

// An invisible child that reports when its pop-up leaves the screen: on leaving the running tree
// (removed with or without clean-up, or with its scene) and, failing that, when destroyed.
class GoneWatcher : public engine::Node {
public:
    bool init(std::function<void()> onGone) {
        if (!engine::Node::init())
            return false;
        onGone_ = std::move(onGone);
        return true;
    }
    void onExit() override {
        engine::Node::onExit();
        report();
    }
    // Reports for an owner that was never on the running tree; its callback must not count on that
    // owner still being whole.
    ~GoneWatcher() override { report(); }

private:
    void report() {
        if (!onGone_)
            return;
        // Emptying the member before the call stops a second report when the callback itself
        // removes the watcher.
        std::function<void()> onGone = std::move(onGone_);
        onGone_ = nullptr;
        onGone();
    }

    std::function<void()> onGone_;
};

}  // namespace

MRWLayer* popup(const std::string& className, const std::string& csb) {
    MRWParamMap params;
    MRWLayer::insertMap4ParaType(params, "className", -999, className);
    MRWLayer::insertMap4ParaType(params, "csb", -999, csb);
    MRWLayer* layer = MRWLayer::create(params);
    // Without its parent node the layer could not be centred properly by show, so it is refused
    // here.
    if (layer == nullptr || layer->getParentNode() == nullptr) {
        App::log("ScreenKit::popup: cannot build " + csb);
        return nullptr;
    }
    return layer;
}

bool show(MRWLayer* layer, int z) {
    if (layer == nullptr)
        return false;
    centre(layer, layer->getParentNode());
    return addToScene(layer, z);
}

bool addToScene(engine::Node* node, int z) {
    engine::Scene* scene = runningScene();
    if (node == nullptr || scene == nullptr)
        return false;
    // The z asked for is a lower bound: 5 becomes 12 when popupZOrder gives 12.
    scene->addChild(node, std::max(z, MRWLayer::popupZOrder(scene)));
    return true;
}

void onEitherTap(MRWLayer* layer, const std::string& first, const std::string& second,
                 std::function<void()> onTap) {
    if (layer == nullptr)
        return;
    engine::ui::Widget* one = layer->findControl(first);
    engine::ui::Widget* other = layer->findControl(second);
    // Both controls are checked before either is wired, so there is no half-wired pair.
    if (one == nullptr || other == nullptr)
        return;
    ScreenKit::onTap(one, onTap);
    ScreenKit::onTap(other, std::move(onTap));
}

std::shared_ptr<WaitPicture> WaitPicture::show() {
    auto wait = std::make_shared<WaitPicture>();
    HttpWaiting* waiting = HttpWaiting::getInstance();
    engine::Node* overlay = waiting->newWaitingLayer(0, nullptr);
    if (!addToScene(overlay))
        return wait;
    wait->overlay_ = overlay;
    // Weak, so that the listener does not keep the WaitPicture alive after the request has dropped
    // it.
    std::weak_ptr<WaitPicture> watch = wait;
    if (auto* picture = dynamic_cast<engine::ui::Widget*>(child(overlay, "Image_1"))) {
        picture->addTouchEventListener(
            [watch](engine::Ref*, engine::ui::Widget::TouchEventType type) {
                if (type != engine::ui::Widget::TouchEventType::ENDED)
                    return;
                if (auto shown = watch.lock())
                    shown->tapped_ = true;
            });
    }
    return wait;
}

void WaitPicture::done() {
    HttpWaiting* waiting = HttpWaiting::getInstance();
    // Removes the overlay only while HttpWaiting still has this very one; clearing the pointer
    // afterwards makes a second done harmless.
    if (overlay_ != nullptr && waiting->getLayer() == overlay_)
        waiting->remove();
    overlay_ = nullptr;
}

void whenGone(engine::Node* owner, std::function<void()> onGone) {
    if (owner == nullptr)
        return;
    // The owner holds the watcher as a child, so the caller has nothing to release.
    if (auto* watcher = engine::createAutoreleased<GoneWatcher>(std::move(onGone)))
        owner->addChild(watcher);
}

}  // namespace ScreenKit
