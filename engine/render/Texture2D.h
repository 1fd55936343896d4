#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Image;

/// A GLES2 texture in RGBA8888. Pictures are premultiplied when they are uploaded, so every
/// texture made from an Image or from straight-alpha bytes has premultiplied alpha and is drawn
/// with ONE/ONE_MINUS_SRC_ALPHA. Linear sampling unless switched to nearest.
///
/// Without a current GL context a texture is made with its size but no GL texture (name 0): nodes
/// still measure it, and nothing draws it.
///
/// Render thread only (creation, upload, parameters and destruction).
class Texture2D : public Ref {
public:
    /// Null (with a log line) when the image is empty or GL refuses.
    static Texture2D* createWithImage(const Image& image);
    /// `rgba` holds width x height pixels, top row first; null `rgba` leaves the pixels undefined
    /// (render targets).
    static Texture2D* createWithData(const uint8_t* rgba, int width, int height,
                                     bool premultiplied);

    bool initWithImage(const Image& image);
    bool initWithData(const uint8_t* rgba, int width, int height, bool premultiplied);
    /// Replaces a region (x, y from the first row) with premultiplied RGBA pixels, as glyph
    /// atlases need; the director's renderer sends its pending draws first so they keep the old
    /// pixels.
    bool updateRegion(int x, int y, int width, int height, const uint8_t* rgba);

    /// The GL texture name.
    uint32_t getName() const { return name_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    /// The size in points (pixels over the director's content scale factor).
    Size getContentSize() const;
    bool hasPremultipliedAlpha() const { return premultiplied_; }

    /// Linear filtering (the default).
    void setAntiAliasTexParameters();
    /// Nearest-pixel filtering.
    void setAliasTexParameters();
    bool isAntiAlias() const { return antiAlias_; }

    /// The file the texture was loaded from, or empty.
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }
    /// "<Texture2D | Name = 3 | Dimensions = 64 x 32 | Path = ...>"
    std::string getDescription() const;

    /// Number of live textures, for tests.
    static int liveTextureCount();

    Texture2D() = default;

protected:
    ~Texture2D() override;

private:
    uint32_t name_ = 0;
    unsigned long generation_ = 0;  // of the context that made name_
    int width_ = 0;
    int height_ = 0;
    bool premultiplied_ = true;
    bool antiAlias_ = true;
    std::string path_;
};

}  // namespace engine
