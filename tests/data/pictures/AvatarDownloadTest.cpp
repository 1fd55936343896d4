/*
 * Runs avatar rows end to end: a row asks for its picture, the queue stores it as
 * temp/user<id>.png, the cutter turns that into the cached avatar, and the row switches from the
 * fallback to it. Server hits, cutter calls and the files on disk show which of these steps ran.
 * The rows change while frames are pumped, so the tests wait with pumpUntil before checking.
 */
#include <atomic>
#include <memory>
#include <string>

#include "PicturesTestSupport.h"
#include "app/MRWImageView.h"
#include "app/UiTestSupport.h"

namespace {

const char* const kFallback = "other/avatar_default.png";

// Avatar rows fetching through the real picture queue from a loopback server; the host's circle
// cut is stood in for by a copy.
class AvatarDownloadTest : public apptest::UiTest {
protected:
    void SetUp() override {
        apptest::UiTest::SetUp();
        // At ten times real time, a 2-second manage round of the queue passes in about 0.2
        // seconds.
        clock_ = std::make_shared<FastClock>(clock_->nowSeconds(), 10.0);
        AppClock::setSource(clock_);
        MRWDownloadImages::GetInstance()->reset();
        files()->createDirectory(writable_ + "temp");
        picture_ = apptest::readAll(files()->fullPathForFilename("other/bianji.png"));
        server_ = std::make_unique<picturetest::PictureServer>(picture_, picture_);
        ASSERT_TRUE(server_->start());
        MRWImageView::setFetcher(nullptr);
        MRWImageView::setCutter([this](const std::string& source, const std::string& target, int,
                                       int, std::function<void()> done) {
            cuts.fetch_add(1);
            apptest::writeAll(target, apptest::readAll(source));
            done();
        });
    }

    void TearDown() override {
        // The cutter captures this fixture, so it goes first; the server outlives the transfers
        // that may still be reading from it.
        MRWImageView::setCutter(nullptr);
        MRWDownloadImages::GetInstance()->reset();
        EXPECT_TRUE(MRWDownloadImages::GetInstance()->waitForTransfers(60000));
        App::stopThreads();
        server_.reset();
        apptest::UiTest::TearDown();
    }

    std::string picture_;
    std::unique_ptr<picturetest::PictureServer> server_;
    std::atomic<int> cuts{0};
};

TEST_F(AvatarDownloadTest, TwoRowsOfOneMemberFetchOnceAndBothShowTheCircle) {
    std::string url = server_->url("/pic/member7");
    MRWImageView* first = MRWImageView::create(url, 7, kFallback);
    MRWImageView* second = MRWImageView::create(url, 7, kFallback);
    running()->addChild(first);
    running()->addChild(second);
    EXPECT_EQ(kFallback, first->getTextureFile());

    std::string avatar = MRWImageView::cachedAvatarPath(7);
    ASSERT_TRUE(pumpUntil(
        [&] { return first->getTextureFile() == avatar && second->getTextureFile() == avatar; }));
    // The queue drops a repeated request for a file on its way together with its callbacks, so
    // with one hit the second row's circle must come from the shared download.
    EXPECT_EQ(1, server_->hits("/pic/member7"));
    EXPECT_EQ(1, cuts.load());
    EXPECT_EQ(picture_, apptest::readAll(writable_ + "temp/user7.png"));
    EXPECT_EQ(picture_, apptest::readAll(avatar));
}

TEST_F(AvatarDownloadTest, AFailedDownloadKeepsTheDefaultAndARebindFetchesAgain) {
    MRWImageView* row = MRWImageView::create(server_->url("/missing"), 9, kFallback);
    running()->addChild(row);
    ASSERT_TRUE(pumpUntil([&] {
        return server_->hits("/missing") == 1 &&
               MRWDownloadImages::GetInstance()->getTaskCount() == 0;
    }));
    // A task leaves the list before its callback runs, so a few more frames let a wrong change
    // show.
    stepFrames(3);
    EXPECT_EQ(kFallback, row->getTextureFile());
    EXPECT_EQ(0, cuts.load());
    // The 404 body is a valid picture, so only the status keeps it from being stored.
    EXPECT_FALSE(files()->isFileExist(writable_ + "temp/user9.png"));

    row->reloadUrl(server_->url("/pic/member9"), 9);
    std::string avatar = MRWImageView::cachedAvatarPath(9);
    ASSERT_TRUE(pumpUntil([&] { return row->getTextureFile() == avatar; }));
    EXPECT_EQ(1, cuts.load());
}

}  // namespace
