/*
 * Checks the push notices shown on the home scene and the update layer they can lead to. Notice
 * tests fill the app's cache with push values and then go home, in that order, because the notices
 * are considered on the way home. Update tests act on the layer itself: they hand it a finished
 * download record, or let it fetch a package until the host is asked to install it. Cache entries
 * and files carry the input, so each test writes its own before the scene or layer starts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "HomeTestSupport.h"
#include "app/App.h"
#include "app/CrossPlatform.h"
#include "app/MRWLayer.h"
#include "app/MRWStruct.h"
#include "app/MySceneName.h"
#include "data/DownLoadFileData.h"
#include "data/VipNotify.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LoadingBar.h"
#include "host/HostScript.h"
#include "scenes/home/Index.h"
#include "scenes/notices/ShowNotification.h"
#include "scenes/notices/UpdateVersion.h"
#include "scenes/start/Load.h"
#include "support/SceneDriver.h"

namespace {

using testsupport::SceneDriver;

using hometest::goHome;
using hometest::setCache;

/// The notices with the stand-in host, which names the download folder the update goes into.
template <SceneDriver::Service kService>
class HostedHomeTest : public hometest::HomeSceneTest {
protected:
    // The template argument picks the service, so the same host setup serves both the notice tests
    // and the whole download.
    SceneDriver::Options options() const override {
        SceneDriver::Options options;
        options.service = kService;
        options.host = true;
        return options;
    }
};
using NoticeTest = HostedHomeTest<SceneDriver::Service::Answering>;

// The picture is copied to the path derived from id 5 before the scene opens, so pushId must be
// the same 5. The cached address names a server file, yet the view has to show the local path.
TEST_F(NoticeTest, AStoredPictureShowsAtOnceAndNothingIsFetched) {
    setCache("pushId", 5);
    setCache("pushType", 1);
    setCache("imageUrl", -999, ui().serverBase() + "/files/notice.png");
    const std::string picture = ShowNotification::picturePath(5);
    // The folder is made before the copy, so the test does not rely on an earlier notice having
    // created it.
    engine::FileUtils::getInstance()->createDirectory(ui().writable() + "tempimage");
    ASSERT_TRUE(App::copyFile("res/Notification/res/notice_picture.png", picture));
    ASSERT_TRUE(goHome(ui()));
    ui().advance(2.0);
    ASSERT_NE(nullptr, ui().layer<ShowNotification>());
    EXPECT_EQ(picture, ui().picture("imgView"));
    EXPECT_TRUE(ui().visible("Text_1"));
    ui().snap("picture-notice");
    // A tap on the picture with the tick set stores the id; type 1 opens the address.
    ASSERT_TRUE(ui().tap("Text_1"));
    ASSERT_TRUE(ui().tap("imgView"));
    // The id is stored as text, and the empty default makes a missing entry fail the comparison.
    EXPECT_EQ("5", MRWLayer::getFileValue(ShowNotification::kPushIdKey, ""));
    EXPECT_FALSE(ui().layer<ShowNotification>()->isVisible());
}

// Type 2 has no picture here and offers "button" instead of "update_btn". The scene change is
// complete only after the drain, so the scene is read after it.
TEST_F(NoticeTest, TypeTwoOpensTheNewBooks) {
    setCache("pushId", 6);
    setCache("pushType", 2);
    setCache("pushTitle", -999, "新书");
    ASSERT_TRUE(goHome(ui()));
    ui().advance(1.0);
    EXPECT_FALSE(ui().visible("update_btn"));
    ASSERT_TRUE(ui().tap("button"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(NewBook, ui().scene());
}

// The scheme decides: http and https pass, file, intent and javascript do not. An empty address
// counts as browsable too.
TEST_F(NoticeTest, OnlyWebAddressesReachTheBrowser) {
    EXPECT_TRUE(ShowNotification::isBrowsable("https://example.org/a"));
    EXPECT_TRUE(ShowNotification::isBrowsable("http://example.org"));
    EXPECT_TRUE(ShowNotification::isBrowsable(""));
    EXPECT_FALSE(ShowNotification::isBrowsable("file:///etc/passwd"));
    EXPECT_FALSE(ShowNotification::isBrowsable("intent://scan#Intent;end"));
    EXPECT_FALSE(ShowNotification::isBrowsable("javascript:alert(1)"));
}

// Type 3 swaps the buttons of type 2. Tapping the update hides the notice and brings up the update
// layer with its bar at 0.
TEST_F(NoticeTest, TheTextNoticeOfTypeThreeOffersTheUpdate) {
    setCache("pushId", 9);
    setCache("pushType", 3);
    setCache("pushTitle", -999, "发现新版本");
    setCache("pushString", -999, "新版本带来了会唱歌的绘本和更多好玩的小游戏，快来更新吧！");
    ASSERT_TRUE(goHome(ui()));
    ui().advance(1.0);
    EXPECT_TRUE(ui().visible("update_btn"));
    EXPECT_FALSE(ui().visible("button"));
    ui().snap("update-offer");
    ASSERT_TRUE(ui().tap("update_btn"));
    ui().step(2);
    EXPECT_FALSE(ui().layer<ShowNotification>()->isVisible());
    UpdateVersion* update = ui().layer<UpdateVersion>();
    ASSERT_NE(nullptr, update);
    auto* bar = ui().find<engine::ui::LoadingBar>("progressBar");
    ASSERT_NE(nullptr, bar);
    EXPECT_FLOAT_EQ(0, bar->getPercent());
    // The progress event carries the percentage itself, so 40 moves the bar to 40 without any
    // bytes being downloaded.
    MRWLayer::sendNotify(UpdateVersion::kProgressEvent, "test", 40);
    ui().step(2);
    EXPECT_FLOAT_EQ(40, bar->getPercent());
    ui().snap("update-layer");
}

// The end of the update download ------------------------------------------------------------------

class UpdateEndTest : public NoticeTest {
protected:
    // Builds a download record with a real file behind it. The folder and name are set before
    // getPath() is used, and the temporary stream closes the file at the end of its statement, so
    // its full size is on disk on return. The total is given separately so that it can disagree
    // with the contents. The caller releases the record with del().
    DownLoadFileData* record(const std::string& contents, double total) {
        DownLoadFileData* task = DownLoadFileData::create();
        task->m_dir = ui().writable() + "download";
        task->m_fileName = UpdateVersion::kPackageName;
        engine::FileUtils::getInstance()->createDirectory(task->m_dir);
        std::ofstream(task->getPath(), std::ios::binary) << contents;
        task->setTotalSize(total);
        task->m_status = 3;
        return task;
    }
};

TEST_F(UpdateEndTest, OnlyAPackageOfTheServersSizeIsInstalled) {
    struct Row {
        const char* contents;
        double total;
        bool installed;
    };
    // Ten bytes of ten pass; five of ten fall short; a total of -999 matches no file; and an empty
    // file is refused although 0 equals 0.
    const Row rows[] = {{"0123456789", 10, true},
                        {"01234", 10, false},
                        {"0123456789", -999, false},
                        {"", 0, false}};
    // Every row writes the same path, and opening the stream truncates it, so no bytes carry over
    // from the row before.
    for (const Row& row : rows) {
        DownLoadFileData* task = record(row.contents, row.total);
        EXPECT_EQ(row.installed, UpdateVersion::finishDownload(task)) << row.total;
        DownLoadFileData::del(task);
    }
}

// finishDownload() receives just the record, four bytes against a total of 1000, and still has to
// reach the layer on the shown scene. The layer is looked up again afterwards because the old
// pointer may no longer be valid.
TEST_F(UpdateEndTest, AnIncompletePackageClosesTheLayerWithAToast) {
    ASSERT_TRUE(ui().open(IndexScene));
    UpdateVersion* update = UpdateVersion::create();
    ASSERT_NE(nullptr, update);
    ui().shownScene()->addChild(update);
    ui().step(2);
    DownLoadFileData* task = record("half", 1000);
    EXPECT_FALSE(UpdateVersion::finishDownload(task));
    DownLoadFileData::del(task);
    ui().step(3);
    EXPECT_EQ(nullptr, ui().layer<UpdateVersion>()) << "the layer closed";
    EXPECT_EQ(App::getString("XIAZAICUOWUCHANGXINXIAZAI"), ui().toast());
}

// The whole download, against the local service and the stand-in host
// -------------------------------

using UpdateDownloadTest = HostedHomeTest<SceneDriver::Service::Local>;

TEST_F(UpdateDownloadTest, TheUpdateLayerDownloadsAFreshPackageAndHandsItToTheInstaller) {
    const std::string dir = CrossPlatform::getInstance()->getDownloadDir();
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/" + UpdateVersion::kPackageName;
    engine::FileUtils::getInstance()->createDirectory(dir);
    // A longer leftover of an earlier attempt: kept, it would spoil the size check.
    std::ofstream(path, std::ios::binary) << std::string(400000, 'x');

    // The leftover has to be on disk before this point, since the layer starts its download
    // without a tap.
    ASSERT_TRUE(ui().open(IndexScene));
    UpdateVersion* update = UpdateVersion::create();
    ASSERT_NE(nullptr, update);
    ui().shownScene()->addChild(update);
    ASSERT_TRUE(ui().waitUntil([] { return host::HostScript::callCount("InstallApk") > 0; },
                               "the installer", 60));
    const std::string call = host::HostScript::lastCall("InstallApk");
    EXPECT_NE(std::string::npos, call.find(path)) << call;
    EXPECT_EQ(1, host::HostScript::callCount("InstallApk"));

    std::ifstream written(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(written)),
                            std::istreambuf_iterator<char>());
    // rfind with position 0 matches at the start alone, so this tests the prefix, the signature of
    // a zip archive such as an APK. Appending to the leftover would fail here; overwriting just
    // its front would pass here but keep 400000 bytes and fail the size check.
    EXPECT_EQ(0u, bytes.rfind("PK\x03\x04", 0)) << "the package, not the leftover";
    EXPECT_LT(bytes.size(), 400000u);

    EXPECT_TRUE(ui().waitUntil([this] { return ui().layer<UpdateVersion>() == nullptr; },
                               "the layer closing after the installation", 60));
    EXPECT_NE(App::getString("XIAZAICUOWUCHANGXINXIAZAI"), ui().toast());
}

}  // namespace
