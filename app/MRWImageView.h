#pragma once

#include <functional>
#include <string>

#include "engine/ui/ImageView.h"

namespace engine {
class EventListenerCustom;
}

/// A member's circular avatar in a list row. It shows the cached circle
/// <writable>temp/user_<id>.png when there is one, else the default picture, and meanwhile fetches
/// the member's picture, has it cut into a 140 x 140 circle and switches when the event
/// "NotifyUserImage<id>" arrives. All views of one member share the file and the event, so one
/// download updates every row; a fetch already under way for a member is not started again.
///
/// The fetch goes through the picture download queue (MRWDownloadImages, which the application
/// installs as the queue fetcher at start-up) unless a test replaces it; the cut goes through a
/// replaceable service (the host's circle cut in the app). Both may call back on any thread, after
/// the view is gone: the callbacks touch only files and the event.
///
/// Threads: render thread, except the service callbacks.
class MRWImageView : public engine::ui::ImageView {
public:
    /// Fetches `url` into folder/name; calls `onStored(path)` or `onFailed()` on any thread.
    using Fetcher = std::function<void(
        const std::string& url, const std::string& folder, const std::string& name,
        std::function<void(std::string)> onStored, std::function<void()> onFailed)>;
    /// Cuts the picture at `source` into a `width` x `height` circle at `target`; calls `done`
    /// (success or not) on any thread.
    using Cutter = std::function<void(const std::string& source, const std::string& target,
                                      int width, int height, std::function<void()> done)>;

    static MRWImageView* create(std::string url, int memberId, std::string defaultPicture);
    using engine::ui::ImageView::init;
    virtual bool init(std::string url, int memberId, std::string defaultPicture);

    /// Rebinds the view to another member, dropping only its own listener of the old member.
    void reloadUrl(std::string url, int memberId);
    /// Starts the fetch of the member's picture (nothing without a url or a member).
    void downloadImage();
    /// Shows the cached avatar, else the default picture, else keeps what it shows.
    void loadImage();

    void setUrl(const std::string& url) { this->url = url; }
    const std::string& getUrl() const { return url; }
    void setMemberId(int id) { memberId = id; }
    int getMemberId() const { return memberId; }

    /// The services (tests and the app's set-up). An empty fetcher means the picture download
    /// queue; without a cutter the event follows the download at once. Setting the fetcher
    /// forgets the fetches still on their way, so each member is fetched anew.
    static void setFetcher(Fetcher fetcher);
    /// The picture download queue's fetcher, which lives above the widgets; without it and
    /// without a fetcher no picture is fetched.
    static void setQueueFetcher(Fetcher fetcher);
    static void setCutter(Cutter cutter);
    /// The event name of a member.
    static std::string eventName(int memberId);
    static std::string cachedAvatarPath(int memberId);

private:
    void listen();
    void showCachedOrDefault(bool fetchWhenMissing);

    std::string url;
    int memberId = -999;
    std::string defaultPicture;
    engine::EventListenerCustom* listener_ = nullptr;
};
