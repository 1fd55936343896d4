// The scene driver with the stand-in host in play: its clock follows the driver's, and what it
// is scripted to answer reaches the screen through the real exported callbacks.
#include <gtest/gtest.h>

#include <string>

#include "app/MRWTime.h"
#include "app/ZanduAndroidJni.h"
#include "host/HostScript.h"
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

TEST_F(HostDriven, TheHostClockMovesWithTheDriversFrames) {
    const long long start = MRWTime::getNowTime4MS();
    EXPECT_EQ(ui().clock().steadyMilliseconds(), start) << "the host's clock, not the fallback";
    ui().advance(1.5);
    EXPECT_EQ(start + 1500, MRWTime::getNowTime4MS());
    ui().advanceClock(250);
    EXPECT_EQ(start + 1750, MRWTime::getNowTime4MS());
}

TEST_F(HostDriven, AScriptedHostReplyShowsItsToastOnTheOpenScene) {
    ASSERT_TRUE(ui().open(IndexScene));
    const std::string text = "Hello from the host";
    ASSERT_TRUE(host::HostScript::scriptReply("getAppVersion", "zanduToast", text, "", 0));
    std::string version;
    ZanduAndroidJni::getInstance()->getAppVersion(version);
    ASSERT_TRUE(ui().waitUntil([&] { return ui().toast() == text; }, "the host's toast"));
    ui().advance(0.5);
    ui().snap("host-toast");
}

}  // namespace
