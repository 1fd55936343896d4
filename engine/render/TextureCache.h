#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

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
/// Everything is for the render thread. Asynchronous loads decode on one worker thread and come
/// back through the scheduler's render-thread queue, where the texture is made and the callback
/// runs.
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
    /// Loads a picture on the worker. `callback` runs on the render thread at a later frame (never
    /// inside this call) with the texture, or with null when the picture cannot be loaded. Requests
    /// for a picture already cached, or already on its way, are answered the same way.
    void addImageAsync(const std::string& path, AsyncCallback callback);
    /// Drops the callbacks of pending requests for `path` (the decode still finishes and the
    /// texture is still cached).
    void unbindImageAsync(const std::string& path);
    void unbindAllImageAsync();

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

    /// Stops the worker after the requests it already has (the callbacks still arrive through the
    /// render-thread queue). The destructor does this too.
    void waitForQuit();

private:
    TextureCache() = default;
    ~TextureCache();
    void workerLoop();
    void finishAsync(const std::string& key, Image* image);
    void startWorker();

    std::map<std::string, RefPtr<Texture2D>> textures_;
    // Callbacks per picture on its way; render thread only.
    std::map<std::string, std::deque<AsyncCallback>> waiters_;

    std::mutex mutex_;  // guards queue_ and quit_
    std::condition_variable wake_;
    std::deque<std::string> queue_;  // keys for the worker to decode
    bool quit_ = false;
    std::thread worker_;
};

}  // namespace engine
