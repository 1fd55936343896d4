// Sections, in order: text layout with a made-up font (wrapping, measuring, aligning, UTF-8); fonts
// (the app's font names, the font folder, CJK glyphs, outlines); labels (widths, wrapping, pixels,
// colour and opacity, shadow and outline, a missing font); the number atlas.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/FontLocator.h"
#include "engine/render/Label.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/TextLayout.h"

using engine::Color4B;
using engine::FontMetricsSource;
using engine::GlyphMetrics;
using engine::Label;
using engine::TextHAlignment;
using engine::TextLayoutOptions;
using engine::TextLayoutResult;
using engine::Vec2;
using rendertest::colorNear;

namespace {

// Text layout with a made-up font: Latin 10 wide, CJK 20 wide, 16 high, line height 20.
FontMetricsSource fakeFont() {
    FontMetricsSource font;
    font.glyph = [](char32_t c) {
        GlyphMetrics m;
        m.advance = engine::isCjkCharacter(c) ? 20 : 10;
        bool blank = c == U' ';
        // The drawn box is 2 narrower than the advance and starts 1 in, which leaves 1 free on
        // each side. A space has no box but still moves the pen by 10.
        m.width = blank ? 0 : m.advance - 2;
        m.height = blank ? 0 : 12;
        m.bearingX = 1;
        m.bearingY = 12;
        return m;
    };
    // Ascender to descender is 18, so a line of 20 has 2 to spare. The baseline worked out in the
    // alignment test depends on half of that lying above the text.
    font.ascender = 14;
    font.descender = -4;
    font.lineHeight = 20;
    return font;
}

// The characters of each line, in UTF-32.
std::vector<std::u32string> linesOf(const TextLayoutResult& layout) {
    // The line count comes from lineWidths, not from the glyphs, so a line without glyphs still
    // shows up as an empty string.
    std::vector<std::u32string> lines(layout.lineWidths.size());
    for (const auto& glyph : layout.glyphs)
        lines[glyph.line].push_back(glyph.character);
    return lines;
}

TEST(TextLayoutTest, WrapsLatinAtSpacesAndCjkAnywhere) {
    struct Case {
        const char* what;
        std::u32string text;
        float maxWidth;
        std::vector<std::u32string> lines;
    };
    // The limit is inclusive: "abc书" takes 30 + 20 = 50 and fits in 50. At 45 only four letters of
    // 10 fit. In "中文，字" two characters fill the 40, and as the comma may not open a line, 文 moves
    // down with it.
    const Case cases[] = {
        {"words wrap at spaces, spaces dropped",
         U"hello world foo",
         60,
         {U"hello", U"world", U"foo"}},
        {"a word longer than a line breaks between letters",
         U"abcdefghij",
         45,
         {U"abcd", U"efgh", U"ij"}},
        {"CJK breaks between any characters", U"中文字符测试", 50, {U"中文", U"字符", U"测试"}},
        {"closing punctuation never starts a line", U"中文，字", 40, {U"中", U"文，", U"字"}},
        {"Latin inside CJK text", U"我有abc书", 50, {U"我有", U"abc书"}},
        {"no limit: explicit breaks only", U"ab\n\ncd", 0, {U"ab", U"", U"cd"}},
        {"a trailing break opens an empty line", U"ab\n", 0, {U"ab", U""}},
        {"spaces may hang past the limit", U"abc   ", 30, {U"abc"}},
    };
    for (const Case& c : cases) {
        TextLayoutOptions options;
        options.maxLineWidth = c.maxWidth;
        TextLayoutResult layout = engine::layoutText(c.text, fakeFont(), options);
        EXPECT_EQ(linesOf(layout), c.lines) << c.what;
        // A limit of 0 means none, so there is nothing to compare. Otherwise the widths leave out
        // hanging spaces: "abc   " advances by 60 but must report no more than 30.
        if (c.maxWidth > 0) {
            for (float width : layout.lineWidths)
                EXPECT_LE(width, c.maxWidth) << c.what;
        }
    }
}

TEST(TextLayoutTest, MeasuresWidestLineByLineCountAndAligns) {
    TextLayoutOptions options;
    TextLayoutResult one = engine::layoutText(U"abc\nabcde", fakeFont(), options);
    // The widest line, "abcde", is 5 x 10 = 50, and two lines of 20 make 40.
    EXPECT_FLOAT_EQ(one.width, 50);
    EXPECT_FLOAT_EQ(one.height, 40);

    options.lineHeight = 30;
    options.additionalKerning = 5;  // between neighbours only: 4 gaps in "abcde"
    TextLayoutResult spaced = engine::layoutText(U"abc\nabcde", fakeFont(), options);
    // Five advances and four gaps of 5 make 70; two lines at the new height of 30 make 60.
    EXPECT_FLOAT_EQ(spaced.width, 70);
    EXPECT_FLOAT_EQ(spaced.height, 60);

    TextLayoutOptions boxed;
    boxed.boxWidth = 100;
    boxed.boxHeight = 50;
    boxed.hAlign = TextHAlignment::CENTER;
    boxed.vAlign = engine::TextVAlignment::CENTER;
    TextLayoutResult centred = engine::layoutText(U"abc", fakeFont(), boxed);
    // With a box set, the result has the size of the box and not that of the text, which is only
    // 30 x 20 here.
    EXPECT_FLOAT_EQ(centred.width, 100);
    EXPECT_FLOAT_EQ(centred.height, 50);
    // Line 30 wide in 100: starts at 35, plus the bearing. The line's box spans y 35..15; the
    // font is 18 high in the 20 of the line, so the baseline is 35 - 1 - 14 = 20.
    EXPECT_FLOAT_EQ(centred.glyphs[0].x, 36);
    // A glyph's y is its bottom edge: the baseline plus the bearing, less the height.
    EXPECT_FLOAT_EQ(centred.glyphs[0].y, 20 + 12 - 12);

    boxed.hAlign = TextHAlignment::RIGHT;
    TextLayoutResult right = engine::layoutText(U"abc", fakeFont(), boxed);
    // The last letter's cell is the final 10 of the box, so it starts at 90, and the bearing moves
    // the glyph to 91.
    EXPECT_FLOAT_EQ(right.glyphs[2].x, 100 - 10 + 1);

    // Empty text has no line at all, unlike a text ending in a break, which opens an empty one.
    TextLayoutResult empty = engine::layoutText(U"", fakeFont(), TextLayoutOptions());
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
}

TEST(TextLayoutTest, DecodesUtf8AndReplacesBrokenBytes) {
    // One character each of one, three and four bytes.
    EXPECT_EQ(engine::decodeUtf8("a\xe4\xb8\xad\xf0\x9f\x98\x80"), U"a中\U0001F600");
    // The literal is split because a hex escape takes as many hex digits as follow, and "b" is
    // one. The bad byte becomes a single U+FFFD and decoding goes on with the next byte.
    EXPECT_EQ(engine::decodeUtf8("a\xff"
                                 "b"),
              U"a\uFFFDb");
    // Here and below the whole broken sequence gives one replacement character, not one for each
    // byte.
    EXPECT_EQ(engine::decodeUtf8("\xe4\xb8"), U"\uFFFD");      // cut short
    EXPECT_EQ(engine::decodeUtf8("\xc0\xaf"), U"\uFFFD");      // overlong "/"
    EXPECT_EQ(engine::decodeUtf8("\xed\xa0\x80"), U"\uFFFD");  // a surrogate
}

// Fonts ---------------------------------------------------------------------------------------

TEST(FontTest, TheAppsFontNamesResolveWithoutFallingBack) {
    engine::FontLocator* locator = engine::FontLocator::getInstance();
    for (const char* name :
         {"fonts/FZHLJW.TTF", "FZHLJW.TTF", "hkhb.TTF", "hkhb", "wryh.TTF", "Impact.TTF"}) {
        // A path from resolve proves little by itself, since an unknown name yields the fallback
        // font; hasFont tells the two apart.
        EXPECT_TRUE(locator->hasFont(name)) << name;
        EXPECT_FALSE(locator->resolve(name).empty()) << name;
    }
}

TEST(FontTest, TheFontDirectoryIsMatchedByNameWhateverTheCaseAndExtension) {
    engine::FontLocator* locator = engine::FontLocator::getInstance();
    // The locator is shared by the whole process, so its directory is noted here and put back at
    // the end. Otherwise later tests would look for their fonts in a deleted folder.
    const std::string before = locator->getFontDirectory();
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("font-dir-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "one");
    std::filesystem::create_directories(root / "two");
    // The content is no real font, as only file names are matched here. Each temporary stream
    // closes at the end of its statement, so the files are complete before the locator looks.
    std::ofstream(root / "one" / "Round.TTF") << "x";
    std::ofstream(root / "one" / "Plain.otf") << "x";
    std::ofstream(root / "two" / "Other.ttc") << "x";

    locator->setFontDirectory((root / "one").string());
    struct Case {
        const char* name;
        const char* file;  // "" when the directory has none
    };
    // An extension that is given has to agree, apart from case, so "Round.otf" doesn't find
    // Round.TTF; a name without one accepts .TTF and .otf alike. "other" exists only in the second
    // folder.
    for (const Case& c : {Case{"round.ttf", "Round.TTF"}, Case{"ROUND", "Round.TTF"},
                          Case{"fonts/Round.TTF", "Round.TTF"}, Case{"plain", "Plain.otf"},
                          Case{"other", ""}, Case{"Round.otf", ""}}) {
        // hasFont is asked first because resolve would answer an unknown name with the fallback.
        // The empty string then has an empty file name, equal to the "" in the table.
        const std::string found = locator->hasFont(c.name) ? locator->resolve(c.name) : "";
        EXPECT_EQ(std::filesystem::path(found).filename().string(), c.file) << c.name;
    }
    // Another directory is read anew.
    locator->setFontDirectory((root / "two").string());
    // A name found in the first folder must be gone after the switch, so no match may be carried
    // over.
    EXPECT_FALSE(locator->hasFont("round"));
    EXPECT_EQ(std::filesystem::path(locator->resolve("other")).filename(), "Other.ttc");

    locator->setFontDirectory(before);
    std::filesystem::remove_all(root);
    EXPECT_TRUE(locator->hasFont("hkhb"));
}

TEST(FontTest, CjkGlyphsRasteriseWithCoverage) {
    std::string path = engine::FontLocator::getInstance()->resolve("FZHLJW.TTF");
    auto atlas = engine::FontAtlasCache::getInstance()->get(path, 32, 0);
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE(atlas->face().hasGlyph(U'书'));
    for (char32_t c : std::u32string(U"书本的世界A")) {
        const engine::AtlasGlyph& glyph = atlas->glyph(c);
        // A negative page means the glyph has no place in the atlas. The test must stop on it,
        // because the cast below would turn it into a huge index.
        ASSERT_GE(glyph.page, 0) << static_cast<unsigned>(c);
        const auto& page = atlas->page(static_cast<size_t>(glyph.page));
        int covered = 0;
        for (int y = 0; y < glyph.metrics.height; ++y) {
            for (int x = 0; x < glyph.metrics.width; ++x) {
                // The glyph's cell lies at (glyph.x, glyph.y) in a page stored row by row. In a
                // page 512 wide, pixel (3, 2) of a glyph at (10, 5) is at 7 * 512 + 13 = 3597.
                // Only pixels more than half covered count.
                if (page.coverage[(glyph.y + y) * page.width + glyph.x + x] > 128)
                    ++covered;
            }
        }
        // An ideograph at 32 pixels has well over 40 solid pixels.
        EXPECT_GT(covered, 40) << static_cast<unsigned>(c);
        EXPECT_GT(glyph.metrics.advance, 10);
    }
    EXPECT_LT(atlas->glyph(U' ').page, 0);  // blanks take no room
}

TEST(FontTest, OutlineGlyphsAreLargerThanPlainOnes) {
    std::string path = engine::FontLocator::getInstance()->resolve("wryh.TTF");
    auto plain = engine::FontAtlasCache::getInstance()->get(path, 24, 0);
    auto outlined = engine::FontAtlasCache::getInstance()->get(path, 24, 2);
    ASSERT_TRUE(plain && outlined);
    // The outline width is part of what tells atlases apart; sharing one would mix plain and
    // outlined glyphs.
    EXPECT_NE(plain, outlined);
    const auto& a = plain->glyph(U'字').metrics;
    const auto& b = outlined->glyph(U'字').metrics;
    // An outline of 2 adds 2 pixels on each side, so 4 across and 4 down, give or take rounding.
    EXPECT_NEAR(b.width, a.width + 4, 2);
    EXPECT_NEAR(b.height, a.height + 4, 2);
}

// Labels --------------------------------------------------------------------------------------

class LabelTest : public rendertest::RenderTest {
protected:
    void TearDown() override {
        // The scene is emptied before the font caches are cleared, so no label is left to draw
        // from released textures.
        scene()->removeAllChildren();
        RenderTest::TearDown();
        // The context outlives the tests, but the atlases must not keep GL names past it.
        engine::FontAtlasCache::getInstance()->removeUnused();
        engine::FontAtlasCache::getInstance()->releaseTextures();
    }

    // The label goes straight into the scene, so the next drawFrame shows it. Tests use the
    // returned pointer only until they empty the scene.
    Label* addLabel(const std::string& text, float size = 24,
                    const std::string& font = "fonts/FZHLJW.TTF") {
        Label* label = Label::createWithTTF(text, font, size);
        EXPECT_NE(label, nullptr);
        scene()->addChild(label);
        return label;
    }

    // Pixels brighter than the black background inside a rectangle (bottom-left origin).
    static int litPixels(const engine::Image& frame, int x0, int y0, int x1, int y1) {
        int lit = 0;
        for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x) {
                Color4B c = pixel(frame, x, y);
                // One channel above 60 is enough, so pure red, green or blue text counts too,
                // while the faintest edge pixels are left out.
                if (c.r > 60 || c.g > 60 || c.b > 60)
                    ++lit;
            }
        }
        return lit;
    }
};

TEST_F(LabelTest, MeasuredWidthGrowsWithTheText) {
    Label* label = addLabel("");
    EXPECT_EQ(label->getContentSize(), engine::Size(0, 0));
    float previous = 0;
    float height = 0;
    // Each text extends the one before, so the width must rise strictly. The height is taken from
    // the first and must hold for the rest, even once Chinese characters join the Latin ones.
    for (const std::string text : {"a", "ab", "abc", "abc def", "abc def 书", "abc def 书本"}) {
        label->setString(text);
        EXPECT_GT(label->getContentSize().width, previous) << text;
        previous = label->getContentSize().width;
        if (height == 0)
            height = label->getContentSize().height;
        EXPECT_FLOAT_EQ(label->getContentSize().height, height) << "one line: " << text;
    }
    EXPECT_FLOAT_EQ(height, label->getLineHeight());
    EXPECT_EQ(label->getStringNumLines(), 1);

    // A larger font measures larger; extra kerning widens by one step per gap.
    float small = label->getContentSize().width;
    label->setFontSize(48);
    // Twice the font size should give about twice the width; 1.8 leaves room for rounding in the
    // glyph advances.
    EXPECT_GT(label->getContentSize().width, small * 1.8f);
    float plain = label->getContentSize().width;
    label->setAdditionalKerning(5);
    // The text is now "abc def 书本", ten characters counting the spaces, so nine gaps add 45.
    EXPECT_NEAR(label->getContentSize().width, plain + 5 * (label->getStringLength() - 1), 0.01);
}

// Emoji the font lacks (with their skin tones, joins and variation marks) show as nothing, not
// as a missing-glyph box each: the label measures and draws as the text without them.
TEST_F(LabelTest, EmojiTheFontLacksAreLeftOutNotShownAsBoxes) {
    for (const char* font : {"fonts/FZHLJW.TTF", "wryh.TTF"}) {
        SCOPED_TRACE(font);
        Label* plain = addLabel("书本ab", 24, font);
        Label* withEmoji = addLabel(
            "书\U0001F600本\U0001F44D\U0001F3FDa\u2764\uFE0F\U0001F468\u200D\U0001F467b", 24, font);
        EXPECT_FLOAT_EQ(withEmoji->getContentSize().width, plain->getContentSize().width);
        // The length counts code points: the four visible characters and eight that are left out,
        // among them the skin tone, the variation mark and the joiner.
        EXPECT_EQ(withEmoji->getStringLength(), 12) << "the string itself keeps them";
        // Both labels share the same x, so their glyphs fall on the same pixel columns and the lit
        // counts can be compared exactly. 100 between them keeps the rows apart.
        plain->setPosition(engine::Vec2(200, 300));
        withEmoji->setPosition(engine::Vec2(200, 200));
        engine::Image frame = drawFrame();
        const int half = static_cast<int>(plain->getContentSize().width / 2) + 2;
        const int up = static_cast<int>(plain->getContentSize().height / 2) + 2;
        EXPECT_EQ(litPixels(frame, 200 - half, 200 - up, 200 + half, 200 + up),
                  litPixels(frame, 200 - half, 300 - up, 200 + half, 300 + up));
        // Labels left from the first font would be drawn at the same places as those of the second
        // and spoil its counts.
        scene()->removeAllChildren();
    }
}

TEST_F(LabelTest, WrapsAtTheMaximumLineWidth) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"Latin words", "the quick brown fox jumps over the lazy dog again and again"},
        {"Chinese", "从前有一座山，山里有一座庙，庙里有一个老和尚在给小和尚讲故事"},
    };
    for (const Case& c : cases) {
        Label* label = addLabel(c.text, 24);
        // The width before wrapping is kept to check at the end that lifting the limit restores
        // it.
        float oneLine = label->getContentSize().width;
        label->setMaxLineWidth(200);
        EXPECT_GT(label->getStringNumLines(), 2) << c.what;
        EXPECT_LE(label->getContentSize().width, 200) << c.what;
        EXPECT_GT(label->getContentSize().width, 150) << c.what << ": lines are filled";
        EXPECT_FLOAT_EQ(label->getContentSize().height,
                        label->getLineHeight() * label->getStringNumLines())
            << c.what;
        // Raising the line height raises every line.
        float lines = static_cast<float>(label->getStringNumLines());
        label->setLineHeight(label->getLineHeight() + 15);
        EXPECT_FLOAT_EQ(label->getContentSize().height, label->getLineHeight() * lines) << c.what;
        // Zero lifts the limit again. The raised line height stays, so only the line count and
        // width are compared with the start.
        label->setMaxLineWidth(0);
        EXPECT_EQ(label->getStringNumLines(), 1) << c.what;
        EXPECT_FLOAT_EQ(label->getContentSize().width, oneLine) << c.what;
    }
}

TEST_F(LabelTest, CjkTextDrawsPixelsInsideItsBox) {
    Label* label = addLabel("图书馆里的故事", 40);
    label->setPosition(Vec2(300, 300));
    engine::Size size = label->getContentSize();
    ASSERT_GT(size.width, 200);
    engine::Image frame = drawFrame();
    // The position is the centre of the label, so its box reaches half the size to each side.
    int x0 = static_cast<int>(300 - size.width / 2), x1 = static_cast<int>(300 + size.width / 2);
    int y0 = static_cast<int>(300 - size.height / 2), y1 = static_cast<int>(300 + size.height / 2);
    // litPixels leaves out its end column and row, so 1 is added to take in pixels that the box
    // covers only in part.
    int inside = litPixels(frame, x0, y0, x1 + 1, y1 + 1);
    EXPECT_GT(inside, 7 * 150) << "each of the 7 ideographs shows well over 150 pixels";
    EXPECT_EQ(litPixels(frame, 0, 0, kWidth, kHeight), inside) << "nothing outside the box";
    // Every character cell (about one seventh of the width) has ink.
    for (int i = 0; i < 7; ++i) {
        // Checking cell by cell catches a single missing character, which the total over the label
        // could hide.
        int left = x0 + static_cast<int>(size.width * i / 7);
        int right = x0 + static_cast<int>(size.width * (i + 1) / 7);
        EXPECT_GT(litPixels(frame, left, y0, right, y1 + 1), 100) << "character " << i;
    }
}

TEST_F(LabelTest, TextColorAndOpacityTintTheGlyphs) {
    Label* label = addLabel("■", 80);  // a solid square gives plain pixels to read
    label->setPosition(Vec2(200, 200));
    label->setTextColor(Color4B(255, 0, 0, 255));
    engine::Image red = drawFrame();
    EXPECT_TRUE(colorNear(pixel(red, 200, 200), Color4B(255, 0, 0, 255), 8));

    label->setOpacity(128);
    engine::Image faded = drawFrame();
    // Red at opacity 128 over the black background gives 255 * 128 / 255 = 128. The frame itself
    // stays opaque.
    EXPECT_TRUE(colorNear(pixel(faded, 200, 200), Color4B(128, 0, 0, 255), 8));

    label->setOpacity(255);
    label->setColor(engine::Color3B(0, 255, 0));  // node colour times text colour: black
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 200, 200), Color4B(0, 0, 0, 255), 8));
}

TEST_F(LabelTest, ShadowAndOutlineDrawBeneathTheText) {
    Label* label = addLabel("■", 40);
    label->setPosition(Vec2(200, 200));
    // y grows upwards, so an offset of (30, -30) puts the shadow to the right and below, centred
    // on (230, 170). That is clear of the square itself, so blue can be read there unmixed.
    label->enableShadow(Color4B(0, 0, 255, 255), engine::Size(30, -30));
    engine::Image frame = drawFrame();
    EXPECT_TRUE(colorNear(pixel(frame, 200, 200), Color4B(255, 255, 255, 255), 8));
    EXPECT_TRUE(colorNear(pixel(frame, 230, 170), Color4B(0, 0, 255, 255), 8));

    // The shadow has to go first, or its blue could mix with the outline pixels read below.
    label->disableEffect();
    label->enableOutline(Color4B(0, 255, 0, 255), 4);
    ASSERT_TRUE(label->isOutlineEnabled());
    frame = drawFrame();
    EXPECT_TRUE(colorNear(pixel(frame, 200, 200), Color4B(255, 255, 255, 255), 8));
    // Find the square's right edge on the middle row: just outside it the outline shows.
    int edge = 200;
    // White text has full red and the green outline none, so the walk ends where the square does.
    // The bound of 300 stops it if no edge is found.
    while (edge < 300 && pixel(frame, edge + 1, 200).r > 200)
        ++edge;
    // Three pixels on is past the blended edge but still inside the outline of 4.
    EXPECT_GT(pixel(frame, edge + 3, 200).g, 200) << "edge at " << edge;
    EXPECT_LT(pixel(frame, edge + 3, 200).r, 100);
}

TEST_F(LabelTest, MissingFontFallsBackAndLogsOnce) {
    rendertest::LogCapture logs;
    Label* label = addLabel("书 book", 24, "fonts/NoSuchFont.ttf");
    EXPECT_EQ(label->getFontPath(), engine::FontLocator::getInstance()->getFallbackFont());
    EXPECT_GT(label->getContentSize().width, 40);
    // A second label with the same missing name must not log it again, so the search below starts
    // just after the first mention and has to find nothing.
    addLabel("again", 24, "fonts/NoSuchFont.ttf");
    std::string all = logs.all();
    size_t first = all.find("NoSuchFont.ttf");
    ASSERT_NE(first, std::string::npos) << all;
    EXPECT_EQ(all.find("NoSuchFont.ttf", first + 1), std::string::npos) << "logged once:\n" << all;
    EXPECT_GT(litPixels(drawFrame(), 0, 0, kWidth, kHeight), 50);
}

TEST_F(LabelTest, WithoutAnyFontTheLabelIsEmptyButAlive) {
    engine::FontLocator* locator = engine::FontLocator::getInstance();
    std::string fallback = locator->getFallbackFont();
    // With the fallback pointing nowhere too, no font is left for the label to load.
    locator->setFallbackFont("/nonexistent/font.ttc");
    rendertest::LogCapture logs;
    Label* label = addLabel("text", 24, "NoSuchFontEither.ttf");
    // This is restored before the assertion, which would leave the test early on failure and pass
    // the broken fallback on to later tests.
    locator->setFallbackFont(fallback);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), engine::Size(0, 0));
    EXPECT_TRUE(logs.contains("NoSuchFontEither.ttf"));
    // A label without a font still takes part in drawing and must add nothing to the frame.
    EXPECT_EQ(litPixels(drawFrame(), 0, 0, kWidth, kHeight), 0);

    rendertest::TempDir dir;  // a file that is not a font
    // The file exists and has a font's extension but holds a PNG, so it is found and then fails to
    // load. The working fallback is back by now, yet the label is expected to stay empty and not
    // switch to it.
    ASSERT_TRUE(rendertest::writeSolidPng(dir.file("fake.ttf"), 4, 4, Color4B::WHITE));
    Label* broken = addLabel("text", 24, dir.file("fake.ttf"));
    EXPECT_EQ(broken->getContentSize(), engine::Size(0, 0));
    EXPECT_TRUE(logs.contains("fake.ttf"));
}

// Number atlas --------------------------------------------------------------------------------

TEST_F(LabelTest, NumberAtlasShowsTheCellsOfItsCharacters) {
    // Ten cells of 10 x 12 in a row, digit d coloured (25 d, 255 - 25 d, 0).
    rendertest::TempDir dir;
    // Each digit gets a colour of its own, so a pixel tells which cell was drawn: 3 is (75, 180,
    // 0).
    auto digitColor = [](int d) {
        return Color4B(static_cast<uint8_t>(25 * d), static_cast<uint8_t>(255 - 25 * d), 0, 255);
    };
    ASSERT_TRUE(rendertest::writePng(dir.file("digits.png"), 100, 12,
                                     [&](int x, int) { return digitColor(x / 10); }));
    // The last argument names the character of the first cell; the others follow by character
    // code, so '7' takes the cell from x 70 to 79.
    engine::LabelAtlas* label =
        engine::LabelAtlas::create("3075", dir.file("digits.png"), 10, 12, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), engine::Size(40, 12));
    label->setPosition(Vec2(100, 100));
    scene()->addChild(label);
    engine::Image frame = drawFrame();
    const int digits[] = {3, 0, 7, 5};
    for (int i = 0; i < 4; ++i) {
        // Unlike the labels above, this one has its bottom-left corner at its position. Character
        // i spans 100 + 10 i to 110 + 10 i, and the sample is taken in its middle.
        EXPECT_TRUE(colorNear(pixel(frame, 105 + 10 * i, 106), digitColor(digits[i]), 3)) << i;
    }

    label->setString("9:1");  // ':' has no cell: a gap of one cell
    EXPECT_EQ(label->getContentSize(), engine::Size(30, 12));
    // ':' comes right after '9', which makes it index 10 in a row that ends at 9. It counts
    // towards the width of 30 but gets no quad.
    EXPECT_EQ(label->getQuadCount(), 2u);
    frame = drawFrame();
    EXPECT_TRUE(colorNear(pixel(frame, 105, 106), digitColor(9), 3));
    EXPECT_TRUE(colorNear(pixel(frame, 115, 106), Color4B(0, 0, 0, 255), 3));
    EXPECT_TRUE(colorNear(pixel(frame, 125, 106), digitColor(1), 3));

    rendertest::LogCapture logs;
    engine::LabelAtlas* missing =
        engine::LabelAtlas::create("12", dir.file("none.png"), 10, 12, '0');
    ASSERT_NE(missing, nullptr);
    // The size comes from the text and the cell size, 2 x 10 by 12, so layout still works when the
    // picture can't be loaded.
    EXPECT_EQ(missing->getContentSize(), engine::Size(20, 12));
    EXPECT_TRUE(logs.contains("none.png"));
    // A cell width of 0 can't divide the picture into columns, so creation itself fails, although
    // the file is there.
    EXPECT_EQ(engine::LabelAtlas::create("1", dir.file("digits.png"), 0, 12, '0'), nullptr);
}

}  // namespace
