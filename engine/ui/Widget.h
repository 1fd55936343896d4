#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class Touch;

namespace ui {

class LayoutParameter;

/// Where a widget's picture comes from: a file (through the search paths) or a frame of the
/// SpriteFrameCache.
enum class TextureResType { LOCAL = 0, PLIST = 1 };

/// The base of every touchable UI element.
///
/// Touch: a touch-enabled widget registers a one-by-one touch listener bound to itself (scene-graph
/// priority: front-most widget first). It claims a touch that begins inside its content rectangle
/// while it, and every ancestor, is visible and enabled, and while every clipping ancestor contains
/// the point. It swallows what it claims unless `setSwallowTouches(false)`.
///
/// Callbacks of one touch, in this order: BEGAN; MOVED for each move; then on lift either ENDED
/// followed at once by the click callback (the finger is still on the widget) or CANCELED alone
/// (it slid off, the system cancelled the touch, or a scroll view took the touch over). The widget
/// is retained while its callbacks run, so a callback may remove it from its parent.
///
/// After its own callbacks a widget reports each phase to the nearest scroll view above it (unless
/// `setPropagateTouchEvents(false)`): that is how a list sees taps on its items and takes over a
/// touch that turns into a drag.
///
/// Look: highlighted (pressed) while a claimed touch is on it; bright or not (`setBright(false)`
/// shows the disabled look of buttons and check boxes, grey when there is no disabled picture;
/// pictures and texts look the same). `setEnabled(false)` stops touch handling and shows the
/// disabled look.
///
/// Render thread only.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    enum class BrightStyle { NONE, NORMAL, HIGHLIGHT };

    using TouchEventCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    static Widget* create();
    bool init() override;

    // Touch -------------------------------------------------------------------------------------
    /// Registers (or removes) the widget's touch listener.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    /// Whether a claimed touch is hidden from listeners behind this widget (true by default).
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }
    /// Whether phases are reported to the scroll view above (true by default).
    void setPropagateTouchEvents(bool propagate) { propagateTouchEvents_ = propagate; }
    bool isPropagateTouchEvents() const { return propagateTouchEvents_; }
    /// Replaces the touch-event callback (BEGAN, MOVED, ENDED, CANCELED).
    void addTouchEventListener(const TouchEventCallback& callback);
    /// Replaces the click callback; it runs right after ENDED.
    void addClickEventListener(const ClickCallback& callback);

    /// Whether `worldPoint` lies inside the content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    /// Whether every ancestor with clipping on contains `worldPoint`.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    /// A scroll view above has taken the current touch: CANCELED is reported now and the rest of
    /// the touch is only passed on to the scroll view.
    void cancelTouchByParent();

    const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
    const Vec2& getTouchMovePosition() const { return touchMovePosition_; }
    const Vec2& getTouchEndPosition() const { return touchEndPosition_; }

    // State ------------------------------------------------------------------------------------
    /// A disabled widget ignores touches and shows the disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    /// False shows the disabled look (touch handling is not changed).
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return brightStyle_; }
    /// The pressed look.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }

    // Size -------------------------------------------------------------------------------------
    /// With `ignore` true the content size follows the widget's picture or text; false keeps the
    /// size set with `setContentSize` (or, when none was set, the size shown now) and stretches the
    /// picture to it.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    void setContentSize(const Size& size) override;
    /// The size last asked for with `setContentSize`.
    const Size& getCustomSize() const { return customSize_; }
    /// The natural size of what the widget shows (its picture or text).
    virtual Size getVirtualRendererSize() const { return contentSize_; }
    /// Same as `setContentSize`, as layout code names it.
    void setSize(const Size& size) { setContentSize(size); }

    // Layout -----------------------------------------------------------------------------------
    /// Placement inside a Layout of linear or relative type (retained).
    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter() const { return layoutParameter_.get(); }

    // Name lookup -------------------------------------------------------------------------------
    /// The first widget of that name in the subtree below (not this one), depth first.
    Widget* seekWidgetByName(const std::string& name) const;

    // Drawing ----------------------------------------------------------------------------------
    void visit(Renderer& renderer, const AffineTransform& parentTransform,
               bool parentDirty) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void onExit() override;
    std::string describe() const override;

    /// Touch handlers of the widget's listener; public so containers can forward touches.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    /// Called by a widget below with each phase of its touch; scroll views override it.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

public:
    /// Prefer `create`; public so `createAutoreleased` can reach it.
    Widget();
    ~Widget() override;

protected:
    /// Nodes drawn as part of the widget, not children: they are not found by name, not laid out
    /// and not counted. Drawn between children with z < 0 and the others, in the order added.
    void addProtectedRenderer(Node* renderer);
    void removeProtectedRenderer(Node* renderer);
    const std::vector<Node*>& getProtectedRenderers() const { return renderers_; }

    /// The content size was changed; renderers follow it.
    virtual void onSizeChanged();
    /// Sets the content size from the renderer's natural size when the size is adapted.
    void updateContentSizeWithRendererSize(const Size& rendererSize);
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}

    void propagateTouchEvent(TouchEventType type, Touch* touch);
    /// The nearest ancestor that is a scroll-like container, or null.
    Widget* findInterceptingAncestor() const;
    virtual bool isInterceptingContainer() const { return false; }
    /// Whether this widget and every ancestor are visible and every widget ancestor enabled.
    bool isAncestorsVisibleAndEnabled() const;

    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool propagateTouchEvents_ = true;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool ignoreSize_ = false;
    bool cancelledByParent_ = false;
    bool customSizeSet_ = false;
    bool tracking_ = false;
    BrightStyle brightStyle_ = BrightStyle::NONE;
    Size customSize_;
    Vec2 touchBeganPosition_;
    Vec2 touchMovePosition_;
    Vec2 touchEndPosition_;

private:
    void dispatchTouchCallback(TouchEventType type);
    void refreshLook();

    std::vector<Node*> renderers_;                         // retained
    EventListenerTouchOneByOne* touchListener_ = nullptr;  // retained
    RefPtr<LayoutParameter> layoutParameter_;
    TouchEventCallback touchCallback_;
    ClickCallback clickCallback_;
};

/// Name lookups across a tree of nodes, as scenes do when a widget sits below a scroll view.
class Helper {
public:
    /// `root` itself or the first node of that name below it, depth first; null when none.
    static Node* seekNodeByName(Node* root, const std::string& name);
    /// As above, but only widgets count.
    static Widget* seekWidgetByName(Widget* root, const std::string& name);
    static Widget* seekWidgetByTag(Widget* root, int tag);
};

}  // namespace ui
}  // namespace engine
