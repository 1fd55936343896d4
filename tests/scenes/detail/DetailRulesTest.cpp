// The detail page's decisions as tables: the relation code to a layout, its buttons and stamp; a
// read tap by the download's state; progress reports; the panel's texts; comment names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/comments/CommentRows.h"
#include "scenes/detail/BookInfoRules.h"

namespace {

using namespace BookInfoRules;

// Joins with single spaces and no trailing one, so a whole button list can be compared with one
// literal: {"goumai", "yuedu"} gives "goumai yuedu", and an empty list gives "".
std::string join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : " ") + name;
    return out;
}

// One row of the relation table: the first three fields are the input, the last three the expected
// layout, its buttons in order, and the stamp's picture ("" for no stamp).
struct LayoutCase {
    int code;
    bool guest;
    // A purchase known from outside the code. Code 0 with this set must come out exactly as code 8
    // does without it.
    bool inBoughtMap;
    int layout;
    const char* buttons;
    const char* mark;
};

// The codes are sums of bits, so rows with several bits show which one wins. 144 is 128 + 16: it
// keeps layout 4 of 128 but loses goumainianka. 384 is 256 + 128 and falls back to layout 1. 48 is
// 32 + 16 and stays in layout 2 as 32 does, while 50, with 2 added, moves to layout 3.
TEST(DetailRules, TheRelationCodeChoosesTheLayoutItsButtonsAndTheStamp) {
    const LayoutCase cases[] = {
        {0, false, false, 1, "mianfeishidu goumaihong goumainianka", ""},
        {0, false, true, 2, "duliyuedu", "other/pager_yigou_736h.png"},
        {8, false, false, 2, "duliyuedu", "other/pager_yigou_736h.png"},
        {128, false, false, 4, "goumainianka goumai yuedu", ""},
        {384, false, false, 1, "mianfeishidu goumaihong goumainianka", ""},
        {144, false, false, 4, "goumai yuedu", ""},
        {16, false, false, 3, "goumai mianfeiyuedu", ""},
        {16, true, false, 1, "mianfeishidu goumaihong", ""},
        {18, false, false, 3, "goumai yuedu", "BookInfo/res/yjgou.png"},
        {18, true, false, 1, "mianfeishidu goumaihong", "BookInfo/res/yjgou.png"},
        {32, false, false, 2, "duliyuedu", ""},
        {34, true, false, 2, "duliyuedu", ""},
        {50, false, false, 3, "goumai yuedu", "BookInfo/res/yjgou.png"},
        {48, false, false, 2, "duliyuedu", ""},
        {3, false, false, 1, "mianfeishidu goumaihong goumainianka", ""},
    };
    for (const LayoutCase& c : cases) {
        const Bits bits = split(c.code);
        Relation relation;
        // Either source is enough to count as bought; the remaining fields come from the code
        // alone.
        relation.bought = bits.bought || c.inBoughtMap;
        relation.rented = bits.rented;
        relation.free = bits.free;
        relation.vip = bits.vip;
        relation.bit1 = bits.bit1;
        // The guest flag enters only here. Code 18 gives layout 3 to a member and 1 to a guest,
        // and the button list differs only because the layout passed on does.
        const int layout = chooseLayout(relation, c.guest);
        EXPECT_EQ(c.layout, layout) << "code " << c.code << (c.guest ? " guest" : " member");
        EXPECT_EQ(c.buttons, join(visibleButtons(layout, bits.vip, bits.bit1)))
            << "code " << c.code << (c.guest ? " guest" : " member");
        // The stamp does not depend on the guest flag, so both rows of code 18 expect the same
        // picture. It takes the combined bought value, which is why a purchase from the map is
        // stamped too.
        EXPECT_EQ(c.mark, markPicture(relation.bought, bits.vip, bits.bit1)) << "code " << c.code;
    }
    // 0 and 5 lie just outside the layouts 1 to 4 used in the table, and must give an empty list.
    EXPECT_TRUE(visibleButtons(0, false, false).empty());
    EXPECT_TRUE(visibleButtons(5, false, false).empty());
}

// An unpacked book opens whatever the status says: status 0 means Open with the book unpacked but
// Pause without it. An unlisted status such as 7 does nothing.
TEST(DetailRules, AReadTapFollowsTheDownloadsState) {
    const struct {
        bool unpacked;
        int status;
        ReadAction action;
    } cases[] = {
        {true, -999, ReadAction::Open},      {true, 0, ReadAction::Open},
        {false, -999, ReadAction::Download}, {false, -1, ReadAction::Download},
        {false, 0, ReadAction::Pause},       {false, 1, ReadAction::Pause},
        {false, 2, ReadAction::Download},    {false, 3, ReadAction::Download},
        {false, 7, ReadAction::Nothing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.action, readAction(c.unpacked, c.status)) << c.unpacked << " " << c.status;
}

// Payloads 1 to 99 are percents, and 100 and 999 lay the buttons out again. 0 and 8000 change
// nothing. A paused download ignores its reports, so a late 50 or 100 cannot overwrite the paused
// buttons.
TEST(DetailRules, ProgressReportsSetPercentsOrLayTheButtonsOutAgain) {
    const struct {
        int payload;
        bool paused;
        ProgressReaction reaction;
    } cases[] = {
        {0, false, ProgressReaction::Nothing},   {1, false, ProgressReaction::Percent},
        {99, false, ProgressReaction::Percent},  {100, false, ProgressReaction::Refresh},
        {999, false, ProgressReaction::Refresh}, {8000, false, ProgressReaction::Nothing},
        {50, true, ProgressReaction::Ignore},    {100, true, ProgressReaction::Ignore},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.reaction, progressReaction(c.payload, c.paused)) << c.payload << c.paused;
    EXPECT_EQ("1%", percentTitle(1));
    EXPECT_EQ("99%", percentTitle(99));
}

// Each table here holds the values on both sides of a limit, so moving a limit by one fails a row.
TEST(DetailRules, PanelTexts) {
    // Prices are in fen, a hundredth of a yuan, and are split into two texts: 1250 gives "12" and
    // ".50". Negative amounts and those from 100000 up, which would need a fourth yuan digit,
    // become dashes.
    const struct {
        int fen;
        const char* yuan;
        const char* cents;
    } prices[] = {{-1, "--", ".--"},   {-999, "--", ".--"},   {0, "0", ".00"},
                  {1250, "12", ".50"}, {99999, "999", ".99"}, {100000, "--", ".--"}};
    for (const auto& p : prices) {
        EXPECT_EQ(p.yuan, priceText(p.fen).yuan) << p.fen;
        EXPECT_EQ(p.cents, priceText(p.fen).fen) << p.fen;
    }
    // Lengths are UTF-8 bytes, not characters; a common Chinese character takes three. Up to 25
    // bytes the size passed in (30) is kept, and beyond that the size is fixed by length: 62, then
    // 52 from 36 bytes and 42 from 46.
    const struct {
        size_t bytes;
        float size;
    } titles[] = {{25, 30}, {26, 62}, {35, 62}, {36, 52}, {45, 52}, {46, 42}, {90, 42}};
    for (const auto& t : titles)
        EXPECT_EQ(t.size, titleFontSize(t.bytes, 30)) << t.bytes;
    // The longer the introduction, the tighter its letters and lines: 120 bytes still get 25 and
    // 86, 121 bytes get 20 and 80. From 307 bytes on the values stay at 4 and 56.
    const struct {
        size_t bytes;
        float kerning;
        float lineHeight;
    } spacings[] = {{0, 25, 86},   {120, 25, 86}, {121, 20, 80}, {165, 20, 80}, {166, 15, 72},
                    {211, 12, 66}, {306, 8, 60},  {307, 4, 56},  {2000, 4, 56}};
    for (const auto& s : spacings) {
        EXPECT_EQ(s.kerning, introSpacing(s.bytes).kerning) << s.bytes;
        EXPECT_EQ(s.lineHeight, introSpacing(s.bytes).lineHeight) << s.bytes;
    }
    // Only 1 to 999 are shown in brackets; zero, negative and four-digit counts give an empty
    // text.
    const struct {
        long long count;
        const char* text;
    } counts[] = {{-5, ""}, {0, ""}, {1, "(1)"}, {999, "(999)"}, {1000, ""}};
    for (const auto& c : counts)
        EXPECT_EQ(c.text, commentCountText(c.count)) << c.count;
    EXPECT_EQ("other/BookHome_wuxinghaoping_736h.png", ratingPicture(0));
    EXPECT_EQ("other/Backcover_star3_736h.png", ratingPicture(3));
    // Ratings outside the range share the five-star picture, while 0 has a picture of its own.
    for (int stars : {5, 6, -1})
        EXPECT_EQ("other/Backcover_star5_736h.png", ratingPicture(stars)) << stars;
    // The amount is in fen and is shown in yuan with one decimal: 500 becomes 5.0 and 1250 becomes
    // 12.5.
    EXPECT_EQ("红包抵扣5.0元", redPacketHint("红包抵扣", 500, "元"));
    EXPECT_EQ("红包抵扣12.5元", redPacketHint("红包抵扣", 1250, "元"));
}

// Masking keeps the first three and last four of eleven bytes and puts four stars between. The
// mixed name has 2 * 3 + 5 = 11 bytes too, so a length check alone would not leave it as it is.
TEST(DetailRules, PhoneNumberNamesAreMaskedOnlyWhenTheyAreAscii) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"13800001234", "138****1234"},
        {"1380000123", "1380000123"},      // 10 bytes
        {"138000012345", "138000012345"},  // 12 bytes
        {"小明abcde", "小明abcde"},        // 11 bytes, but masking would cut a character
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, CommentRows::maskedName(c.name)) << c.name;
    // Here 0 falls back to five stars, unlike ratingPicture(0) on the detail page.
    EXPECT_EQ("other/Backcover_star5_736h.png", CommentRows::starPicture(0));
    EXPECT_EQ("other/Backcover_star5_736h.png", CommentRows::starPicture(6));
    EXPECT_EQ("other/Backcover_star2_736h.png", CommentRows::starPicture(2));
}

}  // namespace
