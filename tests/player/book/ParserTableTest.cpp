// The description reader over small json.txt texts: each coordinate rule, each value form and
// each failure rule, one table row per case.
//
// Sections, in order: the table's helpers and rows: the coordinate rules, each value form and each
// failure rule of the description reader; the cases run over the table; a deep book on a small
// stack; the page data model's rectangles and clears; unsafe file names.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "player/BookFiles.h"
#include "player/JsonParser.h"
#include "support/SmallStack.h"

namespace {

using PQ::BookData;
using PQ::JsonParser;
using PQ::PageData;

// The two scales differ, so a value read by the wrong rule gives a wrong number. The row names use
// letters for the rules: P is value * kCs - kOff, L is value * kCs, S is value * kRs. A text of
// "100" gives x = 190 by P, 200 by L and 50 by S.
constexpr float kRs = 0.5f;
constexpr float kCs = 2.0f;
// The offset differs in x and y, so swapped axes show up as well.
const engine::Vec2 kOff(10, 20);

std::string book(const std::string& pages) {
    return "{\"book\":[" + pages + "]}";
}

// Builds one sprite element. The tag also goes into the image name, so "s1.png" found elsewhere
// can be traced to sprite 1. extra is placed after the last key and has to begin with a comma. The
// tag is text, which lets a row pass one that is not a number.
std::string sprite(const std::string& tag, const std::string& extra = "",
                   const std::string& touch = "no") {
    return "{\"sprite\":{\"image\":\"s" + tag +
           ".png\",\"sound\":\"s.mp3\",\"position\":{\"x\":\"100\",\"y\":\"50\",\"z\":\"3\"},"
           "\"anchorPoint\":{\"x\":\"0.5\",\"y\":\"0\"},\"tag\":\"" +
           tag + "\",\"opacity\":\"200\",\"scale\":\"2\",\"rotation\":\"30\",\"touchenable\":\"" +
           touch + "\"" + extra + "}}";
}

// Wraps sprites, already joined by commas, in a standard page. extra follows the "spriteset" array
// and has to bring its own leading comma.
std::string standard(const std::string& sprites, const std::string& extra = "") {
    return "{\"page\":{\"sound\":\"n.mp3\",\"interrupt\":\"no\",\"pagetype\":\"standard\","
           "\"spriteset\":[" +
           sprites + "]" + extra + "}}";
}

// keys closes the page object, so unlike the extra of standard() it starts without a comma. It has
// to hold at least one key, or the comma before it would break the JSON.
std::string game(const std::string& keys) {
    return "{\"page\":{\"sound\":\"\",\"interrupt\":\"yes\",\"pagetype\":\"game\"," + keys + "}}";
}

// Builds one member of an animation group: event is "send" or "receive", and anims is a
// comma-joined list made with anim(). extra starts with a comma and carries optional keys such as
// "times".
std::string member(const std::string& event, const std::string& tag, const std::string& anims,
                   const std::string& type = "null", const std::string& extra = "") {
    return "{\"event\":\"" + event + "\",\"spritetag\":\"" + tag + "\",\"animationtype\":\"" +
           type + "\",\"animationset\":[" + anims + "]" + extra + "}";
}

// property is the inside of the "property" object, without its braces, since each style reads
// different keys.
std::string anim(const std::string& style, const std::string& property,
                 const std::string& category = "touch") {
    return "{\"animation\":{\"style\":\"" + style + "\",\"category\":\"" + category +
           "\",\"property\":{" + property + "}}}";
}

// The leading comma is included, so the result can be handed straight to standard() as its extra.
std::string groups(const std::string& g) {
    return ",\"animationgroupset\":[" + g + "]";
}
std::string group(const std::string& members) {
    return "{\"animationgroup\":[" + members + "]}";
}

// Looks for a part of any message rather than a whole one, so a row can check the wording, the
// place in brackets or both. Used with EXPECT_FALSE it proves that no message at all holds the
// part.
bool hasMessage(const JsonParser& p, const std::string& part) {
    for (const std::string& m : p.getMessages())
        if (m.find(part) != std::string::npos)
            return true;
    return false;
}

// One row: text is the whole json.txt, and code is what parseText must return. Many faulty rows
// still expect 0, because a fault inside a page is reported as a message and does not fail the
// book.
struct Case {
    const char* name;
    std::string text;
    int code;
    // May be null when the return code is all there is to check; the test asks before calling it.
    std::function<void(const BookData&, const JsonParser&)> check;
};

// Pages are numbered from 1, as in the messages. at() throws for a missing page, which fails the
// row instead of reading a page that is not there. The page is returned as a copy.
PageData page1(const BookData& b) {
    return b.getPageData().at(1);
}
std::vector<PQ::AnimationGroupData> groupsOf(const BookData& b) {
    return page1(b).getAnimationGroupSetData();
}
// Group g counts from 0. In each entry first is the sender and second holds the receivers. A group
// without a sender still has an entry, so this gives a default member for it.
PQ::AnimationGroupMemberData senderOf(const BookData& b, size_t g) {
    return groupsOf(b).at(g).getAnimationGroupMemberData().at(0).first.member();
}

// Builds the whole table anew on each call. A row's place in it is its test parameter, so the
// order has to be the same every time.
std::vector<Case> cases() {
    // A plain animation for rows that need a sender with some content but do not check its values.
    const std::string move =
        anim("move", "\"endposition\":{\"x\":\"10\",\"y\":\"10\"},\"duration\":\"1\"");
    return {
        {"empty text", "", JsonParser::kEmptyJson,
         [](const BookData&, const JsonParser& p) {
             EXPECT_TRUE(hasMessage(p, "json.txt is empty (book/json.txt)"));
         }},
        {"not JSON is its own error", "{\"book\":[", JsonParser::kMalformed,
         [](const BookData& b, const JsonParser& p) {
             // The text breaks off inside the array; nothing of it may remain as a page.
             EXPECT_EQ(b.getPages(), 0);
             EXPECT_TRUE(hasMessage(p, "bookData is wrong"));
         }},
        {"book not an array", "{\"book\":{}}", JsonParser::kMalformed,
         [](const BookData&, const JsonParser& p) {
             // This text is valid JSON of the wrong shape, yet it shares the code and message of
             // text that is not JSON.
             EXPECT_TRUE(hasMessage(p, "bookData is wrong"));
         }},
        {"root not an object", "[1,2]", JsonParser::kMalformed, nullptr},
        {"a book without pages is its own error", book(""), JsonParser::kNoPages,
         [](const BookData& b, const JsonParser& p) {
             // An empty "book" array has the right shape, so it gets a code of its own instead of
             // kMalformed.
             EXPECT_EQ(b.getPages(), 0);
             EXPECT_TRUE(hasMessage(p, "bookData is wrong: the book has no pages (book/json.txt)"));
         }},
        {"position rule P, anchor N, scale S, z, flags", book(standard(sprite("4"))), 0,
         [](const BookData& b, const JsonParser&) {
             // Sprites are looked up by their tag, here 4, not by their place in the set.
             PQ::SpriteData s = page1(b).getSpriteData().at(4);
             // 100 * 2 - 10 = 190, and for y 50 * 2 - 20 = 80.
             EXPECT_FLOAT_EQ(s.getPosition().x, 100 * kCs - kOff.x);
             EXPECT_FLOAT_EQ(s.getPosition().y, 50 * kCs - kOff.y);
             // z, anchor, opacity and rotation are taken as written; position and scale alone are
             // converted here, the scale to 2 * 0.5 = 1.
             EXPECT_EQ(s.getZOrder(), 3);
             EXPECT_FLOAT_EQ(s.getAnchorPoint().x, 0.5f);
             EXPECT_FLOAT_EQ(s.getScale(), 2 * kRs);
             EXPECT_FLOAT_EQ(s.getOpacity(), 200);
             EXPECT_FLOAT_EQ(s.getRotation(), 30);
             EXPECT_EQ(s.getTouchEnable(), "no");
             // An optional key that is absent reads as empty text, which differs from an explicit
             // "no".
             EXPECT_EQ(s.getIsAlpha(), "");
             EXPECT_EQ(page1(b).getInterrupt(), "no");
         }},
        {"same tag twice keeps the later",
         book(standard(sprite("4") + "," + sprite("4", ",\"isalphadetection\":\"yes\""))), 0,
         [](const BookData& b, const JsonParser&) {
             // The tag is the key, so the second sprite replaces the first. It alone has
             // "isalphadetection", which tells the two apart.
             ASSERT_EQ(page1(b).getSpriteData().size(), 1u);
             EXPECT_EQ(page1(b).getSpriteData().at(4).getIsAlpha(), "yes");
         }},
        {"draggable with end position",
         book(standard(sprite("1", ",\"endposition\":{\"x\":\"300\",\"y\":\"200\"}", "yes"))), 0,
         [](const BookData& b, const JsonParser&) {
             // The end position follows the same rule as the position: (300, 200) becomes (590,
             // 380).
             EXPECT_EQ(page1(b).getSpriteData().at(1).getEndPosition(),
                       engine::Vec2(300 * kCs - kOff.x, 200 * kCs - kOff.y));
         }},
        {"draggable without end position", book(standard(sprite("1", "", "yes"))), 0,
         [](const BookData& b, const JsonParser& p) {
             // A sprite that can be touched but has no end position is kept with a zero one and a
             // message; the book still reads with code 0.
             EXPECT_EQ(page1(b).getSpriteData().at(1).getEndPosition(), engine::Vec2());
             EXPECT_TRUE(hasMessage(p, "error."));
         }},
        {"a number where a text belongs counts as missing",
         book("{\"page\":{\"sound\":\"\",\"interrupt\":\"no\",\"pagetype\":\"standard\","
              "\"spriteset\":[{\"sprite\":{\"image\":\"a.png\",\"sound\":\"\",\"position\":{\"x\":"
              "100,\"y\":\"1\",\"z\":\"1\"}}}]}}"),
         0,
         [](const BookData& b, const JsonParser& p) {
             // This sprite has no tag and is found under 0. Its x is the JSON number 100 instead
             // of the text "100", so the whole position counts as missing: y is lost too, and no
             // scale or offset is applied to the zero vector.
             PQ::SpriteData s = page1(b).getSpriteData().at(0);
             EXPECT_EQ(s.getImageId(), "a.png");
             EXPECT_EQ(s.getPosition(), engine::Vec2());
             EXPECT_TRUE(hasMessage(p, "error.sprite has no \"position\""));
         }},
        {"spriteset not an array",
         book("{\"page\":{\"sound\":\"\",\"interrupt\":\"no\",\"pagetype\":\"standard\","
              "\"spriteset\":{}}}"),
         0,
         [](const BookData& b, const JsonParser& p) {
             // The wrong type costs the page its sprites, not the book its page.
             EXPECT_TRUE(page1(b).getSpriteData().empty());
             EXPECT_TRUE(hasMessage(p,
                                    "gameData is wrong: the standard page's \"spriteset\" is "
                                    "not an array (book/json.txt, page 1)"));
         }},
        {"lines name the page and the element read",
         book(standard(sprite("1")) + "," +
              standard(sprite("2") + ",{\"sprite\":{\"image\":\"a.png\",\"tag\":\"7\"}}," +
                       sprite("x"))),
         0,
         [](const BookData&, const JsonParser& p) {
             // The place in brackets follows the reading: page 2 has one sprite without a sound,
             // then one whose tag is no number. That tag is quoted as written, since there is no
             // value to print.
             EXPECT_TRUE(hasMessage(p,
                                    "error.sprite has no \"sound\" (book/json.txt, page 2, "
                                    "sprite tag 7)"));
             EXPECT_TRUE(
                 hasMessage(p, "not a number: \"x\" (book/json.txt, page 2, sprite tag x)"));
             // Page 1 has no faults, so a message naming it would mean the place was not moved on
             // to page 2.
             EXPECT_FALSE(hasMessage(p, "page 1"));
         }},
        {"an unknown game type is named",
         book(game("\"gametype\":\"chess\",\"gameset\":[]") + "," +
              game("\"gametype\":\"maze\",\"gameset\":[]")),
         0,
         [](const BookData&, const JsonParser& p) {
             EXPECT_TRUE(hasMessage(p,
                                    "gametype \"chess\" is none of the games: the page shows "
                                    "its sprites without a game (book/json.txt, page 1)"));
             // "maze" is a known type; naming it would mean the check complains about every game
             // page.
             EXPECT_FALSE(hasMessage(p, "gametype \"maze\""));
         }},
        {"an unknown page type is named",
         book("{\"page\":{\"sound\":\"\",\"interrupt\":\"no\",\"pagetype\":\"comic\"}}"), 0,
         [](const BookData&, const JsonParser& p) {
             EXPECT_TRUE(hasMessage(p,
                                    "pagetype \"comic\" is neither \"standard\" nor \"game\": "
                                    "the page shows its overlay alone (book/json.txt, page 1)"));
         }},
        {"page element of another kind", book("[],{\"page\":7}"), 0,
         [](const BookData& b, const JsonParser&) {
             // Both elements have the wrong kind but still count as pages, so the pages after such
             // an element would keep their numbers.
             EXPECT_EQ(b.getPages(), 2);
             EXPECT_EQ(b.getPageData().at(1).getPageType(), "");
         }},
        {"missing page keys do not end reading", book("{\"page\":{}}"), 0,
         [](const BookData& b, const JsonParser& p) {
             EXPECT_EQ(b.getPages(), 1);
             EXPECT_TRUE(hasMessage(p, "\"pagetype\""));
         }},
        {"moveby L, bezierby control points P end L",
         book(standard(
             sprite("1"),
             groups(group(member(
                 "send", "1",
                 anim("moveby", "\"endposition\":{\"x\":\"10\",\"y\":\"10\"},\"duration\":\"1\"") +
                     "," +
                     anim("bezierby",
                          "\"endposition\":{\"x\":\"1\",\"y\":\"2\"},\"controlPoint_1\":{\"x\":"
                          "\"3\",\"y\":\"4\"},\"controlPoint_2\":{\"x\":\"5\",\"y\":\"6\"},"
                          "\"duration\":\"2\""),
                 "sequence"))))),
         0,
         [](const BookData& b, const JsonParser&) {
             auto a = senderOf(b, 0).getAnimationData();
             ASSERT_EQ(a.size(), 2u);
             // A "moveby" end is a distance, so it is scaled but not shifted: 10 * 2 = 20.
             // Subtracting the offset would bend the path.
             EXPECT_EQ(a[0].getEndPosition(), engine::Vec2(20, 20));
             EXPECT_EQ(a[1].getEndPosition(), engine::Vec2(2, 4));
             // The control points are shifted although the end of the same animation is not: (3,
             // 4) becomes (-4, -12), while the end (1, 2) becomes (2, 4).
             EXPECT_EQ(a[1].getBezierPointOne(), engine::Vec2(3 * kCs - kOff.x, 4 * kCs - kOff.y));
             EXPECT_EQ(a[1].getBezierPointTwo(), engine::Vec2(5 * kCs - kOff.x, 6 * kCs - kOff.y));
             EXPECT_FLOAT_EQ(a[1].getDuration(), 2);
             // The animation text names neither image nor sound; both come from the sprite of the
             // sender's tag, so the sprites have to be read before the groups.
             EXPECT_EQ(a[0].getImageId(), "s1.png");
             EXPECT_EQ(a[0].getSoundId(), "s.mp3");
         }},
        {"scaleby is a factor: not by the resource scale",
         book(standard(
             sprite("1"),
             groups(group(member("send", "1",
                                 anim("scaleby", "\"scale\":\"1.2\",\"duration\":\"0.1\"") + "," +
                                     anim("scaleby", "\"scale\":\"0.8333\",\"duration\":\"0.1\""),
                                 "sequence"))))),
         0,
         [](const BookData& b, const JsonParser&) {
             auto a = senderOf(b, 0).getAnimationData();
             ASSERT_EQ(a.size(), 2u);
             // The two factors undo each other, 1.2 * 0.8333 being about 1. Multiplied by kRs they
             // would be 0.6 and 0.41665, and the sprite would end at a quarter of its size.
             EXPECT_FLOAT_EQ(a[0].getScale(), 1.2f);
             EXPECT_FLOAT_EQ(a[1].getScale(), 0.8333f);
         }},
        {"scale S, jump height L, scaleXY S, diyrotate centre P",
         book(standard(
             sprite("1"),
             groups(group(member(
                 "send", "1",
                 anim("scale", "\"scale\":\"3\",\"duration\":\"1\"") + "," +
                     anim("jump",
                          "\"endposition\":{\"x\":\"1\",\"y\":\"1\"},\"height\":\"5\",\"jumps\":"
                          "\"2\",\"duration\":\"1\"") +
                     "," + anim("scaleXY", "\"scaleX\":\"2\",\"scaleY\":\"4\",\"duration\":\"1\"") +
                     "," +
                     anim("diyrotateby",
                          "\"center\":{\"x\":\"100\",\"y\":\"100\"},\"degrees\":\"90\",\"radius\":"
                          "\"50\",\"duration\":\"1\"") +
                     "," + anim("imagereplace", "\"count\":\"3\"")))))),
         0,
         [](const BookData& b, const JsonParser&) {
             auto a = senderOf(b, 0).getAnimationData();
             ASSERT_EQ(a.size(), 5u);
             // An absolute scale does take the resource scale: 3 * 0.5 = 1.5.
             EXPECT_FLOAT_EQ(a[0].getScale(), 3 * kRs);
             // A jump's height is a length, 5 * 2 = 10, while its end is a place and is shifted
             // too: (1, 1) becomes (-8, -18).
             EXPECT_FLOAT_EQ(a[1].getHeight(), 5 * kCs);
             EXPECT_EQ(a[1].getEndPosition(), engine::Vec2(1 * kCs - kOff.x, 1 * kCs - kOff.y));
             EXPECT_EQ(a[1].getJumps(), 2);
             EXPECT_FLOAT_EQ(a[2].getScaleX(), 2 * kRs);
             EXPECT_FLOAT_EQ(a[2].getScaleY(), 4 * kRs);
             EXPECT_EQ(a[3].getCenter(), engine::Vec2(200 - kOff.x, 200 - kOff.y));
             // The radius is kept as written, 50, although the centre beside it is converted to
             // (190, 180).
             EXPECT_FLOAT_EQ(a[3].getRadius(), 50);
             EXPECT_EQ(a[4].getCount(), 3);
         }},
        {"group without sender does not borrow the previous one",
         book(standard(
             sprite("1") + "," + sprite("2"),
             groups(group(member("send", "1", move)) + "," + group(member("receive", "2", move))))),
         0,
         [](const BookData& b, const JsonParser&) {
             ASSERT_EQ(groupsOf(b).size(), 2u);
             EXPECT_EQ(senderOf(b, 0).getSpriteTag(), 1);
             // The second group holds only a receiver. Its sender has to be a fresh one with tag 0
             // and no animations; a sender kept from the loop before would show tag 1.
             EXPECT_EQ(senderOf(b, 1).getSpriteTag(), 0);
             EXPECT_TRUE(senderOf(b, 1).getAnimationData().empty());
         }},
        {"\"Send\" in another case is skipped; receiver without spritetag not added",
         book(standard(
             sprite("1"),
             groups(
                 group(member("Send", "1", move) + "," + member("send", "1", move) + "," +
                       "{\"event\":\"receive\",\"animationtype\":\"null\",\"animationset\":[]}")))),
         0,
         [](const BookData& b, const JsonParser& p) {
             // Event names are compared with their case, so "Send" is no sender. The receiver
             // without a tag is left out of second and reported, while the group itself stays.
             auto pair = groupsOf(b).at(0).getAnimationGroupMemberData().at(0);
             EXPECT_EQ(pair.first.member().getSpriteTag(), 1);
             EXPECT_TRUE(pair.second.empty());
             EXPECT_TRUE(hasMessage(p, "error = group member has no \"spritetag\""));
         }},
        {"repeat without times is a failure; times read for repeat",
         book(standard(sprite("1"),
                       groups(group(member("send", "1", move, "repeat", ",\"times\":\"3\""))))),
         0, [](const BookData& b, const JsonParser&) { EXPECT_EQ(senderOf(b, 0).getTimes(), 3); }},
        {"combinations of the sender",
         book(standard(
             sprite("1"),
             groups(group(member("send", "1", move, "null",
                                 ",\"animationcomboset\":[{\"animationcombo\":{\"animationtype\":"
                                 "\"spawn\",\"animationids\":\"1-2\"}}]"))))),
         0,
         [](const BookData& b, const JsonParser&) {
             auto combos = senderOf(b, 0).getAnimationComboData();
             ASSERT_EQ(combos.size(), 1u);
             // The ids stay one text, "1-2"; the reader does not split them.
             EXPECT_EQ(combos[0].getAniamtionIds(), "1-2");
         }},
        {"animationgroupset not an array", book(standard(sprite("1"), ",\"animationgroupset\":{}")),
         0,
         [](const BookData& b, const JsonParser& p) {
             // The sprites were read before this key, so only the animations are lost.
             EXPECT_TRUE(page1(b).getAnimationGroupSets().empty());
             EXPECT_TRUE(hasMessage(p, "animationGroupData is wrong"));
         }},
        {"subtitle P, movie L/S, particle L and z truncation",
         book(standard(
             sprite("1"),
             ",\"subtitlesound\":\"t.mp3\",\"subtitleset\":[{\"subtitle\":{\"image\":\"t.png\","
             "\"position\":{\"x\":\"10\",\"y\":\"20\",\"z\":\"5\"},\"starttime\":\"2\","
             "\"duration\":\"3\",\"animationeffect\":\"fade\"}}]"
             ",\"movieset\":[{\"movie\":{\"movie\":\"m.mp4\",\"scalingmode\":\"a\","
             "\"controlstyle\":\"b\",\"moviesourcetype\":\"c\",\"frame\":{\"x\":\"100\",\"y\":"
             "\"50\",\"width\":\"40\",\"height\":\"20\"}}}]"
             ",\"particleset\":[{\"particle\":{\"particle\":\"snow\",\"category\":\"auto\","
             "\"image\":\"p.png\",\"position\":{\"x\":\"10\",\"y\":\"10\",\"z\":\"2.9\"}}},"
             "{\"particle\":{\"particle\":\"rain\",\"category\":\"touch\",\"image\":\"p.png\","
             "\"position\":{\"x\":\"1\",\"y\":\"1\",\"z\":\"-2.9\"}}}]")),
         0,
         [](const BookData& b, const JsonParser&) {
             PageData p = page1(b);
             EXPECT_EQ(p.getSubtitleSoundId(), "t.mp3");
             auto sub = p.getSubtitleSet().at(0);
             // (10, 20) becomes 20 - 10 and 40 - 20, which is (10, 20) again; the agreement with
             // the input is chance.
             EXPECT_EQ(sub.getPosition(), engine::Vec2(20 - kOff.x, 40 - kOff.y));
             EXPECT_FLOAT_EQ(sub.getStartTime(), 2);
             // The frame is a vector of four: x and y are the place, z the width and w the height.
             // The place is scaled by kCs without the offset, the size by kRs, so 40 by 20 becomes
             // 20 by 10.
             auto frame = p.getMovieData().at(0).getFrame();
             EXPECT_FLOAT_EQ(frame.x, 200);
             EXPECT_FLOAT_EQ(frame.y, 100);
             EXPECT_FLOAT_EQ(frame.z, 20);
             EXPECT_FLOAT_EQ(frame.w, 10);
             auto parts = p.getParticleSystemData();
             // Particles, like movies, are scaled without the offset, unlike the subtitle above.
             EXPECT_EQ(parts.at(0).getPosition(), engine::Vec2(20, 20));
             // The fraction is cut towards zero: "2.9" gives 2 and "-2.9" gives -2, where rounding
             // down would give -3.
             EXPECT_EQ(parts.at(0).getZorder(), 2);
             EXPECT_EQ(parts.at(1).getZorder(), -2);
         }},
        {"subtitle missing a key keeps what was read",
         book(standard(sprite("1"),
                       ",\"subtitleset\":[{\"subtitle\":{\"image\":\"t.png\"}}],\"movieset\":7")),
         0,
         [](const BookData& b, const JsonParser& p) {
             auto subs = page1(b).getSubtitleSet();
             // The entry stays with the image it had when the missing key was met. The message
             // about "movieset" shows that reading went on afterwards.
             ASSERT_EQ(subs.size(), 1u);
             EXPECT_EQ(subs[0].getImageId(), "t.png");
             EXPECT_TRUE(hasMessage(p, "movieData is wrong"));
         }},
        {"game page: lines, render rect, key paths, game sprites",
         book(game(
             "\"gametype\":\"maze\",\"isorder\":\"yes\","
             "\"lineset\":[{\"line\":{\"linegroupid\":\"7\",\"linemode\":\"m\",\"linetagset\":[{"
             "\"linetag\":{\"starttag\":\"1\",\"endtag\":\"2\"}}]}}],"
             "\"renderrect\":{\"x\":\"100\",\"y\":\"50\",\"w\":\"40\",\"h\":\"20\"},"
             "\"keypathset\":[{\"keypath\":{\"startpoint\":{\"category\":\"1\",\"position\":{\"x\":"
             "\"1\",\"y\":\"1\"}},"
             "\"endpoint\":{\"category\":\"2\",\"position\":{\"x\":\"2\",\"y\":\"2\"},"
             "\"animationgroup\":{\"spritetag\":\"9\",\"animationtype\":\"null\",\"animationset\":"
             "[" +
             move +
             "]}},"
             "\"normalpointset\":[{\"normalpoint\":{\"number\":\"1\",\"position\":{\"x\":\"3\","
             "\"y\":\"3\"}}}]}},"
             "{\"keypath\":{\"startpoint\":{\"category\":\"1\",\"position\":{\"x\":\"1\",\"y\":"
             "\"1\"}},\"endpoint\":{\"category\":\"2\",\"position\":{\"x\":\"2\",\"y\":\"2\"}}}}],"
             "\"gameset\":[" +
             sprite("5",
                    ",\"color\":{\"r\":\"1\",\"g\":\"2\",\"b\":\"3\"},\"finishposition\":{\"x\":"
                    "\"1\",\"y\":\"1\"},\"startscale\":\"2\",\"endscale\":\"4\",\"iswin\":\"yes\","
                    "\"orderid\":\"3\"") +
             "," + sprite("6") + "]")),
         0,
         [](const BookData& b, const JsonParser&) {
             PageData p = page1(b);
             EXPECT_EQ(p.getGameType(), "maze");
             EXPECT_EQ(p.getIsOrder(), "yes");
             EXPECT_EQ(p.getComplexLineData().at(0).getLineGroupId(), 7);
             EXPECT_EQ(p.getComplexLineData().at(0).getComplexLineTagData().at(0).getEndTag(), 2);
             engine::Rect r = p.getRenderRect();
             // The text gives the middle of the rectangle, the data its lower corner. The size
             // becomes 80 by 40, so half of it is taken off the converted middle: 190 - 40 = 150
             // and 80 - 20 = 60.
             EXPECT_FLOAT_EQ(r.origin.x, 200 - kOff.x - 40);
             EXPECT_FLOAT_EQ(r.origin.y, 100 - kOff.y - 20);
             EXPECT_FLOAT_EQ(r.size.width, 80);
             auto paths = p.getKeyPathData();
             ASSERT_EQ(paths.size(), 2u);
             // Tag 9 comes from the end point's own "animationgroup". Points without such a group
             // hold -2, which marks that no sprite belongs to them and cannot be mistaken for the
             // 0 of a default sender.
             EXPECT_EQ(paths[0].getEndPointData().getSpriteTag(), 9);
             EXPECT_EQ(paths[0].getNormalPointData().at(0).getSpriteTag(), -2);
             EXPECT_EQ(paths[1].getEndPointData().getSpriteTag(), -2);
             EXPECT_EQ(paths[1].getStartPointData().getSpriteTag(), -2);
             auto g = p.getGameSpriteData();
             ASSERT_EQ(g.size(), 2u);
             // Game sprites are kept in the order of the set: tag 5 is at index 0, where the
             // sprites of a standard page are looked up by tag.
             EXPECT_EQ(g[0].getTag(), 5);
             // Red, green and blue are held in x, y and z, unscaled.
             EXPECT_FLOAT_EQ(g[0].getColor().z, 3);
             EXPECT_FLOAT_EQ(g[0].getStartScale(), 2 * kRs);
             EXPECT_EQ(g[0].getOrderId(), 3);
             // A sprite without "color" has -1 in x, a value no written colour component would
             // normally have, so black stays distinct from no colour.
             EXPECT_FLOAT_EQ(g[1].getColor().x, -1);
         }},
        {"gameset not an array keeps what came before",
         book(game("\"gametype\":\"draw\",\"renderrect\":{\"x\":\"1\",\"y\":\"1\",\"w\":\"2\","
                   "\"h\":\"2\"},\"gameset\":\"x\"")),
         0,
         [](const BookData& b, const JsonParser& p) {
             EXPECT_TRUE(page1(b).getGameSpriteData().empty());
             // The rectangle was read before the faulty "gameset" and is kept: 2 * 2 = 4.
             EXPECT_FLOAT_EQ(page1(b).getRenderRect().size.width, 4);
             EXPECT_TRUE(hasMessage(p, "gameData is wrong"));
         }},
        {"key path whose end group lacks a key is dropped",
         book(game("\"gametype\":\"maze\",\"keypathset\":[{\"keypath\":{\"startpoint\":{"
                   "\"category\":\"1\",\"position\":{\"x\":\"1\",\"y\":\"1\"}},"
                   "\"endpoint\":{\"category\":\"2\",\"position\":{\"x\":\"2\",\"y\":\"2\"},"
                   "\"animationgroup\":{\"animationtype\":\"null\",\"animationset\":[]}}}}],"
                   "\"gameset\":[]")),
         0,
         [](const BookData& b, const JsonParser&) {
             // Without any "animationgroup" an end point is kept with tag -2, as in the full game
             // page above. Here the group is present but has no "spritetag", and the whole path
             // goes.
             EXPECT_TRUE(page1(b).getKeyPathData().empty());
         }},
        {"deeply wrong types everywhere",
         book("{\"page\":{\"sound\":1,\"interrupt\":[],\"pagetype\":\"game\",\"gametype\":{},"
              "\"lineset\":[1,{\"line\":[]}],\"keypathset\":[null],"
              "\"renderrect\":[],\"gameset\":[1,{\"sprite\":[]}],\"subtitleset\":[1],"
              "\"animationgroupset\":[1,{\"animationgroup\":[1,{\"event\":\"send\","
              "\"animationset\":[1]}]}],"
              "\"movieset\":[[]],\"particleset\":[{\"particle\":1}]}}"),
         0,
         [](const BookData& b, const JsonParser& p) {
             // Each set holds elements of the wrong kind. The reader has to step over them and
             // reach the last set, and still return 0.
             EXPECT_EQ(b.getPages(), 1);
             // Places count from 1 and include the elements that were skipped: the second game
             // sprite is the one after the bare 1.
             EXPECT_TRUE(hasMessage(p, "(book/json.txt, page 1, game sprite 2)"));
             EXPECT_TRUE(hasMessage(p, "(book/json.txt, page 1, animation group 2, member 2)"));
             EXPECT_TRUE(hasMessage(p, "(book/json.txt, page 1, particle 1)"));
         }},
    };
}

// The parameter is an index into cases() rather than a Case, so test names end in plain numbers.
class ParserTable : public ::testing::TestWithParam<size_t> {};

TEST_P(ParserTable, ReadsAsTheFormatSays) {
    // The row is copied, because the table made by cases() is gone at the end of this statement
    // and a reference into it would dangle.
    const Case c = cases().at(GetParam());
    SCOPED_TRACE(c.name);
    JsonParser parser;
    int code = parser.parseText(c.text, "book", kRs, kCs, kOff);
    // EXPECT lets the row's own check run after a wrong code, so its messages can help to explain
    // the failure.
    EXPECT_EQ(code, c.code);
    // Calling an empty std::function would throw, hence the question first.
    if (c.check)
        c.check(parser.getBook(), parser);
}

// The end of the range is exclusive and taken from the table, so a new row is run without a change
// here. A row put in the middle renumbers the tests after it.
INSTANTIATE_TEST_SUITE_P(Cases, ParserTable, ::testing::Range<size_t>(0, cases().size()));

// A json.txt nested deep must not overflow the stack of the thread reading it.
TEST(ParserDepth, ADeepBookIsMalformedOnASmallStack) {
    // The first text is nested from its very start, the second only inside a page's "spriteset",
    // after keys that are in order. The depth has to be stopped in both places, and a deep page
    // spoils the whole book.
    const std::string texts[] = {
        testsupport::deepJson(1000000),
        book("{\"page\":{\"sound\":\"n.mp3\",\"spriteset\":" + testsupport::deepJson(200000, true) +
             "}}"),
    };
    for (const std::string& text : texts) {
        JsonParser parser;
        int code = 0;
        // The reading runs on the small stack and hands its code back through the captured
        // variable. code starts at 0, the value of a good read, so a call that never ran would
        // fail the check below.
        ASSERT_TRUE(testsupport::runOnSmallStack(
            [&] { code = parser.parseText(text, "book", kRs, kCs, kOff); }));
        EXPECT_EQ(code, JsonParser::kMalformed);
        // The message is compared up to the word "offset", since the two texts pass the limit at
        // different places.
        EXPECT_TRUE(
            hasMessage(parser, "bookData is wrong: nested deeper than 256 levels at offset"));
    }
}

TEST(PageDataModel, RenderRectAndClears) {
    PageData page;
    // With scale 1 and no offset just the centring is left: 100 - 40 / 2 = 80 and 50 - 20 / 2 =
    // 40.
    page.setRenderRect("100", "50", "40", "20", 1, engine::Vec2());
    EXPECT_EQ(page.getRenderRect().origin, engine::Vec2(80, 40));
    // One entry goes into each list so that clear() has something to remove.
    page.setKeyPathData(PQ::KeyPathData());
    page.setComplexLineData(PQ::ComplexLineData());
    page.clear();
    EXPECT_TRUE(page.getKeyPathData().empty());
    EXPECT_TRUE(page.getComplexLineData().empty());
    EXPECT_EQ(page.getRenderRect().size.width, 0);

    PQ::NormalPointData normal;
    normal.setTimes("4");
    normal.setSpriteTag("7");
    // clear() puts the tag back to -2, not 0, but leaves the times at 4. Code that reuses a point
    // after clear() has to set the times again.
    normal.clear();
    EXPECT_EQ(normal.getSpriteTag(), -2);
    EXPECT_EQ(normal.getTimes(), 4);
    // A fresh point starts from the same -2, with no times.
    PQ::KeyPointData key;
    EXPECT_EQ(key.getSpriteTag(), -2);
    EXPECT_EQ(key.getTimes(), 0);

    PQ::BookData data;
    data.setWinSizeOffset(engine::Vec2(3, 4));
    data.setPages(3);
    // The offset belongs to the window rather than to the book's content, so it outlives clear()
    // while the page count goes back to 0.
    data.clear();
    EXPECT_EQ(data.getPages(), 0);
    EXPECT_EQ(data.getWinSizeOffset(), engine::Vec2(3, 4));
}

// join() answers with an empty text for a name it refuses, so callers can treat it like a missing
// file. Subfolders are allowed as long as the name stays below the given folder.
TEST(BookFileNames, UnsafeNamesCountAsMissing) {
    EXPECT_EQ(PQ::BookFiles::join("b", "image", "a.png"), "b/image/a.png");
    EXPECT_EQ(PQ::BookFiles::join("b", "image", "sub/a.png"), "b/image/sub/a.png");
    // The refused forms are an empty name, a step upwards at the start, in the middle or alone, an
    // absolute path, a backslash and a drive letter. "a/../../x.png" goes down before it climbs
    // out, so looking at the first part is not enough.
    for (const char* bad :
         {"", "../json.txt", "a/../../x.png", "/etc/passwd", "a\\b.png", "..", "C:/x.png"})
        EXPECT_EQ(PQ::BookFiles::join("b", "image", bad), "") << bad;
    // Two dots inside a name are no step upwards; a plain search for ".." would refuse this file.
    EXPECT_EQ(PQ::BookFiles::join("b", "image", "a..b.png"), "b/image/a..b.png");
}

}  // namespace
