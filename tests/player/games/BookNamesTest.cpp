// Every file name a game page takes from its book goes through the book's one name check: a
// name that leaves its folder is refused even where a file of that name lies outside it, and each
// skip is logged once with the page, the element, its tag and the name.
#include <filesystem>
#include <fstream>

#include "player/AnimationBuilder.h"
#include "player/AudioPlayer.h"
#include "player/BookFiles.h"
#include "player/game/LineLayers.h"
#include "support/LogCapture.h"
#include "tests/player/games/GamesTestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using gamestest::box;

class BookNamesTest : public gamestest::GamePageTest {
protected:
    // The base class has to set up first: the image folder written to below is not made here, only
    // the sound folder is.
    void SetUp() override {
        GamePageTest::SetUp();
        // Skips are logged once, so reports remembered from an earlier test would keep back the
        // very lines a test waits for.
        PQ::BookFiles::forgetReports();
        fs::create_directories(root() / "book" / "sound");
        // Files a hostile name would reach: beside the book's folders and under odd names.
        writePicture(root() / "book" / "escape.png", 40, 40, 255, 0, 0);
        // This is the picture that "../box.png" leads to once the replacement number 1 is put into
        // the name.
        writePicture(root() / "book" / "box_1.png", 40, 40, 255, 0, 0);
        writePicture(root() / "book" / "image" / "a\\b.png", 40, 40, 255, 0, 0);
        // A real sound is copied both outside and inside the sound folder, so only the place of
        // the file can decide whether it plays.
        const std::string sound =
            engine::FileUtils::getInstance()->fullPathForFilename("booknextpage.mp3");
        ASSERT_FALSE(sound.empty());
        fs::copy_file(sound, root() / "book" / "escape.mp3");
        fs::copy_file(sound, root() / "book" / "sound" / "ok.mp3");
    }
};

TEST_F(BookNamesTest, GameSpritePicturesAndSoundsStayInTheirFolders) {
    testsupport::LogCapture log;
    // An absolute path to a file that does exist, so the refusal cannot come from a missing file.
    const std::string outside = (root() / "book" / "escape.png").string();
    struct Case {
        int tag;
        std::string image;
        const char* why;
    } cases[] = {{11, "../escape.png", "not a name inside the book's image folder"},
                 {12, outside, "not a name inside the book's image folder"},
                 {13, "a\\b.png", "not a name inside the book's image folder"},
                 {14, "", "no file name"},
                 {15, "gone.png", "no such file in the book"}};
    std::vector<PQ::GameSpriteData> sprites;
    for (const Case& c : cases) {
        // The tags also spread the sprites out: 11 stands at x = 100, 12 at 200 and so on up to 15
        // at 500, all at y = 500 and away from the two sprites that get tapped.
        PQ::GameSpriteData data = box(c.tag, 100.0f * c.tag - 1000, 500);
        data.setImageId(c.image);
        sprites.push_back(data);
    }
    // Only the sound name is bad here. The picture stays as box made it, so the sprite is on the
    // page and can be tapped.
    PQ::GameSpriteData hostileSound = box(5, 200, 200);
    hostileSound.setSoundId("../escape.mp3");
    PQ::GameSpriteData goodSound = box(6, 500, 200);
    goodSound.setSoundId("ok.mp3");
    sprites.push_back(hostileSound);
    sprites.push_back(goodSound);
    PQ::GameLayer* page = open(controllerFor("none", sprites));
    for (const Case& c : cases) {
        // A sprite whose picture is refused is left out altogether, while the rest of the page
        // still opens.
        EXPECT_EQ(page->getChildByTag(c.tag), nullptr) << c.image;
        std::string line = "page 3, game sprite tag " + std::to_string(c.tag) + ": skipped image/" +
                           c.image + ": " + c.why;
        EXPECT_EQ(log.count(line), 1u) << line << "\n" << log.all();
    }
    auto* audio = PQ::AudioPlayer::getInstance();
    // The effect id changes when a new effect starts, so an unchanged id after the taps means that
    // nothing played.
    const int before = audio->getEffectId();
    // Two taps ask for the same sound twice, yet the count below allows one log line only.
    tap(200, 200);
    tap(200, 200);
    EXPECT_EQ(audio->getEffectId(), before) << "a sound outside the sound folder plays";
    EXPECT_EQ(log.count("page 3, game sprite tag 5: skipped sound/../escape.mp3: not a name "
                        "inside the book's sound folder"),
              1u)
        << log.all();
    tap(500, 200);
    EXPECT_NE(audio->getEffectId(), before) << "the sound inside its folder plays";
    // The audio player is shared by the whole process, so the sound is stopped here and does not
    // run on into the next test.
    PQ::AudioPlayer::stopAllEffect();
}

TEST_F(BookNamesTest, ReplacementAndTouchedPicturesStayInTheImageFolder) {
    testsupport::LogCapture log;
    // A replacement whose name (taken from the book) climbs out of image/ to box_1.png.
    PQ::AnimationData replace;
    replace.setStyleId("imagereplace");
    replace.setCategoryId("touch");
    replace.setImageId("../box.png");
    // The check has to look at the final name, with the number already in it: "../box.png" becomes
    // "../box_1.png", and that is the name in the log line.
    replace.setCount("3");
    PQ::AnimationGroupMemberDataKey sender;
    sender.member().setSpriteTag("7");
    sender.member().setAnimationType("null");
    sender.member().setAnimationData(replace);
    PQ::AnimationGroupData group;
    // The sender has no receivers; its own step is all that the tap sets off.
    group.setAnimationGroupMemberDataMap(sender, {});
    auto* controller = controllerFor("none", {box(7, 400, 300)});
    controller->setAnimationGroupDataVector({group});
    PQ::GameLayer* page = open(controller);
    auto* sprite = dynamic_cast<engine::Sprite*>(page->getChildByTag(7));
    ASSERT_NE(sprite, nullptr);
    // The path is noted before the tap, because a refused replacement must leave the old picture
    // in place.
    const std::string first = page->getImagePath(sprite);
    tap(400, 300);
    EXPECT_EQ(page->getImagePath(sprite), first);
    EXPECT_TRUE(
        log.contains("page 3, replaced picture of game sprite tag 7: skipped "
                     "image/../box_1.png: not a name inside the book's image folder"))
        << log.all();
    // The first page goes away before the second opens, so that its sprites and touches cannot mix
    // with those of the dots.
    page->removeFromParent();

    // The ordered dots' first dot shows its touched picture at once.
    PQ::GameSpriteData dot = box(11, 100, 100);
    dot.setOrderId("1");
    dot.setImageTouched("../escape.png");
    PQ::GameLayer* dots = open(controllerFor("orderline", {dot, box(12, 300, 100)}));
    auto* game = gameOf<PQ::OrderLineLayer>(dots);
    ASSERT_NE(game, nullptr);
    // No child may appear under the dot's tag plus 2016, here 2027, when the touched picture is
    // refused.
    EXPECT_EQ(game->getChildByTag(11 + 2016), nullptr);
    EXPECT_TRUE(
        log.contains("page 3, touched picture of game sprite tag 11: skipped "
                     "image/../escape.png: not a name inside the book's image folder"))
        << log.all();
}

TEST_F(BookNamesTest, FrameAnimationSheetsStayInTheImageFolder) {
    // A complete sheet beside the image folder, reached by "../x0000.png".
    {
        // The block closes the file before anything reads it. The sheet is complete, with one
        // frame of 10 by 10, so it could be played if its place were allowed.
        std::ofstream plist(root() / "book" / "xani.plist");
        plist << "<plist version=\"1.0\"><dict><key>frames</key><dict><key>x0000.png</key><dict>"
                 "<key>frame</key><string>{{0,0},{10,10}}</string></dict></dict><key>metadata"
                 "</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
                 "<string>xani.png</string></dict></dict></plist>";
    }
    writePicture(root() / "book" / "xani.png", 10, 10, 255, 0, 0);
    testsupport::LogCapture log;
    PQ::AnimationData frames;
    frames.setStyleId("animation");
    frames.setCategoryId("auto");
    frames.setFramecount("1");
    frames.setDelay("0.1");
    frames.setImageId("../x0000.png");
    // The 3 is the page number that the log line starts with.
    PQ::AnimationBuilder::Context context{bookPath(), 1, 3};
    EXPECT_EQ(PQ::AnimationBuilder::actionFor(frames, context), nullptr);
    EXPECT_TRUE(
        log.contains("page 3, frame animation of ../x0000.png: skipped "
                     "image/../xani.plist: not a name inside the book's image folder"))
        << log.all();
    // The same sheet inside the folder plays.
    fs::copy_file(root() / "book" / "xani.plist", root() / "book" / "image" / "xani.plist");
    fs::copy_file(root() / "book" / "xani.png", root() / "book" / "image" / "xani.png");
    // Only the name changes between the two calls. The action that comes back now shows that the
    // step and its sheet were usable all along, and that the null above was due to the place
    // alone.
    frames.setImageId("x0000.png");
    EXPECT_NE(PQ::AnimationBuilder::actionFor(frames, context), nullptr);
}

}  // namespace
