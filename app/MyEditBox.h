#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/EditBox.h"

/// A single-line text input on the 9-slice picture "editBox.png": black text, a placeholder and
/// the keyboard's done key. The editing notifications are taken and ignored.
///
/// Threads: render thread.
class MyEditBox : public engine::Node, public engine::ui::EditBoxDelegate {
public:
    /// An autoreleased node holding an edit box of `size` at (0, 0); null when it cannot be made.
    static MyEditBox* create(engine::Size size, std::string placeHolder);
    using engine::Node::init;
    bool init(const engine::Size& size, const std::string& placeHolder);

    void setMyInputFlag(engine::ui::EditBox::InputFlag flag);
    void setMyInputMode(engine::ui::EditBox::InputMode mode);
    void setBoxMaxLength(int length);
    /// Font size of the text and of the placeholder.
    void setMyFontSize(int size);
    std::string getString() const;
    void setString(const std::string& text);
    engine::ui::EditBox* getEditBox() const { return editBox; }

    void editBoxEditingDidBegin(engine::ui::EditBox*) override {}
    void editBoxEditingDidEnd(engine::ui::EditBox*) override {}
    void editBoxTextChanged(engine::ui::EditBox*, const std::string&) override {}
    void editBoxReturn(engine::ui::EditBox*) override {}

private:
    engine::ui::EditBox* editBox = nullptr;
};
