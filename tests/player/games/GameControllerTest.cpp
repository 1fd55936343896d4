// The game page's shared data: what setCurrentPage copies from the open book and the reads of
// the book and the page that it offers beside the mini-games' own.
#include "player/BookParser.h"
#include "player/JsonParser.h"
#include "tests/player/games/GamesTestSupport.h"

namespace {

// Wraps one page as JSON text. The keys are pasted in raw after a comma, so they must be valid
// JSON members, at least one, without a leading comma.
std::string page(const std::string& sound, const std::string& type, const std::string& keys) {
    return "{\"page\":{\"sound\":\"" + sound + "\",\"interrupt\":\"no\",\"pagetype\":\"" + type +
           "\"," + keys + "}}";
}

const std::string kSprite =
    "{\"sprite\":{\"image\":\"box.png\",\"sound\":\"\",\"position\":{\"x\":\"100\",\"y\":\"100\","
    "\"z\":\"1\"},\"anchorPoint\":{\"x\":\"0.5\",\"y\":\"0.5\"},\"tag\":\"4\",\"opacity\":\"255\","
    "\"scale\":\"1\",\"rotation\":\"0\",\"touchenable\":\"no\"}}";

// Goes through the real parser, so the tests get a book built as from a file's text. A failed
// parse is reported but does not stop the test.
PQ::BookData bookOf(const std::vector<std::string>& pages) {
    std::string text = "{\"book\":[";
    // A comma goes before each page but the first, so an empty list still gives a valid, empty
    // array.
    for (size_t i = 0; i < pages.size(); ++i)
        text += (i ? "," : "") + pages[i];
    PQ::JsonParser reader;
    EXPECT_EQ(reader.parseText(text + "]}", "book", 1, 1, engine::Vec2()), 0);
    return reader.getBook();
}

class GameControllerTest : public gamestest::GamePageTest {
protected:
    void TearDown() override {
        // The parser is a single shared object, so a book left in it would be seen by the tests
        // that follow.
        PQ::BookParser::getInstance()->init();
        GamePageTest::TearDown();
    }
};

TEST_F(GameControllerTest, ReadsTheBookAndThePageItWasGiven) {
    auto* parser = PQ::BookParser::getInstance();
    parser->setBookData(bookOf(
        {page("one.mp3", "standard", "\"spriteset\":[" + kSprite + "]"),
         page("two.mp3", "game",
              "\"gametype\":\"puzzle\",\"gameset\":[" + kSprite +
                  "],\"particleset\":[{\"particle\":{\"particle\":\"snow\",\"category\":\"auto\","
                  "\"image\":\"box.png\",\"position\":{\"x\":\"1\",\"y\":\"2\",\"z\":\"3\"}}}]")}));
    engine::RefPtr<PQ::GameController> controller(PQ::GameController::create());
    EXPECT_EQ(controller->getBookPages(), 0) << "nothing before a page is set";
    EXPECT_EQ(controller->getPageType(), "");

    // Pages count from 1, so this picks the second one, the puzzle, while the book data still
    // offers page 1.
    controller->setCurrentPage(2);
    EXPECT_EQ(controller->getBookPages(), 2);
    EXPECT_EQ(controller->getPageType(), "game");
    EXPECT_EQ(controller->getGameType(), "puzzle");
    EXPECT_EQ(controller->getPlayBackgroundMusic(), "two.mp3");
    ASSERT_EQ(controller->getParticleSystemData().size(), 1u);
    EXPECT_EQ(controller->getParticleSystemData()[0].getParticleStyle(), "snow");
    EXPECT_EQ(controller->getPageData().getGameSpriteData().size(), 1u);
    ASSERT_NE(controller->getBookData().findPage(1), nullptr);
    EXPECT_EQ(controller->getBookData().findPage(1)->getSoundId(), "one.mp3");
    EXPECT_EQ(controller->getGameSpriteVector().size(), 1u);

    // A page the book does not have: the book is taken again, the page stays as it was.
    parser->setBookData(bookOf({page("a.mp3", "standard", "\"spriteset\":[]"),
                                page("b.mp3", "standard", "\"spriteset\":[]"),
                                page("c.mp3", "standard", "\"spriteset\":[]")}));
    // The new book has three pages, so page 9 is not found. The book count follows the new book,
    // yet type, music and page number stay those of the puzzle, although the new page 2 is a
    // standard page with other music.
    controller->setCurrentPage(9);
    EXPECT_EQ(controller->getBookPages(), 3);
    EXPECT_EQ(controller->getPageType(), "game");
    EXPECT_EQ(controller->getPlayBackgroundMusic(), "two.mp3");
    EXPECT_EQ(controller->getCurrentPage(), 2);
}

}  // namespace
