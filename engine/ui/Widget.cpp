/*
 * Gives UI widgets their touch handling, enabled and pressed looks, sizing, and drawing of
 * renderers that are not children. A touch runs from the listener into onTouchBegan, which accepts
 * or declines it, and then on to the callbacks and the nearest intercepting ancestor. tracking_,
 * cancelledByParent_ and highlighted_ carry its state between those steps, and cancelTouchByParent
 * ends a press early. The size comes from the renderer or from customSize_, and size updates end
 * in onSizeChanged, which tells a parent Layout. Helper searches a tree for nodes by name or tag.
 */
#include "engine/ui/Widget.h"

#include <algorithm>

#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"

namespace engine {
namespace ui {

Widget::Widget() = default;

Widget::~Widget() {
    if (touchListener_) {
        // The listener's lambdas capture this widget, so the dispatcher must let go of it before
        // the widget's own reference is released.
        Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener_);
        touchListener_->release();
    }
    for (Node* renderer : renderers_)
        renderer->release();
}

Widget* Widget::create() {
    return createAutoreleased<Widget>();
}

bool Widget::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// Touch -----------------------------------------------------------------------------------------

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_)
        return;
    touchEnabled_ = enabled;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (enabled) {
        touchListener_ = EventListenerTouchOneByOne::create();
        // The widget's own reference, given back when touch is disabled or in the destructor.
        touchListener_->retain();
        touchListener_->setSwallowTouches(swallowTouches_);
        touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        touchListener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        dispatcher->addEventListenerWithSceneGraphPriority(touchListener_, this);
    } else if (touchListener_) {
        dispatcher->removeEventListener(touchListener_);
        touchListener_->release();
        touchListener_ = nullptr;
        // Disabling in the middle of a press drops it: the look returns to normal, but no CANCELED
        // callback is sent.
        tracking_ = false;
        cancelledByParent_ = false;
        if (highlighted_)
            setHighlighted(false);
    }
}

void Widget::setSwallowTouches(bool swallow) {
    // Remembered even without a listener, since one exists only while touch is enabled;
    // setTouchEnabled passes the value on.
    swallowTouches_ = swallow;
    if (touchListener_)
        touchListener_->setSwallowTouches(swallow);
}

void Widget::addTouchEventListener(const TouchEventCallback& callback) {
    touchCallback_ = callback;
}

void Widget::addClickEventListener(const ClickCallback& callback) {
    clickCallback_ = callback;
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // Testing in the widget's own space keeps the check a plain rectangle even when the widget or
    // an ancestor is moved, scaled or rotated.
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(local);
}

// Each clipping Layout above must contain the point, not just the nearest, so parts of a widget
// cut off by an outer layout take no touches.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* node = parent_; node; node = node->getParent()) {
        auto* layout = dynamic_cast<Layout*>(node);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint))
            return false;
    }
    return true;
}

bool Widget::isAncestorsVisibleAndEnabled() const {
    if (!visible_ || !enabled_)
        return false;
    for (Node* node = parent_; node; node = node->getParent()) {
        // Visibility counts for plain nodes too, while the enabled flag exists only on widgets.
        if (!node->isVisible())
            return false;
        auto* widget = dynamic_cast<Widget*>(node);
        if (widget && !widget->isEnabled())
            return false;
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event* event) {
    Vec2 location = touch->getLocation();
    // Declines the touch before any state changes, so a refused touch leaves nothing to undo.
    if (!isAncestorsVisibleAndEnabled() || !hitTest(location) ||
        !isClippingParentContainsPoint(location)) {
        return false;
    }
    // A callback may remove the widget from its parent; this reference keeps the members valid
    // until the method returns. The other touch handlers do the same.
    RefPtr<Widget> keepAlive(this);
    tracking_ = true;
    cancelledByParent_ = false;
    touchBeganPosition_ = location;
    touchMovePosition_ = location;
    setHighlighted(true);
    dispatchTouchCallback(TouchEventType::BEGAN);
    propagateTouchEvent(TouchEventType::BEGAN, touch);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* event) {
    RefPtr<Widget> keepAlive(this);
    Vec2 location = touch->getLocation();
    touchMovePosition_ = location;
    if (tracking_ && !cancelledByParent_) {
        // The highlight follows the finger off the widget and back on, and onTouchEnded reads it
        // to tell a click from a cancel. MOVED is sent in both cases.
        setHighlighted(hitTest(location) && isClippingParentContainsPoint(location));
        dispatchTouchCallback(TouchEventType::MOVED);
    }
    // Outside the condition above, so an intercepting ancestor goes on receiving the drag after it
    // has cancelled the press here.
    propagateTouchEvent(TouchEventType::MOVED, touch);
}

// Ends a press in ENDED plus a click, or in CANCELED. A finger that slid off before release has
// cleared highlighted_ in the last move, so it gives CANCELED and no click; sliding back on first
// gives the click. After cancelTouchByParent neither is sent, and only the interceptor hears of
// the end.
void Widget::onTouchEnded(Touch* touch, Event* event) {
    RefPtr<Widget> keepAlive(this);
    touchEndPosition_ = touch->getLocation();
    // The scroll view above is found before the callbacks run: they may take this widget out.
    RefPtr<Widget> interceptor(propagateTouchEvents_ ? findInterceptingAncestor() : nullptr);
    if (tracking_ && !cancelledByParent_) {
        // Cleared before the callbacks, so a cancelTouchByParent made from one of them returns
        // early and sends no second ending.
        tracking_ = false;
        // Saved first, because the next call clears it.
        bool onWidget = highlighted_;
        setHighlighted(false);
        if (onWidget) {
            dispatchTouchCallback(TouchEventType::ENDED);
            if (clickCallback_) {
                // Copied so that the callback can replace itself while it runs.
                ClickCallback callback = clickCallback_;
                callback(this);
            }
        } else {
            dispatchTouchCallback(TouchEventType::CANCELED);
        }
    }
    tracking_ = false;
    cancelledByParent_ = false;
    if (interceptor)
        interceptor->interceptTouchEvent(TouchEventType::ENDED, this, touch);
}

void Widget::onTouchCancelled(Touch* touch, Event* event) {
    RefPtr<Widget> keepAlive(this);
    // Looked up before the callback, which may detach this widget and so break the path to its
    // ancestors.
    RefPtr<Widget> interceptor(propagateTouchEvents_ ? findInterceptingAncestor() : nullptr);
    if (tracking_ && !cancelledByParent_) {
        setHighlighted(false);
        dispatchTouchCallback(TouchEventType::CANCELED);
    }
    tracking_ = false;
    cancelledByParent_ = false;
    if (interceptor)
        interceptor->interceptTouchEvent(TouchEventType::CANCELED, this, touch);
}

void Widget::cancelTouchByParent() {
    // Together with the flag set below, this limits a press to one CANCELED, however often the
    // call is repeated.
    if (!tracking_ || cancelledByParent_)
        return;
    RefPtr<Widget> keepAlive(this);
    // tracking_ stays true: the touch is still under way, and its moves and end are still passed
    // up.
    cancelledByParent_ = true;
    setHighlighted(false);
    dispatchTouchCallback(TouchEventType::CANCELED);
}

// By default the event climbs on to the next intercepting ancestor, with this widget as the new
// sender. It stops here if propagateTouchEvents_ is off.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    propagateTouchEvent(type, touch);
}

void Widget::propagateTouchEvent(TouchEventType type, Touch* touch) {
    if (!propagateTouchEvents_)
        return;
    // Held by reference, since handling the event may remove the ancestor.
    RefPtr<Widget> interceptor(findInterceptingAncestor());
    if (interceptor)
        interceptor->interceptTouchEvent(type, this, touch);
}

// The search starts at the parent, so a container never finds itself, and the nearest one wins.
Widget* Widget::findInterceptingAncestor() const {
    for (Node* node = parent_; node; node = node->getParent()) {
        auto* widget = dynamic_cast<Widget*>(node);
        if (widget && widget->isInterceptingContainer())
            return widget;
    }
    return nullptr;
}

void Widget::dispatchTouchCallback(TouchEventType type) {
    if (!touchCallback_)
        return;
    // A copy, so the callback may replace itself.
    TouchEventCallback callback = touchCallback_;
    callback(this, type);
}

// State -----------------------------------------------------------------------------------------

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Enabling also sets the bright look. A later setBright changes the look alone, without
    // changing whether touches are accepted.
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    // A highlight forced through setBrightStyle does not survive setBright(true); the highlight of
    // a running press does, as it is stored separately.
    if (bright_)
        brightStyle_ = BrightStyle::NONE;
    refreshLook();
}

void Widget::setBrightStyle(BrightStyle style) {
    brightStyle_ = style;
    refreshLook();
}

void Widget::setHighlighted(bool highlighted) {
    // Moves call this again and again, so the look is refreshed only on a real change.
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    refreshLook();
}

// The disabled look wins over the pressed one, and a press or a forced highlight wins over the
// normal one.
void Widget::refreshLook() {
    if (!bright_) {
        onPressStateChangedToDisabled();
    } else if (highlighted_ || brightStyle_ == BrightStyle::HIGHLIGHT) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

// Size ------------------------------------------------------------------------------------------

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    // Nothing asked for yet: the widget keeps the size it shows now.
    if (!ignore && !customSizeSet_)
        customSize_ = contentSize_;
    // Goes to Node directly: Widget::setContentSize would record this size as one the caller asked
    // for. A widget measured at 80x20 and never sized stays 80x20 when ignore is turned off; after
    // setContentSize(200, 50) it becomes 200x50.
    Node::setContentSize(ignore ? getVirtualRendererSize() : customSize_);
    onSizeChanged();
}

void Widget::setContentSize(const Size& size) {
    // Recorded even while the renderer decides the size, so it takes effect once
    // ignoreContentAdaptWithSize(false) is called.
    customSize_ = size;
    customSizeSet_ = true;
    Node::setContentSize(ignoreSize_ ? getVirtualRendererSize() : size);
    onSizeChanged();
}

void Widget::updateContentSizeWithRendererSize(const Size& rendererSize) {
    // Without a size from the caller, the widget goes on following its renderer even when
    // ignoreSize_ is off.
    if (ignoreSize_ || !customSizeSet_)
        Node::setContentSize(rendererSize);
    // Runs even if the size stayed the same, which gives overrides the chance to fit their
    // renderer to the box again.
    onSizeChanged();
}

// Only the direct parent is told. Overrides have to call this version too, or a parent Layout
// would keep outdated positions.
void Widget::onSizeChanged() {
    if (auto* layout = dynamic_cast<Layout*>(parent_))
        layout->childLayoutChanged();
}

void Widget::setLayoutParameter(LayoutParameter* parameter) {
    layoutParameter_ = parameter;
    if (auto* layout = dynamic_cast<Layout*>(parent_))
        layout->childLayoutChanged();
}

Widget* Widget::seekWidgetByName(const std::string& name) const {
    for (Node* child : children_) {
        // Children that are not widgets become null in the cast, and the helper answers null for
        // those. The widget itself is not compared, unlike the root in Helper.
        if (Widget* found = Helper::seekWidgetByName(dynamic_cast<Widget*>(child), name))
            return found;
    }
    return nullptr;
}

// Drawing ---------------------------------------------------------------------------------------

void Widget::addProtectedRenderer(Node* renderer) {
    if (!renderer)
        return;
    // Released in removeProtectedRenderer or the destructor. A renderer added twice is held and
    // drawn twice.
    renderer->retain();
    renderers_.push_back(renderer);
    // Later changes are forwarded by the two updateDisplayed methods; this brings a new renderer
    // up to the current values at once.
    renderer->updateDisplayedOpacity(displayedOpacity_);
    renderer->updateDisplayedColor(displayedColor_);
}

void Widget::removeProtectedRenderer(Node* renderer) {
    auto it = std::find(renderers_.begin(), renderers_.end(), renderer);
    // An unknown renderer is ignored, so no reference is released that was not taken here.
    if (it == renderers_.end())
        return;
    renderers_.erase(it);
    renderer->release();
}

void Widget::visit(Renderer& renderer, const AffineTransform& parentTransform, bool parentDirty) {
    if (!visible_)
        return;
    bool dirty = parentDirty || transformDirty_;
    AffineTransform world = parentTransform.after(getNodeToParentTransform());
    // The first loop stops at the first child that is not negative, so the children have to be in
    // order. With z orders -1, 0 and 3, the child at -1 is drawn behind the renderers, and 0 and 3
    // in front.
    sortAllChildren();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->getLocalZOrder() < 0; ++i)
        children_[i]->visit(renderer, world, dirty);
    for (Node* part : renderers_)
        part->visit(renderer, world, dirty);
    draw(renderer, world, dirty);
    for (; i < children_.size(); ++i)
        children_[i]->visit(renderer, world, dirty);
}

void Widget::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The base call comes first, as it computes the displayedOpacity_ passed on below. Renderers
    // are not in children_, so they need this extra step.
    Node::updateDisplayedOpacity(parentOpacity);
    for (Node* part : renderers_)
        part->updateDisplayedOpacity(displayedOpacity_);
}

void Widget::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    for (Node* part : renderers_)
        part->updateDisplayedColor(displayedColor_);
}

void Widget::onExit() {
    // Forgets a press under way without a callback, so the widget does not look pressed when it
    // enters a scene again.
    tracking_ = false;
    cancelledByParent_ = false;
    if (highlighted_)
        setHighlighted(false);
    Node::onExit();
}

// A widget with tag 3 and the name ok gives <Widget tag=3 name=ok>.
std::string Widget::describe() const {
    std::string text = "<Widget";
    if (tag_ != INVALID_TAG)
        text += " tag=" + std::to_string(tag_);
    if (!name_.empty())
        text += " name=" + name_;
    return text + ">";
}

// Helper ----------------------------------------------------------------------------------------

Node* Helper::seekNodeByName(Node* root, const std::string& name) {
    if (!root)
        return nullptr;
    if (root->getName() == name)
        return root;
    return root->findDescendantByName(name);
}

Widget* Helper::seekWidgetByName(Widget* root, const std::string& name) {
    if (!root)
        return nullptr;
    if (root->getName() == name)
        return root;
    // Searches depth first and returns the first match, so with duplicate names an earlier child's
    // whole subtree comes before a later sibling. The search goes down through widgets only: one
    // below a plain Node is not found, though seekNodeByName can look there.
    for (Node* child : root->getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            if (Widget* found = seekWidgetByName(widget, name))
                return found;
        }
    }
    return nullptr;
}

// Walks the tree in the same order and with the same limit to widgets as the search by name.
Widget* Helper::seekWidgetByTag(Widget* root, int tag) {
    if (!root)
        return nullptr;
    if (root->getTag() == tag)
        return root;
    for (Node* child : root->getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            if (Widget* found = seekWidgetByTag(widget, tag))
                return found;
        }
    }
    return nullptr;
}

}  // namespace ui
}  // namespace engine
