// What a page may hold in pictures: each picture counted once at its decoded size, and a page
// that would pass its budget shows what fits and leaves the rest out with a log line.
#include <fstream>

#include "PlayerTestSupport.h"
#include "engine/render/Image.h"
#include "player/PagePictureBudget.h"
#include "support/PictureHeaders.h"

namespace {

using namespace playertest;

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

TEST(PagePictureBudget, PicturesOverTheBudgetAreLeftOutAndSmallerOnesStillFit) {
    BookFolder book;
    const std::string image = book.path() + "/image/";
    book.picture("a.png", 100, Color4B(255, 0, 0, 255));  // 40000 bytes decoded
    book.picture("b.png", 100, Color4B(0, 255, 0, 255));
    book.picture("big.png", 150, Color4B(0, 0, 255, 255));  // 90000
    book.picture("small.png", 50, Color4B(9, 9, 9, 255));   // 10000
    writeBytes(image + "notes.png", {'n', 'o', 't', 'e', 's'});
    const std::vector<std::string> page = {
        image + "a.png",     image + "a.png",     image + "b.png",   image + "big.png",
        image + "notes.png", image + "small.png", image + "gone.png"};
    EXPECT_EQ(PQ::PagePictureBudget::leftOut(page, 90000), std::set<std::string>{image + "big.png"})
        << "a.png counts once; small.png still fits after big.png is left out";
    EXPECT_TRUE(PQ::PagePictureBudget::leftOut(page, 180000).empty());
}

class PageBudget : public PlayerTest {};

// Three pictures about the largest size a picture may have are more than a page may hold: the
// third is left out, said so in the log, and never decoded; a small one after it still fits.
TEST_F(PageBudget, APageOverItsPictureBudgetShowsWhatFits) {
    BookFolder book;
    const int side = engine::Image::kMaxSide;
    static_assert(size_t{4096} * 4096 * 4 * 2 == PQ::PagePictureBudget::kPageBytes,
                  "two of the largest pictures fill a page");
    writeBytes(book.path() + "/image/l1.png", testsupport::pngHeaderOnly(side, side - 100));
    for (const char* name : {"l2.png", "l3.png"})
        writeBytes(book.path() + "/image/" + name, testsupport::pngHeaderOnly(side, side));
    book.picture("dot.png", 10, Color4B(200, 90, 0, 255));
    book.json(bookOf({standardPage(
        sprite(1, "l1.png", 100, 100, 1) + "," + sprite(2, "l2.png", 200, 100, 1) + "," +
        sprite(3, "l3.png", 300, 100, 1) + "," + sprite(4, "dot.png", 400, 100, 1))}));
    rendertest::LogCapture logs;
    ASSERT_EQ(open(book), 0);
    EXPECT_TRUE(
        logs.contains("sprite tag 3: skipped image/l3.png: " + PQ::PagePictureBudget::reason()))
        << logs.all();
    EXPECT_FALSE(logs.contains("l3.png: broken PNG")) << "never decoded";
    EXPECT_TRUE(logs.contains("l1.png: broken PNG")) << "within the budget, tried and refused";
    EXPECT_NE(content()->getChildByTag(4), nullptr);
}

}  // namespace
