/*
 * Builds a real sample book with the Python book maker and plays it from the first page to the
 * last. The build runs once for the suite, and its folder and result are kept in out() and
 * built(). The test then parses the book, lets GameAutoPlayer play each page, compares the win
 * count and turns the page. Besides the wins it checks the order of the game types, a screenshot
 * and the drawing saved on leaving the drawing page.
 */
#include <cstdlib>
#include <filesystem>

#include "player/BookParser.h"
#include "player/PageLayer.h"
#include "player/game/GameAutoPlayer.h"
#include "tests/player/games/GamesTestSupport.h"

namespace {

namespace fs = std::filesystem;

// The sample book with a page of every game, built from samples/books/games by the book maker.
class SampleBookTest : public gamestest::GamePageTest {
protected:
    static void SetUpTestSuite() {
        GamePageTest::SetUpTestSuite();
        // Without the variable, the sources are looked for relative to the current directory.
        const char* root = std::getenv("ENGINE_RES_DIR");
        std::string source = root ? root : ".";
        // The process id in the name keeps test processes running side by side from writing into
        // the same folder.
        out() = (fs::temp_directory_path() / ("games-book-" + std::to_string(::getpid()))).string();
        std::string command = "/usr/bin/python3 " + source + "/tools/bookmaker/bookmaker.py --samples " +
                              source + "/samples/books --out " + out() + " games > /dev/null";
        // The exit status is stored, not asserted, so that the test itself reports a failed build
        // with a message of its own.
        built() = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() { fs::remove_all(out()); }
    // A function-local static needs no definition outside the class and is created at the first
    // call.
    static std::string& out() {
        static std::string path;
        return path;
    }
    static bool& built() {
        static bool ok = false;
        return ok;
    }
    void TearDown() override {
        // The parser is a singleton and outlives the test, so it is initialised again before the
        // base class takes down the scene and the folders.
        PQ::BookParser::getInstance()->init();
        GamePageTest::TearDown();
    }
};

TEST_F(SampleBookTest, EveryGamePageIsPlayedToItsWinOnce) {
    ASSERT_TRUE(built()) << "the book maker could not build the games book";
    // Has to come before the book is opened: the cast of the page content to PQ::GameLayer below
    // depends on it.
    PQ::GameLayer::installAsGamePageFactory();
    PQ::BookParser* parser = PQ::BookParser::getInstance();
    ASSERT_EQ(parser->bookJsonParser(out() + "/games/Iphone1334", 0.818f, 0.96f, "android"), 0);
    parser->setDrawFilePath("drawings/");
    stepFrames(2);
    const int pages = parser->bookData().getPages();
    EXPECT_EQ(pages, 10);
    std::vector<std::string> played;
    for (int page = 1; page <= pages; ++page) {
        ASSERT_EQ(parser->getCurrentPage(), page);
        engine::Scene* scene = director()->getRunningScene();
        // Looked up anew in each round, because a page turn brings other content.
        auto* content =
            dynamic_cast<PQ::GameLayer*>(scene->getChildByTag(PQ::PageLayer::kContentTag));
        ASSERT_NE(content, nullptr) << "page " << page;
        const std::string type = content->getGameController()->getGameType();
        SCOPED_TRACE(type);
        stepFrames(2);
        // The count runs through the whole book, so each page is measured against its own starting
        // value.
        int before = wins_;
        auto result = PQ::GameAutoPlayer::playToWin(content, [this](int n) { stepFrames(n); });
        // Drawing and filling have no winning state: the player reports them as played, and no
        // event may come from them.
        bool winless = type == "draw" || type == "filling";
        EXPECT_EQ(result, winless ? PQ::GameAutoPlayer::kPlayed : PQ::GameAutoPlayer::kWon);
        EXPECT_EQ(wins_ - before, winless ? 0 : 1);
        // Playing on changes nothing: the win is announced once per visit.
        PQ::GameAutoPlayer::playToWin(content, [this](int n) { stepFrames(n); });
        EXPECT_EQ(wins_ - before, winless ? 0 : 1);
        stepFrames(2);
        played.push_back(type);
        if (page < pages) {
            parser->pageDown(false);
            // The next round begins by asserting the page number, so the turn has to be finished
            // by then. The last page is not turned and stays on screen for the screenshot.
            stepFrames(62);
        }
    }
    EXPECT_EQ(played,
              (std::vector<std::string>{"puzzle", "puzzle", "draw", "filling", "findit", "line",
                                        "orderline", "complexline", "maze", "spotdifference"}));
    // The last won page as a picture (the book run writes one per page).
    fs::path shot = fs::path(out()) / "won-last-page.png";
    EXPECT_TRUE(window().saveScreenshot(shot.string()));
    // A size above 1000 bytes rules out an empty or cut-off file; the picture's content is not
    // compared.
    EXPECT_GT(fs::file_size(shot), 1000u);
    // Leaving the drawing page by a page turn saved its drawing beside the others.
    EXPECT_TRUE(fs::exists(root() / "writable" / "drawings" / "3.png"));
}

}  // namespace
