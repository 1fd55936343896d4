/*
 * Runs a single-line text field: a background sprite with two labels, one for the text and one for
 * the placeholder, of which one is visible. A tap leads to openKeyboard, which attaches the box to
 * TextInput; typed text then arrives through insertText, deleteBackward and pressReturn, each of
 * which reports to delegate_. text_ holds the real content, and refreshLabels must follow a change
 * to it, as the labels are only a view. Editing can end by closeKeyboard, return, leaving the
 * scene or a detach from outside, and editing_ makes sure that its end is reported once.
 */
#include "engine/ui/EditBox.h"

#include <cctype>

#include "engine/base/Log.h"
#include "engine/render/Label.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine {
namespace ui {

namespace {
/// Space between the box's left edge and the text, in points.
constexpr float kTextInset = 6;
}  // namespace

EditBox* EditBox::create(const Size& size, const std::string& normalBackground,
                         TextureResType type) {
    Scale9Sprite* background = Scale9Sprite::create(normalBackground, type);
    // A missing background is only logged; the overload below puts an empty sprite in its place,
    // so the box still works.
    if (!background)
        engine::log("EditBox: cannot show background '%s'", normalBackground.c_str());
    return create(size, background);
}

EditBox* EditBox::create(const Size& size, Scale9Sprite* normalBackground) {
    auto* box = new EditBox();
    if (box->initWithSizeAndBackground(size, normalBackground)) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

EditBox::~EditBox() {
    // Detaches directly instead of through endEditing, so the delegate is not called with a box
    // that is being destroyed.
    TextInput::detach(this);
}

bool EditBox::initWithSizeAndBackground(const Size& size, Scale9Sprite* background) {
    if (!Widget::init())
        return false;
    background_ = background ? background : Scale9Sprite::create();
    background_->setScale9Enabled(true);
    // The background grows from the lower left corner, so onSizeChanged only has to set its size
    // and not its position.
    background_->setAnchorPoint(Vec2::ZERO);
    addProtectedRenderer(background_);
    label_ = Label::create();
    label_->setAnchorPoint(Vec2(0, 0.5f));
    addProtectedRenderer(label_);
    placeholderLabel_ = Label::create();
    placeholderLabel_->setAnchorPoint(Vec2(0, 0.5f));
    addProtectedRenderer(placeholderLabel_);
    // Both labels must exist by now: setFont ends in refreshLabels, which checks label_ alone and
    // then uses placeholderLabel_ as well.
    setFont(fontName_, fontSize_);
    setPlaceholderFont(placeholderFontName_, placeholderFontSize_);
    setContentSize(size);
    setTouchEnabled(true);
    refreshLabels();
    return true;
}

// Settings --------------------------------------------------------------------------------------

void EditBox::setText(const std::string& text) {
    text_ = text;
    refreshLabels();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refreshLabels();
}

void EditBox::setFont(const std::string& fontName, float fontSize) {
    fontName_ = fontName;
    fontSize_ = fontSize;
    label_->setTTFConfig(TTFConfig(fontName, fontSize));
    refreshLabels();
}

void EditBox::setFontName(const std::string& fontName) {
    setFont(fontName, fontSize_);
}

void EditBox::setFontSize(float size) {
    setFont(fontName_, size);
}

void EditBox::setFontColor(const Color3B& color) {
    setFontColor(Color4B(color, 255));
}

void EditBox::setFontColor(const Color4B& color) {
    fontColor_ = color;
    label_->setTextColor(color);
}

void EditBox::setPlaceholderFont(const std::string& fontName, float fontSize) {
    placeholderFontName_ = fontName;
    placeholderFontSize_ = fontSize;
    placeholderLabel_->setTTFConfig(TTFConfig(fontName, fontSize));
    refreshLabels();
}

void EditBox::setPlaceholderFontName(const std::string& fontName) {
    setPlaceholderFont(fontName, placeholderFontSize_);
}

void EditBox::setPlaceholderFontSize(float size) {
    setPlaceholderFont(placeholderFontName_, size);
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    setPlaceholderFontColor(Color4B(color, 255));
}

void EditBox::setPlaceholderFontColor(const Color4B& color) {
    placeholderColor_ = color;
    placeholderLabel_->setTextColor(color);
}

void EditBox::setInputFlag(InputFlag flag) {
    inputFlag_ = flag;
    refreshLabels();
}

// Editing ---------------------------------------------------------------------------------------

void EditBox::openKeyboard() {
    if (editing_)
        return;
    // The delegate may release the box from its callback; the extra reference keeps it alive until
    // the method ends.
    RefPtr<EditBox> keepAlive(this);
    TextInput::attach(this);
    // Set after attaching, so a didDetachFromInput that reaches this box during attach finds
    // editing_ false and reports no end.
    editing_ = true;
    if (delegate_)
        delegate_->editBoxEditingDidBegin(this);
}

void EditBox::closeKeyboard() {
    endEditing(true);
}

void EditBox::endEditing(bool notify) {
    if (!editing_)
        return;
    RefPtr<EditBox> keepAlive(this);
    // Cleared before detaching: if detach calls didDetachFromInput on this box, that method
    // returns at once and the delegate hears of the end one time, not two.
    editing_ = false;
    TextInput::detach(this);
    if (notify && delegate_)
        delegate_->editBoxEditingDidEnd(this);
}

// Covers a detach that did not start in endEditing. editing_ is still true then, so the end is
// recorded and reported here.
void EditBox::didDetachFromInput() {
    RefPtr<EditBox> keepAlive(this);
    if (!editing_)
        return;
    editing_ = false;
    if (delegate_)
        delegate_->editBoxEditingDidEnd(this);
}

// Judges one UTF-8 character against the input mode and the text so far. Line breaks are refused
// in all modes, as the field has a single line.
bool EditBox::allows(const std::string& c) const {
    if (c == "\n" || c == "\r")
        return false;
    if (c.size() != 1) {
        // Characters beyond ASCII: never digits, never part of an address.
        return inputMode_ == InputMode::ANY || inputMode_ == InputMode::SINGLE_LINE;
    }
    // The cast matters because std::isdigit is undefined for negative values, which a plain char
    // can hold.
    unsigned char ch = static_cast<unsigned char>(c[0]);
    if (ch < 0x20 || ch == 0x7F)
        return false;
    switch (inputMode_) {
        case InputMode::NUMERIC:
            return std::isdigit(ch) != 0;
        case InputMode::DECIMAL:
            // Looks at text_ as it grows during insertText, so inserting "1.2.3" into an empty box
            // gives "1.23": the second point is refused and the digits go in.
            return std::isdigit(ch) != 0 || (ch == '.' && text_.find('.') == std::string::npos);
        case InputMode::PHONE_NUMBER:
            return std::isdigit(ch) != 0 || ch == '+' || ch == '-' || ch == ' ' || ch == '(' ||
                   ch == ')' || ch == '*' || ch == '#';
        case InputMode::EMAIL_ADDRESS:
        case InputMode::URL:
            return ch != ' ';
        case InputMode::ANY:
        case InputMode::SINGLE_LINE:
            return true;
    }
    return true;
}

void EditBox::insertText(const std::string& text) {
    RefPtr<EditBox> keepAlive(this);
    std::vector<std::string> characters;
    utf8Split(text, characters);
    // The limit counts characters, not bytes, so an accented letter uses up one place like any
    // other.
    size_t length = utf8Length(text_);
    bool changed = false;
    for (const std::string& c : characters) {
        // A limit of zero or less means no limit. With a limit of 3 and "ab" present, inserting
        // "cde" adds only "c".
        if (maxLength_ > 0 && length >= static_cast<size_t>(maxLength_))
            break;
        // Refused characters are skipped without using up length, and the rest of the insertion
        // still goes in.
        if (!allows(c))
            continue;
        text_ += c;
        ++length;
        changed = true;
    }
    if (!changed)
        return;
    // Runs once after the loop, so pasting ten characters updates the labels and calls the
    // delegate a single time, and not at all if nothing was accepted.
    refreshLabels();
    if (delegate_)
        delegate_->editBoxTextChanged(this, text_);
}

void EditBox::deleteBackward() {
    if (text_.empty())
        return;
    RefPtr<EditBox> keepAlive(this);
    std::vector<std::string> characters;
    utf8Split(text_, characters);
    // Cuts off the bytes of the last whole character. For "aé", three bytes long, the last
    // character takes two, so one byte remains; removing a single byte would leave broken UTF-8.
    text_.resize(text_.size() - characters.back().size());
    refreshLabels();
    if (delegate_)
        delegate_->editBoxTextChanged(this, text_);
}

void EditBox::pressReturn() {
    RefPtr<EditBox> keepAlive(this);
    if (delegate_)
        delegate_->editBoxReturn(this);
    // The delegate hears of the return while editing is still on. If it closes the keyboard
    // itself, this call finds editing_ false and does nothing.
    endEditing(true);
}

// Look ------------------------------------------------------------------------------------------

std::string EditBox::getDisplayedText() const {
    if (text_.empty())
        return placeholder_;
    // One star per character: "é1" is three bytes but shows as two stars.
    if (inputFlag_ == InputFlag::PASSWORD)
        return std::string(utf8Length(text_), '*');
    return text_;
}

void EditBox::refreshLabels() {
    if (!label_)
        return;
    bool empty = text_.empty();
    label_->setString(empty ? std::string() : getDisplayedText());
    placeholderLabel_->setString(empty ? placeholder_ : std::string());
    label_->setVisible(!empty);
    placeholderLabel_->setVisible(empty);
}

void EditBox::onSizeChanged() {
    if (background_)
        background_->setContentSize(contentSize_);
    if (label_) {
        // The labels are anchored at the middle of their left edge, so half the height centres
        // them vertically and the text runs to the right from the inset.
        label_->setPosition(kTextInset, contentSize_.height / 2);
        placeholderLabel_->setPosition(kTextInset, contentSize_.height / 2);
    }
    Widget::onSizeChanged();
}

void EditBox::onTouchEnded(Touch* touch, Event* event) {
    RefPtr<EditBox> keepAlive(this);
    bool tap = tracking_ && !cancelledByParent_ && highlighted_;
    Widget::onTouchEnded(touch, event);
    // The listeners run in the call above may have taken the box out of the scene, and a box that
    // is no longer running must not start editing.
    if (tap && isRunning())
        openKeyboard();
}

void EditBox::onExit() {
    // Ends editing before the base class exits, so the box does not stay attached to the keyboard
    // while off the scene, and the delegate is still told.
    endEditing(true);
    Widget::onExit();
}

std::string EditBox::describe() const {
    std::string text = "<EditBox";
    if (!name_.empty())
        text += " name=" + name_;
    return text + " \"" + text_ + "\">";
}

}  // namespace ui
}  // namespace engine
