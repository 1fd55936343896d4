/*
 * Checks how Image decodes PNG and JPEG bytes to RGBA, encodes pixels back to PNG, reads a size
 * from a header and premultiplies alpha. Most pictures are made in memory, from raw pixels through
 * encodePNG or from one colour through libjpeg; a larger PNG set comes from a Python script, with
 * the expected pixels beside it. The failing inputs are mostly such pictures cut short or patched,
 * so that decoding stops at a chosen point. These cases also capture the log, because the source
 * name handed to initWithImageData has to appear there.
 */
#include <gtest/gtest.h>

// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "RenderTestSupport.h"
#include "engine/render/Image.h"
#include "support/PictureHeaders.h"
#include "support/TempDir.h"

using engine::Color4B;
using engine::Image;
using rendertest::colorNear;

namespace {

// pixelAt packs red in the lowest byte and alpha in the highest: 0x800000ff comes apart as red
// 255, green 0, blue 0, alpha 128.
Color4B at(const Image& image, int x, int y) {
    uint32_t p = image.pixelAt(x, y);
    return Color4B(p & 0xff, (p >> 8) & 0xff, (p >> 16) & 0xff, p >> 24);
}

/// A baseline JPEG of one colour made with libjpeg.
std::vector<uint8_t> solidJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager must be in place before jpeg_create_compress, which can already report
    // through it. The standard one exits the process on a fatal error, so no failure returns here.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // Null and zero make jpeg_mem_dest allocate the output itself. The memory then belongs to this
    // function: jpeg_destroy_compress leaves it alone, hence the free at the end.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. They also choose a quality, so
    // ours must come afterwards or be overwritten.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One row serves for the whole picture, as all rows are alike: three bytes a pixel, no
    // padding.
    std::vector<uint8_t> row(width * 3);
    for (int x = 0; x < width; ++x) {
        row[x * 3] = r;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = b;
    }
    // jpeg_write_scanlines advances next_scanline itself. All the rows have to be written before
    // jpeg_finish_compress, which treats missing ones as an error.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // Buffer and size are final only once jpeg_finish_compress has flushed the output, and the
    // copy must be taken before the buffer is freed.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return bytes;
}

// Had the colours been multiplied by alpha on the way, the second pixel would come back with green
// 128 instead of 255.
TEST(ImageTest, PngRoundTripKeepsStraightAlpha) {
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
    Image image;
    ASSERT_TRUE(image.initWithRawData(pixels, 2, 2, false));
    std::vector<uint8_t> png = image.encodePNG();
    ASSERT_FALSE(png.empty());
    Image decoded;
    ASSERT_TRUE(decoded.initWithImageData(png.data(), png.size(), "memory"));
    EXPECT_EQ(decoded.getSourceFormat(), Image::Format::PNG);
    ASSERT_EQ(decoded.getWidth(), 2);
    ASSERT_EQ(decoded.getHeight(), 2);
    EXPECT_EQ(at(decoded, 0, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(decoded, 1, 0), Color4B(0, 255, 0, 128));
    EXPECT_EQ(at(decoded, 1, 1), Color4B(10, 20, 30, 40));
}

// Stream buffer iterators copy raw bytes without skipping whitespace. A file that can't be opened
// gives an empty vector.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

// Every colour type and depth, interlaced or not, untagged or with gAMA or sRGB, against what an
// independent decoder (Pillow, through tests/engine/render/png_set.py) and the file's gamma say
// an sRGB screen shows. Untagged pictures are sRGB at every depth: 16-bit ones included.
TEST(ImageTest, EveryKindOfPngShowsTheColoursAnSrgbScreenShould) {
    const char* root = std::getenv("ENGINE_RES_DIR");
    // Appending a null pointer to a std::string is undefined, so the test must stop here when the
    // variable is unset.
    ASSERT_NE(root, nullptr);
    testsupport::TempDir dir("png-set");
    const std::string command =
        std::string("/usr/bin/python3 ") + root + "/tests/engine/render/png_set.py " + dir.path();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream listing(dir / "list.txt");
    std::string line;
    int pictures = 0;
    while (std::getline(listing, line)) {
        std::istringstream fields(line);
        std::string name;
        int width = 0;
        int height = 0;
        int tolerance = 0;
        // A line holds a name, the width, the height and the largest difference allowed in a
        // channel; the name leads to the .png and its expected .rgba.
        fields >> name >> width >> height >> tolerance;
        SCOPED_TRACE(name);
        ++pictures;
        const std::vector<uint8_t> png = fileBytes(dir / (name + ".png"));
        const std::vector<uint8_t> expected = fileBytes(dir / (name + ".rgba"));
        Image image;
        ASSERT_TRUE(image.initWithImageData(png.data(), png.size(), name));
        ASSERT_EQ(image.getWidth(), width);
        ASSERT_EQ(image.getHeight(), height);
        // This has to stop the test on a mismatch, because the loop below indexes the image by the
        // expected length.
        ASSERT_EQ(image.getDataLength(), expected.size());
        int worst = 0;
        size_t worstAt = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            const int off = std::abs(int(image.getData()[i]) - int(expected[i]));
            // Only the largest difference is kept, at the first byte where it occurs, so a bad
            // picture gives one message. Byte 10, for example, is reported as pixel 2, channel 2,
            // its blue.
            if (off > worst) {
                worst = off;
                worstAt = i;
            }
        }
        EXPECT_LE(worst, tolerance)
            << "pixel " << worstAt / 4 << " channel " << worstAt % 4 << ": "
            << int(image.getData()[worstAt]) << " instead of " << int(expected[worstAt]);
    }
    // Without this count an empty or shortened listing would pass with few or no pictures
    // compared.
    EXPECT_EQ(pictures, 33);
}

TEST(ImageTest, PremultipliedPixelsAreSavedAsStraightAlpha) {
    const uint8_t premultiplied[] = {128, 64, 0, 128};
    Image image;
    ASSERT_TRUE(image.initWithRawData(premultiplied, 1, 1, true));
    std::vector<uint8_t> png = image.encodePNG();
    Image decoded;
    ASSERT_TRUE(decoded.initWithImageData(png.data(), png.size(), "memory"));
    // Dividing alpha out again gives 128 * 255 / 128 = 255 and 64 * 255 / 128 = 127.5, so green
    // may land on either side of the half.
    EXPECT_TRUE(colorNear(at(decoded, 0, 0), Color4B(255, 128, 0, 128), 1));

    // With false the alpha is left out of the file, so the pixel reads back as 255 although its
    // source had 128.
    std::vector<uint8_t> rgb = image.encodePNG(false);
    Image opaque;
    ASSERT_TRUE(opaque.initWithImageData(rgb.data(), rgb.size(), "memory"));
    EXPECT_EQ(at(opaque, 0, 0).a, 255);
}

TEST(ImageTest, JpegDecodesToOpaqueRgba) {
    std::vector<uint8_t> jpeg = solidJpeg(16, 8, 200, 40, 90);
    Image image;
    ASSERT_TRUE(image.initWithImageData(jpeg.data(), jpeg.size(), "solid.jpg"));
    EXPECT_EQ(image.getSourceFormat(), Image::Format::JPEG);
    EXPECT_EQ(image.getWidth(), 16);
    EXPECT_EQ(image.getHeight(), 8);
    // JPEG is lossy even for a flat colour, hence the tolerance of 4.
    EXPECT_TRUE(colorNear(at(image, 7, 3), Color4B(200, 40, 90, 255), 4));
}

TEST(ImageTest, UndecodableBytesLogTheSourceAndLeaveTheImageEmpty) {
    std::vector<uint8_t> png;
    {
        const uint8_t pixels[64 * 4] = {};
        Image image;
        ASSERT_TRUE(image.initWithRawData(pixels, 8, 8, false));
        png = image.encodePNG();
    }
    std::vector<uint8_t> jpeg = solidJpeg(64, 64, 1, 2, 3);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"truncated.png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
        {"signature-only.png", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"header-only.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20)},
        {"cut-short.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.end() - jpeg.size() / 4)},
        {"text.png", {'h', 'e', 'l', 'l', 'o'}},
        {"empty.png", {}},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps a name logged earlier from satisfying a later check.
        rendertest::LogCapture logs;
        Image image;
        EXPECT_FALSE(image.initWithImageData(c.bytes.data(), c.bytes.size(), c.name)) << c.name;
        EXPECT_TRUE(image.isEmpty()) << c.name;
        EXPECT_TRUE(logs.contains(c.name)) << c.name << ": " << logs.all();
    }
}

/// A real JPEG whose frame header is changed to claim another size.
std::vector<uint8_t> jpegClaiming(int width, int height) {
    std::vector<uint8_t> jpeg = solidJpeg(16, 16, 9, 9, 9);
    // The bound keeps the write at i + 8 inside the vector. After the two marker bytes come a
    // two-byte length and one byte of precision, so height starts at i + 5 and width at i + 7,
    // high byte first: 16000 is 0x3e80, stored as 0x3e, 0x80.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(height);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(width);
            break;
        }
    }
    return jpeg;
}

// A picture too large to show is refused from its header, with its size in the log, before any
// pixel memory is taken (a 16000-pixel square would take a gigabyte); one just inside the bounds
// gets as far as its missing pixels.
TEST(ImageTest, PicturesLargerThanTheBoundsAreRefusedFromTheirHeader) {
    // The two wide pictures are complete files, so their width is the only reason to refuse them.
    std::vector<uint8_t> wideJpeg = solidJpeg(Image::kMaxSide + 1, 2, 200, 40, 90);
    std::vector<uint8_t> widePng;
    {
        std::vector<uint8_t> row(static_cast<size_t>(Image::kMaxSide + 1) * 4, 255);
        Image line;
        ASSERT_TRUE(line.initWithRawData(row.data(), Image::kMaxSide + 1, 1, false));
        widePng = line.encodePNG();
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int width;
        int height;
        bool refused;
    };
    const Case cases[] = {
        {"huge.png", testsupport::pngHeaderOnly(16000, 16000), 16000, 16000, true},
        {"tall.png", testsupport::pngHeaderOnly(1, Image::kMaxSide + 1), 1, Image::kMaxSide + 1,
         true},
        {"wide.png", widePng, Image::kMaxSide + 1, 1, true},
        {"huge.jpg", jpegClaiming(16000, 16000), 16000, 16000, true},
        {"wide.jpg", wideJpeg, Image::kMaxSide + 1, 2, true},
        {"largest.png", testsupport::pngHeaderOnly(Image::kMaxSide, Image::kMaxSide),
         Image::kMaxSide, Image::kMaxSide, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int width = 0;
        int height = 0;
        // readSize reports the size even of pictures that are refused; the bounds are applied when
        // decoding.
        ASSERT_TRUE(Image::readSize(c.bytes.data(), c.bytes.size(), width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        testsupport::LogCapture logs;
        Image image;
        EXPECT_FALSE(image.initWithImageData(c.bytes.data(), c.bytes.size(), c.name));
        EXPECT_TRUE(image.isEmpty());
        const std::string refusal = std::string(c.name) + ": refused, " + std::to_string(c.width) +
                                    " x " + std::to_string(c.height);
        // This checks both ways. largest.png also ends up empty, but the refusal line must be
        // absent, which shows it failed after the bounds check.
        EXPECT_EQ(logs.contains(refusal), c.refused) << logs.all();
    }
    const std::vector<uint8_t> small = solidJpeg(30, 20, 1, 2, 3);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(Image::readSize(small.data(), small.size(), width, height));
    EXPECT_EQ(width, 30);
    EXPECT_EQ(height, 20);
    const uint8_t text[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
    EXPECT_FALSE(Image::readSize(text, sizeof text, width, height));
}

}  // namespace

// Opaque pixels are skipped two at a time: a translucent pixel must be caught in either half of
// a pair and in an odd pixel left at the end.
TEST(ImagePremultiply, EveryTranslucentPixelIsScaledWhereverItSits) {
    struct Case {
        std::vector<uint8_t> alphas;
    };
    // In pairs, the first case has its translucent pixel in the second half of a pair and another
    // left over, the second in the first half. The last has no pair at all.
    const Case cases[] = {{{255, 128, 0}},
                          {{128, 255, 255, 255, 255}},
                          {{255, 255, 255, 64}},
                          {{255, 255, 255, 255, 255, 255, 255, 1}},
                          {{0}}};
    for (const Case& c : cases) {
        const int count = static_cast<int>(c.alphas.size());
        std::vector<uint8_t> rgba;
        for (uint8_t a : c.alphas)
            rgba.insert(rgba.end(), {200, 100, 50, a});
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), count, 1, false));
        image.premultiplyAlpha();
        EXPECT_TRUE(image.hasPremultipliedAlpha());
        for (int x = 0; x < count; ++x) {
            const uint8_t* pixel = image.getData() + x * 4;
            unsigned a = c.alphas[x];
            // Adding 127 before dividing rounds to the nearest value: 200 at alpha 1 gives 327 /
            // 255 = 1, where plain division would give 0. At alpha 255 the colour stays 200.
            EXPECT_EQ(pixel[0], (200 * a + 127) / 255) << "pixel " << x << " of " << count;
            EXPECT_EQ(pixel[1], (100 * a + 127) / 255) << "pixel " << x << " of " << count;
            EXPECT_EQ(pixel[2], (50 * a + 127) / 255) << "pixel " << x << " of " << count;
            EXPECT_EQ(pixel[3], a);
        }
    }
}
