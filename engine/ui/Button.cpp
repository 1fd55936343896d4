/*
 * Draws a button from three stacked nine-slice sprites, one visible at a time, with a label
 * created on demand. Loading a picture or a change of press state ends in one of the
 * onPressStateChanged methods, which picks the sprite through show or falls back to tinting and
 * scaling the normal one. Size flows the other way: the normal picture, or the title when there is
 * no picture, proposes a size, and layoutRenderers fits all the parts to contentSize_. The three
 * sprites are created in init and used without null checks, so init must have succeeded before
 * other calls.
 */
#include "engine/ui/Button.h"

#include "engine/base/Log.h"
#include "engine/render/Label.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine {
namespace ui {

namespace {
const Color3B kDisabledTint(128, 128, 128);
const Color3B kPressedTint(200, 200, 200);
}  // namespace

Button* Button::create() {
    return createAutoreleased<Button>();
}

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled, TextureResType type) {
    Button* button = create();
    if (button)
        button->loadTextures(normal, pressed, disabled, type);
    return button;
}

bool Button::init() {
    if (!Widget::init())
        return false;
    ignoreSize_ = true;
    // Iterates over the addresses of the members, so each new sprite is stored in its own field.
    for (Scale9Sprite** slot : {&normal_, &pressed_, &disabled_}) {
        *slot = Scale9Sprite::create();
        addProtectedRenderer(*slot);
    }
    setTouchEnabled(true);
    show(0);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled, TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

// Returns false both for an empty name, silently, and for a picture that cannot be set, with a log
// line. An empty name leaves the sprite as it was, so it does not clear a picture loaded earlier.
bool Button::loadInto(Scale9Sprite* target, const std::string& file, TextureResType type) {
    if (file.empty())
        return false;
    if (!target->setPicture(file, type)) {
        engine::log("Button: cannot show '%s'", file.c_str());
        return false;
    }
    return true;
}

bool Button::loadTextureNormal(const std::string& file, TextureResType type) {
    bool loaded = loadInto(normal_, file, type);
    // Only a successful load proposes a new size; after a failure the button keeps the one it has.
    if (loaded)
        updateContentSizeWithRendererSize(normal_->getOriginalSize());
    refreshLookNow();
    return loaded;
}

bool Button::loadTexturePressed(const std::string& file, TextureResType type) {
    bool loaded = loadInto(pressed_, file, type);
    layoutRenderers();
    refreshLookNow();
    return loaded;
}

bool Button::loadTextureDisabled(const std::string& file, TextureResType type) {
    bool loaded = loadInto(disabled_, file, type);
    layoutRenderers();
    refreshLookNow();
    return loaded;
}

// Applies the current state again after a load, because a picture that has just arrived can
// replace the tinted fallback. Not being bright outranks being highlighted.
void Button::refreshLookNow() {
    if (!bright_)
        onPressStateChangedToDisabled();
    else if (highlighted_)
        onPressStateChangedToPressed();
    else
        onPressStateChangedToNormal();
}

void Button::setScale9Enabled(bool enabled) {
    scale9Enabled_ = enabled;
    for (Scale9Sprite* part : {normal_, pressed_, disabled_})
        part->setScale9Enabled(enabled);
    // Stretching needs a size set from outside, so adapting to the picture is switched off.
    // scale9Enabled_ is already true by now, but the override only refuses a request for true, so
    // this false goes through.
    if (enabled)
        ignoreContentAdaptWithSize(false);
    else
        layoutRenderers();
}

void Button::setCapInsets(const Rect& insets) {
    for (Scale9Sprite* part : {normal_, pressed_, disabled_})
        part->setCapInsets(insets);
}

// While nine-slice is on, a request to follow the picture's size is dropped; otherwise the
// stretched size would be lost.
void Button::ignoreContentAdaptWithSize(bool ignore) {
    if (ignore && scale9Enabled_)
        return;
    Widget::ignoreContentAdaptWithSize(ignore);
}

// The size the button would take by itself: the normal picture first, then the title, then zero.
// The pressed and disabled pictures have no say.
Size Button::getVirtualRendererSize() const {
    if (normal_->hasPicture())
        return normal_->getOriginalSize();
    if (title_)
        return title_->getContentSize();
    return Size::ZERO;
}

// Title -----------------------------------------------------------------------------------------

Label* Button::getTitleRenderer() {
    if (!title_) {
        // The label starts with the stored font name and size, so a font chosen earlier is not
        // lost by creating it late.
        title_ = Label::create();
        title_->setTTFConfig(TTFConfig(titleFontName_, titleFontSize_));
        title_->setAnchorPoint(Vec2(0.5f, 0.5f));
        addProtectedRenderer(title_);
        layoutRenderers();
    }
    return title_;
}

void Button::setTitleText(const std::string& text) {
    getTitleRenderer()->setString(text);
    // The title decides the size only when there is no normal picture; with one, a long title
    // leaves the size alone.
    if (!normal_->hasPicture())
        updateContentSizeWithRendererSize(getVirtualRendererSize());
    layoutRenderers();
}

std::string Button::getTitleText() const {
    return title_ ? title_->getString() : std::string();
}

void Button::setTitleFontName(const std::string& fontName) {
    titleFontName_ = fontName;
    // Works on a copy of the label's configuration, so its other settings survive the change of
    // font. The name is stored first because this call may create the label from it.
    TTFConfig config = getTitleRenderer()->getTTFConfig();
    config.fontFilePath = fontName;
    config.fontSize = titleFontSize_;
    title_->setTTFConfig(config);
    layoutRenderers();
}

void Button::setTitleFontSize(float size) {
    titleFontSize_ = size;
    TTFConfig config = getTitleRenderer()->getTTFConfig();
    config.fontFilePath = titleFontName_;
    config.fontSize = size;
    title_->setTTFConfig(config);
    layoutRenderers();
}

void Button::setTitleColor(const Color3B& color) {
    getTitleRenderer()->setTextColor(Color4B(color, 255));
}

Color3B Button::getTitleColor() const {
    // Asking for the colour does not create the label; white is the answer until there is one.
    if (!title_)
        return Color3B::WHITE;
    const Color4B& c = title_->getTextColor();
    return Color3B(c.r, c.g, c.b);
}

// Look ------------------------------------------------------------------------------------------

void Button::onSizeChanged() {
    layoutRenderers();
    Widget::onSizeChanged();
}

// Stretches all three sprites to the full size, hidden ones included, so that switching the look
// needs no new layout. The title is only centred and keeps its own size.
void Button::layoutRenderers() {
    Vec2 centre(contentSize_.width / 2, contentSize_.height / 2);
    for (Scale9Sprite* part : {normal_, pressed_, disabled_}) {
        part->setAnchorPoint(Vec2(0.5f, 0.5f));
        part->setPosition(centre);
        part->setContentSize(contentSize_);
    }
    if (title_)
        title_->setPosition(centre);
}

void Button::show(int which) {
    shown_ = which;
    normal_->setVisible(which == 0);
    pressed_->setVisible(which == 1);
    disabled_->setVisible(which == 2);
}

void Button::onPressStateChangedToNormal() {
    normal_->setColor(Color3B::WHITE);
    // Undoes the enlargement and, with the line above, the tint that the pressed and disabled
    // fallbacks leave on the normal sprite.
    normal_->setScale(1);
    show(0);
}

void Button::onPressStateChangedToPressed() {
    if (pressed_->hasPicture()) {
        show(1);
        return;
    }
    // No pressed picture: the normal one, darkened (and enlarged when asked).
    show(0);
    normal_->setColor(kPressedTint);
    // With the default zoomScale_ of 0.1 the picture grows to 1.1 times its size. Setting 1
    // otherwise clears an enlargement left from before the option was turned off.
    normal_->setScale(pressedActionEnabled_ ? 1 + zoomScale_ : 1);
}

void Button::onPressStateChangedToDisabled() {
    // Comes before the early return so that a button disabled in mid-press does not keep its
    // enlarged normal sprite.
    normal_->setScale(1);
    if (disabled_->hasPicture()) {
        show(2);
        return;
    }
    show(0);
    normal_->setColor(kDisabledTint);
}

std::string Button::describe() const {
    std::string text = "<Button";
    if (!name_.empty())
        text += " name=" + name_;
    if (title_)
        text += " title=\"" + title_->getString() + "\"";
    return text + ">";
}

}  // namespace ui
}  // namespace engine
