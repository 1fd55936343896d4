// Sections, in order: the JPEG error handlers; premultiplying pixels; PNG reading: its state,
// errors and warnings, the gamma conversion to sRGB, reading into straight RGBA; the format's
// detection and the init functions; PNG and JPEG decoding; premultiplying and flipping; reading one
// pixel; PNG encoding and saving.

#include "engine/render/Image.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>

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

// Sizes `buffer` to `bytes`; false instead of an exception when memory runs out, so no exception
// leaves a decoder through libpng's or libjpeg's frames (or a worker thread).
bool sizeBuffer(std::vector<uint8_t>& buffer, size_t bytes) {
    try {
        buffer.assign(bytes, 0);
        return true;
    } catch (const std::bad_alloc&) {
        std::vector<uint8_t>().swap(buffer);
        return false;
    } catch (const std::length_error&) {
        std::vector<uint8_t>().swap(buffer);
        return false;
    }
}

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool readPngSize(const uint8_t* bytes, size_t size, int& width, int& height) {
    // Signature, then the IHDR chunk first: length 13, "IHDR", width, height.
    if (size < 24 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return false;
    const uint32_t w = bigEndian32(bytes + 16);
    const uint32_t h = bigEndian32(bytes + 20);
    if (w > 0x7fffffffu || h > 0x7fffffffu)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Walks the JPEG's segments to its frame header (any SOF marker).
bool readJpegSize(const uint8_t* bytes, size_t size, int& width, int& height) {
    size_t at = 2;
    while (at + 4 <= size) {
        if (bytes[at] != 0xff)
            return false;
        const uint8_t marker = bytes[at + 1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {
            at += 2;
            continue;
        }
        const size_t length = (size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (length < 7 || at + 9 > size)
                return false;
            height = (bytes[at + 5] << 8) | bytes[at + 6];
            width = (bytes[at + 7] << 8) | bytes[at + 8];
            return true;
        }
        if (marker == 0xd9 || marker == 0xda || length < 2)
            return false;  // the picture's data starts (or ends) before any frame header
        at += 2 + length;
    }
    return false;
}

// Read from the header, before any pixel memory is taken.
void logTooLarge(const std::string& sourceName, unsigned width, unsigned height) {
    log("Image: %s: refused, %u x %u pixels (a picture may have 1 to %d a side, %lld in all)",
        sourceName.c_str(), width, height, Image::kMaxSide, Image::kMaxPixels);
}

// The PNG being read and what the reading leaves; it lives outside the function that libpng's
// error handler jumps back into, so nothing in it is lost by the jump.
struct PngDecode {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t at = 0;
    char message[160] = {};
    bool sizeRefused = false;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<uint8_t> wide;  // 16-bit samples (big-endian RGBA) before they become 8-bit
};

void pngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* decode = static_cast<PngDecode*>(png_get_io_ptr(png));
    if (count > decode->size - decode->at)
        png_error(png, "the file is cut short");
    std::memcpy(out, decode->bytes + decode->at, count);
    decode->at += count;
}

void pngError(png_structp png, png_const_charp message) {
    auto* decode = static_cast<PngDecode*>(png_get_error_ptr(png));
    std::snprintf(decode->message, sizeof decode->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings (an unusual colour profile, a damaged text chunk) leave a picture that can be shown.
void pngWarning(png_structp, png_const_charp) {}

// Screens show sRGB. A picture without a gAMA or sRGB chunk is taken as sRGB already, whatever
// its bit depth, as browsers take it (libpng's simplified reader takes untagged 16-bit samples
// as linear light and shows them far too bright). A gAMA that is sRGB's own needs nothing.
bool needsGammaConversion(double fileGamma) {
    constexpr double kSrgbFileGamma = 1 / 2.2;
    return fileGamma > 0 && std::fabs(fileGamma / kSrgbFileGamma - 1) >= 0.01;
}

double srgbEncoded(double linear) {
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// 8-bit sRGB for each of `levels` sample values of a picture of gamma `fileGamma`
// (sample = linear ^ fileGamma).
std::vector<uint8_t> gammaTable(size_t levels, double fileGamma) {
    std::vector<uint8_t> table(levels);
    const double top = static_cast<double>(levels - 1);
    for (size_t v = 0; v < levels; ++v) {
        const double linear = std::pow(static_cast<double>(v) / top, 1 / fileGamma);
        table[v] = static_cast<uint8_t>(std::lround(255 * srgbEncoded(linear)));
    }
    return table;
}

// Reads the picture into 8-bit straight RGBA; false when libpng gave up (the reason is in
// `decode.message`) or the size is refused. libpng's error handler jumps back here.
bool readPng(png_structp png, png_infop info, PngDecode& decode, std::vector<uint8_t>& pixels) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &decode, pngRead);
    png_read_info(png, info);
    int depth = 0;
    int colour = 0;
    png_get_IHDR(png, info, &decode.width, &decode.height, &depth, &colour, nullptr, nullptr,
                 nullptr);
    const png_uint_32 width = decode.width;
    const png_uint_32 height = decode.height;
    if (!Image::isShowableSize(width, height)) {
        decode.sizeRefused = true;
        return false;
    }
    // Every kind of PNG becomes RGBA, 8 bits a sample, or 16 for 16-bit pictures until the
    // gamma step below.
    if (colour == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    const bool colourKey = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colourKey)
        png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if ((colour & PNG_COLOR_MASK_ALPHA) == 0 && !colourKey)
        png_set_filler(png, 0xffff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const bool wide = depth == 16;
    const size_t rowBytes = static_cast<size_t>(width) * (wide ? 8 : 4);
    if (png_get_rowbytes(png, info) != rowBytes)
        png_error(png, "unexpected row size after conversion");
    double fileGamma = 0;
    const bool convert = png_get_gAMA(png, info, &fileGamma) && needsGammaConversion(fileGamma);

    std::vector<uint8_t>& rows = wide ? decode.wide : pixels;
    if (!sizeBuffer(rows, rowBytes * height))
        png_error(png, "out of memory for the pixels");
    // Each pass of an interlaced picture fills in more pixels of the same rows.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, rows.data() + y * rowBytes, nullptr);
    }
    const size_t count = static_cast<size_t>(width) * height;
    if (wide) {
        const std::vector<uint8_t> table =
            convert ? gammaTable(65536, fileGamma) : std::vector<uint8_t>();
        if (!sizeBuffer(pixels, count * 4))
            png_error(png, "out of memory for the pixels");
        for (size_t i = 0; i < count * 4; ++i) {
            const unsigned v = (unsigned{decode.wide[2 * i]} << 8) | decode.wide[2 * i + 1];
            pixels[i] =
                convert && i % 4 != 3 ? table[v] : static_cast<uint8_t>((v * 255u + 32767) / 65535);
        }
        std::vector<uint8_t>().swap(decode.wide);
    } else if (convert) {
        const std::vector<uint8_t> table = gammaTable(256, fileGamma);
        for (size_t i = 0; i < count * 4; ++i) {
            if (i % 4 != 3)
                pixels[i] = table[pixels[i]];
        }
    }
    return true;
}

}  // namespace

bool Image::isShowableSize(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           width * height <= kMaxPixels;
}

bool Image::readSize(const uint8_t* bytes, size_t size, int& width, int& height) {
    switch (detectFormat(bytes, size)) {
        case Format::PNG:
            return readPngSize(bytes, size, width, height);
        case Format::JPEG:
            return readJpegSize(bytes, size, width, height);
        case Format::UNKNOWN:
            break;
    }
    return false;
}

bool Image::readFileSize(const std::string& path, int& width, int& height) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty())
        return false;
    // The header is in the first bytes of a PNG; a JPEG's frame header follows its metadata
    // segments, which seldom pass the first part, and the whole file is read only then.
    constexpr size_t kFirstPart = 64 * 1024;
    std::ifstream in(full, std::ios::binary);
    std::vector<char> head(kFirstPart);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    auto bytes = [&head] { return reinterpret_cast<const uint8_t*>(head.data()); };
    size_t got = static_cast<size_t>(in.gcount());
    if (readSize(bytes(), got, width, height))
        return true;
    if (got < kFirstPart || detectFormat(bytes(), got) != Format::JPEG)
        return false;
    Data whole = FileUtils::getInstance()->getDataFromFile(full);
    return !whole.isNull() && readSize(whole.getBytes(), whole.getSize(), width, height);
}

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
    int width = 0;
    int height = 0;
    // From the header alone, before the decoder reads on: a huge picture is refused even when
    // what follows its header is cut short.
    if (readSize(bytes, size, width, height) && !isShowableSize(width, height)) {
        logTooLarge(sourceName, static_cast<unsigned>(width), static_cast<unsigned>(height));
        return false;
    }
    try {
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
    } catch (const std::bad_alloc&) {
        // The decoders size their own buffers without throwing; this is the readers' small
        // allocations failing when memory is all but gone.
        log("Image: %s: out of memory", sourceName.c_str());
        ok = false;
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
    PngDecode decode;
    decode.bytes = bytes;
    decode.size = size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decode, pngError, pngWarning);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        log("Image: %s: out of memory for the PNG reader", sourceName.c_str());
        return false;
    }
    const bool read = readPng(png, info, decode, pixels_);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read) {
        if (decode.sizeRefused)
            logTooLarge(sourceName, decode.width, decode.height);
        else
            log("Image: %s: broken PNG (%s)", sourceName.c_str(), decode.message);
        return false;
    }
    width_ = static_cast<int>(decode.width);
    height_ = static_cast<int>(decode.height);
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
    if (!isShowableSize(info.image_width, info.image_height)) {
        logTooLarge(sourceName, info.image_width, info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (!isShowableSize(info.output_width, info.output_height) || info.output_components != 4) {
        log("Image: %s: unsupported JPEG layout", sourceName.c_str());
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (!sizeBuffer(pixels_, static_cast<size_t>(info.output_width) * info.output_height * 4)) {
        log("Image: %s: out of memory for the pixels", sourceName.c_str());
        jpeg_destroy_decompress(&info);
        return false;
    }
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
