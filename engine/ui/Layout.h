#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/ui/Widget.h"

namespace engine {

class DrawNode;
class LayerColor;

namespace ui {

class Scale9Sprite;

/// A container widget (a panel). It places its widget children by its type:
/// - ABSOLUTE (the default): children stay where they are put;
/// - VERTICAL / HORIZONTAL: children one after the other from the top / from the left, each with
///   its LinearLayoutParameter's margins and cross-axis gravity;
/// - RELATIVE: each child by its RelativeLayoutParameter, against the panel's edges or a sibling.
/// Placement is redone at once whenever the panel's size, a child, a child's size or a child's
/// parameter changes. Children without a parameter keep their position.
///
/// It can draw a background colour (its content rectangle, with its own opacity) and a background
/// picture (centred; stretched or nine-sliced to the size when nine-slice is on), and clip its
/// children to its content rectangle; touches outside a clipping panel do not reach its children.
/// Anchor (0, 0); not touch-enabled by default. Render thread only.
class Layout : public Widget {
public:
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL, RELATIVE };
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };
    enum class ClippingType { STENCIL, SCISSOR };

    static Layout* create();
    bool init() override;

    void setLayoutType(Type type);
    Type getLayoutType() const { return layoutType_; }

    // Background --------------------------------------------------------------------------------
    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    void setBackGroundColor(const Color3B& color);
    /// A gradient is drawn as the mean of its two colours.
    void setBackGroundColor(const Color3B& start, const Color3B& end);
    const Color3B& getBackGroundColor() const { return backgroundColor_; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return backgroundOpacity_; }
    /// Shows a picture behind the children; false when it cannot be found.
    bool setBackGroundImage(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return backgroundScale9_; }
    void setBackGroundImageCapInsets(const Rect& insets);
    void removeBackGroundImage();
    Size getBackGroundImageTextureSize() const;
    const std::string& getBackGroundImageFile() const { return backgroundFile_; }

    // Clipping ----------------------------------------------------------------------------------
    virtual void setClippingEnabled(bool enabled);
    bool isClippingEnabled() const { return clippingEnabled_; }
    /// Both types clip with the stencil.
    void setClippingType(ClippingType type) { clippingType_ = type; }
    ClippingType getClippingType() const { return clippingType_; }

    // Placement ---------------------------------------------------------------------------------
    /// Places the children now by the layout type.
    virtual void forceDoLayout();
    /// Same as forceDoLayout: placement is never deferred.
    void requestDoLayout() { forceDoLayout(); }

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;

    void visit(Renderer& renderer, const AffineTransform& parentTransform,
               bool parentDirty) override;
    std::string describe() const override;

public:
    /// Prefer `create`; public so `createAutoreleased` can reach it.
    Layout() = default;
    ~Layout() override;

protected:
    void onSizeChanged() override;
    /// Places the children; the types above. Derived containers override it.
    virtual void doLayout();

    friend class Widget;
    /// A child's size or parameter changed.
    void childLayoutChanged();

private:
    void doLinearVertical();
    void doLinearHorizontal();
    void doRelative();
    void updateBackground();

    Type layoutType_ = Type::ABSOLUTE;
    BackGroundColorType colorType_ = BackGroundColorType::NONE;
    Color3B backgroundColor_ = Color3B(255, 255, 255);
    uint8_t backgroundOpacity_ = 255;
    LayerColor* colorRenderer_ = nullptr;    // a protected renderer
    Scale9Sprite* imageRenderer_ = nullptr;  // a protected renderer
    std::string backgroundFile_;
    bool backgroundScale9_ = false;
    bool clippingEnabled_ = false;
    ClippingType clippingType_ = ClippingType::STENCIL;
    DrawNode* stencil_ = nullptr;  // retained, never a child
    bool inLayout_ = false;
};

}  // namespace ui
}  // namespace engine
