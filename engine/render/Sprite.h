#pragma once

#include <string>

#include "engine/base/BlendFunc.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"

namespace engine {

class GLProgram;
class SpriteFrame;
class Texture2D;

/// A node that draws a rectangle of a texture: a whole picture, a sheet's frame or a render
/// texture's contents. Its content size is the frame's untrimmed size; the displayed colour and
/// opacity tint it. It holds its own reference to its texture, so the texture outlives a cache
/// that drops it.
///
/// A sprite without a texture (or whose picture failed to load, which is logged) draws nothing
/// but keeps working as a node. Render thread only.
class Sprite : public Node {
public:
    static Sprite* create();
    /// Null when the picture cannot be loaded, like the other factories with a source.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// A frame of the SpriteFrameCache.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Texture -----------------------------------------------------------------------------------
    /// Shows the whole picture of `file` (through the texture cache). When it cannot be loaded the
    /// sprite keeps its current picture and a line is logged; returns whether it loaded.
    bool setTexture(const std::string& file);
    /// Shows the whole of `texture` when the sprite had no rectangle yet, else keeps the rectangle.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    /// The part of the texture shown, in points; the content size becomes its size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }

    void setSpriteFrame(SpriteFrame* frame);
    /// A frame of the SpriteFrameCache; unknown names are logged and ignored.
    void setSpriteFrame(const std::string& frameName);
    /// A new (autoreleased) frame for what is shown now.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;
    /// Frame animations show their frames through this; anything but a sprite frame is ignored.
    RefPtr<Ref> setDisplayFrameForAnimation(Ref* frame) override;

    // Look --------------------------------------------------------------------------------------
    /// Mirrors the picture about its vertical (X) or horizontal (Y) axis without moving it.
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }
    /// ALPHA_PREMULTIPLIED by default (textures are premultiplied); ADDITIVE for glows.
    void setBlendFunc(const BlendFunc& blend) { blendFunc_ = blend; }
    const BlendFunc& getBlendFunc() const { return blendFunc_; }
    /// The program the sprite draws with; null (the default) means the standard textured one.
    void setGLProgram(GLProgram* program);
    GLProgram* getGLProgram() const { return program_; }
    bool isOpacityModifyRGB() const override;

    /// The quad in node space as it was last drawn (colours included).
    const TexturedQuad& getQuad() const { return quad_; }

    /// A content size set from outside keeps the picture at its size, centred in it.
    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const AffineTransform& transform, bool transformDirty) override;
    std::string describe() const override;

protected:
    Sprite() = default;
    ~Sprite() override;

private:
    void updateQuad();
    void replaceTexture(Texture2D* texture);

    Texture2D* texture_ = nullptr;  // retained
    GLProgram* program_ = nullptr;  // retained
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 offset_;  // the trimmed rectangle's centre from the untrimmed centre, unflipped
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    TexturedQuad quad_;
};

}  // namespace engine
