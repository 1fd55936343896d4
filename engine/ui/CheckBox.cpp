/*
 * Shows a two-state box built from five sprites, three backgrounds and two crosses, placed on the
 * same centre. The whole look is computed in refresh from selected_, bright_ and highlighted_ and
 * from which sprites have pictures, so setters, loaders and press-state hooks only change their
 * state and call it. A tap flips selected_ in onTouchEnded, lets the base class run its listeners,
 * and then reports the state that remains. The sprites are created in init, and the methods that
 * use them do not check for null.
 */
#include "engine/ui/CheckBox.h"

#include "engine/base/Log.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine {
namespace ui {

namespace {
const Color3B kDisabledTint(128, 128, 128);
}

CheckBox* CheckBox::create() {
    return createAutoreleased<CheckBox>();
}

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled, TextureResType type) {
    CheckBox* box = create();
    if (box)
        box->loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled,
                          type);
    return box;
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross,
                           TextureResType type) {
    // The unused pictures are passed as empty names, which load skips, leaving refresh to fall
    // back on tints.
    return create(background, "", cross, "", "", type);
}

bool CheckBox::init() {
    if (!Widget::init())
        return false;
    ignoreSize_ = true;
    for (Scale9Sprite** slot :
         {&background_, &backgroundSelected_, &backgroundDisabled_, &cross_, &crossDisabled_}) {
        *slot = Scale9Sprite::create();
        (*slot)->setAnchorPoint(Vec2(0.5f, 0.5f));
        addProtectedRenderer(*slot);
    }
    setTouchEnabled(true);
    refresh();
    return true;
}

// Shared by the five loaders. An empty name returns before anything is touched, so it keeps the
// current picture; a failure is logged and also skips the layout and refresh.
bool CheckBox::load(Scale9Sprite* target, const std::string& file, TextureResType type) {
    if (file.empty())
        return false;
    if (!target->setPicture(file, type)) {
        engine::log("CheckBox: cannot show '%s'", file.c_str());
        return false;
    }
    // The background is the one picture that can change the box's size. For the others the size
    // stands and only the parts are fitted again, as the new picture has not been laid out yet.
    if (target == background_)
        updateContentSizeWithRendererSize(background_->getOriginalSize());
    else
        onSizeChanged();
    refresh();
    return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
    loadTextureBackGround(background, type);
    loadTextureBackGroundSelected(backgroundSelected, type);
    loadTextureFrontCross(cross, type);
    loadTextureBackGroundDisabled(backgroundDisabled, type);
    loadTextureFrontCrossDisabled(crossDisabled, type);
}

bool CheckBox::loadTextureBackGround(const std::string& file, TextureResType type) {
    return load(background_, file, type);
}

bool CheckBox::loadTextureBackGroundSelected(const std::string& file, TextureResType type) {
    return load(backgroundSelected_, file, type);
}

bool CheckBox::loadTextureFrontCross(const std::string& file, TextureResType type) {
    return load(cross_, file, type);
}

bool CheckBox::loadTextureBackGroundDisabled(const std::string& file, TextureResType type) {
    return load(backgroundDisabled_, file, type);
}

bool CheckBox::loadTextureFrontCrossDisabled(const std::string& file, TextureResType type) {
    return load(crossDisabled_, file, type);
}

// Does not call callback_, so code may set the state from inside a listener without setting off
// another report.
void CheckBox::setSelected(bool selected) {
    selected_ = selected;
    refresh();
}

void CheckBox::onTouchEnded(Touch* touch, Event* event) {
    // A listener may drop the last other reference to the box; this one keeps the members valid
    // until the method returns.
    RefPtr<CheckBox> keepAlive(this);
    // Read before the base class handles the end of the touch, since the decision must rest on the
    // state during the touch. All three must hold: the touch is tracked, no parent took it over,
    // and the box is still highlighted.
    bool tap = tracking_ && !cancelledByParent_ && highlighted_;
    // The box turns over before the widget's touch and click listeners run, so that a listener
    // that sets the state itself (a pair of boxes where one excludes the other) has the last word.
    if (tap)
        setSelected(!selected_);
    Widget::onTouchEnded(touch, event);
    if (!tap)
        return;
    if (callback_) {
        // Calls a copy, so a listener that replaces callback_ through addEventListener does not
        // destroy the function while it runs.
        EventCallback callback = callback_;
        // Reads selected_ again instead of assuming the flip: if an unselected box is tapped and a
        // click listener sets it back to false, UNSELECTED is reported.
        callback(this, selected_ ? EventType::SELECTED : EventType::UNSELECTED);
    }
}

// A visible sprite without a picture draws no cross, so both conditions are checked for each of
// the two.
bool CheckBox::isCrossShown() const {
    return (cross_->isVisible() && cross_->hasPicture()) ||
           (crossDisabled_->isVisible() && crossDisabled_->hasPicture());
}

// Being disabled wins over being pressed. A special background replaces the plain one only if its
// picture exists: a disabled box without one shows background_ tinted grey, and a pressed box
// without one looks as it does at rest.
void CheckBox::refresh() {
    bool disabled = !bright_;
    bool pressed = highlighted_ && !disabled;
    background_->setVisible(!(disabled && backgroundDisabled_->hasPicture()) &&
                            !(pressed && backgroundSelected_->hasPicture()));
    background_->setColor(disabled && !backgroundDisabled_->hasPicture() ? kDisabledTint
                                                                         : Color3B::WHITE);
    backgroundSelected_->setVisible(pressed && backgroundSelected_->hasPicture());
    backgroundDisabled_->setVisible(disabled && backgroundDisabled_->hasPicture());
    bool crossDisabledShown = selected_ && disabled && crossDisabled_->hasPicture();
    // Exactly one cross sprite is visible while selected and neither otherwise. A selected,
    // disabled box uses crossDisabled_ if it has a picture, else cross_ in grey.
    cross_->setVisible(selected_ && !crossDisabledShown);
    cross_->setColor(disabled ? kDisabledTint : Color3B::WHITE);
    crossDisabled_->setVisible(crossDisabledShown);
}

void CheckBox::onPressStateChangedToNormal() {
    refresh();
}

void CheckBox::onPressStateChangedToPressed() {
    refresh();
}

void CheckBox::onPressStateChangedToDisabled() {
    refresh();
}

// The plain background alone gives the natural size, even while another background is showing.
Size CheckBox::getVirtualRendererSize() const {
    return background_->getOriginalSize();
}

void CheckBox::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
}

void CheckBox::onSizeChanged() {
    Vec2 centre(contentSize_.width / 2, contentSize_.height / 2);
    for (Scale9Sprite* part :
         {background_, backgroundSelected_, backgroundDisabled_, cross_, crossDisabled_}) {
        part->setPosition(centre);
        // The backgrounds fill the box; the crosses keep their own size unless the box has one.
        if (!ignoreSize_ || part == background_ || part == backgroundSelected_ ||
            part == backgroundDisabled_)
            part->setContentSize(contentSize_);
    }
    Widget::onSizeChanged();
}

std::string CheckBox::describe() const {
    std::string text = "<CheckBox";
    if (!name_.empty())
        text += " name=" + name_;
    return text + (selected_ ? " selected>" : ">");
}

}  // namespace ui
}  // namespace engine
