/*
 * Turns RGBA pixels into a GL texture and keeps its size, filter and GL name together. Both create
 * functions end in initWithData, which premultiplies straight-alpha pixels, makes the name on
 * first use, uploads, and records the size only once GL has accepted the pixels. Name 0 marks an
 * object without a GL texture: region updates refuse it, filter changes are only remembered, and
 * the destructor has nothing to delete.
 */
#include "engine/render/Texture2D.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <atomic>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// Counts GL names rather than objects, so a texture made without a context does not appear in it.
std::atomic<int> liveTextures{0};
}

Texture2D* Texture2D::createWithImage(const Image& image) {
    auto* texture = new Texture2D();
    if (texture->initWithImage(image)) {
        texture->autorelease();
        return texture;
    }
    texture->release();
    return nullptr;
}

// On success the caller gets an autoreleased texture and must retain it to keep it. On failure
// release() drops the reference that new gave, since the protected destructor rules out a plain
// delete.
Texture2D* Texture2D::createWithData(const uint8_t* rgba, int width, int height,
                                     bool premultiplied) {
    auto* texture = new Texture2D();
    if (texture->initWithData(rgba, width, height, premultiplied)) {
        texture->autorelease();
        return texture;
    }
    texture->release();
    return nullptr;
}

// A name means something only to the context that made it. After that context is gone the same
// number may belong to another texture, so the GL delete is skipped, while the count still goes
// down.
Texture2D::~Texture2D() {
    if (name_) {
        if (GLContext::ownsGLNames(generation_))
            glDeleteTextures(1, &name_);
        --liveTextures;
    }
}

int Texture2D::liveTextureCount() {
    return liveTextures.load();
}

bool Texture2D::initWithImage(const Image& image) {
    if (image.isEmpty()) {
        log("Texture2D: cannot make a texture of an empty image");
        return false;
    }
    return initWithData(image.getData(), image.getWidth(), image.getHeight(),
                        image.hasPremultipliedAlpha());
}

bool Texture2D::initWithData(const uint8_t* rgba, int width, int height, bool premultiplied) {
    if (eglGetCurrentContext() == EGL_NO_CONTEXT) {
        // The engine also runs without GL (tests of scenes and layouts): a picture still gives
        // its size to the nodes that show it, and they simply draw nothing.
        static bool told = false;
        if (!told)
            log("Texture2D: no GL context; textures keep their size but draw nothing");
        told = true;
        // Without a context there is no GL limit to check against, so only sizes of zero or less
        // are refused.
        if (width <= 0 || height <= 0)
            return false;
        width_ = width;
        height_ = height;
        premultiplied_ = true;
        return true;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        log("Texture2D: unsupported size %d x %d (GL allows up to %d)", width, height, maxSize);
        return false;
    }
    // Premultiplying here keeps every texture in one convention, so one blend function serves all
    // of them and linear filtering does not bleed dark fringes from transparent texels.
    std::vector<uint8_t> converted;
    // Null pixels skip the conversion, since there is nothing to read; glTexImage2D then only
    // reserves storage.
    if (rgba && !premultiplied) {
        // The cast comes first so that the product is computed in size_t and not in int.
        converted.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
        for (size_t i = 0; i < converted.size(); i += 4) {
            unsigned a = converted[i + 3];
            if (a == 255)
                continue;
            for (int c = 0; c < 3; ++c) {
                // Adding 127 rounds to the nearest value instead of down: 255 at alpha 128 gives
                // (32640 + 127) / 255 = 128, and alpha 0 gives 0.
                converted[i + c] = static_cast<uint8_t>((converted[i + c] * a + 127) / 255);
            }
        }
        rgba = converted.data();
    }

    // A second init on the same object uploads into the name it already has, so the live count
    // rises once per name.
    if (!name_) {
        glGenTextures(1, &name_);
        if (!name_) {
            log("Texture2D: glGenTextures failed");
            return false;
        }
        ++liveTextures;
        generation_ = GLContext::generation();
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The filter comes from the remembered flag, so a choice made before the upload holds. It must
    // be set in either case: GL's default minifying filter expects mipmaps, and only level 0 is
    // uploaded.
    GLenum filter = antiAlias_ ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // GLES2 without extensions samples textures whose sides are not powers of two only with
    // clamped edges, and GL's default is to repeat.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        log("Texture2D: upload of %d x %d failed (GL error 0x%x)", width, height, error);
        return false;
    }
    width_ = width;
    height_ = height;
    premultiplied_ = true;
    return true;
}

// The region must lie wholly inside the texture; it is refused, not clipped. In a 64 pixel wide
// texture, x = 60 with width 4 passes and width 5 returns false.
bool Texture2D::updateRegion(int x, int y, int width, int height, const uint8_t* rgba) {
    if (!name_ || !rgba || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > width_ ||
        y + height > height_) {
        return false;
    }
    // Draws still pending must see the old pixels.
    if (Renderer* renderer = Director::getInstance()->getRenderer())
        renderer->render();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return glGetError() == GL_NO_ERROR;
}

// A scale of zero or less counts as 1. At scale 2 a 64 x 32 pixel texture measures 32 x 16 points.
Size Texture2D::getContentSize() const {
    float scale = Director::getInstance()->getContentScaleFactor();
    if (scale <= 0)
        scale = 1;
    return Size(width_ / scale, height_ / scale);
}

void Texture2D::setAntiAliasTexParameters() {
    antiAlias_ = true;
    if (!name_)
        return;
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// The flag is set before the name is checked, so a texture not yet uploaded picks up nearest
// filtering in initWithData.
void Texture2D::setAliasTexParameters() {
    antiAlias_ = false;
    if (!name_)
        return;
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

std::string Texture2D::getDescription() const {
    return "<Texture2D | Name = " + std::to_string(name_) +
           " | Dimensions = " + std::to_string(width_) + " x " + std::to_string(height_) +
           " | Path = " + path_ + ">";
}

}  // namespace engine
