#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {
namespace ui {

/// Space kept around a widget by a layout, in points.
struct Margin {
    float left = 0, top = 0, right = 0, bottom = 0;
    constexpr Margin() = default;
    constexpr Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    constexpr bool operator==(const Margin& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

/// How a Layout places one widget. Render thread only.
class LayoutParameter : public Ref {
public:
    enum class Type { NONE, LINEAR, RELATIVE };

    static LayoutParameter* create();
    bool init() { return true; }

    void setMargin(const Margin& margin) { margin_ = margin; }
    const Margin& getMargin() const { return margin_; }
    Type getLayoutType() const { return type_; }

public:
    /// Prefer `create`; public so `createAutoreleased` can reach it.
    LayoutParameter() = default;
    ~LayoutParameter() override = default;

protected:
    Margin margin_;
    Type type_ = Type::NONE;
};

/// Placement in a vertical or horizontal layout: the widget's margins and its alignment across
/// the layout's direction.
class LinearLayoutParameter : public LayoutParameter {
public:
    enum class LinearGravity { NONE, LEFT, TOP, RIGHT, BOTTOM, CENTER_VERTICAL, CENTER_HORIZONTAL };

    static LinearLayoutParameter* create();
    bool init() {
        type_ = Type::LINEAR;
        return true;
    }

    void setGravity(LinearGravity gravity) { gravity_ = gravity; }
    LinearGravity getGravity() const { return gravity_; }

public:
    LinearLayoutParameter() = default;

private:
    LinearGravity gravity_ = LinearGravity::NONE;
};

/// Placement in a relative layout: aligned to the parent's edges or next to a sibling, named by
/// the sibling's own `relativeName`; the margins push the widget inwards (parent alignments) or
/// away from the sibling (location alignments).
class RelativeLayoutParameter : public LayoutParameter {
public:
    enum class RelativeAlign {
        NONE,
        PARENT_TOP_LEFT,
        PARENT_TOP_CENTER_HORIZONTAL,
        PARENT_TOP_RIGHT,
        PARENT_LEFT_CENTER_VERTICAL,
        CENTER_IN_PARENT,
        PARENT_RIGHT_CENTER_VERTICAL,
        PARENT_LEFT_BOTTOM,
        PARENT_BOTTOM_CENTER_HORIZONTAL,
        PARENT_RIGHT_BOTTOM,
        LOCATION_ABOVE_LEFTALIGN,
        LOCATION_ABOVE_CENTER,
        LOCATION_ABOVE_RIGHTALIGN,
        LOCATION_LEFT_OF_TOPALIGN,
        LOCATION_LEFT_OF_CENTER,
        LOCATION_LEFT_OF_BOTTOMALIGN,
        LOCATION_RIGHT_OF_TOPALIGN,
        LOCATION_RIGHT_OF_CENTER,
        LOCATION_RIGHT_OF_BOTTOMALIGN,
        LOCATION_BELOW_LEFTALIGN,
        LOCATION_BELOW_CENTER,
        LOCATION_BELOW_RIGHTALIGN,
    };

    static RelativeLayoutParameter* create();
    bool init() {
        type_ = Type::RELATIVE;
        return true;
    }

    void setAlign(RelativeAlign align) { align_ = align; }
    RelativeAlign getAlign() const { return align_; }
    /// This widget's name among its siblings' parameters.
    void setRelativeName(const std::string& name) { relativeName_ = name; }
    const std::string& getRelativeName() const { return relativeName_; }
    /// The sibling (by its relative name) that LOCATION_ alignments are measured from.
    void setRelativeToWidgetName(const std::string& name) { relativeToName_ = name; }
    const std::string& getRelativeToWidgetName() const { return relativeToName_; }

public:
    RelativeLayoutParameter() = default;

private:
    RelativeAlign align_ = RelativeAlign::NONE;
    std::string relativeName_;
    std::string relativeToName_;
};

}  // namespace ui
}  // namespace engine
