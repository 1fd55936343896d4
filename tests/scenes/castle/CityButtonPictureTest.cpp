/*
 * Checks which picture a castle button shows and how that picture reaches it. The tests place a
 * button for a store id and address, then read its texture file, texture type and drawn pixels,
 * with hits_ counting the requests that arrive at the test server. Files written before the button
 * is placed decide its first picture, while a download shows up later, after frames have been
 * pumped. The two parameterised suites cover downloads that yield no picture and the border that
 * goes with a store.
 */
#include <ostream>
#include <string>

#include "CastleTestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/TouchInjector.h"

namespace {

using castletest::CastleTest;
using engine::ui::TextureResType;

const char* const kPlaceholder = "BookCity/res/jiazai.png";
// Packed as red, green, blue from the high byte down, the layout pixelAt returns. This is the
// colour expected wherever picture_ is drawn.
const uint32_t kMagenta = (200u << 16) | (30u << 8) | 160u;

TEST_F(CastleTest, APackagedCastleWinsOverAStoredFileAndNeverTouchesTheQueue) {
    // The stored picture has another colour than the packaged castle, so the pixel check at the
    // end shows which of the two was really drawn.
    apptest::writeAll(storedPath(1), castletest::solidPng(8, 8, 0, 0, 255));
    CityButton* button = place(server_.url("/castle/1"), 1, CityButtonTypeSmall, {300, 300});
    ASSERT_NE(nullptr, button);
    EXPECT_EQ("BookCity/res/bg_1.png", button->getTextureFile());
    // The type tells the two sources apart: PLIST for the packaged castle, LOCAL for a picture
    // read from its own file.
    EXPECT_EQ(TextureResType::PLIST, button->getTextureType());
    // Stretched over the button, not sized by the picture.
    EXPECT_FLOAT_EQ(168, button->getContentSize().width);
    EXPECT_FLOAT_EQ(176, button->getContentSize().height);
    EXPECT_EQ(castleDir_, writable_ + "bookCity");
    // The frames give a wrongly queued download the chance to start, so the zero counts below mean
    // more than "not yet".
    stepFrames(10);
    EXPECT_EQ(0u, queue()->getTaskCount());
    EXPECT_EQ(0, hits_.load());
    // The packaged castle's cream wall is what is drawn.
    EXPECT_EQ((255u << 16) | (236u << 8) | 196u, pixelAt({300, 290}));
}

// Store 12 has no packaged castle, so the stored file is the first choice here, unlike store 1 in
// the test above.
TEST_F(CastleTest, AStoredPictureIsShownFromItsFileWithoutADownload) {
    apptest::writeAll(storedPath(12), picture_);
    CityButton* button = place(server_.url("/castle/12"), 12, CityButtonTypeSmall, {300, 300});
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(storedPath(12), button->getTextureFile());
    EXPECT_EQ(TextureResType::LOCAL, button->getTextureType());
    stepFrames(10);
    EXPECT_EQ(0u, queue()->getTaskCount());
    EXPECT_EQ(0, hits_.load());
    EXPECT_EQ(kMagenta, pixelAt({300, 300}));
}

TEST_F(CastleTest, AMissingPictureShowsThePlaceholderThenTheDownloadOnEveryButtonOfTheStore) {
    // Both buttons are placed before any frame is pumped, so the second request is made while the
    // first is still open.
    std::string url = server_.url("/castle/12");
    CityButton* shown = place(url, 12, CityButtonTypeSmall, {300, 300});
    // A second button of the same store (as while a table reloads) hears the same event.
    CityButton* spare = place(url, 12, CityButtonTypeSmall, {700, 300});
    ASSERT_NE(nullptr, shown);
    ASSERT_NE(nullptr, spare);
    EXPECT_EQ(kPlaceholder, shown->getTextureFile());
    EXPECT_EQ(kPlaceholder, spare->getTextureFile());

    // Waiting for one button would not do: the event has to reach both before the single hit and
    // the pixels are compared.
    ASSERT_TRUE(pumpUntil([&] {
        return shown->getTextureFile() == storedPath(12) &&
               spare->getTextureFile() == storedPath(12);
    }));
    EXPECT_EQ(1, hits_.load()) << "the queue drops the second request for one file";
    EXPECT_EQ(picture_, apptest::readAll(storedPath(12)));
    EXPECT_EQ(kMagenta, pixelAt({300, 300}));
    EXPECT_EQ(kMagenta, pixelAt({700, 300}));
}

struct FailedPicture {
    const char* name;
    const char* urlPath;  // null: no address at all
    // Hits the server must see before the result is judged. With 0 the first wait is met at once.
    int requests;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name instead
// of its raw bytes.
void PrintTo(const FailedPicture& picture, std::ostream* out) {
    *out << picture.name;
}

class CastleFailureTest : public CastleTest, public ::testing::WithParamInterface<FailedPicture> {};

TEST_P(CastleFailureTest, AFailedOrImpossibleDownloadLeavesThePlaceholderAndNoFile) {
    const FailedPicture& param = GetParam();
    std::string url = param.urlPath == nullptr ? "" : server_.url(param.urlPath);
    CityButton* button = place(url, 12, CityButtonTypeSmall, {300, 300});
    ASSERT_NE(nullptr, button);
    // The order matters: the queue may look settled before the request has gone out, so the hit is
    // awaited first, then the queue, and a few frames let a late event still reach the button.
    ASSERT_TRUE(pumpUntil([&] { return hits_.load() == param.requests; }));
    ASSERT_TRUE(queueSettled());
    stepFrames(5);
    EXPECT_EQ(kPlaceholder, button->getTextureFile());
    // The garbage reply does arrive, so this also proves that its bytes are not kept as the
    // store's picture.
    EXPECT_FALSE(files()->isFileExist(storedPath(12)));
}

INSTANTIATE_TEST_SUITE_P(Pictures, CastleFailureTest,
                         ::testing::Values(FailedPicture{"NotFound", "/missing", 1},
                                           FailedPicture{"NotAPicture", "/garbage", 1},
                                           FailedPicture{"NoAddress", nullptr, 0}),
                         [](const ::testing::TestParamInfo<FailedPicture>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must differ within the suite.
                             return std::string(info.param.name);
                         });

TEST_F(CastleTest, ABrokenStoredFileKeepsThePackagedCastleOrIsFetchedAgain) {
    apptest::writeAll(storedPath(1), "not a picture");
    CityButton* packaged = place(server_.url("/castle/1"), 1, CityButtonTypeSmall, {300, 300});
    ASSERT_NE(nullptr, packaged);
    EXPECT_EQ("BookCity/res/bg_1.png", packaged->getTextureFile());

    // Without a packaged castle the broken file counts as none: placeholder, then a good file.
    apptest::writeAll(storedPath(12), "not a picture");
    CityButton* fetched = place(server_.url("/castle/12"), 12, CityButtonTypeSmall, {700, 300});
    ASSERT_NE(nullptr, fetched);
    EXPECT_EQ(kPlaceholder, fetched->getTextureFile());
    ASSERT_TRUE(pumpUntil([&] { return fetched->getTextureFile() == storedPath(12); }));
    EXPECT_EQ(picture_, apptest::readAll(storedPath(12)));
    // The packaged store 1 asked for nothing, so the one hit belongs to store 12.
    EXPECT_EQ(1, hits_.load());
}

// One store and the border expected for it: frame names the sprite frame, x and y the border's
// position on the button.
struct BorderCase {
    int storeId;
    CityButtonType type;
    const char* frame;
    float x, y;
};

// Prints for example "store 12 BookCity/res/border1.png" when a case fails.
void PrintTo(const BorderCase& border, std::ostream* out) {
    *out << "store " << border.storeId << " " << border.frame;
}

class CastleBorderTest : public CastleTest, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(CastleBorderTest, TheBorderFollowsTheKindAndTheStoreId) {
    const BorderCase& param = GetParam();
    // The empty address keeps downloads out of it; the border depends on the type and the id
    // alone.
    CityButton* button = place("", param.storeId, param.type, {500, 300});
    ASSERT_NE(nullptr, button);
    auto* border = dynamic_cast<engine::Sprite*>(button->getBorder());
    ASSERT_NE(nullptr, border);
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(param.frame);
    ASSERT_NE(nullptr, frame);
    // The sprite shows its own copy of the frame: the same part of the same sheet.
    EXPECT_EQ(frame->getTexture(), border->getTexture());
    EXPECT_FLOAT_EQ(frame->getRect().origin.x, border->getTextureRect().origin.x);
    EXPECT_FLOAT_EQ(frame->getRect().size.width, border->getTextureRect().size.width);
    EXPECT_FLOAT_EQ(param.x, border->getPosition().x);
    EXPECT_FLOAT_EQ(param.y, border->getPosition().y);
    // A large border is checked at its own size and scale 1, a small one is drawn at 0.97.
    if (param.type == CityButtonTypeLarge) {
        EXPECT_FLOAT_EQ(312, border->getContentSize().width);
        EXPECT_FLOAT_EQ(392, border->getContentSize().height);
        EXPECT_FLOAT_EQ(1.0f, border->getScale());
    } else {
        EXPECT_FLOAT_EQ(0.97f, border->getScale());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Borders, CastleBorderTest,
    ::testing::Values(BorderCase{12, CityButtonTypeSmall, "BookCity/res/border1.png", 84, 66},
                      BorderCase{5, CityButtonTypeSmall, "BookCity/res/border2.png", 84, 66},
                      BorderCase{15, CityButtonTypeSmall, "BookCity/res/border4.png", 84, 66},
                      BorderCase{0, CityButtonTypeSmall, "BookCity/res/border1.png", 84, 66},
                      BorderCase{2, CityButtonTypeLarge, "BookCity/res/img_937.png", 139, 151}),
    [](const ::testing::TestParamInfo<BorderCase>& info) {
        // Gives names such as SmallStore12 and LargeStore2. A new case must not repeat both the
        // kind and the id of another, or the names collide.
        return (info.param.type == CityButtonTypeLarge ? "LargeStore" : "SmallStore") +
               std::to_string(info.param.storeId);
    });

}  // namespace
