#pragma once

#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class Node;
namespace ui {
class ImageView;
class Widget;
}  // namespace ui
}  // namespace engine
class MyEditBox;

/// The comment writer over the book detail page: a parents' colour check first, then one to five
/// stars and a text box, or a voice comment that the host records and uploads.
///
/// The check asks for one of three colours (drawn at random); the right one brings the comment
/// panel into view, a wrong one or a close button ends the pop-up. "SendCommentShowTextComment"
/// skips the check. A text is sent only when what the filter keeps of it is longer than 29 bytes
/// (ten Chinese characters); otherwise the box shows the filtered text and a toast says why.
/// The pop-up ends as soon as the text is handed to the request queue; the answer shows its own
/// toast and "HttpSendCommentSuccess".
///
/// A voice comment removes the pop-up's layout ("DeleteSendComment") and hands over to the host's
/// recorder, whose three answers ("goToSendRecordingSuccess", "...Fail", "...CloseButton") arrive
/// on the host's thread and only queue toasts, post events and restart the music.
///
/// Threads: render thread, but for the host's answers.
class SendComment : public engine::Layer {
public:
    static SendComment* create(int bookId);
    using engine::Layer::init;
    bool init(int bookId);

    /// Lights stars 2 to 5 up to `count` (all four for a count outside 1 to 5); star 1 stays lit.
    void showXingJi(int count, engine::ui::ImageView* star2, engine::ui::ImageView* star3,
                    engine::ui::ImageView* star4, engine::ui::ImageView* star5);
    /// Queues the text comment with the chosen rating; `title` is not sent.
    void sendComment(std::string title, std::string text);

    int getBookId() const { return bookId; }
    int getStarCount() const { return starCount; }
    /// The colour asked for: 0 red, 1 yellow, 2 blue.
    int getColourIndex() const { return colourIndex; }
    MyEditBox* getTextBox() const { return textBox; }

private:
    SendComment() = default;
    void answer(int index);
    void openCommentPanel();
    void onSend();
    void startVoiceComment();
    engine::Node* part(const std::string& panel, const std::string& name) const;

    int bookId = -999;
    int starCount = 5;
    int colourIndex = 0;
    engine::Node* root = nullptr;
    engine::Node* checkPanel = nullptr;
    engine::Node* commentPanel = nullptr;
    MyEditBox* textBox = nullptr;
};
