// The mini-games on the app's own road: the games package downloaded from the local service,
// unpacked and opened by SetBook, shows real game pages (the app installs them as it starts),
// and every one of them is played to its end.
#include "E2eTestSupport.h"
#include "player/game/GameAutoPlayer.h"
#include "player/game/GameLayer.h"

namespace {

using namespace e2e;

class GamesRoad : public E2eTest {
protected:
    static PQ::GameLayer* gamePage() {
        engine::Scene* scene = director()->getRunningScene();
        return scene == nullptr
                   ? nullptr
                   : dynamic_cast<PQ::GameLayer*>(scene->getChildByTag(PQ::PageLayer::kContentTag));
    }
};

TEST_F(GamesRoad, TheGamesOfADownloadedBookPlayToTheirWins) {
    // The games package, made once into a cache of its own, from a service of its own.
    std::string why;
#ifdef E2E_BOOK_CACHE
    const std::string cache = std::string(E2E_BOOK_CACHE) + "-games";
#else
    const std::string cache = writable_ + "games-books";
#endif
    const std::string books = sampleBooks(cache, why, {"games"});
    ASSERT_FALSE(books.empty()) << why;
    LocalService games;
    ASSERT_TRUE(games.start(books, writable_ + "games-service.log", why)) << why;

    constexpr int kBook = 202;  // a free book of the games shop
    ASSERT_TRUE(
        downloadUntil(kBook, games.base() + "/download/books/202.zip", MRWDownload::kBookReady));
    SetBook::getInstance()->readBook(kBook, false);
    ASSERT_TRUE(playerShowsPage());
    EXPECT_EQ(parser()->getBookPath(), writable_ + "bookUNZip/202/Iphone1334");
    const int pages = parser()->bookData().getPages();
    ASSERT_EQ(pages, 10);

    int won = 0;
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        PQ::GameLayer* game = gamePage();
        ASSERT_NE(game, nullptr) << "a game page, not its background alone";
        const std::string type = parser()->bookData().findPage(page)->getGameType();
        const auto result =
            PQ::GameAutoPlayer::playToWin(game, [this](int count) { stepFrames(count); });
        // The drawing board and the colouring page have no win; every other game is won.
        if (type == "draw" || type == "filling") {
            EXPECT_EQ(result, PQ::GameAutoPlayer::kPlayed) << type;
        } else {
            EXPECT_EQ(result, PQ::GameAutoPlayer::kWon) << type;
            won += result == PQ::GameAutoPlayer::kWon;
        }
        if (page < pages) {
            // Held, so that the next page's layer cannot take its address.
            engine::RefPtr<PQ::GameLayer> played(game);
            parser()->runPageDownCallBack();
            ASSERT_TRUE(pumpUntil([&] {
                return !parser()->isTurning() && gamePage() != nullptr &&
                       gamePage() != played.get();
            }));
            ASSERT_EQ(parser()->getCurrentPage(), page + 1);
        }
    }
    EXPECT_EQ(won, 8);
    parser()->runPageQuitCallBack();
    EXPECT_EQ(finished_, std::vector<std::string>{"{\"bookid\":\"202\",\"type\":\"1\"}"});
    games.stop();
}

}  // namespace
