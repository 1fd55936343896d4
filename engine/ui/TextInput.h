#pragma once

#include <string>
#include <vector>

namespace engine {
namespace ui {

/// Something that takes typed text while it has the keyboard focus (an edit box, a text field).
class TextInputTarget {
public:
    virtual ~TextInputTarget() = default;
    /// UTF-8 text typed or pasted; the target filters it.
    virtual void insertText(const std::string& text) = 0;
    /// The key that erases the character before the caret.
    virtual void deleteBackward() = 0;
    /// The return (done) key.
    virtual void pressReturn() {}
    /// The focus went elsewhere (another target attached, or `detach`).
    virtual void didDetachFromInput() {}
};

/// The keyboard focus: at most one target takes text at a time. The window layer forwards its
/// text input here (`insertText`, `deleteBackward`, `pressReturn`); tests do the same to type.
/// Render thread only.
class TextInput {
public:
    /// Gives the focus to `target`; the previous target is told it lost it.
    static void attach(TextInputTarget* target);
    /// Takes the focus from `target` if it has it (without telling it).
    static void detach(TextInputTarget* target);
    static TextInputTarget* current();
    static bool isAttached(const TextInputTarget* target) { return current() == target; }

    /// Hands text to the focused target; false when nothing has the focus.
    static bool insertText(const std::string& text);
    static bool deleteBackward();
    static bool pressReturn();
};

/// Number of code points in UTF-8 text (malformed bytes count one each).
size_t utf8Length(const std::string& text);
/// The UTF-8 text split into code points, each as its bytes.
void utf8Split(const std::string& text, std::vector<std::string>& out);

}  // namespace ui
}  // namespace engine
