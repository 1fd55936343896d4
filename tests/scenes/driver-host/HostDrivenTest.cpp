// The scene driver with the stand-in host in play: its clock follows the driver's, and what it
// is scripted to answer reaches the screen through the real exported callbacks. Also the start
// scene's own loading pieces: the host's device texts and the start-up pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/App.h"
#include "app/MRWStruct.h"
#include "app/MRWTime.h"
#include "app/ZanduAndroidJni.h"
#include "engine/events/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "host/HostScript.h"
#include "scenes/start/Load.h"
#include "support/SceneDriver.h"

namespace {

using testsupport::SceneDriver;

class HostDriven : public testsupport::SceneTest {
protected:
    SceneDriver::Options options() const override {
        SceneDriver::Options options;
        options.host = true;
        return options;
    }
};

// Both ways of moving time must reach the host: 1.5 s of frames adds 1500 ms, and a bare clock
// jump of 250 ms brings the total to 1750.
TEST_F(HostDriven, TheHostClockMovesWithTheDriversFrames) {
    const long long start = MRWTime::getNowTime4MS();
    // Equality at the start matters, because the differences checked below would also hold for
    // another clock that merely runs at the same pace.
    EXPECT_EQ(ui().clock().steadyMilliseconds(), start) << "the host's clock, not the fallback";
    ui().advance(1.5);
    EXPECT_EQ(start + 1500, MRWTime::getNowTime4MS());
    ui().advanceClock(250);
    EXPECT_EQ(start + 1750, MRWTime::getNowTime4MS());
}

TEST_F(HostDriven, AScriptedHostReplyShowsItsToastOnTheOpenScene) {
    ASSERT_TRUE(ui().open(IndexScene));
    const std::string text = "Hello from the host";
    // The reply has to be scripted before getAppVersion is called, since that call is what
    // triggers it.
    ASSERT_TRUE(host::HostScript::scriptReply("getAppVersion", "zanduToast", text, "", 0));
    std::string version;
    ZanduAndroidJni::getInstance()->getAppVersion(version);
    // The toast need not be up when the call returns, so the test steps frames until its text can
    // be read.
    ASSERT_TRUE(ui().waitUntil([&] { return ui().toast() == text; }, "the host's toast"));
    ui().advance(0.5);
    ui().snap("host-toast");
}

// The start scene's loading pieces ----------------------------------------------------------------

TEST_F(HostDriven, TheHostsModelAndSystemTextsAreKeptInTheApplicationCache) {
    // Fills the application cache that the two lookups below read. A missing entry yields the
    // default "", which fails both the prefix check and the emptiness check.
    Load::getPhoneInfo();
    const MRWStructMap& cache = App::GetInstance()->myData;
    const std::string model = MRWStruct::getMapString(cache, Load::kPhoneModelKey, "");
    const std::string system = MRWStruct::getMapString(cache, Load::kPhoneSystemKey, "");
    // The stand-in host's texts: 0 names the desktop, 2 its operating system.
    EXPECT_EQ(0u, model.rfind("Desktop", 0)) << model;
    EXPECT_FALSE(system.empty());
    EXPECT_NE(model, system);
}

TEST_F(HostDriven, TheStartUpPicturesLoadAndTheirEventFollowsTheLastOnce) {
    Load* start = ui().layer<Load>();
    ASSERT_NE(nullptr, start);
    const std::vector<std::string> pictures = Load::startUpPictures();
    ASSERT_EQ(23u, pictures.size());
    // Counts the events by reference, so the listener has to be removed before this variable goes
    // out of scope.
    int over = 0;
    auto* listener = engine::EventListenerCustom::create(Load::kPicturesLoadedEvent,
                                                         [&over](engine::EventCustom*) { ++over; });
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // Registered before loading starts, so that an event sent too early would be counted as well.
    events->addEventListenerWithFixedPriority(listener, 1);

    start->loadPlistPng();
    EXPECT_EQ(0, over) << "nothing comes back inside the call";
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    ASSERT_TRUE(ui().waitUntil([&] { return start->getLoadedCount() == 23; }, "the pictures"));
    // Two more frames give a second event the chance to arrive while the listener still counts.
    ui().step(2);
    events->removeEventListener(listener);
    EXPECT_EQ(1, over) << "one event, after the last picture";
    const std::string log = host::HostScript::hostLog();
    for (const std::string& picture : pictures) {
        // Holds for packaged and absent pictures alike: a packaged one must have a texture and no
        // "cannot load" entry in the log, an absent one no texture and such an entry.
        const bool packaged = engine::FileUtils::getInstance()->isFileExist(picture);
        EXPECT_EQ(packaged, textures->getTextureForKey(picture) != nullptr) << picture;
        EXPECT_EQ(packaged, log.find("cannot load " + picture) == std::string::npos) << picture;
    }
}

}  // namespace
