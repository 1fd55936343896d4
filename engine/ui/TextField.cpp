/*
 * Edits a string at its end and mirrors it into a Label. Typed input arrives from TextInput
 * through insertText, deleteBackward and pressReturn; each change to the text, colours or font
 * passes through refreshLabel, which picks what to show and measures it again. attached_ mirrors
 * the focus held in TextInput, and both must change together. Listeners hear of focus and typing
 * through notify, while setString stays silent.
 */
#include "engine/ui/TextField.h"

#include <algorithm>

#include "engine/render/Label.h"

namespace engine {
namespace ui {

TextField* TextField::create() {
    return createAutoreleased<TextField>();
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName,
                             float fontSize) {
    TextField* field = create();
    if (!field)
        return nullptr;
    field->setFontName(fontName);
    field->setFontSize(fontSize);
    field->setPlaceHolder(placeholder);
    return field;
}

TextField::~TextField() {
    // TextInput keeps a plain pointer to the focused target, so it must be cleared before this
    // object goes. detach makes no call back into the half-destroyed field, and does nothing if
    // another target has the focus.
    TextInput::detach(this);
}

bool TextField::init() {
    if (!Widget::init())
        return false;
    ignoreSize_ = true;
    label_ = Label::create();
    label_->setAnchorPoint(Vec2::ZERO);
    addProtectedRenderer(label_);
    setTouchEnabled(true);
    // A widget has a single click callback, so a later addClickEventListener on this field
    // replaces the tap that takes the focus.
    addClickEventListener([this](Ref*) { attachWithIME(); });
    refreshLabel();
    return true;
}

// Neither the maximum length nor the line break filter applies here; those act on typed text only.
void TextField::setString(const std::string& text) {
    text_ = text;
    refreshLabel();
}

int TextField::getStringLength() const {
    return static_cast<int>(utf8Length(text_));
}

void TextField::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refreshLabel();
}

void TextField::setPlaceHolderColor(const Color4B& color) {
    placeholderColor_ = color;
    refreshLabel();
}

void TextField::setTextColor(const Color4B& color) {
    textColor_ = color;
    refreshLabel();
}

void TextField::setFontName(const std::string& fontName) {
    fontName_ = fontName;
    label_->setTTFConfig(TTFConfig(fontName_, fontSize_));
    refreshLabel();
}

void TextField::setFontSize(float size) {
    fontSize_ = size;
    label_->setTTFConfig(TTFConfig(fontName_, fontSize_));
    refreshLabel();
}

void TextField::setPasswordEnabled(bool enabled) {
    passwordEnabled_ = enabled;
    refreshLabel();
}

void TextField::setPasswordStyleText(const std::string& styleText) {
    // An empty style would leave characters.front() without an element, so the old one stays.
    if (styleText.empty())
        return;
    std::vector<std::string> characters;
    utf8Split(styleText, characters);
    // Only the first code point is kept: "#-" shows as "#".
    passwordStyle_ = characters.front();
    refreshLabel();
}

void TextField::setTextHorizontalAlignment(TextHAlignment alignment) {
    label_->setHorizontalAlignment(alignment);
}

void TextField::setTextVerticalAlignment(TextVAlignment alignment) {
    label_->setVerticalAlignment(alignment);
}

void TextField::setTextAreaSize(const Size& size) {
    areaSize_ = size;
    label_->setDimensions(size.width, size.height);
    refreshLabel();
}

// Focus and typing ------------------------------------------------------------------------------

void TextField::attachWithIME() {
    if (attached_)
        return;
    // The previous target is told first, so its DETACH_WITH_IME comes before this field's
    // ATTACH_WITH_IME.
    TextInput::attach(this);
    attached_ = true;
    notify(EventType::ATTACH_WITH_IME);
}

void TextField::didNotSelectSelf() {
    if (!attached_)
        return;
    // TextInput::detach does not report back, so the flag and the event are handled here. The flag
    // is cleared before notify, which makes a nested call from the listener return at once.
    TextInput::detach(this);
    attached_ = false;
    notify(EventType::DETACH_WITH_IME);
}

// Called when another target has already taken the focus, so only the field's own state and
// listener are left to update.
void TextField::didDetachFromInput() {
    if (!attached_)
        return;
    attached_ = false;
    notify(EventType::DETACH_WITH_IME);
}

// Takes characters one by one until the limit. With a maximum of 5 and "abc" present, typing
// "d\nef" adds d, skips the line break, adds e and refuses f, giving "abcde" and one INSERT_TEXT.
void TextField::insertText(const std::string& text) {
    std::vector<std::string> characters;
    utf8Split(text, characters);
    size_t length = utf8Length(text_);
    bool changed = false;
    for (const std::string& c : characters) {
        // A negative maximum counts as 0; cast directly to size_t it would become a huge limit.
        if (maxLengthEnabled_ && length >= static_cast<size_t>(std::max(0, maxLength_)))
            break;
        if (c == "\n" || c == "\r")
            continue;
        text_ += c;
        ++length;
        changed = true;
    }
    if (!changed)
        return;
    refreshLabel();
    notify(EventType::INSERT_TEXT);
}

void TextField::deleteBackward() {
    if (text_.empty())
        return;
    std::vector<std::string> characters;
    utf8Split(text_, characters);
    // Cuts the whole last code point, not one byte: "aé" has 3 bytes, é takes 2, and 1 byte
    // remains.
    text_.resize(text_.size() - characters.back().size());
    refreshLabel();
    notify(EventType::DELETE_BACKWARD);
}

void TextField::pressReturn() {
    didNotSelectSelf();
}

void TextField::notify(EventType type) {
    if (!callback_)
        return;
    // The listener may drop the last other reference to the field or set a new listener, so both
    // the field and the running callback are held until it returns.
    RefPtr<TextField> keepAlive(this);
    EventCallback callback = callback_;
    callback(this, type);
}

// Look ------------------------------------------------------------------------------------------

std::string TextField::getDisplayedText() const {
    if (text_.empty())
        return placeholder_;
    if (!passwordEnabled_)
        return text_;
    std::string stars;
    // Counts code points, not bytes: "añb" is 4 bytes but shows three password characters. The
    // placeholder above is never masked.
    for (size_t i = 0, n = utf8Length(text_); i < n; ++i)
        stars += passwordStyle_;
    return stars;
}

void TextField::refreshLabel() {
    // Lets setString and the plain look setters work before init; init refreshes the label once it
    // exists.
    if (!label_)
        return;
    label_->setString(getDisplayedText());
    label_->setTextColor(text_.empty() ? placeholderColor_ : textColor_);
    updateContentSizeWithRendererSize(label_->getContentSize());
}

Size TextField::getVirtualRendererSize() const {
    return label_->getContentSize();
}

// The base call ends in onSizeChanged, which corrects the label's box if the widget settles on
// another size than customSize_.
void TextField::ignoreContentAdaptWithSize(bool ignore) {
    if (!ignore)
        label_->setDimensions(customSize_.width, customSize_.height);
    else
        label_->setDimensions(areaSize_.width, areaSize_.height);
    Widget::ignoreContentAdaptWithSize(ignore);
}

void TextField::onSizeChanged() {
    if (!ignoreSize_ && label_->getDimensions() != contentSize_)
        label_->setDimensions(contentSize_.width, contentSize_.height);
    Widget::onSizeChanged();
}

void TextField::onExit() {
    // Gives up the focus before leaving the scene, so typing no longer reaches a field that is not
    // shown.
    didNotSelectSelf();
    Widget::onExit();
}

std::string TextField::describe() const {
    std::string text = "<TextField";
    if (!name_.empty())
        text += " name=" + name_;
    return text + " \"" + text_ + "\">";
}

}  // namespace ui
}  // namespace engine
