#pragma once

#include <string>

#include "engine/scene/Layer.h"

namespace engine {
namespace ui {
class Widget;
}
}  // namespace engine

/// The server's notice: a picture (fetched into the temporary picture folder when missing), a
/// text with its scrolling body, or the announcement of a new app version. It can open the store
/// of new books, an address in the system browser, or the update layer. The picture and text
/// notices carry a don't-show-again tick that stores the notice's id in "notification_push_id";
/// the home scene shows a notice only while the server's id is greater.
///
/// The notice is read from the App cache, where the notice reply puts it: "pushId", "pushType"
/// (2 new books, 3 the text offers the update, other the address), "imageUrl", "pushUrl",
/// "pushTitle", "pushString".
///
/// Threads: render thread; the picture download's success runs on a download thread and only
/// posts "Download_Success_Show_Notification".
class ShowNotification : public engine::Layer {
public:
    static constexpr const char* kPictureEvent = "Download_Success_Show_Notification";
    static constexpr const char* kPushIdKey = "notification_push_id";

    /// An autoreleased notice layer; `isVersion` makes the new-version notice. The caller adds it.
    static ShowNotification* create(bool isVersion);
    /// The version notice, else the picture notice when "imageUrl" is set, else the text notice.
    bool init() override;

    void initActivity();
    void initWord();
    void initVersion();
    /// Queues the notice picture's download into the temporary picture folder.
    void downloadPic();

    /// Where the picture of notice `pushId` is kept: <writable>tempimage/notification_<id>.png.
    static std::string picturePath(long long pushId);
    /// The addresses handed to the system browser: http and https ones only (and the empty one,
    /// which opens nothing); anything else from the server is dropped.
    static bool isBrowsable(const std::string& address);

    /// The notice's own node: the picture layout or the pop-up (null before init or when none
    /// could be built), for tests.
    engine::Node* getNotice() const { return notice_; }

    bool m_isVersion = false;

private:
    void rememberIfTicked(engine::ui::Widget* tick);
    void openNewBooks();
    void openAddress(const std::string& address);

    engine::Node* notice_ = nullptr;
};
