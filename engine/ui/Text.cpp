/*
 * Shows one Label through the Widget interface. The label holds the string, colour and alignment,
 * while the font name, font size and area size are kept here. A change of string, font or area
 * ends in textChanged, which hands the label's measured size to Widget. Widget then calls
 * onSizeChanged, where a widget with a fixed size pushes its box back down to the label. init
 * creates the label, so it must succeed before the setters are used.
 */
#include "engine/ui/Text.h"

#include "engine/render/Label.h"

namespace engine {
namespace ui {

Text* Text::create() {
    return createAutoreleased<Text>();
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* widget = create();
    if (!widget)
        return nullptr;
    widget->fontName_ = fontName;
    widget->fontSize_ = fontSize;
    // The font goes straight to the label without a measurement; setString after it measures the
    // text once, in the final font.
    widget->label_->setTTFConfig(TTFConfig(fontName, fontSize));
    widget->setString(text);
    return widget;
}

bool Text::init() {
    if (!Widget::init())
        return false;
    ignoreSize_ = true;
    label_ = Label::create();
    // With the anchor at zero, the label's lower left corner sits on the widget's origin, so both
    // boxes coincide.
    label_->setAnchorPoint(Vec2::ZERO);
    addProtectedRenderer(label_);
    return true;
}

void Text::setString(const std::string& text) {
    label_->setString(text);
    textChanged();
}

const std::string& Text::getString() const {
    return label_->getString();
}

int Text::getStringLength() const {
    return label_->getStringLength();
}

void Text::setFontName(const std::string& fontName) {
    fontName_ = fontName;
    // Starts from the label's current config so that settings other than file and size survive the
    // change.
    TTFConfig config = label_->getTTFConfig();
    config.fontFilePath = fontName;
    config.fontSize = fontSize_;
    label_->setTTFConfig(config);
    textChanged();
}

void Text::setFontSize(float size) {
    fontSize_ = size;
    // With no font name there is no file to put into a TTFConfig, so only the label's own size
    // changes.
    if (fontName_.empty()) {
        label_->setFontSize(size);
    } else {
        TTFConfig config = label_->getTTFConfig();
        config.fontFilePath = fontName_;
        config.fontSize = size;
        label_->setTTFConfig(config);
    }
    textChanged();
}

void Text::setTextColor(const Color4B& color) {
    label_->setTextColor(color);
}

const Color4B& Text::getTextColor() const {
    return label_->getTextColor();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    label_->setHorizontalAlignment(alignment);
}

TextHAlignment Text::getTextHorizontalAlignment() const {
    return label_->getHorizontalAlignment();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    label_->setVerticalAlignment(alignment);
}

TextVAlignment Text::getTextVerticalAlignment() const {
    return label_->getVerticalAlignment();
}

void Text::setTextAreaSize(const Size& size) {
    areaSize_ = size;
    label_->setDimensions(size.width, size.height);
    textChanged();
}

void Text::enableOutline(const Color4B& color, int size) {
    label_->enableOutline(color, size);
}

void Text::enableShadow(const Color4B& color, const Size& offset) {
    label_->enableShadow(color, offset);
}

void Text::disableEffect() {
    label_->disableEffect();
}

Size Text::getVirtualRendererSize() const {
    return label_->getContentSize();
}

// Sets the label's box before the base call, because with ignore true the base measures the label
// at once. Going back to true restores the area size as the box.
void Text::ignoreContentAdaptWithSize(bool ignore) {
    if (!ignore && areaSize_ == Size::ZERO)
        label_->setDimensions(customSize_.width, customSize_.height);
    else if (ignore)
        label_->setDimensions(areaSize_.width, areaSize_.height);
    Widget::ignoreContentAdaptWithSize(ignore);
}

void Text::textChanged() {
    // Widget takes this size only while it ignores the custom size or none was set, but it calls
    // onSizeChanged either way.
    updateContentSizeWithRendererSize(label_->getContentSize());
}

void Text::onSizeChanged() {
    // A fixed box: the label lays the text out in it.
    if (!ignoreSize_ && label_->getDimensions() != contentSize_)
        label_->setDimensions(contentSize_.width, contentSize_.height);
    Widget::onSizeChanged();
}

// A widget named title that shows Hi gives <Text name=title "Hi">; without a name that part is
// left out.
std::string Text::describe() const {
    std::string text = "<Text";
    if (!name_.empty())
        text += " name=" + name_;
    return text + " \"" + getString() + "\">";
}

}  // namespace ui
}  // namespace engine
