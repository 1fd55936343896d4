/*
 * Routes typed input to one focused target and splits UTF-8 text into code points. attach and
 * detach move the focus pointer; the three input calls forward to it.
 */
#include "engine/ui/TextInput.h"

namespace engine {
namespace ui {

namespace {
// Not owned: a target has to detach before it is destroyed.
TextInputTarget* focused = nullptr;

size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    if ((lead >> 3) == 0x1E)
        return 4;
    // A continuation byte or an invalid lead stands alone.
    return 1;
}
}  // namespace

void TextInput::attach(TextInputTarget* target) {
    if (focused == target)
        return;
    TextInputTarget* previous = focused;
    // Moved before the previous target is told, so a detach from its handler cannot clear the new
    // focus.
    focused = target;
    if (previous)
        previous->didDetachFromInput();
}

void TextInput::detach(TextInputTarget* target) {
    if (focused == target)
        focused = nullptr;
}

TextInputTarget* TextInput::current() {
    return focused;
}

bool TextInput::insertText(const std::string& text) {
    if (!focused)
        return false;
    focused->insertText(text);
    // True means a target received the text, even if it refused all of it.
    return true;
}

bool TextInput::deleteBackward() {
    if (!focused)
        return false;
    focused->deleteBackward();
    return true;
}

bool TextInput::pressReturn() {
    if (!focused)
        return false;
    focused->pressReturn();
    return true;
}

void utf8Split(const std::string& text, std::vector<std::string>& out) {
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        size_t length = sequenceLength(static_cast<unsigned char>(text[i]));
        // A sequence cut off by the end of the text falls back to single bytes.
        if (i + length > text.size())
            length = 1;
        for (size_t k = 1; k < length; ++k) {
            // The bytes E2 82 41 claim a length of 3, but 41 is no continuation byte, so they
            // become three pieces. No byte is lost, and each turn advances by at least one.
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                length = 1;
                break;
            }
        }
        out.push_back(text.substr(i, length));
        i += length;
    }
}

size_t utf8Length(const std::string& text) {
    std::vector<std::string> parts;
    utf8Split(text, parts);
    return parts.size();
}

}  // namespace ui
}  // namespace engine
