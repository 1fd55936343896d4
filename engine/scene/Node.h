#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"

namespace engine {

class Action;
class Renderer;
class Touch;

/// A node of the retained scene tree. It owns its children (one reference each), knows its parent
/// (not owned) and carries the transform, colour, actions and schedules of one visual element.
///
/// Lifecycle, each call reaching children in drawing order (z < 0 first, then z >= 0, ties by
/// insertion): onEnter when the node joins a running tree, onEnterTransitionDidFinish once the
/// scene's transition has finished (at once for a node added to an already running scene),
/// onExitTransitionDidStart when its scene starts to leave, onExit when it leaves the running tree,
/// cleanup when it is removed for good (stops its actions, schedules and listeners).
///
/// Every member is for the render thread only.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    /// Prefer `create`; the constructor is public so `createAutoreleased` can reach it.
    Node();
    ~Node() override;

    static Node* create();
    virtual bool init();

    // Children --------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    /// Removes `child`, running its cleanup when asked; a node that is not a child is ignored.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    /// Direct children only; the first match in child order.
    virtual Node* getChildByTag(int tag) const;
    /// Virtual so containers with an inner node (scroll views) can look there.
    virtual Node* getChildByName(const std::string& name) const;
    template <typename T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    /// The whole subtree, depth first; the first match.
    Node* findDescendantByName(const std::string& name) const;
    virtual const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    /// The topmost ancestor (the scene when the node is in one).
    Node* getRootNode();

    // Ordering --------------------------------------------------------------------------------
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void reorderChild(Node* child, int localZOrder);
    /// Sorts children by z, ties by insertion order; drawing and dispatch do this when needed.
    void sortAllChildren();
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    // Identity --------------------------------------------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    /// Keeps `object` retained until replaced or the node dies.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return userObject_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // Geometry --------------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    /// Anchor in unit coordinates of the content size: (0.5, 0.5) is the centre.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    /// When set, the node's position places its bottom-left corner whatever its anchor (layers
    /// and scenes work this way); rotation and scale still pivot on the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    /// Rotation in degrees, clockwise; the per-axis forms rotate the two axes apart.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotationX_; }
    void setRotationSkewX(float degrees);
    void setRotationSkewY(float degrees);
    float getRotationSkewX() const { return rotationX_; }
    float getRotationSkewY() const { return rotationY_; }
    void setSkewX(float degrees);
    void setSkewY(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }
    virtual void setScale(float scale);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    /// The x scale; meaningful as "the" scale only while both axes agree.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    /// The content rectangle in the parent's coordinates.
    Rect getBoundingBox() const;
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// As above, but with node coordinates measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // Appearance ------------------------------------------------------------------------------
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    /// The opacity drawn: the node's own times its ancestors' while cascading is on.
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    /// Cascading makes children take on this node's opacity or colour multiplicatively.
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    /// Premultiplied-alpha content draws with ONE/ONE_MINUS_SRC_ALPHA; otherwise the colour is
    /// premultiplied when drawn.
    virtual bool isOpacityModifyRGB() const { return false; }

    // Lifecycle -------------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    /// Stops actions, schedules and listeners of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }
    /// Callbacks run after the matching lifecycle call of this node.
    void setOnEnterCallback(std::function<void()> callback) {
        onEnterCallback_ = std::move(callback);
    }
    void setOnExitCallback(std::function<void()> callback) {
        onExitCallback_ = std::move(callback);
    }
    void setOnEnterTransitionDidFinishCallback(std::function<void()> callback) {
        onEnterTransitionDidFinishCallback_ = std::move(callback);
    }
    void setOnExitTransitionDidStartCallback(std::function<void()> callback) {
        onExitTransitionDidStartCallback_ = std::move(callback);
    }

    // Actions ---------------------------------------------------------------------------------
    /// Starts `action` on this node (retained until done or stopped); returns it.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    /// Shows `frame` (an opaque sprite frame) for a frame animation and returns the frame shown
    /// before (or null). Nodes that show no frames ignore it; sprites override it.
    virtual RefPtr<Ref> setDisplayFrameForAnimation(Ref* frame) { return nullptr; }

    // Schedules -------------------------------------------------------------------------------
    /// Calls the virtual `update(dt)` every frame.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    void schedule(Scheduler::Callback callback, const std::string& key);
    void schedule(Scheduler::Callback callback, float interval, const std::string& key);
    void schedule(Scheduler::Callback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(Scheduler::Callback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    /// Pauses or resumes this node's actions, schedules and event listeners (not its children's).
    virtual void pause();
    virtual void resume();

    // Drawing ---------------------------------------------------------------------------------
    /// Draws the subtree: children with z < 0, then the node itself, then the other children.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform,
                       bool parentDirty);
    /// Draws the node alone with `transform` (node to world); nodes that draw override it.
    virtual void draw(Renderer& renderer, const AffineTransform& transform, bool transformDirty) {}
    /// Calls `fn` for every node of the subtree in drawing order, including this one.
    void visitInDrawingOrder(const std::function<void(Node*)>& fn);

    /// A text naming the node's kind, for logs and tests.
    virtual std::string describe() const;

protected:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, size_t index, bool cleanup);
    void markTransformDirty();
    void setParent(Node* parent) { parent_ = parent; }

    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    bool childrenSorted_ = true;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float rotationX_ = 0, rotationY_ = 0;
    float skewX_ = 0, skewY_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    bool ignoreAnchorPointForPosition_ = false;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;

    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    int tag_ = INVALID_TAG;
    std::string name_;
    Ref* userObject_ = nullptr;
    void* userData_ = nullptr;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    uint8_t displayedOpacity_ = 255;
    Color3B color_;
    Color3B displayedColor_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    bool running_ = false;

private:
    std::function<void()> onEnterCallback_;
    std::function<void()> onExitCallback_;
    std::function<void()> onEnterTransitionDidFinishCallback_;
    std::function<void()> onExitTransitionDidStartCallback_;
};

}  // namespace engine
