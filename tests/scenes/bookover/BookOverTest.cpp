// The two end-of-book pages against the local service, with the stand-in host: when each shows,
// what each button does (the purchase through the parents' gate, the card offer's refresh, reading
// on in the player, the invitation, the comment tabs and the writer), their large comment table
// (its rows with avatars, a voice played and stopped, one's own comment deleted), and the flag the
// delegate reads on returning to the foreground.
//
// Sections, in order: the fixtures (the local service, the stand-in host, a silent sound the player
// could be playing) and their helpers; the try-read end's purchase through the gate and reading on;
// the VIP card's rent; the refresh after a log-in; the invitation; reading on in the player; the
// comment tabs and the writer; pop-ups over the scene's layers; the guest's log-in first; the large
// comment table, voice rows and the deletion of one's own comment.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/App.h"
#include "app/MRWImageView.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "app/MyEditBox.h"
#include "app/Toast.h"
#include "bridge/AppDelegate.h"
#include "data/MyBook.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/ui/Text.h"
#include "player/BookParser.h"
#include "scenes/bookover/MRWBookOver.h"
#include "scenes/bookover/MRWTableView.h"
#include "scenes/comments/CommentRows.h"
#include "scenes/detail/BookInfo.h"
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

/// A part of a shown row of the comment table (by its tag; the item itself for the item's tag).
engine::Node* rowPart(MRWTableView* list, int row, int tag) {
    engine::ui::TableViewCell* cell = list->getTableView()->cellAtIndex(row);
    engine::Node* item = cell == nullptr ? nullptr : cell->getChildByTag(CommentTable::kItemTag);
    if (item == nullptr || tag == CommentTable::kItemTag)
        return item;
    return item->getChildByTag(tag);
}

engine::Node* soundSprite(MRWTableView* list, int row) {
    engine::Node* bubble = rowPart(list, row, CommentTable::kBubbleTag);
    return bubble == nullptr ? nullptr : bubble->getChildByTag(CommentTable::kSpriteTag);
}

bool animated(engine::Node* sprite) {
    return sprite != nullptr && sprite->getActionByTag(CommentTable::kAnimationTag) != nullptr;
}

/// The first row that `wanted` accepts, or -1.
template <typename Wanted>
int firstRow(MRWTableView* list, Wanted wanted) {
    for (size_t i = 0; i < list->getRows().size(); ++i) {
        if (wanted(list->getRows()[i]))
            return static_cast<int>(i);
    }
    return -1;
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
    MRWTableView* commentsShown(const char* page, const char* hintText) {
        MRWTableView* list = nullptr;
        ui().waitUntil(
            [&] {
                ui().advance(0.1);
                engine::Node* root = on(page, "ListView_1");
                list = root == nullptr
                           ? nullptr
                           : dynamic_cast<MRWTableView*>(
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
    MRWTableView* list = commentsShown(kTryRead, "Text_2");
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
    MRWTableView* list = commentsShown(kBookEnd, "Text_2_1");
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

namespace {

/// Checks every shown row of the end pages' table against its row: the writer's avatar on the
/// default picture (or the member's own once fetched) in the top-left corner, the name under it,
/// the stars to its right, the date in the bottom-right corner, the text or the bubble. How many
/// rows were shown.
int checkShownRows(MRWTableView* list) {
    int shown = 0;
    for (size_t i = 0; i < list->getRows().size(); ++i) {
        const int row = static_cast<int>(i);
        engine::Node* item = rowPart(list, row, CommentTable::kItemTag);
        if (item == nullptr)
            continue;
        ++shown;
        SCOPED_TRACE("row " + std::to_string(row));
        const MRWStructMap& data = list->getRows()[i];
        const int member = static_cast<int>(CommentRows::number(data, "headportait", -999));
        auto* avatar = dynamic_cast<MRWImageView*>(rowPart(list, row, CommentTable::kAvatarTag));
        if (avatar == nullptr) {
            ADD_FAILURE() << "no avatar";
            continue;
        }
        EXPECT_EQ(member, avatar->getMemberId()) << "a recycled row shows its own writer";
        const std::string picture = avatar->getTextureFile();
        EXPECT_TRUE(picture == "other/User_bg_ipad@2x.png" ||
                    picture == MRWImageView::cachedAvatarPath(member))
            << picture;
        auto* place =
            dynamic_cast<engine::ui::RelativeLayoutParameter*>(avatar->getLayoutParameter());
        EXPECT_TRUE(place != nullptr && place->getRelativeName() == "headView");

        // The item is built at twice the row's size and shown at half scale.
        const engine::Size size = list->tableCellSizeForIndex(list->getTableView(), row);
        EXPECT_EQ(size * 2, item->getContentSize());
        EXPECT_FLOAT_EQ(0.5f, item->getScale());
        const float top = item->getContentSize().height;
        const engine::Rect face = avatar->getBoundingBox();
        EXPECT_EQ(engine::Size(140, 140), face.size);
        EXPECT_FLOAT_EQ(40, face.getMinX());
        EXPECT_FLOAT_EQ(top - 30, face.getMaxY());
        const engine::Rect name = rowPart(list, row, CommentTable::kNameTag)->getBoundingBox();
        EXPECT_NEAR(face.getMidX(), name.getMidX(), 0.5f) << "the name stands under the avatar";
        EXPECT_FLOAT_EQ(face.getMinY() - 4, name.getMaxY());
        const engine::Rect stars = rowPart(list, row, CommentTable::kStarsTag)->getBoundingBox();
        EXPECT_FLOAT_EQ(face.getMaxX() + 80, stars.getMinX());
        EXPECT_FLOAT_EQ(face.getMaxY(), stars.getMaxY());
        const engine::Rect date = rowPart(list, row, CommentTable::kDateTag)->getBoundingBox();
        EXPECT_FLOAT_EQ(1200 - 60, date.getMaxX());
        EXPECT_FLOAT_EQ(20, date.getMinY());
        const bool voice = CommentRows::isVoice(data);
        EXPECT_EQ(voice, rowPart(list, row, CommentTable::kBubbleTag)->isVisible());
        engine::Node* words = rowPart(list, row, CommentTable::kTextTag);
        EXPECT_EQ(!voice, words->isVisible());
        EXPECT_EQ(engine::Vec2(260, 80), words->getPosition());
    }
    return shown;
}

}  // namespace

TEST_F(BookOverTest, TheEndPagesTableListsTheCommentsInLargeRowsWithTheWritersAvatar) {
    constexpr int kBook = 101;  // text and voice comments, more than the table shows at once
    MRWBookOver* over = MRWBookOver::getInstance();
    over->init(kBook, App::getMemberId(), false);
    ASSERT_NE(nullptr, over->readBookOverLayer());
    MRWTableView* list = commentsShown(kBookEnd, "Text_2_1");
    ASSERT_NE(nullptr, list);
    ASSERT_GE(list->getRows().size(), 5u);

    // The table keeps its own room, which the layout's place matches.
    engine::Node* place = on(kBookEnd, "ListView_1");
    ASSERT_NE(nullptr, place);
    EXPECT_EQ(engine::Size(600, 350), list->getTableView()->getViewSize());
    EXPECT_EQ(place->getContentSize(), list->getTableView()->getViewSize());
    EXPECT_EQ(place->getPosition(), list->getPosition());
    bool voices = false;
    bool texts = false;
    for (size_t i = 0; i < list->getRows().size(); ++i) {
        const engine::Size size =
            list->tableCellSizeForIndex(list->getTableView(), static_cast<ssize_t>(i));
        EXPECT_EQ(600, size.width);
        if (CommentRows::isVoice(list->getRows()[i])) {
            voices = true;
            EXPECT_EQ(130, size.height);
        } else {
            texts = true;
            EXPECT_GT(size.height, 100) << "a text row grows with its text";
        }
    }
    EXPECT_TRUE(voices && texts);
    EXPECT_GE(checkShownRows(list), 2);
    ui().snap("large-table");

    // Scrolled to the end: the first row's cell went back to the queue, and the rows that took
    // the recycled cells show their own writers.
    const engine::Rect view = ui().screenRect(list->getTableView());
    for (int drag = 0; drag < 2; ++drag) {
        ui().drag(engine::Vec2(view.getMidX(), view.getMinY() + 20),
                  engine::Vec2(view.getMidX(), view.getMaxY() - 20), 12);
        ui().advance(0.3);
    }
    ASSERT_EQ(nullptr, list->getTableView()->cellAtIndex(0)) << "the first row is out of view";
    EXPECT_GE(checkShownRows(list), 2);
    ui().snap("large-table-scrolled");
}

TEST_F(BookOverTest, OnEitherEndPageAVoiceRowPlaysAndASecondTapStopsIt) {
    struct EndPage {
        const char* name;
        int book;
        const char* hint;
        MRWLayer* (MRWBookOver::*open)();
    };
    const EndPage pages[] = {
        {kTryRead, 105, "Text_2", &MRWBookOver::tryReadBookOverLayer},
        {kBookEnd, 101, "Text_2_1", &MRWBookOver::readBookOverLayer},
    };
    MRWBookOver* over = MRWBookOver::getInstance();
    for (const EndPage& page : pages) {
        SCOPED_TRACE(page.name);
        over->init(page.book, App::getMemberId(), true);
        MRWLayer* layer = (over->*page.open)();
        ASSERT_NE(nullptr, layer);
        MRWTableView* list = commentsShown(page.name, page.hint);
        ASSERT_NE(nullptr, list);
        const int voice = firstRow(list, [](const MRWStructMap& row) {
            return CommentRows::isVoice(row) && !CommentRows::isOwn(row);
        });
        ASSERT_GE(voice, 0) << "the book has a reader's voice comment";
        // The comments' answer has the recording fetched through the host.
        const std::string recording = CommentRows::text(list->getRows()[voice], "voicepath");
        ASSERT_TRUE(ui().waitUntil(
            [&] {
                ui().advance(0.1);
                return std::filesystem::exists(recording);
            },
            "the recording on the device"));
        // The sample recordings are blips; a longer sound in their place plays through both
        // taps.
        std::filesystem::copy_file(
            engine::FileUtils::getInstance()->fullPathForFilename("Sound/backMusic_day.mp3"),
            recording, std::filesystem::copy_options::overwrite_existing);

        engine::Node* bubble = rowPart(list, voice, CommentTable::kBubbleTag);
        ASSERT_NE(nullptr, bubble);
        ASSERT_TRUE(ui().tap(bubble));
        ui().step(2);
        EXPECT_EQ(voice, list->getPlayingRow());
        EXPECT_TRUE(animated(soundSprite(list, voice)));
        EXPECT_FALSE(MRWSound::getInstance()->getPlaying().empty());
        ui().advance(0.4);
        ui().snap(std::string(page.name) + "-voice");

        ASSERT_TRUE(ui().tap(bubble));
        ui().step(2);
        EXPECT_EQ(-999, list->getPlayingRow());
        EXPECT_FALSE(animated(soundSprite(list, voice)));
        EXPECT_TRUE(MRWSound::getInstance()->getPlaying().empty());
        layer->removeFromParent();
        ASSERT_TRUE(ui().drain());
    }
}

TEST_F(BookOverTest, OnesOwnCommentOnTheEndPageOffersItsDeletionWhichTheListThenLeavesOut) {
    constexpr int kBook = 101;
    AppHttp::getInstance()->httpSendComment(kBook, 5, "小熊的家好温暖我们读了好多遍");
    ASSERT_TRUE(ui().drain());
    MRWBookOver* over = MRWBookOver::getInstance();
    over->init(kBook, App::getMemberId(), false);
    ASSERT_NE(nullptr, over->readBookOverLayer());
    MRWTableView* list = commentsShown(kBookEnd, "Text_2_1");
    ASSERT_NE(nullptr, list);
    ASSERT_TRUE(ui().waitUntil(
        [&] {
            ui().advance(0.1);
            return firstRow(list, CommentRows::isOwn) >= 0;
        },
        "the own comment listed"));
    const int own = firstRow(list, CommentRows::isOwn);
    const size_t before = list->getRows().size();

    // A tap on the row (its stars, no button of its own) asks first.
    ASSERT_TRUE(ui().tap(rowPart(list, own, CommentTable::kStarsTag)));
    ASSERT_TRUE(ui().drain());
    ASSERT_TRUE(ui().visible("messagebox2/Button_1")) << ui().tree();
    EXPECT_EQ(text("SHANCHUPINGLUN"), ui().text("messagebox2/Text_1"));
    EXPECT_EQ(text("SHANCHU"), ui().text("messagebox2/Text_9"));
    EXPECT_EQ(before, list->getRows().size()) << "nothing goes before the answer";
    ui().snap("delete-own");

    ASSERT_TRUE(ui().tap("messagebox2/Button_1"));
    ASSERT_TRUE(ui().waitUntil(
        [&] {
            ui().advance(0.1);
            return list->getRows().size() == before - 1;
        },
        "the list without the comment"));
    EXPECT_EQ(-1, firstRow(list, CommentRows::isOwn));
    // The service no longer has it either: a fresh answer leaves it out as well.
    bool answered = false;
    AppHttp::getInstance()->httpComments(kBook, [&answered] { answered = true; });
    ASSERT_TRUE(ui().waitUntil(
        [&] {
            ui().advance(0.1);
            return answered;
        },
        "the comments again"));
    EXPECT_EQ(before - 1, list->loadData(kBook, -1).size());
    EXPECT_EQ(-1, firstRow(list, CommentRows::isOwn));
}
