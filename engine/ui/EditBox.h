#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Widget.h"

namespace engine {

class Label;

namespace ui {

class EditBox;
class Scale9Sprite;

/// Told what happens to an edit box while it is being edited. Not owned by the box.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* editBox) {}
    virtual void editBoxEditingDidEnd(EditBox* editBox) {}
    /// After every change of the text by typing.
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) {}
    /// The return key was pressed; editing ends right after.
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

/// A single-line text input on a nine-slice background.
///
/// A tap on the box starts editing: it takes the keyboard focus (TextInput), so the window's text
/// input (or a test calling `insertText`) types into it; the delegate hears
/// editBoxEditingDidBegin. Typed text is filtered one character at a time: characters the input
/// mode does not allow are dropped, and characters past the maximum length (counted in
/// characters) are refused. The return key, a tap on another box, or `closeKeyboard` ends
/// editing. `setText` replaces the text as given, without filtering or delegate calls.
///
/// The text shows in the font colour, or the placeholder in its colour while the text is empty; a
/// password box shows one "*" per character. Anchor (0.5, 0.5); touch-enabled. Render thread only.
class EditBox : public Widget, public TextInputTarget {
public:
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag {
        PASSWORD,
        SENSITIVE,
        INITIAL_CAPS_WORD,
        INITIAL_CAPS_SENTENCE,
        INITIAL_CAPS_ALL_CHARACTERS,
        LOWERCASE_ALL_CHARACTERS,
    };
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };

    /// Never null; a background that cannot be found leaves the box without one (logged).
    static EditBox* create(const Size& size, const std::string& normalBackground,
                           TextureResType type = TextureResType::LOCAL);
    static EditBox* create(const Size& size, Scale9Sprite* normalBackground);
    bool initWithSizeAndBackground(const Size& size, Scale9Sprite* background);

    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setFont(const std::string& fontName, float fontSize);
    void setFontName(const std::string& fontName);
    void setFontSize(float size);
    void setFontColor(const Color3B& color);
    void setFontColor(const Color4B& color);
    const Color4B& getFontColor() const { return fontColor_; }
    void setPlaceholderFont(const std::string& fontName, float fontSize);
    void setPlaceholderFontName(const std::string& fontName);
    void setPlaceholderFontSize(float size);
    void setPlaceholderFontColor(const Color3B& color);
    void setPlaceholderFontColor(const Color4B& color);
    /// Characters; 0 or less means no limit.
    void setMaxLength(int maxLength) { maxLength_ = maxLength; }
    int getMaxLength() const { return maxLength_; }
    void setInputMode(InputMode mode) { inputMode_ = mode; }
    InputMode getInputMode() const { return inputMode_; }
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return inputFlag_; }
    void setReturnType(KeyboardReturnType type) { returnType_ = type; }
    KeyboardReturnType getReturnType() const { return returnType_; }
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    /// Starts editing as a tap does.
    void openKeyboard();
    /// Ends editing (the delegate hears editBoxEditingDidEnd).
    void closeKeyboard();
    bool isEditing() const { return editing_; }

    // Typing (TextInputTarget): the focused box receives these; tests may call them directly.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void pressReturn() override;
    void didDetachFromInput() override;

    /// What the box shows: the text, its stars, or the placeholder.
    std::string getDisplayedText() const;
    Label* getTextRenderer() const { return label_; }
    Label* getPlaceholderRenderer() const { return placeholderLabel_; }
    Scale9Sprite* getBackgroundRenderer() const { return background_; }

    void onTouchEnded(Touch* touch, Event* event) override;
    void onExit() override;
    std::string describe() const override;

public:
    /// Prefer `create`; public so `createAutoreleased` can reach it.
    EditBox() = default;
    ~EditBox() override;

protected:
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override {}

private:
    bool allows(const std::string& character) const;
    void refreshLabels();
    void endEditing(bool notify);

    Scale9Sprite* background_ = nullptr;  // protected renderers
    Label* label_ = nullptr;
    Label* placeholderLabel_ = nullptr;
    std::string text_;
    std::string placeholder_;
    std::string fontName_;
    float fontSize_ = 20;
    std::string placeholderFontName_;
    float placeholderFontSize_ = 20;
    Color4B fontColor_ = Color4B::WHITE;
    Color4B placeholderColor_ = Color4B(128, 128, 128, 255);
    int maxLength_ = 0;
    InputMode inputMode_ = InputMode::SINGLE_LINE;
    InputFlag inputFlag_ = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType returnType_ = KeyboardReturnType::DEFAULT;
    EditBoxDelegate* delegate_ = nullptr;
    bool editing_ = false;
};

}  // namespace ui
}  // namespace engine
