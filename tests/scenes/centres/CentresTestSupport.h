#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/MyEditBox.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "host/HostScript.h"
#include "net/AppHttp.h"
#include "support/SceneDriver.h"

namespace centrestest {

using testsupport::SceneDriver;

/// A driven app for the family screens: `service` picks the server, `host` adds the stand-in
/// host (whose own screens then talk to the same server as the app).
template <SceneDriver::Service kService, bool kHost = false>
class CentresTest : public testsupport::SceneTest {
protected:
    SceneDriver::Options options() const override {
        SceneDriver::Options options;
        options.service = kService;
        options.host = kHost;
        return options;
    }

    void SetUp() override {
        testsupport::SceneTest::SetUp();
        if (kHost && ui().booted()) {
            host::HostScript::setSetting("zandu.service.url", ui().serverBase());
            host::HostScript::setSetting("zandu.account", SceneDriver::localAccount());
            host::HostScript::setSetting("zandu.password", ui().localPassword());
        }
    }

    /// Logs the local service's seeded member in through the app's own log-in call.
    bool logInSeededMember() {
        std::string account = SceneDriver::localAccount();
        AppHttp::getInstance()->httpLogIn(account, ui().localPassword());
        return ui().drain() && User::getInstance()->getMemberId() > 0 &&
               MRWVisitor::getInstance()->getVisitorMode() == 0;
    }

    /// A member without a server behind it: the given account and values, no guest mode.
    static void pretendMember(const std::string& account, int sex = 1) {
        MRWVisitor::getInstance()->setVisitorMode(false);
        User::getInstance()
            ->setMemberId(10042)
            ->setUserAccount(account)
            ->setSex(sex)
            ->setUserProvince("浙江")
            ->setUserCity("杭州");
    }

    /// Types `text` into the edit box at `path`, as a keyboard would leave it.
    bool type(const std::string& path, const std::string& text) {
        auto* box = ui().find<MyEditBox>(path);
        if (box == nullptr) {
            ADD_FAILURE() << "no edit box " << path << "\n" << ui().tree();
            return false;
        }
        box->setString(text);
        return true;
    }

    /// Lets app time pass (toasts queue behind each other) until `text` is the toast shown.
    bool toastShows(const std::string& text, double seconds = 12) {
        for (double waited = 0; waited < seconds; waited += 0.25) {
            if (ui().toast() == text)
                return true;
            ui().advance(0.25);
        }
        ADD_FAILURE() << "no toast \"" << text << "\"; shown: \"" << ui().toast() << "\"";
        return false;
    }

    /// Steps past the 1 s tap guards.
    void pause() { ui().advance(1.1); }
};

}  // namespace centrestest
