#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Image;
class Texture2D;

/// Textures by the normalised full path of their picture file (FileUtils resolves a name through
/// the search paths first), so "a.png" and "res/./a.png" share one texture.
///
/// The cache holds one reference per texture; a sprite holds its own, so a texture removed from
/// the cache lives on while something draws it.
///
/// Everything is for the render thread. Pictures loaded asynchronously and pictures decoded ahead
/// are decoded side by side on a few worker threads. Asynchronous loads come back through the
/// scheduler's render-thread queue, where the texture is made and the callback runs, in the order
/// their decodes end; pictures decoded ahead are waited for by the addImage that wants them.
class TextureCache {
public:
    using AsyncCallback = std::function<void(Texture2D* texture)>;

    static TextureCache* getInstance();

    /// Loads (or finds) the texture of a picture file. Null, with a log line, when the file is
    /// missing or does not decode.
    Texture2D* addImage(const std::string& path);
    /// Makes a texture of `image` and keeps it under `key` (used as given); an existing texture of
    /// that key is returned instead.
    Texture2D* addImage(const Image& image, const std::string& key);
    /// Loads a picture on a worker. `callback` runs on the render thread at a later frame (never
    /// inside this call) with the texture, or with null when the picture cannot be loaded. Requests
    /// for a picture already cached, or already on its way, are answered the same way.
    void addImageAsync(const std::string& path, AsyncCallback callback);
    /// Starts decoding pictures that are about to be shown, side by side on worker threads, so a
    /// later addImage of one of them only waits for its decode (and makes the texture). Pictures
    /// cached or already on their way are skipped; missing files are left to addImage to report.
    void decodeAhead(const std::vector<std::string>& paths);
    /// Drops the callbacks of pending requests for `path` (the decode still finishes and the
    /// texture is still cached).
    void unbindImageAsync(const std::string& path);
    void unbindAllImageAsync();
    /// How many pictures asked for with `addImageAsync` have not come back yet (their callbacks
    /// still to run); tests wait for it to reach 0.
    size_t getPendingAsyncCount() const { return waiters_.size(); }
    /// How many pictures asked for with `decodeAhead` are still being decoded (a finished decode
    /// waits for its addImage without work in flight).
    size_t getDecodingAheadCount() const;

    /// The texture for a file name or full path, or null when not cached.
    Texture2D* getTextureForKey(const std::string& key) const;
    /// The key a file name is cached under.
    std::string keyForPath(const std::string& path) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    /// Drops the textures nobody else holds.
    void removeUnusedTextures();
    size_t getTextureCount() const { return textures_.size(); }

    /// One line per texture ("\"<key>\" rc=<references> id=<GL name> <w> x <h> @ 32 bpp => <kB>
    /// KB") and a total line.
    std::string getCachedTextureInfo() const;

    /// Stops the workers after the requests they already have (the callbacks still arrive through
    /// the render-thread queue). The destructor does this too.
    void waitForQuit();

private:
    TextureCache() = default;
    ~TextureCache();
    void finishAsync(const std::string& key, Image* image);
    void startAheadWorkers();
    void aheadLoop();
    Texture2D* makeTexture(Image& image, const std::string& key);

    std::map<std::string, RefPtr<Texture2D>> textures_;
    // Callbacks per picture on its way; render thread only.
    std::map<std::string, std::deque<AsyncCallback>> waiters_;

    std::mutex mutex_;  // guards aheadQueue_ and quit_
    bool quit_ = false;

    // Pictures decoded ahead, by key; render thread only. The decodes themselves (and those of
    // asynchronous loads) run on aheadWorkers_, which take them from aheadQueue_.
    using Decoded = std::shared_ptr<Image>;
    std::map<std::string, std::shared_future<Decoded>> ahead_;
    std::deque<std::packaged_task<Decoded()>> aheadQueue_;
    std::condition_variable aheadWake_;
    std::vector<std::thread> aheadWorkers_;
};

}  // namespace engine
