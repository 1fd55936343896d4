/*
 * Shows a member's picture from a cached file, or a default picture while the file is fetched. A
 * view listens for its member's event, then looks for the file and, if it is missing, asks the
 * shared fetcher. When the download has been stored and cut, the event is posted and the views of
 * that member look again. The services and the set of running fetches are shared by all views
 * under one mutex.
 */
#include "app/MRWImageView.h"

#include <cstdio>
#include <mutex>
#include <new>
#include <set>
#include <utility>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "engine/events/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

namespace {

struct Services {
    std::mutex mutex;
    MRWImageView::Fetcher fetcher;
    MRWImageView::Fetcher queueFetcher;
    MRWImageView::Cutter cutter;
    std::set<int> fetching;  // members whose picture is on its way
};

Services& services() {
    static Services instance;
    return instance;
}

std::string tempFolder() {
    return engine::FileUtils::getInstance()->getWritablePath() + "temp";
}

// Lets the member be fetched again. It takes the mutex itself, so it must not be called with the
// mutex held.
void finishFetch(int memberId) {
    std::lock_guard<std::mutex> lock(services().mutex);
    services().fetching.erase(memberId);
}

}  // namespace

MRWImageView* MRWImageView::create(std::string url, int memberId, std::string defaultPicture) {
    MRWImageView* view = new (std::nothrow) MRWImageView();
    if (view != nullptr && view->init(std::move(url), memberId, std::move(defaultPicture))) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool MRWImageView::init(std::string newUrl, int newMemberId, std::string picture) {
    if (!engine::ui::ImageView::init())
        return false;
    url = std::move(newUrl);
    memberId = newMemberId;
    defaultPicture = std::move(picture);
    // The fields must be set first: the event name comes from memberId, and the fetch uses url.
    listen();
    showCachedOrDefault(true);
    return true;
}

void MRWImageView::reloadUrl(std::string newUrl, int newMemberId) {
    // The old listener goes before memberId changes, or the view would still react to the previous
    // member's event.
    if (listener_ != nullptr)
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    listener_ = nullptr;
    memberId = newMemberId;
    url = std::move(newUrl);
    listen();
    showCachedOrDefault(true);
}

void MRWImageView::listen() {
    listener_ = engine::EventListenerCustom::create(eventName(memberId),
                                                    [this](engine::EventCustom*) { loadImage(); });
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener_, this);
}

void MRWImageView::showCachedOrDefault(bool fetchWhenMissing) {
    std::string cached = cachedAvatarPath(memberId);
    auto* files = engine::FileUtils::getInstance();
    if (files->isFileExist(cached)) {
        // The file may have been replaced since its texture was cached.
        auto* textures = engine::TextureCache::getInstance();
        textures->removeTextureForKey(textures->keyForPath(cached));
        loadTexture(cached);
        return;
    }
    if (fetchWhenMissing)
        downloadImage();
    // Stays up until the member's event arrives; if neither file exists, no texture is loaded
    // here.
    if (!defaultPicture.empty() && files->isFileExist(defaultPicture))
        loadTexture(defaultPicture);
}

void MRWImageView::loadImage() {
    // Passes false so that an event whose file is still missing ends with the default picture
    // instead of starting fetch after fetch.
    showCachedOrDefault(false);
}

void MRWImageView::downloadImage() {
    if (url.empty() || memberId == -999)
        return;
    Fetcher fetcher;
    Cutter cutter;
    {
        std::lock_guard<std::mutex> lock(services().mutex);
        // Another view is already fetching this member. Its event carries the member's id, so this
        // view hears it too.
        if (!services().fetching.insert(memberId).second)
            return;
        // Copied under the lock but called after it is released: a fetcher that calls back at once
        // would otherwise block in finishFetch.
        fetcher = services().fetcher ? services().fetcher : services().queueFetcher;
        cutter = services().cutter;
    }
    // The callbacks capture this copy and not the view, which may be gone when the fetch ends.
    int id = memberId;
    if (!fetcher) {
        finishFetch(id);
        return;
    }
    char name[64];
    // For id 7 the download is named user7.png and the cached picture user_7.png, so the two never
    // share a file.
    std::snprintf(name, sizeof name, "user%d.png", id);
    auto onStored = [id, cutter](std::string downloaded) {
        std::string target = cachedAvatarPath(id);
        auto* files = engine::FileUtils::getInstance();
        // With the old picture gone, a cut that produces no file leads to the default picture, not
        // a stale one.
        if (files->isFileExist(target))
            files->removeFile(target);
        auto notify = [id] {
            // The mark is cleared before the event is posted, so a view reloaded in response can
            // start a new fetch.
            finishFetch(id);
            MRWLayer::sendNotify(eventName(id), "", -999);
        };
        if (cutter)
            cutter(downloaded, target, 140, 140, notify);
        else
            notify();
    };
    // A failure clears the mark without an event: views keep what they show, and a later create or
    // reload may try again.
    fetcher(url, tempFolder(), name, onStored, [id] { finishFetch(id); });
}

void MRWImageView::setFetcher(Fetcher fetcher) {
    std::lock_guard<std::mutex> lock(services().mutex);
    services().fetcher = std::move(fetcher);
    // Fetches the old service still owes may never end; a member waiting on one would never be
    // fetched again.
    services().fetching.clear();
}

void MRWImageView::setQueueFetcher(Fetcher fetcher) {
    std::lock_guard<std::mutex> lock(services().mutex);
    // Used only while no main fetcher is set; running fetches keep their marks.
    services().queueFetcher = std::move(fetcher);
}

void MRWImageView::setCutter(Cutter cutter) {
    std::lock_guard<std::mutex> lock(services().mutex);
    // A fetch already begun keeps the cutter it copied.
    services().cutter = std::move(cutter);
}

std::string MRWImageView::eventName(int id) {
    // Listener and sender both build the name here, so they match: id 7 gives NotifyUserImage7.
    char name[64];
    std::snprintf(name, sizeof name, "NotifyUserImage%d", id);
    return name;
}

std::string MRWImageView::cachedAvatarPath(int id) {
    char name[64];
    std::snprintf(name, sizeof name, "/user_%d.png", id);
    return tempFolder() + name;
}
