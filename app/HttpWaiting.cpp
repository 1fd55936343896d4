/*
 * Builds, shows and takes away one wait overlay at a time, held by a process-wide instance. A new
 * overlay first removes the old one, then gets its position, looping timeline, tap handler and
 * close listener. The tap and the event both end in remove(), but only the event goes on to call
 * the stored function.
 */
#include "app/HttpWaiting.h"

#include "app/App.h"
#include "engine/base/Data.h"
#include "engine/events/EventListener.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutTimeline.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

namespace {

const char* const kWaitLayout = "WaitMessageBox/csb/wait.csb";
const char* const kCloseEvent = "removeHttpWaitingLayer";
constexpr int kLastFrame = 28;

}  // namespace

HttpWaiting* HttpWaiting::getInstance() {
    static HttpWaiting instance;
    return &instance;
}

engine::Node* HttpWaiting::newWaitingLayer(int, const std::function<void()>& onClose) {
    if (m_layer)
        remove();
    engine::Data bytes;
    // Bytes from App::getData are preferred; without them the loader works from the path.
    engine::Node* node = App::getData(kWaitLayout, bytes)
                             ? engine::LayoutLoader::createNode(bytes, kWaitLayout)
                             : engine::LayoutLoader::createNode(kWaitLayout);
    if (node == nullptr) {
        App::log("HttpWaiting: cannot load the wait layout");
        return nullptr;
    }
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setPosition(engine::Vec2(visible.width / 2, visible.height / 2));
    // Stored only after the layout has loaded, so a failed load leaves the earlier function in
    // place.
    onClose_ = onClose;
    if (engine::LayoutTimeline* timeline = engine::LayoutLoader::createTimeline(kWaitLayout)) {
        node->runAction(timeline);
        timeline->gotoFrameAndPlay(0, kLastFrame, true);
    }
    // A layout without this node, or with one that is not a Widget, still shows but has no tap
    // handling.
    if (auto* picture = dynamic_cast<engine::ui::Widget*>(
            engine::ui::Helper::seekNodeByName(node, "Image_1"))) {
        picture->setTouchEnabled(true);
        picture->setSwallowTouches(true);
        picture->addClickEventListener([this](engine::Ref*) { remove(); });
    }
    auto* listener = engine::EventListenerCustom::create(kCloseEvent, [this](engine::EventCustom*) {
        // Copied first because the function may open a new overlay, which overwrites onClose_
        // while the old one is still running.
        std::function<void()> close = onClose_;
        remove();
        if (close)
            close();
    });
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, node);
    m_layer = node;
    return node;
}

void HttpWaiting::remove() {
    if (!m_layer)
        return;
    std::string text =
        "------------------------------------------------------------------>>> "
        "HttpWaiting::remove() = ";
    // Read before held adds its own reference, so the logged count leaves that one out.
    long long count = m_layer->getReferenceCount();
    // Dropping our reference last: the parent's goes first, so the node is freed only once.
    engine::RefPtr<engine::Node> held = m_layer;
    // Cleared before the node is detached, so a remove() reached during the detaching finds
    // nothing to do.
    m_layer.reset();
    if (held->getParent() != nullptr) {
        App::log(text + "getParent", count);
        held->removeFromParentAndCleanup(true);
    } else {
        App::log(text + "m_layer->release();", count);
    }
}
