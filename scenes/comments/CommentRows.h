#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MRWStruct.h"

namespace engine {
class Sprite;
namespace ui {
class ImageView;
class Text;
}  // namespace ui
}  // namespace engine

/// What both comment lists share (the detail page's table and `MRWLayer::showCommentListView`):
/// the rows read from the comments that the last comments answer left in the app's cache, the
/// widgets every row shows, the voice playback with its sound animation, and the deletion of
/// one's own comment.
///
/// Row map keys: "headportait" (writer's member id; avatar URL), "userName" (book id; name, an
/// 11-byte ASCII name masked as 138****0000), "startCount" (rating), "context" (text), "type"
/// (0 text, 1 voice), "voicelength" (seconds), "time" (seconds), "voicepath" (comment id; the
/// recording's path) and "cacheIndex" (the comment's place in the cache, which a deletion
/// removes: after a gap in the cache it is not the row's index).
///
/// The server calls of a deletion belong to the layer above: `setServer` installs them (the top
/// wiring does, with the server queue's calls).
///
/// Threads: render thread, but `setServer`, which any thread may call.
class CommentRows {
public:
    /// The rows of the book's comments in the cache (only `memberFilter`'s; -1 for all). Only the
    /// places the last answer filled are read: the server's count may be larger.
    static std::vector<MRWStructMap> read(int bookId, int memberFilter);
    /// An 11-byte ASCII name (a phone number) with its bytes 4 to 7 masked; others unchanged.
    static std::string maskedName(const std::string& name);
    /// The row's star picture: 1 to 4 stars, else five.
    static std::string starPicture(int rating);
    /// The voice length as the rows show it: `6 "`.
    static std::string lengthText(long long seconds);

    static long long number(const MRWStructMap& row, const char* key, long long otherwise);
    static std::string text(const MRWStructMap& row, const char* key);
    /// A voice row (a row without "type" counts as one).
    static bool isVoice(const MRWStructMap& row) { return number(row, "type", 1) != 0; }
    /// The writer is the member using the app (a member id of 0 or less never is).
    static bool isOwn(const MRWStructMap& row);

    /// The widgets every row shows, each optional; filled from `row`.
    struct Widgets {
        engine::ui::Text* name = nullptr;
        engine::ui::ImageView* stars = nullptr;
        engine::ui::Text* date = nullptr;
        engine::ui::Text* length = nullptr;
    };
    /// Name, date, voice length, and the star picture when its file exists (else the picture
    /// stays as it was), sized `starsWidth` x `starsHeight`.
    static void fill(const Widgets& widgets, const MRWStructMap& row, float starsWidth,
                     float starsHeight);

    // Voice playback ------------------------------------------------------------------------
    /// Animates a row's sound sprite (an animation already running goes on) and makes it go still
    /// on any `stopEvent` but the one carrying `commentId`.
    static void animate(engine::Sprite* sprite, int commentId, const std::string& stopEvent);
    /// The sprite without animation or listener, on the still frame.
    static void still(engine::Sprite* sprite);
    /// The still sound frame (the voice sheet is loaded when the frame is not in the cache).
    static void showStillFrame(engine::Sprite* sprite);
    /// Plays the row's recording once, the background music paused meanwhile, and then runs
    /// `finished` (the music resumes after it). False, and nothing plays, when the file is
    /// missing or the row is not a voice row.
    static bool play(const MRWStructMap& row, std::function<void()> finished);
    /// Ends a playback: `stopEvent` without payload, every sound stopped, the music resumed.
    static void stopPlayback(const std::string& stopEvent);

    // Deleting one's own comment ------------------------------------------------------------
    /// The server calls a deletion makes: delete the comment (`onDeleted` or `onFailed` on the
    /// render thread), and ask for a book's comments again (`done` once they are stored).
    struct Server {
        std::function<void(int commentId, std::function<void()> onDeleted,
                           std::function<void()> onFailed)>
            deleteComment;
        std::function<void(int bookId, std::function<void()> done)> fetchComments;
    };
    static void setServer(Server server);
    /// Asks with the message box ("SHANCHUPINGLUN", first button "SHANCHU") and, once confirmed,
    /// removes the row's cache entry and recording, asks the server to delete it and then for
    /// `listBookId`'s comments again, posting `reloadEvent` with `memberFilter` when the cache
    /// changed (at once after the deletion, and again once the comments are back). The box goes
    /// over the running scene's own layers (`MRWLayer::popupZOrder`: a list may be on a pop-up).
    static void offerDeletion(const MRWStructMap& row, int listBookId, int memberFilter,
                              const std::string& reloadEvent);

    CommentRows() = delete;
};
