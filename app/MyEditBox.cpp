/*
 * Wraps one engine edit box in a node: create builds the node, init makes the box as its child,
 * and the other methods pass straight through to it. They use editBox without a null check, so
 * they may be called only after init has returned true, as it has for a node from create.
 */
#include "app/MyEditBox.h"

#include <new>

MyEditBox* MyEditBox::create(engine::Size size, std::string placeHolder) {
    MyEditBox* box = new (std::nothrow) MyEditBox();
    if (box != nullptr && box->init(size, placeHolder)) {
        box->autorelease();
        return box;
    }
    // Reached with null when the allocation failed, where delete does nothing, or with a node
    // whose init failed before it was autoreleased.
    delete box;
    return nullptr;
}

bool MyEditBox::init(const engine::Size& size, const std::string& placeHolder) {
    if (!engine::Node::init())
        return false;
    editBox = engine::ui::EditBox::create(size, "editBox.png");
    if (editBox == nullptr)
        return false;
    editBox->setFontColor(engine::Color3B::BLACK);
    editBox->setPlaceHolder(placeHolder);
    editBox->setReturnType(engine::ui::EditBox::KeyboardReturnType::DONE);
    editBox->setDelegate(this);
    editBox->setPosition(engine::Vec2::ZERO);
    addChild(editBox);
    return true;
}

void MyEditBox::setMyInputFlag(engine::ui::EditBox::InputFlag flag) {
    editBox->setInputFlag(flag);
}

void MyEditBox::setMyInputMode(engine::ui::EditBox::InputMode mode) {
    editBox->setInputMode(mode);
}

void MyEditBox::setBoxMaxLength(int length) {
    editBox->setMaxLength(length);
}

void MyEditBox::setMyFontSize(int size) {
    editBox->setFontSize(static_cast<float>(size));
    editBox->setPlaceholderFontSize(static_cast<float>(size));
}

std::string MyEditBox::getString() const {
    return editBox->getText();
}

void MyEditBox::setString(const std::string& text) {
    editBox->setText(text);
}
