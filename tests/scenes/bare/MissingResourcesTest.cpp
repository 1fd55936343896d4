// The app run on a resource folder that lacks what a package should hold: no resources at all (a
// program started without its resource folder), or every picture gone. Each kind of screen opens
// without crashing, logs what it misses and shows what it can.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/MySceneName.h"
#include "engine/platform/FileUtils.h"
#include "support/LogCapture.h"
#include "support/SceneDriver.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::SceneDriver;

enum class Missing { Everything, Pictures };

/// Boots the app on a copy of the project's resources with some of them removed, and puts the
/// project's resource root back afterwards.
class MissingResources : public ::testing::TestWithParam<Missing> {
protected:
    void SetUp() override {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        projectRoot_ = files->getDefaultResourceRootPath();
        const fs::path copy = fs::path(root_.path()) / "res";
        fs::create_directories(copy);
        if (GetParam() == Missing::Pictures) {
            fs::copy(fs::path(projectRoot_) / "res", copy, fs::copy_options::recursive);
            for (const auto& entry : fs::recursive_directory_iterator(copy)) {
                if (entry.is_regular_file() && entry.path().extension() == ".png")
                    removed_.push_back(entry.path());
            }
            for (const fs::path& picture : removed_)
                fs::remove(picture);
        }
        files->setDefaultResourceRootPath(root_.path());
        SceneDriver::Options options;
        options.requireResources = false;
        driver_ = std::make_unique<SceneDriver>(options);
        ASSERT_TRUE(driver_->booted()) << driver_->bootError();
    }
    void TearDown() override {
        driver_.reset();
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(projectRoot_);
    }
    SceneDriver& ui() { return *driver_; }

    testsupport::TempDir root_{"missing-res"};
    std::string projectRoot_;
    std::vector<fs::path> removed_;
    std::unique_ptr<SceneDriver> driver_;
};

TEST_P(MissingResources, EveryKindOfScreenOpensAndSaysWhatItMisses) {
    struct Screen {
        MySceneName name;
        SceneDriver::Params params;
        const char* what;
    };
    const Screen screens[] = {
        {IndexScene, {}, "home"},
        {BookCityCHILD, {{"bookStoreId", engine::Value(1)}, {"index", engine::Value(0)}}, "store"},
        {BookRoomScene, {}, "shelf"},
        {BookInfoScene, {{"bookId", engine::Value(101)}}, "detail"},
        {ParentScene, {}, "parents"},
        {BabyCenterScene, {}, "child centre"},
        {BookCity, {}, "city"},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.what);
        testsupport::LogCapture log;
        // The screen comes up (empty of what it lacks) and navigation goes on.
        EXPECT_TRUE(ui().open(screen.name, screen.params));
        ui().advance(1.0, 0.1f);
        EXPECT_TRUE(ui().drain());
        EXPECT_EQ(screen.name, ui().scene());
        EXPECT_NE(nullptr, ui().shownScene());
        EXPECT_TRUE(log.contains("file not found") || log.contains("cannot be loaded") ||
                    log.contains("cannot show") || log.contains("cannot load"))
            << "what is missing is logged";
        ui().snap(screen.what);
    }
    // And back through all of them.
    for (size_t i = 0; i + 1 < sizeof screens / sizeof screens[0]; ++i)
        EXPECT_TRUE(ui().goBack());
    EXPECT_EQ(IndexScene, ui().scene());
}

INSTANTIATE_TEST_SUITE_P(, MissingResources,
                         ::testing::Values(Missing::Everything, Missing::Pictures),
                         [](const ::testing::TestParamInfo<Missing>& info) {
                             return std::string(info.param == Missing::Everything ? "Everything"
                                                                                  : "Pictures");
                         });

}  // namespace
