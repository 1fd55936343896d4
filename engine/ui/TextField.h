#pragma once

#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Widget.h"

namespace engine {

class Label;

namespace ui {

/// A widget that shows a text and takes typing while it has the keyboard focus, without a
/// background of its own (layout files use it over a picture). A tap takes the focus
/// (ATTACH_WITH_IME); typed characters past the maximum length (when enabled) are refused
/// (INSERT_TEXT after a change); `deleteBackward` removes one character (DELETE_BACKWARD); the
/// return key or `didNotSelectSelf` gives the focus up (DETACH_WITH_IME). A password field shows
/// the password character once per character. Its size follows the shown text unless
/// `ignoreContentAdaptWithSize(false)` or `setTextAreaSize` fixes it. Anchor (0.5, 0.5);
/// touch-enabled. Render thread only.
class TextField : public Widget, public TextInputTarget {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName,
                             float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    int getStringLength() const;
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(const Color4B& color);
    void setTextColor(const Color4B& color);
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setMaxLengthEnabled(bool enabled) { maxLengthEnabled_ = enabled; }
    bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
    void setMaxLength(int length) { maxLength_ = length; }
    int getMaxLength() const { return maxLength_; }
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return passwordEnabled_; }
    /// The character shown for each character of a password ("*" by default).
    void setPasswordStyleText(const std::string& styleText);
    void setTextHorizontalAlignment(TextHAlignment alignment);
    void setTextVerticalAlignment(TextVAlignment alignment);
    void setTextAreaSize(const Size& size);
    void addEventListener(const EventCallback& callback) { callback_ = callback; }

    /// Takes the keyboard focus as a tap does.
    void attachWithIME();
    /// Gives the keyboard focus up.
    void didNotSelectSelf();
    bool isAttached() const { return attached_; }

    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void pressReturn() override;
    void didDetachFromInput() override;

    std::string getDisplayedText() const;
    Label* getRenderer() const { return label_; }
    Size getVirtualRendererSize() const override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    void onExit() override;
    std::string describe() const override;

public:
    /// Prefer `create`; public so `createAutoreleased` can reach it.
    TextField() = default;
    ~TextField() override;

protected:
    void onSizeChanged() override;

private:
    void refreshLabel();
    void notify(EventType type);

    Label* label_ = nullptr;  // a protected renderer
    std::string text_;
    std::string placeholder_;
    std::string fontName_;
    float fontSize_ = 20;
    Color4B textColor_ = Color4B::WHITE;
    Color4B placeholderColor_ = Color4B(128, 128, 128, 255);
    bool maxLengthEnabled_ = false;
    int maxLength_ = 0;
    bool passwordEnabled_ = false;
    std::string passwordStyle_ = "*";
    Size areaSize_;
    bool attached_ = false;
    EventCallback callback_;
};

}  // namespace ui
}  // namespace engine
