/*
 * Keeps one texture per picture key and loads pictures either at once or through a shared pool of
 * decoding threads. Workers only read and decode files; the maps of textures, waiting callbacks
 * and early decodes stay on the render thread, and just the task queue and the quit flag are
 * shared under the mutex. An asynchronous decode posts its result to the scheduler, and
 * finishAsync makes the texture and answers the callbacks. A picture decoded ahead instead rests
 * in a future until addImage collects it.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

TextureCache::~TextureCache() {
    waitForQuit();
}

// An empty result means that the path was empty or no file was found, and callers treat it as a
// missing picture.
std::string TextureCache::keyForPath(const std::string& path) const {
    if (path.empty())
        return std::string();
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    return full.empty() ? std::string() : FileUtils::normalizePath(full);
}

// Looks in the cache first, then among the decodes started ahead, and reads the file itself only
// when both miss.
Texture2D* TextureCache::addImage(const std::string& path) {
    std::string key = keyForPath(path);
    if (key.empty()) {
        log("TextureCache: no picture file \"%s\"", path.c_str());
        return nullptr;
    }
    auto found = textures_.find(key);
    if (found != textures_.end())
        return found->second.get();
    auto ahead = ahead_.find(key);
    if (ahead != ahead_.end()) {
        // get() blocks the render thread until the worker is done, and returns at once if it
        // already is.
        Decoded image = ahead->second.get();
        // The entry serves one call. After a failed decode the next addImage of this key finds no
        // entry and tries the file again.
        ahead_.erase(ahead);
        // A decode that failed has logged why; the file is not read a second time.
        return image ? makeTexture(*image, key) : nullptr;
    }
    Image image;
    if (!image.initWithImageFile(key))
        return nullptr;
    return makeTexture(image, key);
}

Texture2D* TextureCache::makeTexture(Image& image, const std::string& key) {
    // The image is ours to change: premultiplying it in place spares the texture a copy.
    image.premultiplyAlpha();
    Texture2D* texture = Texture2D::createWithImage(image);
    if (!texture) {
        log("TextureCache: no texture for %s", key.c_str());
        return nullptr;
    }
    texture->setPath(key);
    textures_[key] = texture;
    return texture;
}

// Checking ahead_ also catches a path listed twice in the same call, because the first occurrence
// has already been entered there.
void TextureCache::decodeAhead(const std::vector<std::string>& paths) {
    size_t queued = 0;
    for (const std::string& path : paths) {
        std::string key = keyForPath(path);
        if (key.empty() || textures_.count(key) || ahead_.count(key) || waiters_.count(key))
            continue;
        // The task owns a copy of the key and touches none of the cache's maps, so it needs no
        // lock while it decodes.
        std::packaged_task<Decoded()> decode([key] {
            auto image = std::make_shared<Image>();
            if (!image->initWithImageFile(key))
                return Decoded();
            image->premultiplyAlpha();
            return image;
        });
        // The future has to be taken before the task is moved into the queue.
        ahead_[key] = decode.get_future().share();
        std::lock_guard<std::mutex> lock(mutex_);
        aheadQueue_.push_back(std::move(decode));
        ++queued;
    }
    if (queued == 0)
        return;
    startAheadWorkers();
    aheadWake_.notify_all();
}

size_t TextureCache::getDecodingAheadCount() const {
    size_t decoding = 0;
    for (const auto& entry : ahead_) {
        // A wait of zero seconds only asks whether the result is there and does not block.
        if (entry.second.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            ++decoding;
    }
    return decoding;
}

// Does nothing while a pool exists. After waitForQuit has emptied the pool, the next request
// starts a new one, which is why quit_ is reset first; otherwise the new workers would leave as
// soon as the queue ran dry.
void TextureCache::startAheadWorkers() {
    if (!aheadWorkers_.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = false;
    }
    // The render thread keeps a core; a few decoders are enough for a page's pictures.
    unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    unsigned count = std::min(4u, cores - 1);
    for (unsigned i = 0; i < count; ++i)
        aheadWorkers_.emplace_back([this] { aheadLoop(); });
}

void TextureCache::aheadLoop() {
    for (;;) {
        std::packaged_task<Decoded()> decode;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            aheadWake_.wait(lock, [this] { return quit_ || !aheadQueue_.empty(); });
            // The wait ends with an empty queue only when quitting, so tasks already queued are
            // finished before a worker leaves.
            if (aheadQueue_.empty())
                return;
            decode = std::move(aheadQueue_.front());
            aheadQueue_.pop_front();
        }
        // Runs outside the lock so that other workers can take tasks and the render thread can add
        // them meanwhile.
        decode();
    }
}

// The key is neither resolved nor normalised here, so it need not name a file.
Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    auto found = textures_.find(key);
    if (found != textures_.end())
        return found->second.get();
    Texture2D* texture = Texture2D::createWithImage(image);
    if (!texture)
        return nullptr;
    texture->setPath(key);
    textures_[key] = texture;
    return texture;
}

// Each outcome goes through the scheduler, even a missing file or a cached texture, so callers
// need not handle a callback that runs before this call returns.
void TextureCache::addImageAsync(const std::string& path, AsyncCallback callback) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    std::string key = keyForPath(path);
    if (key.empty()) {
        log("TextureCache: no picture file \"%s\"", path.c_str());
        scheduler->runOnRenderThread([callback] {
            if (callback)
                callback(nullptr);
        });
        return;
    }
    auto cached = textures_.find(key);
    if (cached != textures_.end()) {
        // The queued closure holds its own reference, so the texture survives being removed from
        // the cache before the callback runs.
        RefPtr<Texture2D> texture = cached->second;
        scheduler->runOnRenderThread([callback, texture] {
            if (callback)
                callback(texture.get());
        });
        return;
    }
    // The entry's presence marks the picture as on its way. Only the request that creates it
    // queues a decode; later ones just add their callback.
    std::deque<AsyncCallback>& waiting = waiters_[key];
    waiting.push_back(std::move(callback));
    if (waiting.size() > 1)
        return;  // the picture is already on its way
    // On the decoders that decode ahead: the sheets of a screen come in side by side.
    std::packaged_task<Decoded()> decode([key] {
        auto image = std::make_shared<Image>();
        if (!image->initWithImageFile(key))
            image.reset();
        else
            image->premultiplyAlpha();
        Director::getInstance()->getScheduler()->runOnRenderThread(
            [key, image] { TextureCache::getInstance()->finishAsync(key, image.get()); });
        return image;
    });
    {
        std::lock_guard<std::mutex> lock(mutex_);
        aheadQueue_.push_back(std::move(decode));
    }
    startAheadWorkers();
    aheadWake_.notify_one();
}

// A null image means the decode failed. The cache is asked first because a plain addImage may have
// loaded the same picture while the worker was busy, and then that texture is handed out.
void TextureCache::finishAsync(const std::string& key, Image* image) {
    Texture2D* texture = getTextureForKey(key);
    if (!texture && image)
        texture = addImage(*image, key);
    if (!texture)
        log("TextureCache: asynchronous load of %s failed", key.c_str());
    auto found = waiters_.find(key);
    if (found == waiters_.end())
        return;
    // The callbacks are moved out and the entry erased before any of them runs, so a callback can
    // request the same key again without changing the list being walked.
    std::deque<AsyncCallback> callbacks = std::move(found->second);
    waiters_.erase(found);
    // A callback may drop the texture from the cache; the others must still get it.
    RefPtr<Texture2D> keep(texture);
    for (AsyncCallback& callback : callbacks) {
        if (callback)
            callback(texture);
    }
}

void TextureCache::unbindImageAsync(const std::string& path) {
    std::string key = keyForPath(path);
    // When the file cannot be resolved, the path as given is tried as the key.
    auto found = waiters_.find(key.empty() ? path : key);
    if (found == waiters_.end())
        return;
    // Keep an empty entry so that the decode in flight is not asked for a second time.
    for (AsyncCallback& callback : found->second)
        callback = nullptr;
}

void TextureCache::unbindAllImageAsync() {
    for (auto& [key, callbacks] : waiters_) {
        for (AsyncCallback& callback : callbacks)
            callback = nullptr;
    }
}

// The key is tried as given first, which finds textures stored under free-form names, and only
// then resolved as a file path.
Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto found = textures_.find(key);
    if (found != textures_.end())
        return found->second.get();
    std::string normalised = keyForPath(key);
    if (normalised.empty())
        return nullptr;
    found = textures_.find(normalised);
    return found == textures_.end() ? nullptr : found->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture)
        return;
    // The map is ordered by key, so finding a texture by pointer means walking all of it; erase
    // returns the next entry to go on from.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (textures_.erase(key) > 0)
        return;
    std::string normalised = keyForPath(key);
    if (!normalised.empty())
        textures_.erase(normalised);
}

// Requests in waiters_ are left alone, so an asynchronous load under way still puts its texture
// into the cache afterwards.
void TextureCache::removeAllTextures() {
    textures_.clear();
    // Decodes still running finish into futures nobody holds.
    ahead_.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference. A texture held by a queued callback counts
        // higher and stays.
        if (it->second->getReferenceCount() == 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

std::string TextureCache::getCachedTextureInfo() const {
    std::string text;
    size_t totalBytes = 0;
    for (const auto& [key, texture] : textures_) {
        // Four bytes per pixel: 512 x 256 is 524288 bytes, shown as 512 KB. Division rounds down,
        // so a 10 x 10 texture shows 0 KB, but the total adds up bytes before dividing.
        size_t bytes = static_cast<size_t>(texture->getPixelsWide()) * texture->getPixelsHigh() * 4;
        totalBytes += bytes;
        // The cache's own reference is not counted: "rc" is how many others hold the texture.
        text += "\"" + key + "\" rc=" + std::to_string(texture->getReferenceCount() - 1) +
                " id=" + std::to_string(texture->getName()) + " " +
                std::to_string(texture->getPixelsWide()) + " x " +
                std::to_string(texture->getPixelsHigh()) + " @ 32 bpp => " +
                std::to_string(bytes / 1024) + " KB\n";
    }
    text += "TextureCache: " + std::to_string(textures_.size()) + " textures, " +
            std::to_string(totalBytes / 1024) + " KB in all\n";
    return text;
}

// The flag is set under the mutex so that a worker about to sleep cannot miss the wake-up. Joining
// blocks until the queue is drained, and it must happen before the thread objects are destroyed,
// since destroying a joinable std::thread ends the program.
void TextureCache::waitForQuit() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    aheadWake_.notify_all();
    for (std::thread& worker : aheadWorkers_)
        worker.join();
    aheadWorkers_.clear();
}

}  // namespace engine
