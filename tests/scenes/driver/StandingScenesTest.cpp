// The scene pieces that stand, driven as a user meets them: opened through navigation on the
// booted app, touched with real gestures, read back from the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ControlScene.h"
#include "app/SceneInfo.h"
#include "data/Book.h"
#include "data/BookCache.h"
#include "data/BookStoreCache.h"
#include "data/StorePage.h"
#include "engine/events/EventListener.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "scenes/city/CityButton.h"
#include "scenes/home/Index.h"
#include "scenes/home/IndexParentGate.h"
#include "scenes/rest/RestRemind.h"
#include "scenes/store/BookStore.h"
#include "scenes/store/BookStoreCarousel.h"
#include "support/AnsweringService.h"
#include "support/SceneDriver.h"

namespace {

using testsupport::SceneDriver;
using testsupport::SceneTest;

// The parents' gate --------------------------------------------------------------------------

using ParentGateDriven = SceneTest;

// The gate is opened twice, because a wrong colour closes it for good: the first box takes the
// wrong tap, the second the right one.
TEST_F(ParentGateDriven, AWrongColourClosesTheBoxAndTheAskedOneLetsTheParentIn) {
    ASSERT_TRUE(ui().open(IndexScene));
    int passed = 0;
    // The assertion inside leaves only this lambda, not the test.
    auto openGate = [&] {
        engine::Node* gate = Index::SelectLayer([&] { ++passed; });
        ASSERT_NE(nullptr, gate);
        ui().layer<Index>()->addChild(gate, 100);
        ui().step();
    };
    const char* const buttons[] = {"Image_4", "Image_5", "Image_6"};
    const char* const colourKeys[] = {"STR_RED", "STR_YELLOW", "STR_BLUE"};

    openGate();
    // The draw depends on nothing but the second, so the test repeats it from the same clock and
    // knows the asked colour and the buttons' order without asking the gate.
    const IndexParentGate::Draw draw = IndexParentGate::drawForSecond(ui().clock().nowSeconds());
    EXPECT_EQ(App::getString(colourKeys[draw.asked]), ui().text("Text_1"));
    // Stays -1 if none of the buttons carries the asked colour, which the assertion after the loop
    // catches before it is used as an index.
    int right = -1;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(ui().visible(buttons[i])) << buttons[i];
        EXPECT_EQ(IndexParentGate::buttonFrameName(draw.colours[i], false),
                  ui().picture(buttons[i]));
        if (draw.colours[i] == draw.asked)
            right = i;
    }
    ASSERT_NE(-1, right);
    ui().snap("gate");

    // The neighbour of the right button, wrapping round: with right = 2 this is button 0.
    ASSERT_TRUE(ui().tap(buttons[(right + 1) % 3]));
    EXPECT_EQ(0, passed);
    EXPECT_EQ(nullptr, ui().find("Text_1")) << "a wrong colour closes the box";

    openGate();
    // The index was found in the first box, so this relies on the second one placing the asked
    // colour on the same button.
    ASSERT_TRUE(ui().tap(buttons[right]));
    EXPECT_EQ(1, passed);
    EXPECT_EQ(nullptr, ui().find("Text_1"));
    ui().snap("passed");
}

// The rest reminder --------------------------------------------------------------------------

using RestRemindDriven = SceneTest;

// Follows one whole rest: the interval runs out, the countdown runs, a wrong answer keeps the
// reminder and the right one removes it.
TEST_F(RestRemindDriven, TheTimingThreadShowsItAfterTheRestIntervalAndTheRightColourEndsIt) {
    ASSERT_TRUE(ui().open(IndexScene));
    App::setProtectMinutes(1);
    // One second short of the minute set above; the drain lets pending work run, so a reminder
    // shown too early would be seen.
    ui().advanceClock(59000);
    ui().drain();
    EXPECT_EQ(nullptr, ui().layer<RestRemind>()) << "not before the minute is up";

    ui().advanceClock(1000);
    // The 60th second has passed on the clock, but the timing thread still has to notice it, so
    // the layer is waited for.
    ASSERT_TRUE(ui().waitUntil([this] { return ui().layer<RestRemind>() != nullptr; },
                               "the rest reminder"));
    RestRemind* reminder = ui().layer<RestRemind>();
    EXPECT_EQ("5:00", ui().text("timeDown"));
    // Ten seconds in one-second steps, taking the countdown from 5:00 to 4:50.
    ui().advance(10, 1.0f);
    EXPECT_EQ("4:50", ui().text("timeDown"));
    EXPECT_FALSE(ui().visible("Parent_sure/#61")) << "the question waits off screen";
    ui().snap("resting");

    ASSERT_TRUE(ui().tap("EyeProtectionNotification_Unlock_ipad_2"));
    ASSERT_TRUE(reminder->isQuestionShown());
    EXPECT_TRUE(ui().visible("Parent_sure/#61"));
    ui().snap("question");

    // The asked colour is read only once the question is shown. The wrong one is blue unless blue
    // is right, and then red, so it always differs.
    const int right = reminder->getRightTag();
    const int wrong = right == RestRemind::kBlueTag ? RestRemind::kRedTag : RestRemind::kBlueTag;
    ASSERT_TRUE(ui().tap("Parent_sure/#" + std::to_string(wrong)));
    // A wrong answer hides the question but leaves the reminder up, so the lock has to be tapped
    // again before the next answer.
    EXPECT_FALSE(reminder->isQuestionShown());
    ASSERT_TRUE(ui().waitUntil([this] { return !ui().toast().empty(); }, "the wrong-colour toast"));
    EXPECT_EQ(App::getString("STR_YOURAREERROR"), ui().toast());
    EXPECT_NE(nullptr, ui().layer<RestRemind>());

    ASSERT_TRUE(ui().tap("EyeProtectionNotification_Unlock_ipad_2"));
    // Uses the tag read at the first question, so the asked colour must be the same after
    // reopening. Once this tap removes the layer, `reminder` must not be used any more.
    ASSERT_TRUE(ui().tap("Parent_sure/#" + std::to_string(right)));
    EXPECT_EQ(nullptr, ui().layer<RestRemind>());
    EXPECT_TRUE(App::isTimingRunning()) << "the next rest interval starts";
}

// The castle button --------------------------------------------------------------------------

class CityButtonDriven : public SceneTest {
protected:
    // Listens for the castles' choice event before any test body runs, and collects the ids it
    // carries.
    void SetUp() override {
        SceneTest::SetUp();
        turns_ = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            "Listen_Turn_Action", [this](engine::EventCustom* event) {
                // The event's user data is the store id itself stored in a pointer, not an
                // address, so it is cast back and never dereferenced.
                turned_.push_back(
                    static_cast<int>(reinterpret_cast<intptr_t>(event->getUserData())));
            });
    }
    // The listener's callback captures this fixture, so it is removed before the app and the
    // fixture go.
    void TearDown() override {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(turns_);
        SceneTest::TearDown();
    }

    /// A castle of the store on the book city, centred at `centre`, named "castle<id>".
    void place(int storeId, const engine::Vec2& centre) {
        CityButton* button = CityButton::create(ui().serverBase() + "/castle.png", storeId,
                                                engine::Size(168, 176), CityButtonTypeSmall);
        // A failure here returns from this helper only; the test itself goes on and fails at its
        // next lookup of the castle.
        ASSERT_NE(nullptr, button);
        button->setName("castle" + std::to_string(storeId));
        button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        button->setPosition(centre);
        ui().shownScene()->addChild(button);
        ui().step();
    }

    engine::EventListenerCustom* turns_ = nullptr;
    std::vector<int> turned_;
};

// Castles 1 and 2 have packaged pictures, 9999 has none and keeps the placeholder.
TEST_F(CityButtonDriven, PackagedCastlesShowTheirPictureAndReportTapsOnceASecond) {
    ASSERT_TRUE(ui().open(BookCity));
    place(1, {300, 320});
    place(2, {650, 320});
    place(9999, {900, 320});
    EXPECT_EQ(CityButton::packagedFrameName(1), ui().picture("castle1"));
    EXPECT_EQ(CityButton::packagedFrameName(2), ui().picture("castle2"));
    EXPECT_EQ("BookCity/res/jiazai.png", ui().picture("castle9999"))
        << "a castle without a picture waits with the placeholder";
    ui().snap("castles");

    ASSERT_TRUE(ui().tap("castle1"));
    // The tap itself succeeds, but it comes within a second of the first one and on another
    // button, so just castle 1 is reported.
    ASSERT_TRUE(ui().tap("castle2"));
    EXPECT_EQ(std::vector<int>{1}, turned_) << "the shared guard lets one tap through a second";
    // The book city takes the choice: 1.1 s later the castle's store opens.
    ui().advance(1.2);
    // The store opens after the delay and then has its own work to finish before the scene is
    // read. The id handed to it must be 1, the tap that got through.
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(BookCityCHILD, ui().scene());
    EXPECT_EQ(1, ControlScene::getInstance()
                     ->getSceneInfo(BookCityCHILD)
                     ->getData("bookStoreId", engine::Value(0))
                     .asInt());
}

// The store carousel -------------------------------------------------------------------------

class CarouselDriven : public SceneTest {
protected:
    static constexpr int kStore = 22;  // the picture-book store navigation opens

    SceneDriver::Options options() const override {
        SceneDriver::Options options;
        options.service = SceneDriver::Service::Answering;
        return options;
    }

    /// A store of three pages; page p's first book costs p + 1 yuan.
    static void fillStore() {
        // Filled before the scene opens, so the carousel has its books without any answer from the
        // service.
        BookStoreCache* store = BookStoreCache::getInstance();
        store->setStoreId(kStore);
        store->setTotal(20);
        for (int page = 0; page < 3; ++page) {
            auto* held = new StorePage(kStore, page);
            // Eight books to a page, and the second condition cuts the last page short: 20 books
            // make pages of 8, 8 and 4.
            for (int place = 0; place < 8 && page * 8 + place < 20; ++place)
                held->addBook(place, 1000 + page * 8 + place);
            store->netCallBack(kStore, page, held);
            store->netCallback(kStore, 20);
            // Only the first book of each page gets a record with a price, since the tests read
            // only the first slot. Its ids are 1000, 1008 and 1016.
            auto* book = new Book();
            book->m_bookId = 1000 + page * 8;
            // In fen: page 0 costs 100, which the slot shows as 1.00.
            book->m_bookPrice = 100 * (page + 1);
            BookCache::getInstance()->addBook(book);
        }
    }

    // Builds the text a slot should show from the same money string the app uses, so the check
    // does not depend on its wording.
    static std::string price(int page) {
        char text[64];
        std::snprintf(text, sizeof text, "%s %d.00", App::getString("STR_MONEY"), page + 1);
        return text;
    }

    /// The carousel of the store page on screen.
    BookStoreCarousel* carousel() {
        auto* layer = ui().layer<BookStore>();
        EXPECT_NE(nullptr, layer);
        // Returns null when the layer is missing, so the caller's own assertion can stop the test
        // instead of a crash.
        return layer == nullptr ? nullptr : layer->getCarousel();
    }
};

TEST_F(CarouselDriven, ASwipeTurnsToTheNextPageAndAsksTheServerForIt) {
    fillStore();
    ASSERT_TRUE(ui().open(PictureBook));
    ui().drain();
    BookStoreCarousel* carousel = this->carousel();
    ASSERT_NE(nullptr, carousel);
    // The same path is read before and after the turn: FileNode_5 is the page in the middle of the
    // screen, and its content changes from page 0 to page 1.
    const std::string firstSlot = "FileNode_5/FileNode_1/Text_9";
    EXPECT_EQ(price(0), ui().text(firstSlot));
    EXPECT_TRUE(ui().visible(firstSlot));
    EXPECT_FALSE(ui().visible("FileNode_7/FileNode_1/Text_9")) << "the next page waits off screen";
    ui().snap("page1");

    // A negative distance drags to the left, which brings in the following page.
    ui().swipe(-300);
    EXPECT_TRUE(carousel->isMoving());
    // Stops halfway for a picture. Together with the 0.7 s below, 1.2 s pass, by which time the
    // turn must be over.
    ui().advance(0.5);
    ui().snap("turning");
    ui().advance(0.7);
    EXPECT_FALSE(carousel->isMoving());
    EXPECT_EQ(1, carousel->getCurrentPage());
    EXPECT_EQ(price(1), ui().text(firstSlot));
    ui().snap("page2");

    // The request may arrive after the animation, so it is waited for. The path ends in 22, the
    // value of kStore.
    ASSERT_TRUE(
        ui().waitUntil([this] { return ui().answering()->last("castle/22").params["page"] == "2"; },
                       "the page request"));

    // Taps the first slot after the turn. Page 1 starts at book 1000 + 1 * 8 + 0 = 1008, so that
    // id shows the tap reached the new page's book, not the old page's 1000.
    ASSERT_TRUE(ui().tap("FileNode_5/FileNode_1/Image"));
    ui().drain();
    EXPECT_EQ(BookInfoScene, ui().scene());
    EXPECT_EQ(1008, ControlScene::getInstance()
                        ->getSceneInfo(BookInfoScene)
                        ->getData("bookId", engine::Value(0))
                        .asInt());
}

}  // namespace
