// Sections, in order: the director's services a node uses; making a node; children; ordering;
// identity; geometry and the transforms between spaces; appearance (opacity and colour, cascaded);
// the lifecycle (enter, exit, cleanup); actions; schedules; drawing.

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

namespace engine {
namespace {

// Shared by all nodes: insertChild and reorderChild each take the next number, so among siblings
// of equal z the latest one added or reordered has the highest number. It is a plain integer, so
// both must run on one thread.
uint64_t nextOrderOfArrival = 1;

// These helpers ask the director on each use and the result is dereferenced unchecked. The
// services must therefore exist as long as any node does, because ~Node calls all three.
Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actionManager() {
    return Director::getInstance()->getActionManager();
}
EventDispatcher* eventDispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

// Compares z first and arrival only on a tie: z -1 with arrival 9 comes before z 0 with arrival 2,
// while at equal z arrival 2 comes before arrival 9.
bool drawsBefore(const Node* a, const Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder())
        return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

}  // namespace

Node::Node() = default;

Node::~Node() {
    // Children hold a pointer back to us; make sure none outlives this node pointing here.
    for (Node* child : children_) {
        // A child that someone else retains survives the release below, so its parent pointer must
        // be cleared first. Children get no onExit or cleanup call from here.
        child->setParent(nullptr);
        child->release();
    }
    if (userObject_)
        userObject_->release();
    // The callback made by scheduleUpdate captures a raw `this`, so an entry left in the scheduler
    // would call into a destroyed node. This also covers nodes that are destroyed without cleanup
    // having run.
    actionManager()->removeAllActionsFromTarget(this);
    scheduler()->unscheduleAllForTarget(this);
    eventDispatcher()->removeEventListenersForTarget(this);
}

Node* Node::create() {
    return createAutoreleased<Node>();
}

bool Node::init() {
    return true;
}

// Children -----------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // The check only protects the read of the z order; the overload called here is the one that
    // drops a null child.
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child)
        return;
    addChild(child, localZOrder, child->name_);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child)
        return;
    child->tag_ = tag;
    addChild(child, localZOrder, child->name_);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    // A child must be removed from its old parent before it can be added here; it is never moved
    // over silently.
    if (!child || child == this)
        return;
    if (child->parent_) {
        engine::log("Node::addChild: %s already has a parent", child->describe().c_str());
        return;
    }
    child->name_ = name;
    insertChild(child, localZOrder);
    // 255 and white are the neutral factors, so without cascading the child shows its own values.
    // This runs before onEnter, so enter callbacks already see the displayed values under the new
    // parent.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
    // If this node is not running yet, the child is entered later by this node's own onEnter.
    if (running_) {
        child->onEnter();
        // Joining a scene that already finished its transition.
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    // This reference is what makes the raw pointers in children_ owning. It is given back by
    // detachChild or by the destructor.
    child->retain();
    child->localZOrder_ = z;
    child->orderOfArrival_ = nextOrderOfArrival++;
    child->setParent(this);
    // The child's own matrix does not depend on its parent, but its place in the world does. The
    // flag makes the next visit report the whole subtree as changed.
    child->markTransformDirty();
    children_.push_back(child);
    // Sorting waits until the next sortAllChildren, so adding many children in a row costs one
    // sort.
    childrenSorted_ = false;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child)
        return;
    // Only direct children are found; a deeper descendant or a stranger is ignored.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end())
        return;
    detachChild(child, static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // The exit calls come first, while the child still has its parent and its listeners, actions
    // and schedules. Without cleanup it keeps those, and its next onEnter resumes them if it is
    // added again.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    child->setParent(nullptr);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    // This drops the reference taken in insertChild and may destroy the child, so nothing may
    // touch it afterwards.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // Removes the first match only; other children with the same tag stay.
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Detach from the back so indices stay valid even if a lifecycle call adds children.
    while (!children_.empty())
        detachChild(children_.back(), children_.size() - 1, cleanup);
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node can be gone when the call returns. No
    // member may be used after it, here or in a caller without its own reference.
    if (parent_)
        parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    // With duplicate tags the first in children_ wins. That is insertion order until a sort puts
    // the children in drawing order, so the answer can change between calls.
    for (Node* child : children_) {
        if (child->tag_ == tag)
            return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    // Unnamed children have an empty name; without this check an empty argument would return the
    // first of them.
    if (name.empty())
        return nullptr;
    for (Node* child : children_) {
        if (child->name_ == name)
            return child;
    }
    return nullptr;
}

Node* Node::findDescendantByName(const std::string& name) const {
    if (name.empty())
        return nullptr;
    // Depth first: each child is tested before its descendants, and its whole subtree before the
    // next sibling. A grandchild under the first child thus wins over a second child of the same
    // name. This node itself is not tested.
    for (Node* child : children_) {
        if (child->name_ == name)
            return child;
        if (Node* found = child->findDescendantByName(name))
            return found;
    }
    return nullptr;
}

Node* Node::getRootNode() {
    Node* node = this;
    while (node->parent_)
        node = node->parent_;
    return node;
}

// Ordering -----------------------------------------------------------------------------------

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_)
        return;
    // The arrival number stays, unlike in reorderChild. A node with arrival 3 moved to z 5 is
    // drawn before a peer there with arrival 7, whereas reorderChild would put it after that peer.
    localZOrder_ = z;
    if (parent_)
        parent_->childrenSorted_ = false;
}

// There is no early return for an unchanged z, so passing the current one moves the child to the
// end of its z-peers.
void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this)
        return;
    // A reordered child goes behind its new z-peers, as if it had just been added.
    child->orderOfArrival_ = nextOrderOfArrival++;
    child->localZOrder_ = localZOrder;
    childrenSorted_ = false;
}

void Node::sortAllChildren() {
    if (childrenSorted_)
        return;
    // Afterwards children with negative z form the front of the vector, which visit and
    // visitInDrawingOrder rely on to split the children around the node itself.
    std::stable_sort(children_.begin(), children_.end(), drawsBefore);
    childrenSorted_ = true;
}

// Identity -----------------------------------------------------------------------------------

void Node::setUserObject(Ref* object) {
    // Retaining first matters when the same object is set again: releasing it first could destroy
    // it before it is retained. Null just clears the slot.
    if (object)
        object->retain();
    if (userObject_)
        userObject_->release();
    userObject_ = object;
}

// Geometry -----------------------------------------------------------------------------------

void Node::markTransformDirty() {
    // Marks this node only. Descendants keep valid local matrices, and visit hands the change down
    // to them through its dirty argument.
    transformDirty_ = true;
}

void Node::setPosition(const Vec2& position) {
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    // The anchor is a fraction of the content size: (0.5, 0.5) on a 200 by 100 node gives (100,
    // 50).
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    // When set, the position says where the node's origin goes instead of its anchor, if the node
    // is neither rotated, scaled nor skewed. Those still pivot on the anchor.
    ignoreAnchorPointForPosition_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    // The size enters the matrix through the anchor in points, so a resize can shift the node's
    // origin.
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    // Equal angles give a plain rotation; different ones, set through the two skew setters, shear
    // the node.
    rotationX_ = rotationY_ = degrees;
    markTransformDirty();
}

void Node::setRotationSkewX(float degrees) {
    rotationX_ = degrees;
    markTransformDirty();
}

void Node::setRotationSkewY(float degrees) {
    rotationY_ = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    skewX_ = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    skewY_ = degrees;
    markTransformDirty();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    markTransformDirty();
}

void Node::setScaleX(float sx) {
    scaleX_ = sx;
    markTransformDirty();
}

void Node::setScaleY(float sy) {
    scaleY_ = sy;
    markTransformDirty();
}

const AffineTransform& Node::getNodeToParentTransform() const {
    // The matrix is rebuilt only after a setter has marked it. Callers get a reference to the
    // cache, which a later rebuild overwrites, so copy it to keep the value.
    if (!transformDirty_)
        return transform_;
    // Positive rotation turns clockwise on screen (y up), so the angles enter negated.
    float radiansX = -degreesToRadians(rotationX_);
    float radiansY = -degreesToRadians(rotationY_);
    float cx = std::cos(radiansX), sx = std::sin(radiansX);
    // In the matrix below, the pair scaled by scaleX_ uses the rotationY_ angle and the pair
    // scaled by scaleY_ uses the rotationX_ angle. At 90 degrees and scale 1 the cosines are about
    // 0 and the sines -1, giving the pairs (0, -1) and (1, 0).
    float cy = std::cos(radiansY), sy = std::sin(radiansY);
    // Rotation and scale: the x axis rotates by rotationX, the y axis by rotationY.
    AffineTransform t(cy * scaleX_, sy * scaleX_, -sx * scaleY_, cx * scaleY_, 0, 0);
    if (skewX_ != 0 || skewY_ != 0) {
        AffineTransform skew(1, std::tan(degreesToRadians(skewY_)),
                             std::tan(degreesToRadians(skewX_)), 1, 0, 0);
        // The skew acts on a point first, then rotation and scale.
        t = t.after(skew);
    }
    Vec2 anchor = getAnchorPointInPoints();
    // Pivot on the anchor: move it to the origin, transform, then place it at the position.
    Vec2 pivot = anchor;
    Vec2 placed = ignoreAnchorPointForPosition_ ? position_ + anchor : position_;
    // The translation is still zero here, so this applies only the linear part. With anchor (100,
    // 50), position (10, 20) and scale 1, moved is (-100, -50) and the translation becomes (-90,
    // -30), which puts the anchor at (10, 20). When the anchor is ignored, placed is (110, 70) and
    // the translation is (10, 20).
    Vec2 moved = t.apply(-pivot);
    t.tx = placed.x + moved.x;
    t.ty = placed.y + moved.y;
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Climbs to the root, applying each ancestor after what has been gathered so far. Nothing is
    // taken from the last visit, so the result also holds for nodes that were never drawn.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform().after(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Rect Node::getBoundingBox() const {
    // The result is in the parent's space and covers this node's content size only, not children
    // that reach beyond it.
    return getNodeToParentTransform().apply(Rect(Vec2::ZERO, contentSize_));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Measures from the anchor instead of the origin: with the anchor at (100, 50), node point
    // (120, 50) becomes (20, 0). convertToWorldSpaceAR adds the same offset back before
    // converting.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return convertToNodeSpaceAR(touch->getLocation());
}

// Appearance ---------------------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    // A parent that does not cascade, or no parent at all, counts as fully opaque.
    uint8_t parentOpacity = 255;
    if (parent_ && parent_->cascadeOpacity_)
        parentOpacity = parent_->displayedOpacity_;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow a byte, and the division rounds down:
    // 128 under a parent shown at 128 gives 16384 / 255 = 64. opacity_ itself stays untouched, so
    // repeated updates do not add up rounding losses.
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    uint8_t passed = cascadeOpacity_ ? displayedOpacity_ : 255;
    for (Node* child : children_)
        child->updateDisplayedOpacity(passed);
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    Color3B parentColor = Color3B::WHITE;
    if (parent_ && parent_->cascadeColor_)
        parentColor = parent_->displayedColor_;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Works per channel like the opacity: 200 under a parent channel of 100 gives 20000 / 255 =
    // 78, and white leaves the colour as it is.
    displayedColor_ = Color3B(static_cast<uint8_t>(color_.r * parentColor.r / 255),
                              static_cast<uint8_t>(color_.g * parentColor.g / 255),
                              static_cast<uint8_t>(color_.b * parentColor.b / 255));
    Color3B passed = cascadeColor_ ? displayedColor_ : Color3B::WHITE;
    for (Node* child : children_)
        child->updateDisplayedColor(passed);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    cascadeOpacity_ = enabled;
    // Setting the unchanged opacity again pushes the new rule through the subtree. After switching
    // off, the children are recomputed with 255 and return to their own opacity.
    setOpacity(opacity_);
}

void Node::setCascadeColorEnabled(bool enabled) {
    cascadeColor_ = enabled;
    setColor(color_);
}

// Lifecycle ----------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so that a child added by one of their callbacks is entered by
    // addChild. It is not in the copy below, so the loop does not enter it a second time.
    running_ = true;
    sortAllChildren();
    // Copy: a child's onEnter may add or remove siblings.
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& child : children) {
        // An earlier sibling's callback may have removed this child; the copy still holds it, but
        // it no longer belongs here and must not be entered.
        if (child->parent_ == this)
            child->onEnter();
    }
    // The children have entered by now, so the callback below finds the subtree running and this
    // node's schedules, actions and listeners resumed.
    resume();
    if (onEnterCallback_)
        onEnterCallback_();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& child : children) {
        if (child->parent_ == this)
            child->onEnterTransitionDidFinish();
    }
    if (onEnterTransitionDidFinishCallback_)
        onEnterTransitionDidFinishCallback_();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& child : children) {
        if (child->parent_ == this)
            child->onExitTransitionDidStart();
    }
    if (onExitTransitionDidStartCallback_)
        onExitTransitionDidStartCallback_();
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so a child added by one of their callbacks is not entered
    // under a node that is leaving.
    running_ = false;
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& child : children) {
        if (child->parent_ == this)
            child->onExit();
    }
    if (onExitCallback_)
        onExitCallback_();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    // Removing this node's own listeners is enough, since the loop below makes each child remove
    // its own.
    eventDispatcher()->removeEventListenersForTarget(this);
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    // Unlike the enter and exit loops this has no parent check, so a child detached in the
    // meantime is still cleaned up.
    for (auto& child : children)
        child->cleanup();
}

// Actions ------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action)
        return nullptr;
    // On a node that is not running the action is added paused and starts moving when onEnter
    // resumes the node.
    actionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAction(Action* action) {
    actionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    actionManager()->removeAllActionsByTag(tag, this);
}

void Node::stopAllActions() {
    actionManager()->removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return actionManager()->getNumberOfRunningActionsInTarget(this);
}

// Schedules ----------------------------------------------------------------------------------

void Node::scheduleUpdate(int priority) {
    scheduler()->scheduleUpdate(this, priority, [this](float dt) { update(dt); });
    // scheduleUpdate takes no paused flag as schedule does, so the pause follows as a separate
    // call. It covers everything scheduled for this node, which is meant to stand still until
    // onEnter anyway.
    if (!running_)
        scheduler()->pauseTarget(this);
}

void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdate(this);
}

void Node::schedule(Scheduler::Callback callback, const std::string& key) {
    schedule(std::move(callback), 0, key);
}

void Node::schedule(Scheduler::Callback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::kRepeatForever, 0, key);
}

void Node::schedule(Scheduler::Callback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    // As with actions, a callback scheduled before the node runs waits for onEnter.
    scheduler()->schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(Scheduler::Callback callback, float delay, const std::string& key) {
    // The repeat count excludes the first run, so 0 means a single call after the delay.
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    scheduler()->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    scheduler()->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    // The scheduler takes a non-const target, and the cast lets this const query pass the node.
    return scheduler()->isScheduled(key, const_cast<Node*>(this));
}

void Node::pause() {
    // Stops this node only. Children are paused by their own onExit, so calling pause directly
    // leaves them running.
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
    eventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
    eventDispatcher()->resumeEventListenersForTarget(this);
}

// Drawing ------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, bool parentDirty) {
    // A hidden node hides its whole subtree, whatever the children's own visibility is.
    if (!visible_)
        return;
    // Must be read before the next line, because getNodeToParentTransform clears transformDirty_
    // and draw would then miss the change.
    bool dirty = parentDirty || transformDirty_;
    AffineTransform world = parentTransform.after(getNodeToParentTransform());
    sortAllChildren();
    size_t i = 0;
    // Children with negative z are drawn beneath this node, the rest over it: with z -2, -1, 0 and
    // 3, the first two come before draw and the others after. The index carries over to the second
    // loop, so none is visited twice.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->visit(renderer, world, dirty);
    }
    draw(renderer, world, dirty);
    for (; i < children_.size(); ++i)
        children_[i]->visit(renderer, world, dirty);
}

void Node::visitInDrawingOrder(const std::function<void(Node*)>& fn) {
    // Follows the same split as visit, so the last node given to fn is the front-most; a change to
    // the order in one must be made in the other. Visibility is not checked, so hidden nodes are
    // passed too.
    sortAllChildren();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->visitInDrawingOrder(fn);
    }
    fn(this);
    for (; i < children_.size(); ++i)
        children_[i]->visitInDrawingOrder(fn);
}

std::string Node::describe() const {
    std::string text = "<Node";
    // Unset parts are left out: tag 7 and name hud give "<Node tag=7 name=hud>", and a node with
    // neither gives "<Node>".
    if (tag_ != INVALID_TAG)
        text += " tag=" + std::to_string(tag_);
    if (!name_.empty())
        text += " name=" + name_;
    return text + ">";
}

}  // namespace engine
