#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

namespace engine {

class Label;

namespace ui {

class Scale9Sprite;

/// A touch-enabled widget with a normal, a pressed and a disabled picture (files or sprite
/// frames) and an optional title. The pressed picture shows while a touch is on the button (the
/// normal one, slightly darkened and, with `setPressedActionEnabled`, enlarged, when there is
/// none); the disabled picture shows when the button is not bright or not enabled (the normal one
/// greyed when there is none). Its size is the normal picture's unless nine-slice is on or
/// `ignoreContentAdaptWithSize(false)`. The title is centred. Render thread only.
class Button : public Widget {
public:
    static Button* create();
    /// Never null; pictures that cannot be found are logged and left empty.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "",
                          TextureResType type = TextureResType::LOCAL);

    bool init() override;
    /// Loads the three pictures; empty names leave that picture unset.
    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled, TextureResType type = TextureResType::LOCAL);
    bool loadTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
    bool loadTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
    bool loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9Enabled_; }
    void setCapInsets(const Rect& insets);
    /// Enlarges the button by the zoom scale while pressed.
    void setPressedActionEnabled(bool enabled) { pressedActionEnabled_ = enabled; }
    bool isPressedActionEnabled() const { return pressedActionEnabled_; }
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

    // Title -------------------------------------------------------------------------------------
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    /// A TrueType font file, as Label takes it.
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return titleFontName_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    /// The title's label (made on first use).
    Label* getTitleRenderer();

    Size getVirtualRendererSize() const override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    /// Which picture is showing: 0 normal, 1 pressed, 2 disabled (for tests).
    int getShownPicture() const { return shown_; }
    Scale9Sprite* getNormalRenderer() const { return normal_; }
    Scale9Sprite* getPressedRenderer() const { return pressed_; }
    Scale9Sprite* getDisabledRenderer() const { return disabled_; }
    std::string describe() const override;

public:
    /// Prefer `create`; public so `createAutoreleased` can reach it.
    Button() = default;
    ~Button() override = default;

protected:
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

private:
    bool loadInto(Scale9Sprite* target, const std::string& file, TextureResType type);
    void show(int which);
    void refreshLookNow();
    void layoutRenderers();

    Scale9Sprite* normal_ = nullptr;  // protected renderers
    Scale9Sprite* pressed_ = nullptr;
    Scale9Sprite* disabled_ = nullptr;
    Label* title_ = nullptr;
    std::string titleFontName_;
    float titleFontSize_ = 14;
    bool scale9Enabled_ = false;
    bool pressedActionEnabled_ = false;
    float zoomScale_ = 0.1f;
    int shown_ = 0;
};

}  // namespace ui
}  // namespace engine
