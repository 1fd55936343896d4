#include "engine/render/Image.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "engine/base/Data.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool warned;
};

void jpegErrorExit(j_common_ptr info) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// libjpeg reports damaged data (such as a file cut short) as warnings and fills the rest grey; a
// picture like that is treated as broken rather than shown half grey.
void jpegMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return;
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    if (!manager->warned)
        (*info->err->format_message)(info, manager->message);
    manager->warned = true;
}

// The alpha bytes of two RGBA pixels read as one 64-bit word on a little-endian machine.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are read as little-endian words");
constexpr uint64_t kAlphaOfTwoPixels = 0xff000000ff000000ull;

void premultiplyPixel(uint8_t* pixel) {
    unsigned a = pixel[3];
    if (a == 255)
        return;
    for (int c = 0; c < 3; ++c)
        pixel[c] = static_cast<uint8_t>((pixel[c] * a + 127) / 255);
}

uint8_t unpremultiplied(uint8_t channel, uint8_t alpha) {
    if (alpha == 0)
        return 0;
    unsigned value = (channel * 255u + alpha / 2) / alpha;
    return static_cast<uint8_t>(value > 255 ? 255 : value);
}

}  // namespace

Image::Format Image::detectFormat(const uint8_t* bytes, size_t size) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes && size >= 8 && std::memcmp(bytes, kPng, 8) == 0)
        return Format::PNG;
    if (bytes && size >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) {
        return Format::JPEG;
    }
    return Format::UNKNOWN;
}

bool Image::initWithImageData(const uint8_t* bytes, size_t size, const std::string& sourceName) {
    pixels_.clear();
    width_ = height_ = 0;
    premultiplied_ = false;
    format_ = detectFormat(bytes, size);
    bool ok = false;
    switch (format_) {
        case Format::PNG:
            ok = decodePNG(bytes, size, sourceName);
            break;
        case Format::JPEG:
            ok = decodeJPEG(bytes, size, sourceName);
            break;
        case Format::UNKNOWN:
            log("Image: %s is neither PNG nor JPEG (%zu bytes)", sourceName.c_str(), size);
            break;
    }
    if (!ok) {
        pixels_.clear();
        width_ = height_ = 0;
    }
    return ok;
}

bool Image::initWithImageFile(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    Data data = files->getDataFromFile(path);
    if (data.isNull()) {
        log("Image: cannot read %s", path.c_str());
        pixels_.clear();
        width_ = height_ = 0;
        return false;
    }
    return initWithImageData(data.getBytes(), data.getSize(), path);
}

bool Image::initWithRawData(const uint8_t* rgba, int width, int height, bool premultiplied) {
    if (!rgba || width <= 0 || height <= 0)
        return false;
    pixels_.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
    width_ = width;
    height_ = height;
    premultiplied_ = premultiplied;
    format_ = Format::UNKNOWN;
    return true;
}

bool Image::decodePNG(const uint8_t* bytes, size_t size, const std::string& sourceName) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, size)) {
        log("Image: %s: broken PNG (%s)", sourceName.c_str(), png.message);
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    if (png.width == 0 || png.height == 0 || png.width > 16384 || png.height > 16384) {
        log("Image: %s: unsupported PNG size %u x %u", sourceName.c_str(), png.width, png.height);
        png_image_free(&png);
        return false;
    }
    pixels_.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels_.data(), 0, nullptr)) {
        log("Image: %s: broken PNG (%s)", sourceName.c_str(), png.message);
        png_image_free(&png);
        return false;
    }
    width_ = static_cast<int>(png.width);
    height_ = static_cast<int>(png.height);
    return true;
}

bool Image::decodeJPEG(const uint8_t* bytes, size_t size, const std::string& sourceName) {
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegErrorExit;
    errors.base.emit_message = jpegMessage;
    errors.message[0] = 0;
    errors.warned = false;
    // Nothing with a destructor is made between here and the last libjpeg call, so the long jump
    // back skips no clean-up; pixels_ lives in the object.
    if (setjmp(errors.jump)) {
        log("Image: %s: broken JPEG (%s)", sourceName.c_str(), errors.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (info.output_width == 0 || info.output_height == 0 || info.output_width > 16384 ||
        info.output_height > 16384 || info.output_components != 4) {
        log("Image: %s: unsupported JPEG layout", sourceName.c_str());
        jpeg_destroy_decompress(&info);
        return false;
    }
    pixels_.resize(static_cast<size_t>(info.output_width) * info.output_height * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row =
            pixels_.data() + static_cast<size_t>(info.output_scanline) * info.output_width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    int width = static_cast<int>(info.output_width);
    int height = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
    if (errors.warned) {
        log("Image: %s: broken JPEG (%s)", sourceName.c_str(), errors.message);
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void Image::premultiplyAlpha() {
    if (premultiplied_)
        return;
    // Most pictures are mostly opaque: two pixels at a time are skipped while both alphas are
    // 255, so a large background costs little more than reading it once.
    uint8_t* p = pixels_.data();
    const size_t size = pixels_.size() & ~static_cast<size_t>(3);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t two;
        std::memcpy(&two, p + i, sizeof two);
        if ((two & kAlphaOfTwoPixels) == kAlphaOfTwoPixels)
            continue;
        premultiplyPixel(p + i);
        premultiplyPixel(p + i + 4);
    }
    for (; i < size; i += 4)
        premultiplyPixel(p + i);
    premultiplied_ = true;
}

void Image::flipVertically() {
    size_t stride = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> row(stride);
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = pixels_.data() + top * stride;
        uint8_t* b = pixels_.data() + bottom * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

uint32_t Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

std::vector<uint8_t> Image::encodePNG(bool withAlpha) const {
    if (isEmpty())
        return {};
    std::vector<uint8_t> straight;
    const uint8_t* source = pixels_.data();
    if (premultiplied_) {
        straight = pixels_;
        for (size_t i = 0; i + 3 < straight.size(); i += 4) {
            uint8_t a = straight[i + 3];
            if (a == 255)
                continue;
            for (int c = 0; c < 3; ++c)
                straight[i + c] = unpremultiplied(straight[i + c], a);
        }
        source = straight.data();
    }
    std::vector<uint8_t> rgb;
    if (!withAlpha) {
        rgb.resize(static_cast<size_t>(width_) * height_ * 3);
        for (size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) {
            rgb[j] = source[i];
            rgb[j + 1] = source[i + 1];
            rgb[j + 2] = source[i + 2];
        }
        source = rgb.data();
    }

    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width_);
    png.height = static_cast<png_uint_32>(height_);
    png.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, source, 0, nullptr)) {
        log("Image: PNG encoding failed (%s)", png.message);
        return {};
    }
    std::vector<uint8_t> encoded(size);
    if (!png_image_write_to_memory(&png, encoded.data(), &size, 0, source, 0, nullptr)) {
        log("Image: PNG encoding failed (%s)", png.message);
        return {};
    }
    encoded.resize(size);
    return encoded;
}

bool Image::saveToFile(const std::string& path, bool withAlpha) const {
    if (isEmpty()) {
        log("Image: nothing to save to %s", path.c_str());
        return false;
    }
    std::vector<uint8_t> encoded = encodePNG(withAlpha);
    if (encoded.empty())
        return false;
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        FileUtils::getInstance()->createDirectory(path.substr(0, slash));
    }
    return FileUtils::getInstance()->writeDataToFile(Data(encoded.data(), encoded.size()), path);
}

}  // namespace engine
