/*
 * Builds the pop-ups, puts them over the running scene and ties callbacks to the nodes that need
 * them. The usual path is popup, which makes the layer, then the wiring of its controls, then
 * show, which centres it and passes it to addToScene for its z order. The helpers that fill a
 * widget by name look it up through child and answer false when it is missing. Nothing is kept at
 * namespace level: lasting state sits in the nodes, in the listeners' closures and in the
 * WaitPicture that the caller holds until done.
 */
#include "scenes/kit/PopupKit.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "app/App.h"
#include "app/HttpWaiting.h"
#include "app/MRWLayer.h"
#include "engine/base/Data.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/render/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace PopupKit {

namespace {

engine::Director* director() {
    return engine::Director::getInstance();
}

// An invisible child that reports when its pop-up leaves the screen: on leaving the running tree
// (removed with or without clean-up, or with its scene) and, failing that, when destroyed.
class GoneWatcher : public engine::Node {
public:
    bool init(std::function<void()> onGone) {
        // When the base set-up fails, onGone_ is still empty, so destroying the half-made watcher
        // reports nothing.
        if (!engine::Node::init())
            return false;
        onGone_ = std::move(onGone);
        return true;
    }
    void onExit() override {
        engine::Node::onExit();
        report();
    }
    // Covers an owner that never entered the running tree and so never gets onExit. The owner may
    // itself be half destroyed by then, so the callback must not rely on it.
    ~GoneWatcher() override { report(); }

private:
    void report() {
        if (!onGone_)
            return;
        // The callback leaves the member before it runs. If it removes or destroys the watcher,
        // report is entered again, finds onGone_ empty and returns, and the local copy keeps the
        // closure alive until the call ends.
        std::function<void()> onGone = std::move(onGone_);
        onGone_ = nullptr;
        onGone();
    }

    std::function<void()> onGone_;
};

}  // namespace

engine::Scene* runningScene() {
    return director()->getRunningScene();
}

// The work runs after the caller has returned, so whatever it captures must still be valid in that
// later frame.
void later(std::function<void()> work) {
    director()->getScheduler()->runOnRenderThread(std::move(work));
}

MRWLayer* popup(const std::string& className, const std::string& csb) {
    MRWParamMap params;
    MRWLayer::insertMap4ParaType(params, "className", -999, className);
    MRWLayer::insertMap4ParaType(params, "csb", -999, csb);
    MRWLayer* layer = MRWLayer::create(params);
    // A layer without a parent node counts as a failure too, because show later gives that node
    // its anchor through centre.
    if (layer == nullptr || layer->getParentNode() == nullptr) {
        App::log("PopupKit::popup: cannot build " + csb);
        return nullptr;
    }
    return layer;
}

engine::Node* layout(const std::string& csb) {
    engine::Data bytes;
    // Only one source is tried: when the cache has the bytes and they do not build, the result is
    // null without a second attempt by name.
    engine::Node* root = App::getData(csb, bytes) ? engine::LayoutLoader::createNode(bytes, csb)
                                                  : engine::LayoutLoader::createNode(csb);
    if (root == nullptr)
        App::log("PopupKit::layout: cannot build " + csb);
    return root;
}

void centre(engine::Node* node, engine::Node* root) {
    if (root != nullptr)
        root->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    if (node != nullptr) {
        engine::Size visible = director()->getVisibleSize();
        node->setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
    }
}

bool show(MRWLayer* layer, int z) {
    if (layer == nullptr)
        return false;
    // The layer gets the position and its parent node the middle anchor; with a visible area of
    // 1000 by 600 the layer lands at (500, 300).
    centre(layer, layer->getParentNode());
    return addToScene(layer, z);
}

bool addToScene(engine::Node* node, int z) {
    engine::Scene* scene = runningScene();
    if (node == nullptr || scene == nullptr)
        return false;
    // The larger value wins: with a popupZOrder of 20, a z of 0 becomes 20, while a z of 50 stays
    // 50.
    scene->addChild(node, std::max(z, MRWLayer::popupZOrder(scene)));
    return true;
}

void onClick(engine::ui::Widget* widget, std::function<void()> onTap) {
    if (widget == nullptr)
        return;
    widget->setTouchEnabled(true);
    widget->addClickEventListener([onTap = std::move(onTap)](engine::Ref*) {
        if (onTap)
            onTap();
    });
}

void onGuardedClick(engine::ui::Widget* widget, const std::string& key,
                    std::function<void()> onTap) {
    // The guard is asked inside the click, at each tap, and not once when the handler is wired.
    onClick(widget, [key, onTap = std::move(onTap)]() {
        MRWLayer::controlTouchTime(1, key, onTap, nullptr);
    });
}

void onEitherClick(MRWLayer* layer, const std::string& first, const std::string& second,
                   std::function<void()> onTap) {
    if (layer == nullptr)
        return;
    engine::ui::Widget* one = layer->findControl(first);
    engine::ui::Widget* other = layer->findControl(second);
    if (one == nullptr || other == nullptr)
        return;
    // The first control gets a copy and only the second takes the original; moving it earlier
    // would leave the other control with nothing to run.
    onClick(one, onTap);
    onClick(other, std::move(onTap));
}

void listen(engine::Node* owner, const std::string& name, std::function<void(int)> handler) {
    if (owner == nullptr)
        return;
    auto* listener = engine::EventListenerCustom::create(
        name, [handler = std::move(handler)](engine::EventCustom* event) {
            void* data = event->getUserData();
            // The pointer itself carries the number and is not an address to read. A posted 5
            // arrives as 5, but a posted 0 is a null pointer and arrives as -999, like no data.
            handler(data == nullptr ? -999 : static_cast<int>(reinterpret_cast<intptr_t>(data)));
        });
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, owner);
}

void listenOnce(engine::Node* owner, const std::string& name, std::function<void(int)> handler) {
    if (owner == nullptr)
        return;
    // The closure needs the listener's pointer, which exists only after create returns, so both
    // share this slot, filled before the listener is registered.
    auto self = std::make_shared<engine::EventListenerCustom*>(nullptr);
    auto* listener = engine::EventListenerCustom::create(
        name, [handler = std::move(handler), self](engine::EventCustom* event) {
            if (*self == nullptr)
                return;
            // The slot is emptied before the handler runs, so the same event raised from within
            // the handler stops at the null check above.
            engine::EventListenerCustom* heard = *self;
            *self = nullptr;
            void* data = event->getUserData();
            director()->getEventDispatcher()->removeEventListener(heard);
            handler(data == nullptr ? -999 : static_cast<int>(reinterpret_cast<intptr_t>(data)));
        });
    *self = listener;
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, owner);
}

std::shared_ptr<WaitPicture> WaitPicture::show() {
    auto wait = std::make_shared<WaitPicture>();
    HttpWaiting* waiting = HttpWaiting::getInstance();
    engine::Node* overlay = waiting->newWaitingLayer(0, nullptr);
    // Without a scene overlay_ stays null, so the caller still gets an object on which done has
    // nothing to remove.
    if (!addToScene(overlay))
        return wait;
    wait->overlay_ = overlay;
    // The overlay's listener holds only a weak reference: it does not prolong the life of the
    // WaitPicture, and a tap after the last owner let go changes nothing.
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
    // The pointer is compared but not followed, since others may have closed the overlay already.
    // An overlay that has since replaced it is left standing.
    if (overlay_ != nullptr && waiting->getLayer() == overlay_)
        waiting->remove();
    overlay_ = nullptr;
}

void whenGone(engine::Node* owner, std::function<void()> onGone) {
    if (owner == nullptr)
        return;
    // As a child, the watcher leaves the tree with its owner. Taking the owner out just to give it
    // another parent also counts as going, and the report does not come twice.
    if (auto* watcher = engine::createAutoreleased<GoneWatcher>(std::move(onGone)))
        owner->addChild(watcher);
}

engine::Node* child(engine::Node* parent, const std::string& name) {
    if (parent == nullptr)
        return nullptr;
    // A direct child wins even over a deeper node of the same name that a depth-first search would
    // meet earlier.
    if (engine::Node* direct = parent->getChildByName(name))
        return direct;
    return parent->findDescendantByName(name);
}

bool setText(engine::Node* parent, const std::string& name, const std::string& text) {
    engine::Node* node = child(parent, name);
    // A cast of a null node gives null, so a missing name falls through all three tests to false.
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

bool setVisible(engine::Node* parent, const std::string& name, bool visible) {
    engine::Node* node = child(parent, name);
    if (node == nullptr)
        return false;
    // The answer tells that the node was found, not that its visibility changed.
    node->setVisible(visible);
    return true;
}

bool setPicture(engine::Node* parent, const std::string& name, const std::string& file) {
    engine::Node* node = child(parent, name);
    // The result is the load's own, so false can mean a missing node, another kind of node or a
    // picture that did not load.
    if (auto* image = dynamic_cast<engine::ui::ImageView*>(node))
        return image->loadTexture(file);
    if (auto* button = dynamic_cast<engine::ui::Button*>(node))
        return button->loadTextureNormal(file);
    return false;
}

void remove(engine::Node* node) {
    if (node != nullptr)
        node->removeFromParentAndCleanup(true);
}

}  // namespace PopupKit
