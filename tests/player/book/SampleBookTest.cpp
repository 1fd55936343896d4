// The sample books of samples/books/ as the player meets them: the broken one opens with clear
// errors and plays without a crash, the malformed one opens nothing, the games book shows its
// game pages.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "PlayerTestSupport.h"
#include "support/LogCapture.h"

namespace {

using namespace playertest;

// Reads the json.txt of the named sample under ENGINE_RES_DIR, or under the working directory when
// that variable is unset. A file that cannot be opened gives an empty string rather than an error,
// so a wrong directory shows only where the caller checks the text.
std::string sampleText(const std::string& book) {
    const char* root = std::getenv("ENGINE_RES_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/samples/books/" + book + "/json.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SampleBooks : public PlayerTest {};

TEST_F(SampleBooks, BrokenBookOpensWithClearErrorsAndPlaysThrough) {
    BookFolder book;
    std::string text = sampleText("broken");
    // Without this check a sample that was not found would show up as a row of missing log lines.
    ASSERT_FALSE(text.empty());
    book.json(text);
    book.picture("ok.png", 100, Color4B(0, 160, 0, 255), true);
    // Has to exist before open(), because the refusals are logged while the book is being opened.
    testsupport::LogCapture log;
    ASSERT_EQ(open(book), 0);
    EXPECT_TRUE(log.contains("error.sprite has no \"position\""));
    EXPECT_TRUE(log.contains("gameData is wrong"));
    EXPECT_TRUE(log.contains("animationGroup is wrong"));
    // Every refusal and skip names the page and the element, and the file it was about.
    EXPECT_TRUE(log.contains("error.sprite has no \"position\" x, y, z (" + book.path() +
                             "/json.txt, page 1, sprite 6)"));
    EXPECT_TRUE(
        log.contains("gameData is wrong: the standard page's \"spriteset\" is not an "
                     "array (" +
                     book.path() + "/json.txt, page 5)"));
    EXPECT_TRUE(log.contains("pagetype \"comic\" is neither"));
    const char* const skips[] = {
        "page 1, sprite tag 1: skipped image/../../../etc/passwd: not a name inside the book's "
        "image folder",
        "page 1, sprite tag 2: skipped image//etc/hostname: not a name inside",
        "page 1, sprite tag 3: skipped image/a\\b.png: not a name inside",
        "page 1, sprite tag 4: skipped image/missing.png: no such file in the book",
        "page 1, subtitle 1: skipped image/nosuch.png: no such file in the book",
        "page 1, narration: skipped sound/../json.txt: not a name inside the book's sound folder",
        "page 1, movie 1: skipped movie/../../x.mp4: not a name inside",
        "page 1, particle \"snow\": skipped image/nosuch.png: no such file in the book"};
    // The exact count also fails when the same skip is reported twice.
    for (const char* skip : skips)
        EXPECT_EQ(log.count(skip), 1u) << skip << "\n" << log.all();
    // Names leaving the image folder count as missing: only the one good sprite is shown.
    ASSERT_NE(content(), nullptr);
    EXPECT_NE(content()->getChildByTag(5), nullptr);
    for (int tag : {1, 2, 3, 4})
        EXPECT_EQ(content()->getChildByTag(tag), nullptr) << tag;
    // No expectation follows this tap and drag: they pass if the page takes them without a crash.
    engine::TouchInjector::tap(Vec2(570, 320));
    engine::TouchInjector::touchBegan(2, Vec2(570, 320));
    engine::TouchInjector::touchMoved(2, Vec2(600, 300));
    engine::TouchInjector::touchEnded(2, Vec2(600, 300));
    // Page 5 still counts although its spriteset was refused, so four turns follow and pageDown
    // returns 2, 3, 4 and 5 for i = 1 to 4.
    int pages = parser()->bookData().getPages();
    EXPECT_EQ(pages, 5);
    for (int i = 1; i < pages; ++i) {
        stepFrames(10);
        engine::TouchInjector::tap(Vec2(300, 300));
        EXPECT_EQ(parser()->pageDown(false), i + 1);
        // overlay() looks in the running scene, which a transition replaces, so the turn must be
        // over before the check and before the next pageDown.
        finishTurn();
        ASSERT_NE(overlay(), nullptr) << "every page has its overlay";
    }
    parser()->bookQuit();
    stepFrames(2);
}

// Calls the parser directly instead of open(), with the same arguments, to compare the scene
// before and after the failed call.
TEST_F(SampleBooks, MalformedBookOpensNothing) {
    BookFolder book;
    book.json(sampleText("malformed"));
    engine::Scene* before = page();
    EXPECT_EQ(parser()->bookJsonParser(book.path(), 1, 1, "test"), PQ::BookParser::kMalformedJson);
    // A new scene would only take over at a frame, so the pointers are compared after one has run.
    stepFrames(1);
    EXPECT_EQ(page(), before);
    EXPECT_FALSE(parser()->getIsReading());
}

TEST_F(SampleBooks, GamesBookShowsAPageOfEveryGameType) {
    BookFolder book;
    book.json(sampleText("games"));
    book.picture("gbg.png", 64, Color4B(250, 200, 220, 255));
    ASSERT_EQ(open(book), 0);
    std::vector<std::string> types;
    // findPage counts pages from 1, and the page looked up here is the one on screen in the same
    // round.
    for (int i = 1; i <= parser()->bookData().getPages(); ++i) {
        types.push_back(parser()->bookData().findPage(i)->getGameType());
        ASSERT_NE(page()->getChildByTag(PQ::PageLayer::kContentTag), nullptr) << i;
        ASSERT_NE(overlay(), nullptr);
        // The last page is only looked at, since there is no further page to turn to.
        if (i < parser()->bookData().getPages()) {
            parser()->pageDown(false);
            finishTurn();
        }
    }
    // Looks for presence only, so the sample may order its pages freely or hold several of one
    // type.
    for (const char* type : {"puzzle", "draw", "filling", "findit", "line", "orderline",
                             "complexline", "maze", "spotdifference"})
        EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;
}

}  // namespace
