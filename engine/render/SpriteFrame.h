#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// A rectangle of a texture shown as a sprite's picture, in points.
///
/// A rotated frame is stored in its texture turned 90 degrees clockwise (so it fills the rect's
/// height x width there); `getRect` still gives its upright size. A trimmed frame has its
/// transparent border cut away: `getOriginalSize` is the untrimmed size and `getOffset` the
/// displacement of the trimmed rectangle's centre from the untrimmed centre (y up).
///
/// Render thread only.
class SpriteFrame : public Ref {
public:
    /// A frame of the picture file (loaded through the texture cache); null when it does not load.
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);

    SpriteFrame() = default;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);

    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* texture) { texture_ = texture; }
    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& rect) { rect_ = rect; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
