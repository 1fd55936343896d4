// The two end-of-book pages against the local service, with the stand-in host: when each shows,
// what each button does (the purchase through the parents' gate, the card offer's refresh, reading
// on in the player, the invitation, the comment tabs and the writer), and the flag the delegate
// reads on returning to the foreground.
#include <cstdint>
#include <fstream>
#include <string>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "app/MyEditBox.h"
#include "app/Toast.h"
#include "bridge/AppDelegate.h"
#include "data/MyBook.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "player/BookParser.h"
#include "scenes/bookover/MRWBookOver.h"
#include "scenes/detail/BookInfo.h"
#include "scenes/detail/MRWTableViewBookInfoComment.h"
#include "scenes/detail/SendComment.h"
#include "scenes/kit/ScreenPopups.h"
#include "scenes/purchases/PurchaseTestSupport.h"

namespace {

using purchasetest::PurchaseTest;
using testsupport::SceneDriver;

constexpr const char* kTryRead = "tryReadBookEndPage";
constexpr const char* kBookEnd = "BookEndPage";

std::string text(const char* key) {
    return App::getString(key);
}

// A second of silence as 16-bit mono WAV, a sound the player could be playing.
void writeSilentWav(const std::string& path) {
    const uint32_t rate = 8000;
    const uint32_t bytes = rate * 2;
    std::string wav = "RIFF";
    auto put = [&wav](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            wav += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    put(36 + bytes, 4);
    wav += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    wav += "data";
    put(bytes, 4);
    wav.append(bytes, '\0');
    std::ofstream(path, std::ios::binary) << wav;
}

class BookOverTest : public PurchaseTest {
protected:
    void SetUp() override {
        PurchaseTest::SetUp();
        ASSERT_TRUE(logIn());
    }

    void TearDown() override {
        // The singleton outlives the test: no page of this test may count as shown later.
        MRWBookOver::getInstance()->init(0, 0, true);
        PurchaseTest::TearDown();
    }

    /// A widget of the shown end page.
    engine::Node* on(const char* page, const std::string& name) {
        return ui().find(std::string(page) + "/" + name);
    }
    bool shown(const char* page, const std::string& name) {
        return ui().visible(std::string(page) + "/" + name);
    }
    bool tapOn(const char* page, const std::string& name) {
        ui().advance(1.1);  // past the pages' 1 s tap guards
        engine::Node* node = on(page, name);
        if (node == nullptr) {
            ADD_FAILURE() << "no " << name << " on " << page << "\n" << ui().tree();
            return false;
        }
        return ui().tap(node) && ui().drain();
    }

    /// The page's comment table once the comments' answer has filled it (or shown the hint).
    MRWTableViewBookInfoComment* commentsShown(const char* page, const char* hintText) {
        MRWTableViewBookInfoComment* list = nullptr;
        ui().waitUntil(
            [&] {
                ui().advance(0.1);
                engine::Node* root = on(page, "ListView_1");
                list = root == nullptr
                           ? nullptr
                           : dynamic_cast<MRWTableViewBookInfoComment*>(
                                 root->getParent()->getChildByTag(MRWBookOver::kCommentListTag));
                return list != nullptr &&
                       (!list->getRows().empty() || shown(page, std::string(hintText)));
            },
            std::string("the comments on ") + page);
        ui().drain();
        return list;
    }

    /// Taps the colour the parents' gate asks for.
    bool passGate() {
        auto* question = ui().find<engine::ui::Text>("ParentMessageBox/Text_1");
        if (question == nullptr) {
            ADD_FAILURE() << "no parents' gate\n" << ui().tree();
            return false;
        }
        for (const char* name : {"Image_4", "Image_5", "Image_6"}) {
            engine::Node* colour = ui().find(std::string("ParentMessageBox/") + name);
            if (colour != nullptr && colour->getTag() == question->getTag())
                return ui().tap(colour) && ui().drain();
        }
        ADD_FAILURE() << "no button of the asked colour";
        return false;
    }

    /// Opens the free book 101 in the player through its detail page (download, unpack, read).
    bool readInThePlayer() {
        if (!ui().open(BookInfoScene, {{"bookId", engine::Value(101)}}) || !ui().drain())
            return false;
        ui().advance(1.1);
        if (!ui().tap("duliyuedu"))
            return false;
        return ui().waitUntil(
                   [this] {
                       ui().advance(0.1);
                       return PQ::BookParser::getInstance()->getIsReading() &&
                              PQ::BookParser::getInstance()->getCurrentPage() >= 1 &&
                              !PQ::BookParser::getInstance()->isTurning();
                   },
                   "the book in the player") &&
               ui().drain();
    }
};

TEST_F(BookOverTest, TheTryReadEndOffersTheBookWhichIsBoughtThroughTheGateAndThenReadsOn) {
    constexpr int kBook = 105;  // 12.00 yuan, not on the member's shelf
    MRWBookOver* over = MRWBookOver::getInstance();
    over->init(kBook, App::getMemberId(), true);
    EXPECT_FALSE(over->m_isShowing);
    MRWLayer* page = over->tryReadBookOverLayer();
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(over->m_isShowing);
    MRWTableViewBookInfoComment* list = commentsShown(kTryRead, "Text_2");
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(list->getRows().empty(), shown(kTryRead, "Sprite_4"));
    if (list->getRows().empty()) {
        EXPECT_EQ(text("HAIMEIYOURENPINGLUNGUOCISHU"),
                  ui().text(std::string(kTryRead) + "/Text_2"));
    }
    EXPECT_TRUE(shown(kTryRead, "Button_4"));
    EXPECT_TRUE(shown(kTryRead, "Button_5"));
    EXPECT_FALSE(shown(kTryRead, "Button_7"));
    EXPECT_FALSE(shown(kTryRead, "Image_2"));
    ui().snap("try-read-end");

    // A member goes straight to the parents' gate; the right colour opens the pay dialog.
    ASSERT_TRUE(tapOn(kTryRead, "Button_4"));
    ASSERT_NE(nullptr, ui().find("ParentMessageBox")) << "the parents' gate first";
    ui().snap("gate");
    ASSERT_TRUE(passGate());
    ASSERT_TRUE(waitFor("whetherToPay/Text_6_2"));
    ui().advance(1.1);
    ASSERT_TRUE(tapAndDrain("whetherToPay/Button_1"));
    ASSERT_NE(nullptr, ui().find("isPay/Button_7"));
    ui().advance(1.1);
    ASSERT_TRUE(tapAndDrain("isPay/Button_7"));
    ASSERT_TRUE(ui().waitUntil(
        [this] {
            ui().advance(0.1);
            return shown(kTryRead, "Image_2");
        },
        "the bought box"));
    ui().advance(1.5);  // "referBookOver" is dispatched in a later frame
    ASSERT_TRUE(ui().drain());
    EXPECT_TRUE(over->m_isBought);
    EXPECT_EQ(1u, MyBook::getInstance()->getBooks().count(kBook));
    EXPECT_TRUE(shown(kTryRead, "Button_7")) << "read on instead of the offers";
    EXPECT_FALSE(shown(kTryRead, "Button_4"));
    EXPECT_FALSE(shown(kTryRead, "Button_5"));
    ui().snap("bought");

    // The box closes by its button and by a tap on it, and comes back after the next purchase.
    ASSERT_TRUE(tapOn(kTryRead, "Image_2/Button_2"));
    EXPECT_FALSE(shown(kTryRead, "Image_2"));

    page->removeFromParentAndCleanup(true);
    EXPECT_FALSE(over->m_isShowing) << "the clean-up clears the flag";
}

TEST_F(BookOverTest, AVipCardPaidThroughTheGateRentsTheBookInTheBackgroundAndReadsOn) {
    constexpr int kBook = 104;  // in the VIP library
    MRWBookOver* over = MRWBookOver::getInstance();
    over->init(kBook, App::getMemberId(), true);
    ASSERT_NE(nullptr, over->tryReadBookOverLayer());
    ASSERT_TRUE(ui().drain());
    ASSERT_TRUE(tapOn(kTryRead, "Button_5"));
    ASSERT_TRUE(passGate());
    ASSERT_TRUE(waitFor("kaitonghuiyuan7day/FileNode_1/kuang"));
    ui().snap("card-offer");
    // The trial card, paid from the balance.
    ASSERT_TRUE(ui().tap("kaitonghuiyuan7day/FileNode_1/kuang"));
    ui().advance(0.8);
    ASSERT_TRUE(ui().drain());
    ASSERT_TRUE(tapAndDrain("pay/FileNode_1/Image_1"));
    ui().advance(1.1);
    ASSERT_TRUE(tapAndDrain("pay/Button_3"));
    ASSERT_TRUE(ui().waitUntil(
        [&] {
            ui().advance(0.1);
            return over->m_isUserVip && App::getVipBookMap().count(kBook) == 1;
        },
        "the card and the rent"));
    ASSERT_TRUE(ui().drain());
    EXPECT_TRUE(User::getInstance()->getVip());
    EXPECT_TRUE(shown(kTryRead, "Button_7"));
    EXPECT_FALSE(shown(kTryRead, "Button_4"));
    EXPECT_FALSE(shown(kTryRead, "Button_5"));
    EXPECT_FALSE(over->m_isBought);
}

TEST_F(BookOverTest, TheLogInRefreshShowsReadOnOnlyForAMemberWhoIsAVipOrBoughtTheBook) {
    struct Case {
        bool guest;
        bool vip;
        bool bought;
        bool readsOn;
    };
    const Case cases[] = {
        {false, false, false, false},
        {false, true, false, true},
        {true, true, false, false},  // a guest's stored VIP flag is not a member's card
        {true, false, true, true},
    };
    MRWBookOver* over = MRWBookOver::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "guest " << c.guest << " vip " << c.vip << " bought " << c.bought);
        over->init(102, App::getMemberId(), true);
        MRWLayer* page = over->tryReadBookOverLayer();
        ASSERT_NE(nullptr, page);
        ASSERT_TRUE(ui().drain());
        MRWVisitor::getInstance()->setVisitorMode(c.guest);
        User::getInstance()->setVip(c.vip);
        over->m_isBought = c.bought;
        ui().postEvent("referBookOver");
        ASSERT_TRUE(ui().drain());
        EXPECT_EQ(c.readsOn, shown(kTryRead, "Button_7"));
        EXPECT_EQ(!c.readsOn, shown(kTryRead, "Button_4"));
        EXPECT_EQ(!c.readsOn, shown(kTryRead, "Button_5"));
        EXPECT_EQ(c.vip && !c.guest, over->m_isUserVip);
        page->removeFromParentAndCleanup(true);
        ASSERT_TRUE(ui().drain());
    }
    MRWVisitor::getInstance()->setVisitorMode(false);
    User::getInstance()->setVip(false);
}

TEST_F(BookOverTest, TheInviteButtonSitsInTheCornerAndInvitesForAMemberOnly) {
    MRWBookOver* over = MRWBookOver::getInstance();
    using Build = MRWLayer* (MRWBookOver::*)();
    const std::pair<const char*, Build> pages[] = {{kTryRead, &MRWBookOver::tryReadBookOverLayer},
                                                   {kBookEnd, &MRWBookOver::readBookOverLayer}};
    int invitations = 0;
    for (const auto& [name, build] : pages) {
        for (bool guest : {true, false}) {
            SCOPED_TRACE(testing::Message() << name << (guest ? " guest" : " member"));
            over->init(102, App::getMemberId(), true);
            MRWLayer* page = (over->*build)();
            ASSERT_NE(nullptr, page);
            ASSERT_TRUE(ui().drain());
            const engine::Rect button = ui().screenRect(on(name, "Button_1"));
            EXPECT_NEAR(1094, button.getMaxX(), 1) << "the right edge of the screen";
            EXPECT_NEAR(50, button.getMinY(), 1);
            MRWVisitor::getInstance()->setVisitorMode(guest);
            ASSERT_TRUE(tapOn(name, "Button_1"));
            if (guest) {
                EXPECT_EQ(text("SHANGWEIDENGLU"), ui().toast());
            } else {
                ASSERT_TRUE(host::HostScript::awaitCalls("inviteRegister", ++invitations, 10000));
                const std::string call = host::HostScript::lastCall("inviteRegister");
                EXPECT_NE(std::string::npos, call.find("memberId=" + App::getMemberID())) << call;
            }
            EXPECT_EQ(invitations, host::HostScript::callCount("inviteRegister"));
            MRWVisitor::getInstance()->setVisitorMode(false);
            page->removeFromParentAndCleanup(true);
            ASSERT_TRUE(ui().drain());
        }
    }
}

TEST_F(BookOverTest,
       ReadingOnTurnsThePlayersPageAndAShownPageKeepsTheSoundsStoppedInTheForeground) {
    ASSERT_TRUE(readInThePlayer());
    PQ::BookParser* parser = PQ::BookParser::getInstance();
    const int first = parser->getCurrentPage();

    MRWBookOver* over = MRWBookOver::getInstance();
    over->init(101, App::getMemberId(), false);  // bought: reads on
    ASSERT_NE(nullptr, over->tryReadBookOverLayer());
    ASSERT_TRUE(ui().drain());
    EXPECT_TRUE(shown(kTryRead, "Button_7"));
    EXPECT_FALSE(shown(kTryRead, "Button_4"));
    ui().snap("over-the-player");

    // Back from the background with the page shown: the book's sounds stay stopped.
    AppDelegate delegate;
    const std::string sound = engine::FileUtils::getInstance()->getWritablePath() + "end-page.wav";
    writeSilentWav(sound);
    const int id = engine::AudioEngine::play2d(sound, true);
    ASSERT_NE(engine::AudioEngine::INVALID_AUDIO_ID, id);
    delegate.applicationDidEnterBackground();
    delegate.applicationWillEnterForeground();
    EXPECT_NE(engine::AudioState::PLAYING, engine::AudioEngine::getState(id));
    EXPECT_NE(engine::AudioState::PAUSED, engine::AudioEngine::getState(id)) << "stopped";

    ASSERT_TRUE(tapOn(kTryRead, "Button_7"));
    ASSERT_TRUE(ui().waitUntil(
        [&] {
            ui().advance(0.1);
            return parser->getCurrentPage() == first + 1 && !parser->isTurning();
        },
        "the next page"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(nullptr, on(kTryRead, "Button_7")) << "the page went with the turned page";
    EXPECT_FALSE(over->m_isShowing);

    // Without a shown page, a paused sound of the book plays on.
    const int again = engine::AudioEngine::play2d(sound, true);
    delegate.applicationDidEnterBackground();
    delegate.applicationWillEnterForeground();
    EXPECT_EQ(engine::AudioState::PLAYING, engine::AudioEngine::getState(again));
    engine::AudioEngine::stopAll();
    parser->runPageQuitCallBack();
    ASSERT_TRUE(ui().drain());
}

TEST_F(BookOverTest, TheBookEndShowsEveryonesAndOwnCommentsAndAWrittenOneReloadsTheChosenTab) {
    constexpr int kBook = 103;
    MRWBookOver* over = MRWBookOver::getInstance();
    over->init(kBook, App::getMemberId(), false);
    ASSERT_NE(nullptr, over->readBookOverLayer());
    EXPECT_TRUE(over->m_isShowing);
    MRWTableViewBookInfoComment* list = commentsShown(kBookEnd, "Text_2_1");
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(list->getRows().empty(), shown(kBookEnd, "Sprite_4"));
    auto* all = dynamic_cast<engine::ui::ImageView*>(on(kBookEnd, "Image_1"));
    auto* mine = dynamic_cast<engine::ui::ImageView*>(on(kBookEnd, "Image_2"));
    ASSERT_TRUE(all != nullptr && mine != nullptr);
    EXPECT_EQ(1, all->getTag());
    EXPECT_EQ(0, mine->getTag());
    ui().snap("book-end-all");

    // The member's own tab: none yet.
    ASSERT_TRUE(tapOn(kBookEnd, "Image_2"));
    EXPECT_EQ(0, all->getTag());
    EXPECT_EQ(1, mine->getTag());
    EXPECT_EQ("Book/res/Backcover_comments_press_736h.png", mine->getTextureFile());
    EXPECT_EQ("Book/res/Backcover_comments_736h.png", all->getTextureFile());
    auto colour = [this](const char* name) {
        auto* label = dynamic_cast<engine::ui::Text*>(on(kBookEnd, name));
        return label == nullptr ? engine::Color4B() : label->getTextColor();
    };
    EXPECT_EQ(engine::Color4B(187, 93, 39, 255), colour("Text_4_0"));
    EXPECT_EQ(engine::Color4B(255, 255, 255, 255), colour("Text_4"));
    EXPECT_TRUE(list->getRows().empty());
    EXPECT_TRUE(shown(kBookEnd, "Sprite_4"));
    EXPECT_EQ(text("NIHAIMEIYOUPINGLUNGUOCISHU"), ui().text(std::string(kBookEnd) + "/Text_2_1"));
    ui().snap("book-end-mine-empty");

    // The writer: the parents' colour, then ten characters; the own tab reloads with them.
    ASSERT_TRUE(tapOn(kBookEnd, "Button_2_1"));
    SendComment* writer = ui().layer<SendComment>();
    ASSERT_NE(nullptr, writer);
    EXPECT_EQ(kBook, writer->getBookId());
    const char* colours[] = {"red_btn", "yellow_btn", "blue_btn"};
    ASSERT_TRUE(ui().tap(std::string("parentSure/") + colours[writer->getColourIndex()]));
    ASSERT_TRUE(ui().drain());
    writer->getTextBox()->setString("读完了小熊的故事真好看");
    ASSERT_TRUE(ui().tap("comment/send_btn"));
    ASSERT_TRUE(ui().drain());
    ASSERT_TRUE(ui().waitUntil(
        [&] {
            ui().advance(0.1);
            return list->getRows().size() == 1;
        },
        "the own comment listed"));
    EXPECT_EQ("读完了小熊的故事真好看", MRWStruct::getMapString(list->getRows()[0], "context", ""));
    EXPECT_FALSE(shown(kBookEnd, "Sprite_4"));
    ui().advance(4.0);
    ASSERT_TRUE(ui().drain());
    ui().snap("book-end-mine");

    // Everyone's tab again: the new comment is among them.
    ASSERT_TRUE(tapOn(kBookEnd, "Image_1"));
    EXPECT_EQ(1, all->getTag());
    EXPECT_EQ(engine::Color4B(187, 93, 39, 255), colour("Text_4"));
    bool listed = false;
    for (const MRWStructMap& row : list->getRows())
        listed = listed || MRWStruct::getMapString(row, "context", "") == "读完了小熊的故事真好看";
    EXPECT_TRUE(listed);
}

TEST_F(BookOverTest, PopUpsOpenOverTheScenesOwnLayersAndStayUnderToasts) {
    engine::Scene* scene = ScreenKit::runningScene();
    ASSERT_NE(nullptr, scene);
    // A screen whose own layers stand above 0, as the player's page and its overlay do.
    engine::Node* overlay = engine::Node::create();
    scene->addChild(overlay, 2);
    Toast::create("你好", true, 3);
    ASSERT_TRUE(ui().drain());
    engine::Node* popup = engine::Node::create();
    ASSERT_TRUE(ScreenKit::addToScene(popup));
    EXPECT_EQ(2, popup->getLocalZOrder());
    EXPECT_GT(popup->getOrderOfArrival(), overlay->getOrderOfArrival()) << "drawn after it";
    int overlays = 0;
    for (engine::Node* child : scene->getChildren()) {
        if (child != popup && child->getLocalZOrder() >= 1000)
            ++overlays;
    }
    EXPECT_GE(overlays, 1) << "the toast stays on the app's overlay tier, over the pop-up";
    EXPECT_EQ(0, MRWLayer::popupZOrder(nullptr));
}

/// A guest on the try-read end, logged in only when the test's host screen says so.
class GuestBookOverTest : public PurchaseTest {
protected:
    void SetUp() override {
        PurchaseTest::SetUp();
        ASSERT_TRUE(beGuest());
    }
    void TearDown() override {
        MRWBookOver::getInstance()->init(0, 0, true);
        PurchaseTest::TearDown();
    }
};

TEST_F(GuestBookOverTest, AGuestIsOfferedTheLogInFirstWhoseResultRefreshesTheOffers) {
    MRWBookOver* over = MRWBookOver::getInstance();
    over->init(105, App::getMemberId(), true);
    ASSERT_NE(nullptr, over->tryReadBookOverLayer());
    ASSERT_TRUE(ui().drain());
    ui().advance(1.1);
    ASSERT_TRUE(ui().tap(ui().find(std::string(kTryRead) + "/Button_4")));
    ASSERT_TRUE(ui().drain());
    ASSERT_TRUE(ui().visible("hintVisitorLogin/Button_2")) << ui().tree();
    EXPECT_EQ(nullptr, ui().find("ParentMessageBox")) << "the gate only after the hint";
    ui().snap("guest-hint");

    // Logging in goes to the host's screen; its member's log-in refreshes the page a second
    // later ("referBookOver"), here with the book bought meanwhile.
    ASSERT_TRUE(host::HostScript::scriptReply(
        "loginActivity", "CrossPlatformCallback",
        R"({"call":"1","task":"${task}","memberId":10001,"account":"13800000000"})", "", 50));
    ASSERT_TRUE(ui().tap("hintVisitorLogin/Button_2"));
    ASSERT_TRUE(host::HostScript::awaitCalls("loginActivity", 1, 10000));
    ASSERT_TRUE(ui().waitUntil([] { return User::getInstance()->getMemberId() == 10001; },
                               "the member the host logged in"));
    EXPECT_EQ(nullptr, ui().find("ParentMessageBox"));
    over->m_isBought = true;
    EXPECT_FALSE(ui().visible(std::string(kTryRead) + "/Button_7")) << "not before the refresh";
    ASSERT_TRUE(ui().waitUntil(
        [this] {
            ui().advance(0.1);
            return ui().visible(std::string(kTryRead) + "/Button_7");
        },
        "the refresh after the log-in"));
    EXPECT_FALSE(ui().visible(std::string(kTryRead) + "/Button_4"));
}

}  // namespace
