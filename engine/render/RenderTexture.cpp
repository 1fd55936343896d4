/*
 * Draws into an offscreen framebuffer whose colour attachment is a texture, and shows that texture
 * through a sprite. begin pushes the framebuffer as the renderer's target and end pops it, so
 * calls must pair up; beginDepth_ counts the ones still open. Reading back pushes and pops the
 * target by itself and needs no begin. GL names are tied to the context generation recorded when
 * they were made.
 */
#include "engine/render/RenderTexture.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

// Returns null after logging which operation needed the renderer; callers then skip their work on
// it.
Renderer* currentRenderer(const char* what) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer)
        log("RenderTexture: %s without a renderer", what);
    return renderer;
}

}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    auto* texture = new RenderTexture();
    if (texture->initWithWidthAndHeight(width, height)) {
        texture->autorelease();
        return texture;
    }
    texture->release();
    return nullptr;
}

RenderTexture::~RenderTexture() {
    // Pops targets still open, so the renderer is not left drawing into a framebuffer about to be
    // deleted. end lowers the count even without a renderer, so the loop finishes.
    while (beginDepth_ > 0)
        end();
    if (sprite_)
        sprite_->release();
    // Names from an earlier context may belong to other objects in the current one, so they are
    // deleted only while this generation still owns them.
    if (!GLContext::ownsGLNames(generation_))
        return;
    if (depthStencil_)
        glDeleteRenderbuffers(1, &depthStencil_);
    if (framebuffer_)
        glDeleteFramebuffers(1, &framebuffer_);
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    if (!Node::init())
        return false;
    if (width <= 0 || height <= 0) {
        log("RenderTexture: bad size %d x %d", width, height);
        return false;
    }
    float scale = Director::getInstance()->getContentScaleFactor();
    if (scale <= 0)
        scale = 1;
    pointSize_ = Size(static_cast<float>(width), static_cast<float>(height));
    // GL storage is sized in pixels, while pointSize_ keeps the size in points for drawing. A
    // width of 101 at scale 1.5 is 151.5, rounded to 152.
    pixelWidth_ = static_cast<int>(std::lround(width * scale));
    pixelHeight_ = static_cast<int>(std::lround(height * scale));

    // No pixels are passed in; the clear further down gives the texture its transparent start.
    Texture2D* texture = Texture2D::createWithData(nullptr, pixelWidth_, pixelHeight_, true);
    if (!texture)
        return false;

    GLint previous = 0;
    // The caller may be drawing to another framebuffer, so its binding is saved here and restored
    // before either outcome returns.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // Recorded before any name is generated, so the destructor can also clean up after an init
    // that fails later.
    generation_ = GLContext::generation();
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(),
                           0);
    glGenRenderbuffers(1, &depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    // Clipping inside a render texture needs a stencil; packed depth-stencil is the common form.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, pixelWidth_, pixelHeight_);
    // Packed depth-stencil is an extension in GLES2. If the storage call is refused, the same
    // renderbuffer is given stencil-only storage, and the target then has no depth buffer.
    if (glGetError() == GL_NO_ERROR) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  depthStencil_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depthStencil_);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, pixelWidth_, pixelHeight_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depthStencil_);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        glClearColor(0, 0, 0, 0);
        glClearStencil(0);
        glClearDepthf(1);
        // glClear obeys the stencil mask, so all bits are enabled first.
        glStencilMask(0xff);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("RenderTexture: framebuffer of %d x %d incomplete (0x%x)", pixelWidth_, pixelHeight_,
            status);
        return false;
    }

    sprite_ = Sprite::createWithTexture(texture);
    if (!sprite_)
        return false;
    // The factory's result is autoreleased and sprite_ is a plain pointer, so this reference keeps
    // it alive until the destructor releases it.
    sprite_->retain();
    // GL fills a framebuffer from the bottom row up, the opposite of an uploaded picture.
    sprite_->setFlippedY(true);
    return true;
}

Texture2D* RenderTexture::getTexture() const {
    return sprite_ ? sprite_->getTexture() : nullptr;
}

void RenderTexture::begin() {
    Renderer* renderer = currentRenderer("begin");
    if (!renderer)
        return;
    // Both sizes are passed: pixels for the framebuffer and points for the coordinates used while
    // drawing. Without a renderer the depth stays unchanged.
    renderer->pushRenderTarget(framebuffer_, pixelWidth_, pixelHeight_, pointSize_);
    ++beginDepth_;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a, 1, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depth, int stencil) {
    begin();
    // begin found no renderer, so there is no target to clear.
    if (beginDepth_ == 0)
        return;
    // The clear below goes straight to GL, not through the renderer's queue, so the renderer is
    // run first to keep the order.
    Director::getInstance()->getRenderer()->render();
    glClearColor(r, g, b, a);
    glClearDepthf(depth);
    glClearStencil(stencil);
    // A depth or stencil mask left by earlier drawing would limit the clear, so both are opened.
    glStencilMask(0xff);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RenderTexture::end() {
    // An end without a matching begin is ignored, so it cannot pop someone else's target.
    if (beginDepth_ == 0)
        return;
    Renderer* renderer = currentRenderer("end");
    --beginDepth_;
    if (renderer)
        renderer->popRenderTarget();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

// Gives an empty Image when there is no renderer, which saveToFile treats as failure.
Image RenderTexture::newImage() {
    Renderer* renderer = currentRenderer("read-back");
    if (!renderer)
        return Image();
    renderer->pushRenderTarget(framebuffer_, pixelWidth_, pixelHeight_, pointSize_);
    Image image = renderer->readTarget();
    renderer->popRenderTarget();
    return image;
}

bool RenderTexture::saveToFile(const std::string& fileName, bool withAlpha) {
    // A relative name such as "shot.png" is placed under the writable path; an absolute one is
    // used as given.
    std::string path = FileUtils::isAbsolutePath(fileName)
                           ? fileName
                           : FileUtils::getInstance()->getWritablePath() + fileName;
    Image image = newImage();
    if (image.isEmpty())
        return false;
    if (!image.saveToFile(path, withAlpha)) {
        log("RenderTexture: cannot save %s", path.c_str());
        return false;
    }
    return true;
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& transform, bool dirty) {
    // The sprite is held outside the child list, so it has to be visited by hand with this node's
    // transform.
    if (sprite_)
        sprite_->visit(renderer, transform, dirty);
}

std::string RenderTexture::describe() const {
    return "<RenderTexture " + std::to_string(pixelWidth_) + " x " + std::to_string(pixelHeight_) +
           ">";
}

}  // namespace engine
