// Sections, in order: the fixture and the frame recorder; the home scene's widgets (the flap,
// frames missing from a sheet, the bird, the clouds); the function queue; the edit box; avatars
// (shared fetches, rebinding, failed fetches); the drop boxes (the date picker, days clamped to the
// month, stored values, provinces and cities, disabled fields).

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "app/Bird.h"
#include "app/ContinuousMove.h"
#include "app/DropBox.h"
#include "app/FrameAnimation.h"
#include "app/MRWFunctionQueue.h"
#include "app/MRWImageView.h"
#include "app/MRWSound.h"
#include "app/MyEditBox.h"
#include "engine/actions/Actions.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TouchInjector.h"
#include "engine/ui/ListView.h"

namespace {

using apptest::UiTest;

// The sheet holds both the bird's wing frames and the cloud picture. UiTest::TearDown empties the
// frame cache, so a test starts without it loaded.
const char* const kSheet = "IndexScene/csb/Index.plist";
// The home scene's blue bird: four wing frames in the sheet.
const char* const kBirdFrame = "IndexScene/res/bluebird_00000.png";
// The frame number is padded to five digits: 3 gives bluebird_00003.png.
const char* const kBirdFormat = "IndexScene/res/bluebird_%05d.png";
const char* const kCloudFrame = "IndexScene/res/index_star_normal_568h.png";

// Records the frames a frame animation shows on it.
class FrameRecorder : public engine::Node {
public:
    // The node is autoreleased, so a test that steps frames has to add it to a scene to keep it.
    static FrameRecorder* create() { return engine::createAutoreleased<FrameRecorder>(); }
    // Keeps the frame instead of drawing it and hands back the one before. The old reference is
    // copied before it is overwritten, so that frame stays alive for the caller.
    engine::RefPtr<engine::Ref> setDisplayFrameForAnimation(engine::Ref* frame) override {
        engine::RefPtr<engine::Ref> before = shown;
        shown = frame;
        return before;
    }
    // Null until the animation has shown its first frame.
    engine::RefPtr<engine::Ref> shown;
};

class WidgetsTest : public UiTest {
protected:
    static engine::SpriteFrameCache* frames() { return engine::SpriteFrameCache::getInstance(); }
    // Returns the wing frame now shown, 0 to 3, or -1 for none of them. It compares pointers, so
    // it recognises only the very objects held in the frame cache.
    static int shownBirdFrame(FrameRecorder* node) {
        for (int i = 0; i < 4; ++i) {
            if (node->shown.get() == frames()->getSpriteFrameByName("IndexScene/res/bluebird_0000" +
                                                                    std::to_string(i) + ".png"))
                return i;
        }
        return -1;
    }
};

TEST_F(WidgetsTest, TheFlapPlaysForwardAndBackForever) {
    FrameRecorder* node = FrameRecorder::create();
    running()->addChild(node);
    // Four frames of 0.06 s each, played out and back.
    node->runAction(FrameAnimation::create(4, kSheet, kBirdFormat, 0.06f));
    std::vector<int> seen;
    // Ninety steps of 1/60 s make 1.5 s, or 25 frame times, well over the ten changes compared
    // below.
    for (int frame = 0; frame < 90; ++frame) {
        stepFrames(1);
        int shown = shownBirdFrame(node);
        // A frame stays up for several steps, so it is noted only when it differs from the last
        // one noted.
        if (seen.empty() || seen.back() != shown)
            seen.push_back(shown);
    }
    // Has to hold before the first ten entries are copied below.
    ASSERT_GE(seen.size(), 10u);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1, 2, 3}),
              std::vector<int>(seen.begin(), seen.begin() + 10));
    // The action is still running after several passes, so it did not end with the first.
    EXPECT_EQ(1u, node->getNumberOfRunningActions());
}

TEST_F(WidgetsTest, FramesMissingFromTheirSheetAreLeftOut) {
    // Six frames are asked for and the sheet has four, so numbers 4 and 5 have to be left out.
    engine::Action* action = FrameAnimation::createAnimate(6, kSheet, kBirdFormat, 0.1f);
    auto* animate = dynamic_cast<engine::Animate*>(action);
    ASSERT_NE(nullptr, animate);
    EXPECT_EQ(4u, animate->getAnimation()->getFrames().size()) << "no empty frames";
    for (const auto& frame : animate->getAnimation()->getFrames())
        EXPECT_NE(nullptr, dynamic_cast<engine::SpriteFrame*>(frame.frame.get()));
    // With two placeholders the format receives the frame number and then the count: f0_5.png to
    // f4_5.png. The names are logged although the sheet has no such frames.
    FrameAnimation::createAnimate(5, kSheet, "f%d_%d.png", 0.1f);
    std::string log = logText();
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(std::string::npos, log.find("add  f" + std::to_string(i) + "_5.png"));
}

TEST_F(WidgetsTest, TheBirdWaitsThenFliesFromItsStartEachTime) {
    MRWSound::getInstance()->init();
    MRWSound::getInstance()->setSound(true);
    // Empties the table of sounds, so that the bird's own is the only one counted later.
    MRWSound::getInstance()->stopAll();
    engine::Vec2 start(0, 300), end(1000, 400);
    // The last two arguments give a wait of 1 s and a flight of 2 s, so one round takes 3 s, or
    // 180 frames.
    Bird* bird = Bird::create(kBirdFrame, kSheet, kBirdFormat, start, engine::Vec2(300, 500),
                              engine::Vec2(700, 500), end, 1.0f, 2.0f);
    ASSERT_NE(nullptr, bird);
    running()->addChild(bird);
    // 55 frames are about 0.92 s, just inside the wait.
    stepFrames(55);
    EXPECT_EQ(start, bird->getPosition()) << "waiting its delay";
    EXPECT_TRUE(MRWSound::getInstance()->getPlaying().empty());
    // 65 frames in all are about 1.08 s, so the bird has just set off and its sound has begun.
    stepFrames(10);
    EXPECT_NE(start, bird->getPosition());
    EXPECT_EQ(1u, MRWSound::getInstance()->getPlaying().size()) << "the bird sound";
    stepFrames(117);  // 3 s in: the first flight is over
    EXPECT_EQ(start, bird->getPosition());
    // 247 frames in all are about 4.12 s. The second wait ended at 4 s, so the bird is in the air
    // again.
    stepFrames(65);
    EXPECT_NE(start, bird->getPosition()) << "the next flight starts from the start again";
    // With no such picture, create() returns null instead of a bird that shows nothing.
    EXPECT_EQ(nullptr,
              Bird::create("no_bird.png", kSheet, kBirdFormat, start, start, start, end, 1, 1));
    // The sound singleton outlives the test, so the bird's sound is ended here.
    MRWSound::getInstance()->stopAll();
}

TEST_F(WidgetsTest, CloudsDriftAtOnceOrAfterTheirEntry) {
    // Has to run before the sheet is loaded below; afterwards the same frame name would be found.
    EXPECT_EQ(nullptr,
              ContinuousMove::create(kCloudFrame, 1, {}, {}, 1, {}, {}, {}, 1, 1, 1, 1, false))
        << "the frame is not cached and no sheet is loaded for it";
    ASSERT_TRUE(frames()->addSpriteFramesWithFile(kSheet));
    engine::Vec2 home(500, 400), drift(-200, 0);
    ContinuousMove* plain = ContinuousMove::create(kCloudFrame, 2, home, drift, 2, {1, 0}, {0, 0},
                                                   {0, 400}, 1, 1, 30, 2, false);
    ASSERT_NE(nullptr, plain);
    running()->addChild(plain);
    stepFrames(60);
    // A drift of -200 over 2 s is half done after 60 frames: 500 - 100 = 400. Both sprites move
    // together.
    EXPECT_FLOAT_EQ(400, plain->getSpriteA()->getPosition().x);
    EXPECT_FLOAT_EQ(400, plain->getSpriteB()->getPosition().x);
    EXPECT_FLOAT_EQ(2, plain->getSpriteA()->getScale());

    // The last argument turns on the entry, which holds the drift back until it has finished.
    ContinuousMove* entering = ContinuousMove::create(kCloudFrame, 1, home, drift, 2, {1, 0},
                                                      {0, 0}, {0, 400}, 1, 1, 30, 2, true);
    running()->addChild(entering);
    stepFrames(60);  // the entry move is over, the jumps begin
    EXPECT_FLOAT_EQ(500, entering->getSpriteA()->getPosition().x);
    EXPECT_EQ(home, entering->getSpriteB()->getPosition()) << "no drift before the last jump";
    // 119 frames in all, one short of 2 s: the second sprite has still not left home.
    stepFrames(59);
    EXPECT_EQ(home, entering->getSpriteB()->getPosition());
    // 181 frames in all, just past 3 s. The drift has only begun, so the checks ask for movement
    // to the left and not for an exact place.
    stepFrames(62);
    EXPECT_LT(entering->getSpriteB()->getPosition().x, 500);
    EXPECT_LT(entering->getSpriteA()->getPosition().x, 500);
}

TEST_F(WidgetsTest, TheFunctionQueueRunsOnePerOpenGate) {
    MRWFunctionQueue* queue = MRWFunctionQueue::GetInstance();
    // The queue is shared by the whole program, so it is emptied and its gate opened before
    // anything is counted.
    queue->clear();
    queue->resumption();
    std::vector<int> ran;
    queue->add([&] { ran.push_back(1); });
    // A null function must not cost a turn: the next start after the first goes straight to 2.
    queue->add(nullptr);
    queue->add([&] { ran.push_back(2); });
    queue->start();
    // The first start closed the gate, so this one runs nothing.
    queue->start();
    EXPECT_EQ(std::vector<int>{1}, ran);
    queue->resumption();
    queue->start();
    EXPECT_EQ((std::vector<int>{1, 2}), ran);
    // A function that opens the gate and starts the next one does not run itself again.
    queue->resumption();
    // The entry has to be off the queue before it is called, or the start inside it would find the
    // same entry and run it again.
    queue->add([&] {
        ran.push_back(3);
        queue->resumption();
        queue->start();
    });
    queue->add([&] { ran.push_back(4); });
    // A single start from outside runs both: 3 opens the gate and starts 4 from within.
    queue->start();
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), ran);
    EXPECT_EQ(0u, queue->size());
    queue->interdict();
    EXPECT_TRUE(queue->isBlocked());
    // The gate is opened again so that later users of the shared queue are not blocked.
    queue->resumption();
}

TEST_F(WidgetsTest, TheEditBoxForwardsItsSettings) {
    MyEditBox* box = MyEditBox::create(engine::Size(300, 50), "name");
    ASSERT_NE(nullptr, box);
    running()->addChild(box);
    engine::ui::EditBox* edit = box->getEditBox();
    EXPECT_EQ("name", edit->getPlaceHolder());
    EXPECT_EQ(engine::ui::EditBox::KeyboardReturnType::DONE, edit->getReturnType());
    // The wrapper makes itself the delegate of the inner edit box, so the box's events reach it.
    EXPECT_EQ(box, dynamic_cast<MyEditBox*>(edit->getDelegate()));
    box->setBoxMaxLength(4);
    box->setMyInputMode(engine::ui::EditBox::InputMode::NUMERIC);
    box->setMyFontSize(30);
    EXPECT_EQ(4, edit->getMaxLength());
    EXPECT_EQ(engine::ui::EditBox::InputMode::NUMERIC, edit->getInputMode());
    // Four characters, exactly the limit set above, so nothing is cut off.
    box->setString("1234");
    EXPECT_EQ("1234", box->getString());
}

// The avatar rows, with a fetch and a cut that answer on their own threads when the test says.
class AvatarTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        files()->createDirectory(writable_ + "temp");
        // The fetcher only counts the request and stores its two answers; nothing is written or
        // reported until a test calls finishFetch() or failFetch().
        MRWImageView::setFetcher(
            [this](const std::string& url, const std::string& folder, const std::string& name,
                   std::function<void(std::string)> onStored, std::function<void()> onFailed) {
                ++fetches;
                lastUrl = url;
                std::string path = folder + "/" + name;
                // Path and callback are captured by value because this runs after the fetcher has
                // returned. The file is written before the callback reports it.
                pendingStored = [path, onStored] {
                    apptest::writeAll(
                        path,
                        apptest::readAll(files()->fullPathForFilename("other/avatar_default.png")));
                    onStored(path);
                };
                // One answer of each kind is held, so a second fetch replaces the first one's and
                // only the latest can be answered.
                pendingFailed = onFailed;
            });
        // Stands in for the cut to 140 by 140: it copies the picture unchanged, or leaves no
        // target when cutWorks is false, and reports the end either way.
        MRWImageView::setCutter([this](const std::string& source, const std::string& target,
                                       int width, int height, std::function<void()> done) {
            ++cuts;
            EXPECT_EQ(140, width);
            EXPECT_EQ(140, height);
            if (cutWorks)
                apptest::writeAll(target, apptest::readAll(source));
            // The callback runs off the render thread, but the join means it has finished when the
            // cutter returns.
            std::thread(done).join();
        });
    }
    void TearDown() override {
        // Both functions capture the fixture, so they are replaced before it goes away.
        MRWImageView::setFetcher(nullptr);
        MRWImageView::setCutter(nullptr);
        WidgetsTest::TearDown();
    }

    // A fetch has to have been requested first: calling an empty std::function on a thread would
    // end the program. The join leaves the work done on return, with only the frame step still to
    // come.
    void finishFetch() { std::thread(pendingStored).join(); }
    void failFetch() { std::thread(pendingFailed).join(); }

    int fetches = 0;
    int cuts = 0;
    bool cutWorks = true;
    std::string lastUrl;
    std::function<void()> pendingStored;
    std::function<void()> pendingFailed;
};

TEST_F(AvatarTest, TwoRowsOfOneMemberShareOneFetchAndOneEvent) {
    const std::string fallback = "other/avatar_default.png";
    MRWImageView* first = MRWImageView::create("http://pictures/7", 7, fallback);
    MRWImageView* second = MRWImageView::create("http://pictures/7", 7, fallback);
    running()->addChild(first);
    running()->addChild(second);
    // Both rows want the same member's picture, so the second joins the fetch already under way.
    EXPECT_EQ(1, fetches);
    EXPECT_EQ(fallback, first->getTextureFile());
    finishFetch();
    EXPECT_EQ(1, cuts);
    EXPECT_EQ(fallback, first->getTextureFile()) << "nothing changes off the render thread";
    // The event is delivered with the next frame, and both rows change on it.
    stepFrames(1);
    std::string avatar = MRWImageView::cachedAvatarPath(7);
    EXPECT_EQ(avatar, first->getTextureFile());
    EXPECT_EQ(avatar, second->getTextureFile());

    // A cached avatar shows at once, with no fetch.
    MRWImageView* third = MRWImageView::create("http://pictures/7", 7, fallback);
    // This row is neither added to a scene nor stepped: the cached file is found during create().
    EXPECT_EQ(avatar, third->getTextureFile());
    EXPECT_EQ(1, fetches);
}

TEST_F(AvatarTest, RebindingOneRowLeavesTheOthersListening) {
    const std::string fallback = "other/avatar_default.png";
    MRWImageView* rebound = MRWImageView::create("http://pictures/7", 7, fallback);
    MRWImageView* staying = MRWImageView::create("http://pictures/7", 7, fallback);
    running()->addChild(rebound);
    running()->addChild(staying);
    // The row gives up member 7 for member 8, while the other row has to stay registered for 7.
    rebound->reloadUrl("http://pictures/8", 8);
    EXPECT_EQ(8, rebound->getMemberId());
    EXPECT_EQ(2, fetches) << "member 7 once, member 8 once";
    // Member 7's picture arrives (the queue answers member 8 later).
    apptest::writeAll(MRWImageView::cachedAvatarPath(7),
                      apptest::readAll(files()->fullPathForFilename("other/avatar_default.png")));
    // The event is sent by hand because member 8's request has replaced the stored answer for
    // member 7.
    MRWLayer::sendNotify(MRWImageView::eventName(7), "", -999);
    stepFrames(1);
    EXPECT_EQ(MRWImageView::cachedAvatarPath(7), staying->getTextureFile());
    // A row still listening for its former member would have changed here.
    EXPECT_EQ(fallback, rebound->getTextureFile());
}

TEST_F(AvatarTest, AFailedFetchKeepsTheDefaultAndALaterRebindTriesAgain) {
    const std::string fallback = "other/avatar_default.png";
    MRWImageView* row = MRWImageView::create("http://pictures/9", 9, fallback);
    running()->addChild(row);
    failFetch();
    stepFrames(1);
    EXPECT_EQ(fallback, row->getTextureFile());
    // The same url and member again. The failure has to have cleared the request under way, or
    // this call would wait for it and fetch nothing.
    row->reloadUrl("http://pictures/9", 9);
    EXPECT_EQ(2, fetches);
    // A failed cut still tells the rows, which keep the default.
    cutWorks = false;
    // Answers the second fetch: the download succeeds and only the cut fails.
    finishFetch();
    stepFrames(1);
    EXPECT_EQ(fallback, row->getTextureFile());
    EXPECT_FALSE(files()->isFileExist(MRWImageView::cachedAvatarPath(9)));
    // No url or no member: no fetch.
    MRWImageView::create("", 10, fallback);
    MRWImageView::create("http://pictures/x", -999, fallback);
    // The count is unchanged, so neither an empty url nor member -999 led to a fetch.
    EXPECT_EQ(2, fetches);
}

class DropBoxTest : public WidgetsTest {
protected:
    // A box without a file is a date picker. It is put in the scene and stepped once so that taps
    // can reach it.
    DropBox* dateBox() {
        DropBox* box = DropBox::create(engine::Vec2(100, 100), engine::Size(200, 40), "hkhb.TTF",
                                       engine::TextHAlignment::LEFT);
        running()->addChild(box);
        stepFrames(1);
        return box;
    }
    // With a file the box offers provinces and cities read from it.
    DropBox* siteBox(const std::string& file) {
        DropBox* box = DropBox::create(engine::Vec2(300, 100), engine::Size(200, 40), file,
                                       "hkhb.TTF", engine::TextHAlignment::CENTER);
        running()->addChild(box);
        stepFrames(1);
        return box;
    }
    // Lists count from 1: year, month and day, or province and city. Entries count from 0.
    static void tapItem(DropBox* box, int list, int index) {
        ASSERT_TRUE(engine::TouchInjector::tapNode(box->getList(list)->getItem(index)));
    }
    // The mark of a selected entry is its child with tag 10, shown or hidden.
    static bool highlighted(DropBox* box, int list, int index) {
        return box->getList(list)->getItem(index)->getChildByTag(10)->isVisible();
    }
};

TEST_F(DropBoxTest, ADateIsPickedByTappingAndConfirmed) {
    DropBox* box = dateBox();
    EXPECT_EQ("2000.01.01", box->getDateText());
    ASSERT_EQ(31u, box->getItems(1).size());
    // The box starts on January, so all 31 days are listed.
    EXPECT_EQ(31u, box->getItems(3).size());
    ASSERT_TRUE(engine::TouchInjector::tapNode(box->getOpenButton()));
    EXPECT_TRUE(box->isOpen());
    EXPECT_TRUE(box->getList(1)->isVisible());
    // Years begin at 2000 and months at 1, so entry 5 means 2005 in the first list and June in the
    // second.
    tapItem(box, 1, 5);
    tapItem(box, 2, 5);
    EXPECT_EQ(5, box->getSelectedIndex(1));
    EXPECT_TRUE(highlighted(box, 1, 5));
    EXPECT_FALSE(highlighted(box, 1, 0));
    // Days begin at 1, so entry 29 is the 30th, which June has.
    box->select(3, 29);
    ASSERT_TRUE(engine::TouchInjector::tapNode(box->getConfirmButton()));
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ("2005.06.30", box->getDateText());
    // Opening and confirming without a change keeps it.
    box->open();
    box->select(1, 5);  // the selected entry again changes nothing
    box->confirm();
    EXPECT_EQ("2005.06.30", box->getDateText());
}

TEST_F(DropBoxTest, TheDayIsClampedToTheMonth) {
    DropBox* box = dateBox();
    struct Row {
        // These are entry numbers, not dates: 15 and 1 stand for February 2015.
        int year, month;
        std::string shown;
    };
    // February in a common and in a leap year, a month of 30 days and one of 31. The last row
    // shows that an earlier clamp does not stick to the box.
    const Row rows[] = {
        {15, 1, "2015.02.28"}, {16, 1, "2016.02.29"}, {15, 3, "2015.04.30"}, {15, 0, "2015.01.31"}};
    for (const Row& row : rows) {
        box->open();
        box->select(1, row.year);
        box->select(2, row.month);
        // Entry 30 is the 31st, asked for in every row and cut to the month's last day where
        // needed.
        box->select(3, 30);
        box->confirm();
        EXPECT_EQ(row.shown, box->getDateText());
    }
}

TEST_F(DropBoxTest, AStoredValueIsKeptWhenConfirmedUnchanged) {
    DropBox* date = dateBox();
    date->setDateText("2012.08.15");
    EXPECT_EQ("2012.08.15", date->getDateText());
    // The stored text also moves the selection: 2012 is entry 12 of the years.
    EXPECT_EQ(12, date->getSelectedIndex(1));
    // Confirming builds the text from the selection, so a selection that had not followed the
    // stored value would change it here.
    date->open();
    date->confirm();
    EXPECT_EQ("2012.08.15", date->getDateText());

    DropBox* site = siteBox("Address.plist");
    site->setSiteText("\xe6\xb5\x99\xe6\xb1\x9f", "\xe5\xae\x81\xe6\xb3\xa2");  // Zhejiang, Ningbo
    site->open();
    site->confirm();
    EXPECT_EQ((std::vector<std::string>{"\xe6\xb5\x99\xe6\xb1\x9f", "\xe5\xae\x81\xe6\xb3\xa2"}),
              site->getSiteText());
    // Given as one text, province and city have to be split apart; the city is then the second
    // part of the result.
    site->setSiteText("\xe5\xb9\xbf\xe4\xb8\x9c\xe6\xb7\xb1\xe5\x9c\xb3");  // Guangdong Shenzhen
    site->open();
    site->confirm();
    EXPECT_EQ("\xe6\xb7\xb1\xe5\x9c\xb3", site->getSiteText()[1]);
}

TEST_F(DropBoxTest, AnotherProvinceResetsTheCities) {
    DropBox* site = siteBox("Address.plist");
    ASSERT_FALSE(site->getItems(1).empty());
    EXPECT_EQ("\xe5\x8c\x97\xe4\xba\xac", site->getItems(1)[0]) << "the file's order";
    site->open();
    // A city other than the first is chosen before the province changes; otherwise the return to
    // entry 0 could not be seen.
    site->select(2, 2);
    site->select(1, 19);  // Guangdong
    EXPECT_EQ(0, site->getSelectedIndex(2));
    // The list now holds the new province's cities, and the first of them is what confirming
    // stores.
    EXPECT_EQ("\xe5\xb9\xbf\xe5\xb7\x9e", site->getItems(2)[0]);
    EXPECT_TRUE(highlighted(site, 2, 0));
    site->confirm();
    EXPECT_EQ("\xe5\xb9\xbf\xe4\xb8\x9c", site->getSiteText()[0]);
    EXPECT_EQ("\xe5\xb9\xbf\xe5\xb7\x9e", site->getSiteText()[1]);
}

TEST_F(DropBoxTest, ADisabledFieldAndAMissingDictionaryAreHarmless) {
    DropBox* date = dateBox();
    date->setDropEnable(false);
    // The tap's own result does not matter, only that the box stays closed.
    engine::TouchInjector::tapNode(date->getOpenButton());
    EXPECT_FALSE(date->isOpen());

    // Without its file the box is still created, with both lists empty.
    DropBox* empty = siteBox("None.plist");
    ASSERT_NE(nullptr, empty);
    EXPECT_TRUE(empty->getItems(1).empty());
    EXPECT_TRUE(empty->getItems(2).empty());
    empty->open();
    // Entry 0 does not exist in an empty list, so the selection has to be ignored.
    empty->select(1, 0);
    empty->confirm();
    // The result keeps its two parts even when both are empty, so they can still be read by index.
    EXPECT_EQ((std::vector<std::string>{"", ""}), empty->getSiteText());
}

}  // namespace
