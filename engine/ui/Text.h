#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Widget.h"

namespace engine {

class Label;

namespace ui {

/// A widget showing a text in a TrueType font. Its size is the measured size of the text (see
/// Label) unless `ignoreContentAdaptWithSize(false)` or `setTextAreaSize` fixes a box, in which
/// the text wraps and aligns. Not touch-enabled by default. Render thread only.
class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);

    bool init() override;
    void setString(const std::string& text);
    const std::string& getString() const;
    /// Number of characters (code points).
    int getStringLength() const;
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    /// The glyphs' colour; the widget's own colour and opacity tint it further.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    /// A fixed box (0 in a dimension: as large as the text).
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return areaSize_; }
    void enableOutline(const Color4B& color, int size = 1);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255),
                      const Size& offset = Size(2, -2));
    void disableEffect();

    /// The measured size of the text.
    Size getVirtualRendererSize() const override;
    Size getAutoRenderSize() const { return getVirtualRendererSize(); }
    Label* getRenderer() const { return label_; }
    void ignoreContentAdaptWithSize(bool ignore) override;
    std::string describe() const override;

public:
    /// Prefer `create`; public so `createAutoreleased` can reach it.
    Text() = default;
    ~Text() override = default;

protected:
    void onSizeChanged() override;

private:
    void textChanged();

    Label* label_ = nullptr;  // a protected renderer
    std::string fontName_;
    float fontSize_ = 10;
    Size areaSize_;
};

}  // namespace ui
}  // namespace engine
