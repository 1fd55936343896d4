/*
 * Turns a rectangle of a texture into a quad in node space and hands it to the renderer. The
 * factories run an init method that stores a retained texture, a rectangle, a rotation flag and a
 * trim offset. Changes to these, to the flips or to the content size end in updateQuad, which
 * recomputes positions and texture coordinates from the stored state. draw then adds the colours
 * and submits the quad, so geometry is kept between frames while tint and opacity are read at each
 * draw.
 */
#include "engine/render/Sprite.h"

#include <GLES2/gl2.h>

#include <utility>

#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

// Runs `init` on a fresh sprite and settles its first reference: success hands that reference to
// the autorelease pool, failure drops it and yields null. The destructor is protected, so release
// is the way to dispose of a failed sprite here. A caller who keeps the result must retain it or
// add it to a parent.
template <typename Init>
Sprite* makeSprite(Sprite* sprite, Init init) {
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    sprite->release();
    return nullptr;
}

Rect wholeTexture(const Texture2D* texture) {
    return texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO;
}

}  // namespace

Sprite* Sprite::create() {
    return makeSprite(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithFile(file, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return makeSprite(new Sprite(),
                      [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeSprite(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no sprite frame named \"%s\"", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite::~Sprite() {
    if (texture_)
        texture_->release();
    if (program_)
        program_->release();
}

bool Sprite::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Without a texture this sets just the corner positions, all at the middle of the content
    // while the rectangle is empty.
    updateQuad();
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Sprite: cannot show \"%s\"", file.c_str());
        return false;
    }
    return initWithTexture(texture, wholeTexture(texture), false);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Sprite: cannot show \"%s\"", file.c_str());
        return false;
    }
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture)
        return false;
    return initWithTexture(texture, wholeTexture(texture), false);
}

// The null test comes before init, so a missing source fails without setting up the node.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture || !init())
        return false;
    // The texture goes in before the rectangle, because setTextureRect ends in updateQuad, which
    // divides by the size of the current texture.
    replaceTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // A frame without a texture is refused here, so a sprite made from a frame starts with
    // something to show.
    if (!frame || !frame->getTexture() || !init())
        return false;
    setSpriteFrame(frame);
    return true;
}

// Texture ---------------------------------------------------------------------------------------

void Sprite::replaceTexture(Texture2D* texture) {
    // Swaps the held reference and nothing else: the quad still has the old texture's coordinates
    // until updateQuad runs, so callers must follow up with a rectangle or an update.
    if (texture == texture_)
        return;
    if (texture)
        texture->retain();
    if (texture_)
        texture_->release();
    texture_ = texture;
}

bool Sprite::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Sprite: cannot show \"%s\"; the picture stays as it was", file.c_str());
        return false;
    }
    replaceTexture(texture);
    setTextureRect(wholeTexture(texture), false, texture->getContentSize());
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    // One positive dimension is enough to count as having a rectangle.
    bool hadRect = rect_.size.width > 0 || rect_.size.height > 0;
    replaceTexture(texture);
    if (!hadRect && texture) {
        setTextureRect(wholeTexture(texture), false, texture->getContentSize());
    } else {
        // The rectangle stays in points, but its share of the texture depends on the texture's
        // size. At scale 1, x from 64 to 128 covers 0.25 to 0.5 of a 256 pixel wide texture and
        // 0.125 to 0.25 of a 512 pixel one. With a null texture the positions are refreshed and
        // draw skips the sprite.
        updateQuad();
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

// Clears any trim offset, so a rectangle smaller than `untrimmedSize` is centred in it. The fields
// must be set before setContentSize, which rebuilds the quad from them.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    offset_ = Vec2::ZERO;
    setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    // The frame's values are copied and its texture retained, so the sprite does not depend on the
    // frame object afterwards. The size comes last because setting it rebuilds the quad.
    replaceTexture(frame->getTexture());
    rect_ = frame->getRect();
    rectRotated_ = frame->isRotated();
    offset_ = frame->getOffset();
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no sprite frame named \"%s\"", frameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (!texture_)
        return nullptr;
    // The current content size serves as the frame's untrimmed size, including one set from
    // outside. The offset is the unflipped one, and flips are not part of the frame.
    return SpriteFrame::createWithTexture(texture_, rect_, rectRotated_, offset_, getContentSize());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // The untrimmed size is not compared, so changing the content size alone does not make a frame
    // count as no longer displayed.
    return frame && frame->getTexture() == texture_ && frame->getRect() == rect_ &&
           frame->isRotated() == rectRotated_ && frame->getOffset() == offset_;
}

RefPtr<Ref> Sprite::setDisplayFrameForAnimation(Ref* frame) {
    auto* spriteFrame = dynamic_cast<SpriteFrame*>(frame);
    if (!spriteFrame)
        return nullptr;
    // The old picture must be captured before setSpriteFrame overwrites the fields it is built
    // from. The result is null both for a rejected argument and for a sprite that had no texture.
    RefPtr<Ref> previous(getSpriteFrame());
    setSpriteFrame(spriteFrame);
    return previous;
}

// Look ------------------------------------------------------------------------------------------

void Sprite::setFlippedX(bool flipped) {
    if (flippedX_ == flipped)
        return;
    flippedX_ = flipped;
    updateQuad();
}

void Sprite::setFlippedY(bool flipped) {
    if (flippedY_ == flipped)
        return;
    flippedY_ = flipped;
    updateQuad();
}

// The quad needs no update, since the program is first read when draw fills the DrawState.
void Sprite::setGLProgram(GLProgram* program) {
    if (program == program_)
        return;
    if (program)
        program->retain();
    if (program_)
        program_->release();
    program_ = program;
}

void Sprite::setContentSize(const Size& size) {
    // The base class stores the size first because updateQuad reads it back through
    // getContentSize.
    Node::setContentSize(size);
    updateQuad();
}

bool Sprite::isOpacityModifyRGB() const {
    return texture_ && texture_->hasPremultipliedAlpha();
}

void Sprite::updateQuad() {
    // Positions: the trimmed rectangle inside the untrimmed content, its offset mirrored by flips.
    const Size& content = getContentSize();
    // Content 100 x 80, rectangle 60 x 40 and offset (5, -10) give x from 25 to 85 and y from 10
    // to 50. Flipped in X the offset becomes -5 and x runs from 15 to 75, the mirror image about
    // the centre at 50.
    Vec2 offset(flippedX_ ? -offset_.x : offset_.x, flippedY_ ? -offset_.y : offset_.y);
    float x0 = (content.width - rect_.size.width) / 2 + offset.x;
    float y0 = (content.height - rect_.size.height) / 2 + offset.y;
    float x1 = x0 + rect_.size.width;
    float y1 = y0 + rect_.size.height;
    quad_.bl.position = Vec2(x0, y0);
    quad_.br.position = Vec2(x1, y0);
    quad_.tl.position = Vec2(x0, y1);
    quad_.tr.position = Vec2(x1, y1);

    // The positions above are already updated at this point. The texture coordinates keep their
    // earlier values, as there is no size to divide by.
    if (!texture_ || texture_->getPixelsWide() <= 0 || texture_->getPixelsHigh() <= 0)
        return;
    // Rectangles are in points and texture sizes in pixels; the content scale factor converts one
    // to the other.
    float scale = Director::getInstance()->getContentScaleFactor();
    if (scale <= 0)
        scale = 1;
    float texW = static_cast<float>(texture_->getPixelsWide());
    float texH = static_cast<float>(texture_->getPixelsHigh());
    // The rectangle's extent in the texture; a rotated frame lies on its side there.
    float spanX = (rectRotated_ ? rect_.size.height : rect_.size.width) * scale;
    float spanY = (rectRotated_ ? rect_.size.width : rect_.size.height) * scale;
    float left = rect_.origin.x * scale / texW;
    float right = (rect_.origin.x * scale + spanX) / texW;
    float top = rect_.origin.y * scale / texH;
    float bottom = (rect_.origin.y * scale + spanY) / texH;

    TexCoord tl, tr, bl, br;  // for the upright picture's corners
    if (rectRotated_) {
        // Stored turned clockwise: the upright top-left corner sits at the stored top-right.
        tl = {right, top};
        tr = {right, bottom};
        bl = {left, top};
        br = {left, bottom};
    } else {
        tl = {left, top};
        tr = {right, top};
        bl = {left, bottom};
        br = {right, bottom};
    }
    // Swapping after the rotation is resolved lets both flips act on the upright picture,
    // whichever way it is stored. Both together turn the picture by 180 degrees.
    if (flippedX_) {
        std::swap(tl, tr);
        std::swap(bl, br);
    }
    if (flippedY_) {
        std::swap(tl, bl);
        std::swap(tr, br);
    }
    quad_.tl.texCoord = tl;
    quad_.tr.texCoord = tr;
    quad_.bl.texCoord = bl;
    quad_.br.texCoord = br;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, bool) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0)
        return;
    // With GL_ONE as source factor, blending does not scale the colour by alpha, so the opacity
    // has to be in the RGB values already. Other source factors or a texture with straight alpha
    // pass false.
    bool premultiplied = blendFunc_.src == GL_ONE && texture_->hasPremultipliedAlpha();
    Color4B color = vertexColor(getDisplayedColor(), getDisplayedOpacity(), premultiplied);
    // Colours are set here rather than in updateQuad, so a change of the displayed colour or
    // opacity needs no rebuild of the quad.
    quad_.bl.color = quad_.br.color = quad_.tl.color = quad_.tr.color = color;
    DrawState state;
    state.texture = texture_;
    state.program = program_;
    state.blend = blendFunc_;
    renderer.drawQuad(state, quad_, transform);
}

// Unset parts are left out: a sprite with tag 3, name "hero" and no texture gives "<Sprite tag=3
// name=hero>".
std::string Sprite::describe() const {
    std::string text = "<Sprite";
    if (getTag() != INVALID_TAG)
        text += " tag=" + std::to_string(getTag());
    if (!getName().empty())
        text += " name=" + getName();
    if (texture_)
        text += " texture=" + texture_->getPath();
    return text + ">";
}

}  // namespace engine
