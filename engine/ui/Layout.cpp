// Sections, in order: making the layout; the background (colour, gradient, picture, nine-slice);
// clipping; placement: children and the relative and linear layouts that place them.

#include "engine/ui/Layout.h"

#include <algorithm>
#include <map>

#include "engine/base/Log.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine {
namespace ui {

Layout* Layout::create() {
    return createAutoreleased<Layout>();
}

// Balances the retain in setClippingEnabled. The stencil is the one node held this way; it stays
// null if clipping was never turned on.
Layout::~Layout() {
    if (stencil_)
        stencil_->release();
}

bool Layout::init() {
    if (!Widget::init())
        return false;
    setAnchorPoint(Vec2::ZERO);
    ignoreSize_ = false;
    return true;
}

// Places the children at once under the new type. Switching to ABSOLUTE moves nothing, so children
// stay where the last placement left them.
void Layout::setLayoutType(Type type) {
    layoutType_ = type;
    forceDoLayout();
}

// Background ------------------------------------------------------------------------------------

void Layout::setBackGroundColorType(BackGroundColorType type) {
    colorType_ = type;
    updateBackground();
}

void Layout::setBackGroundColor(const Color3B& color) {
    backgroundColor_ = color;
    updateBackground();
}

// Stores one averaged colour, not the pair, so getBackGroundColor returns the mean. The sums are
// computed as int and only the halves are narrowed: 200 and 101 give 301 / 2 = 150.
void Layout::setBackGroundColor(const Color3B& start, const Color3B& end) {
    backgroundColor_ = Color3B(static_cast<uint8_t>((start.r + end.r) / 2),
                               static_cast<uint8_t>((start.g + end.g) / 2),
                               static_cast<uint8_t>((start.b + end.b) / 2));
    updateBackground();
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    backgroundOpacity_ = opacity;
    updateBackground();
}

bool Layout::setBackGroundImage(const std::string& file, TextureResType type) {
    if (file.empty())
        return false;
    // The new picture is created before the old one is removed, so a name that cannot be found
    // leaves the current background and its file name untouched.
    Scale9Sprite* image = Scale9Sprite::create(file, type);
    if (!image) {
        engine::log("Layout: cannot show background '%s'", file.c_str());
        return false;
    }
    if (imageRenderer_)
        removeProtectedRenderer(imageRenderer_);
    imageRenderer_ = image;
    // A new sprite knows nothing of the layout's nine-slice flag, so it is passed on here, before
    // updateBackground decides whether to size the sprite.
    imageRenderer_->setScale9Enabled(backgroundScale9_);
    addProtectedRenderer(imageRenderer_);
    backgroundFile_ = file;
    updateBackground();
    return true;
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    backgroundScale9_ = enabled;
    if (imageRenderer_)
        imageRenderer_->setScale9Enabled(enabled);
    updateBackground();
}

// The insets go straight to the current picture and are not kept by the layout, so call this after
// setBackGroundImage; without a picture it does nothing.
void Layout::setBackGroundImageCapInsets(const Rect& insets) {
    if (imageRenderer_)
        imageRenderer_->setCapInsets(insets);
}

void Layout::removeBackGroundImage() {
    if (imageRenderer_)
        removeProtectedRenderer(imageRenderer_);
    // The other background methods test this pointer before using the picture, so it has to be
    // cleared together with the removal.
    imageRenderer_ = nullptr;
    backgroundFile_.clear();
}

Size Layout::getBackGroundImageTextureSize() const {
    return imageRenderer_ ? imageRenderer_->getOriginalSize() : Size::ZERO;
}

// Brings both background renderers in line with the stored fields and the current size. The
// background setters that change a field and onSizeChanged all end up here, so it must stay
// harmless to call repeatedly. SOLID and GRADIENT take the same path: one LayerColor in the stored
// colour.
void Layout::updateBackground() {
    if (colorType_ == BackGroundColorType::NONE) {
        if (colorRenderer_)
            removeProtectedRenderer(colorRenderer_);
        colorRenderer_ = nullptr;
    } else {
        if (!colorRenderer_) {
            colorRenderer_ = LayerColor::create();
            // The colour goes beneath the picture.
            addProtectedRenderer(colorRenderer_);
            if (imageRenderer_) {
                removeProtectedRenderer(imageRenderer_);
                addProtectedRenderer(imageRenderer_);
            }
        }
        colorRenderer_->setColor(backgroundColor_);
        colorRenderer_->setOpacity(backgroundOpacity_);
        colorRenderer_->setContentSize(contentSize_);
        colorRenderer_->setPosition(Vec2::ZERO);
    }
    if (imageRenderer_) {
        imageRenderer_->setAnchorPoint(Vec2(0.5f, 0.5f));
        imageRenderer_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
        // Only a nine-sliced picture is given the layout's size here. Otherwise the sprite keeps
        // the size it has and is just centred.
        if (backgroundScale9_)
            imageRenderer_->setContentSize(contentSize_);
    }
}

// Clipping --------------------------------------------------------------------------------------

void Layout::setClippingEnabled(bool enabled) {
    clippingEnabled_ = enabled;
    // The stencil is made on first use and kept when clipping is turned off again, so later
    // switches reuse it. It is retained because it never becomes a child that a parent would hold.
    // The onSizeChanged call below fills it with the current rectangle.
    if (enabled && !stencil_) {
        stencil_ = DrawNode::create();
        stencil_->retain();
    }
    onSizeChanged();
}

// Draws in a fixed order when clipping: the stencil shape between beginClipStencil and
// beginClipContent, then the widget and its children, then endClip. If the renderer declines to
// begin a stencil, everything is drawn unclipped and endClip is not called.
void Layout::visit(Renderer& renderer, const AffineTransform& parentTransform, bool parentDirty) {
    if (!visible_)
        return;
    if (!clippingEnabled_ || !stencil_ || !renderer.beginClipStencil(false, 1)) {
        Widget::visit(renderer, parentTransform, parentDirty);
        return;
    }
    // The stencil is outside the node tree, so no parent passes it a transform. It gets the
    // layout's own world transform here, which keeps the clip rectangle on the panel when the
    // panel moves, scales or rotates.
    AffineTransform world = parentTransform.after(getNodeToParentTransform());
    stencil_->visit(renderer, world, true);
    renderer.beginClipContent();
    Widget::visit(renderer, parentTransform, parentDirty);
    renderer.endClip();
}

// Placement -------------------------------------------------------------------------------------

void Layout::onSizeChanged() {
    updateBackground();
    // The old rectangle is cleared first; otherwise the shapes would add up and a panel that
    // shrank would still clip to its former, larger area.
    if (stencil_) {
        stencil_->clear();
        stencil_->drawSolidRect(Vec2::ZERO, Vec2(contentSize_.width, contentSize_.height),
                                Color4F(1, 1, 1, 1));
    }
    Widget::onSizeChanged();
    // Placement comes last because it measures from contentSize_ and the children may be aligned
    // to the right or top edge, which have just moved.
    forceDoLayout();
}

void Layout::addChild(Node* child) {
    Node::addChild(child);
}

void Layout::addChild(Node* child, int localZOrder) {
    Node::addChild(child, localZOrder);
}

void Layout::addChild(Node* child, int localZOrder, int tag) {
    Node::addChild(child, localZOrder, tag);
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name) {
    Widget::addChild(child, localZOrder, name);
    childLayoutChanged();
}

void Layout::removeChild(Node* child, bool cleanup) {
    // The child is taken out before placement runs, so in a linear layout the widgets after it
    // move up into the gap.
    Widget::removeChild(child, cleanup);
    childLayoutChanged();
}

// Called when a child's size or parameter changes, and by the add and remove methods here. An
// absolute layout skips its own placement but still tells an intercepting parent, since that
// parent is the one placing these children. The cast yields null for a missing parent or one that
// is not a Layout.
void Layout::childLayoutChanged() {
    if (layoutType_ != Type::ABSOLUTE)
        forceDoLayout();
    // The inner container of a list: the list places the items.
    auto* owner = dynamic_cast<Layout*>(parent_);
    if (owner && owner->isInterceptingContainer())
        owner->forceDoLayout();
}

void Layout::forceDoLayout() {
    // A child resized by the placement reports back; one pass is enough.
    if (inLayout_)
        return;
    // Requests that arrive during a pass are dropped, not queued. A doLayout override therefore
    // has to leave the children in their final places by itself.
    inLayout_ = true;
    doLayout();
    inLayout_ = false;
}

void Layout::doLayout() {
    switch (layoutType_) {
        case Type::ABSOLUTE:
            break;
        case Type::VERTICAL:
            doLinearVertical();
            break;
        case Type::HORIZONTAL:
            doLinearHorizontal();
            break;
        case Type::RELATIVE:
            doRelative();
            break;
    }
}

namespace {

/// The widget's box in its parent, as placement sees it (scale included, rotation not).
struct Box {
    float width, height;
    Vec2 anchor;
};

// Scaled size, so neighbours are spaced by what is seen: content of 100 by 40 at scale 0.5 gives a
// box of 50 by 20.
Box boxOf(const Widget* widget) {
    return Box{widget->getContentSize().width * widget->getScaleX(),
               widget->getContentSize().height * widget->getScaleY(), widget->getAnchorPoint()};
}

/// Puts the widget's box with its left edge at `left` and its top edge at `top`.
void placeByLeftTop(Widget* widget, float left, float top) {
    Box box = boxOf(widget);
    // The y axis points up, so the anchor's distance from the top is (1 - anchor.y) of the height.
    // A 50 by 20 box with anchor (0.5, 0.5), left 10 and top 100 gets position (35, 90).
    widget->setPosition(left + box.anchor.x * box.width, top - (1 - box.anchor.y) * box.height);
}

struct Edges {
    float left, bottom, right, top;
};

// The inverse of placeByLeftTop: that same box at (35, 90) has left 10, bottom 80, right 60 and
// top 100. It reads the current position, so the widget must already be placed.
Edges edgesOf(const Widget* widget) {
    Box box = boxOf(widget);
    float left = widget->getPositionX() - box.anchor.x * box.width;
    float bottom = widget->getPositionY() - box.anchor.y * box.height;
    return Edges{left, bottom, left + box.width, bottom + box.height};
}

}  // namespace

// Stacks the widgets downwards in the order of children_. The cursor is the lower limit of what is
// used so far. In a height of 300, children 50 tall with margins of 10 above and 5 below get tops
// at 290 and 225: the facing margins add up and do not overlap.
void Layout::doLinearVertical() {
    float cursor = contentSize_.height;
    for (Node* node : children_) {
        auto* widget = dynamic_cast<Widget*>(node);
        if (!widget)
            continue;
        // The cast also gives null for a parameter of another kind. Such a widget still takes its
        // place in the row, with the default margin and gravity NONE.
        auto* parameter = dynamic_cast<LinearLayoutParameter*>(widget->getLayoutParameter());
        Margin margin = parameter ? parameter->getMargin() : Margin();
        auto gravity =
            parameter ? parameter->getGravity() : LinearLayoutParameter::LinearGravity::NONE;
        Box box = boxOf(widget);
        // The left margin is the fallback for gravities that mean nothing across a column. When
        // centred, the margins shift the box by their full difference: width 200, box 50 and a
        // left margin of 10 give 75 + 10 = 85.
        float left = margin.left;
        if (gravity == LinearLayoutParameter::LinearGravity::RIGHT)
            left = contentSize_.width - margin.right - box.width;
        else if (gravity == LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL)
            left = (contentSize_.width - box.width) / 2 + margin.left - margin.right;
        float top = cursor - margin.top;
        placeByLeftTop(widget, left, top);
        cursor = top - box.height - margin.bottom;
    }
}

// The same scheme as doLinearVertical with the axes swapped: the cursor runs right from 0.
// Children 50 wide with margins of 10 left and 5 right get left edges at 10 and 75.
void Layout::doLinearHorizontal() {
    float cursor = 0;
    for (Node* node : children_) {
        auto* widget = dynamic_cast<Widget*>(node);
        if (!widget)
            continue;
        auto* parameter = dynamic_cast<LinearLayoutParameter*>(widget->getLayoutParameter());
        Margin margin = parameter ? parameter->getMargin() : Margin();
        auto gravity =
            parameter ? parameter->getGravity() : LinearLayoutParameter::LinearGravity::NONE;
        Box box = boxOf(widget);
        // Cross-axis placement works on the top edge, so the box height is added when aligning
        // from below. Centred in a height of 100, a box 40 tall gets top (100 + 40) / 2 = 70 and
        // bottom 30.
        float top = contentSize_.height - margin.top;
        if (gravity == LinearLayoutParameter::LinearGravity::BOTTOM)
            top = margin.bottom + box.height;
        else if (gravity == LinearLayoutParameter::LinearGravity::CENTER_VERTICAL)
            top = (contentSize_.height + box.height) / 2 - margin.top + margin.bottom;
        float left = cursor + margin.left;
        placeByLeftTop(widget, left, top);
        cursor = left + box.width + margin.right;
    }
}

namespace {

using Align = RelativeLayoutParameter::RelativeAlign;

/// A widget's box edges as placement writes them: its left edge and its top edge.
struct LeftTop {
    float left, top;
};

/// Where an alignment to the parent (`width` by `height`) puts a box, from `at` for none.
LeftTop alignInParent(Align align, const Margin& m, const Box& box, float width, float height,
                      LeftTop at) {
    float left = at.left;
    float top = at.top;
    float centreX = (width - box.width) / 2;
    // The top edge of a vertically centred box, not its middle, hence the sum of the heights. On a
    // centred axis the two margins only push the box by their difference; on an edge only that
    // edge's margin counts.
    float centreTop = (height + box.height) / 2;
    switch (align) {
        case Align::PARENT_TOP_LEFT:
            left = m.left;
            top = height - m.top;
            break;
        case Align::PARENT_TOP_CENTER_HORIZONTAL:
            left = centreX + m.left - m.right;
            top = height - m.top;
            break;
        case Align::PARENT_TOP_RIGHT:
            left = width - m.right - box.width;
            top = height - m.top;
            break;
        case Align::PARENT_LEFT_CENTER_VERTICAL:
            left = m.left;
            top = centreTop - m.top + m.bottom;
            break;
        case Align::CENTER_IN_PARENT:
            left = centreX + m.left - m.right;
            top = centreTop - m.top + m.bottom;
            break;
        case Align::PARENT_RIGHT_CENTER_VERTICAL:
            left = width - m.right - box.width;
            top = centreTop - m.top + m.bottom;
            break;
        case Align::PARENT_LEFT_BOTTOM:
            left = m.left;
            top = m.bottom + box.height;
            break;
        case Align::PARENT_BOTTOM_CENTER_HORIZONTAL:
            left = centreX + m.left - m.right;
            top = m.bottom + box.height;
            break;
        case Align::PARENT_RIGHT_BOTTOM:
            left = width - m.right - box.width;
            top = m.bottom + box.height;
            break;
        // Alignments that do not concern the parent return the starting place unchanged.
        default:
            break;
    }
    return LeftTop{left, top};
}

/// Where an alignment beside a sibling with edges `e` puts a box, from `at` for none.
LeftTop alignBesideSibling(Align align, const Margin& m, const Box& box, const Edges& e,
                           LeftTop at) {
    float left = at.left;
    float top = at.top;
    // The left and top edges that centre the box on the sibling. Against edges left 10, bottom 80,
    // right 60, top 100, a box 30 by 20 gets midX 35 - 15 = 20 and midTop 90 + 10 = 100.
    float midX = (e.left + e.right) / 2 - box.width / 2;
    float midTop = (e.bottom + e.top) / 2 + box.height / 2;
    switch (align) {
        case Align::LOCATION_ABOVE_LEFTALIGN:
            left = e.left + m.left;
            // The gap is the widget's own margin on the side facing the sibling, here the bottom
            // one; the sibling's margins are not looked at. With its top at 100, a margin of 5 and
            // a box 20 tall, the new top is 125 and the bottom 105.
            top = e.top + m.bottom + box.height;
            break;
        case Align::LOCATION_ABOVE_CENTER:
            left = midX + m.left - m.right;
            top = e.top + m.bottom + box.height;
            break;
        case Align::LOCATION_ABOVE_RIGHTALIGN:
            left = e.right - m.right - box.width;
            top = e.top + m.bottom + box.height;
            break;
        case Align::LOCATION_LEFT_OF_TOPALIGN:
            left = e.left - m.right - box.width;
            top = e.top - m.top;
            break;
        case Align::LOCATION_LEFT_OF_CENTER:
            left = e.left - m.right - box.width;
            top = midTop - m.top + m.bottom;
            break;
        case Align::LOCATION_LEFT_OF_BOTTOMALIGN:
            left = e.left - m.right - box.width;
            top = e.bottom + m.bottom + box.height;
            break;
        case Align::LOCATION_RIGHT_OF_TOPALIGN:
            left = e.right + m.left;
            top = e.top - m.top;
            break;
        case Align::LOCATION_RIGHT_OF_CENTER:
            left = e.right + m.left;
            top = midTop - m.top + m.bottom;
            break;
        case Align::LOCATION_RIGHT_OF_BOTTOMALIGN:
            left = e.right + m.left;
            top = e.bottom + m.bottom + box.height;
            break;
        case Align::LOCATION_BELOW_LEFTALIGN:
            left = e.left + m.left;
            top = e.bottom - m.top;
            break;
        case Align::LOCATION_BELOW_CENTER:
            left = midX + m.left - m.right;
            top = e.bottom - m.top;
            break;
        case Align::LOCATION_BELOW_RIGHTALIGN:
            left = e.right - m.right - box.width;
            top = e.bottom - m.top;
            break;
        default:
            break;
    }
    return LeftTop{left, top};
}

}  // namespace

// Places widgets in order of dependency, not of children_: repeated passes over the pending list
// place whatever no longer waits on a sibling. If A refers to B and B to C, listed as A, B, C, it
// takes three passes. Children without a relative parameter take no part and cannot be referred
// to.
void Layout::doRelative() {
    std::vector<Widget*> pending;
    std::map<std::string, Widget*> byName;
    for (Node* node : children_) {
        auto* widget = dynamic_cast<Widget*>(node);
        if (!widget)
            continue;
        auto* parameter = dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
        if (!parameter)
            continue;
        pending.push_back(widget);
        // emplace keeps the first entry, so when two widgets share a relative name, siblings are
        // aligned to the earlier one in children_.
        if (!parameter->getRelativeName().empty())
            byName.emplace(parameter->getRelativeName(), widget);
    }
    std::vector<Widget*> placed;
    auto isPlaced = [&placed](Widget* w) {
        return std::find(placed.begin(), placed.end(), w) != placed.end();
    };

    // Widgets placed next to a sibling wait until that sibling has its place; a sibling that
    // never gets one (missing, or a cycle) is treated as absent.
    bool progress = true;
    // Each pass must place at least one widget to earn another. That ends the loop when the
    // remaining ones wait on each other.
    while (!pending.empty() && progress) {
        progress = false;
        for (auto it = pending.begin(); it != pending.end();) {
            Widget* widget = *it;
            // The static_cast relies on the dynamic_cast above: only widgets with a relative
            // parameter got into pending.
            auto* parameter = static_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
            Align align = parameter->getAlign();
            Box box = boxOf(widget);
            // Depends on the order of the enum: the sibling alignments have to follow
            // LOCATION_ABOVE_LEFTALIGN, and the parent ones come before it.
            bool relative = align >= Align::LOCATION_ABOVE_LEFTALIGN;
            Widget* other = nullptr;
            if (relative) {
                auto found = byName.find(parameter->getRelativeToWidgetName());
                // A widget that names itself is treated like one whose sibling is missing, so it
                // does not wait for itself.
                if (found != byName.end() && found->second != widget)
                    other = found->second;
                if (other && !isPlaced(other) &&
                    std::find(pending.begin(), pending.end(), other) != pending.end()) {
                    ++it;
                    continue;
                }
            }
            // Starts from the box's present edges. With no alignment, or a sibling that does not
            // exist, neither branch below changes them and the widget is put back where it was.
            LeftTop at{widget->getPositionX() - box.anchor.x * box.width,
                       widget->getPositionY() + (1 - box.anchor.y) * box.height};
            if (!relative)
                at = alignInParent(align, parameter->getMargin(), box, contentSize_.width,
                                   contentSize_.height, at);
            else if (other)
                at = alignBesideSibling(align, parameter->getMargin(), box, edgesOf(other), at);
            placeByLeftTop(widget, at.left, at.top);
            placed.push_back(widget);
            // erase returns the next element, which is why the loop header does not advance the
            // iterator; only the waiting branch does.
            it = pending.erase(it);
            progress = true;
        }
    }
    // What is left waits on a cycle: placed as if its sibling were absent.
    for (Widget* widget : pending)
        placed.push_back(widget);
}

std::string Layout::describe() const {
    std::string text = "<Layout";
    if (!name_.empty())
        text += " name=" + name_;
    return text + ">";
}

}  // namespace ui
}  // namespace engine
