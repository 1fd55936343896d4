// The log-in scene through the scene driver against the local service: the log-in panel's checks
// and a log-in, and a registration and a password reset whose codes only the server checks.
#include <gtest/gtest.h>

#include <string>

#include "CentresTestSupport.h"
#include "app/App.h"
#include "app/MySceneName.h"
#include "data/User.h"
#include "engine/ui/Widget.h"
#include "scenes/login/Login.h"
#include "support/SceneDriver.h"

namespace {

using testsupport::SceneDriver;

// With the stand-in host: the code and reset requests ask it for the network first.
class LoginPanels : public centrestest::CentresTest<SceneDriver::Service::Local, true> {
protected:
    // Code and reset requests are counted by Login::pendingRequests(), so the helper waits for
    // that count to reach zero and only then drains, which lets the effects of the answers reach
    // the screen before a caller checks it.
    bool waitForRequests() {
        return ui().waitUntil([] { return Login::pendingRequests() == 0; }, "the direct request") &&
               ui().drain();
    }
    /// Asks for a code on the panel's code button and returns what the service sent.
    std::string requestCode(const char* button, const std::string& phone, bool sent = true) {
        // The code held before the tap is the baseline. Without it, the registration code still
        // stored for a phone would pass for the reset code asked for later.
        const std::string before = ui().localSmsCode(phone);
        EXPECT_TRUE(ui().tap(button));
        EXPECT_TRUE(waitForRequests());
        // With `sent` false nothing is awaited, and the unchanged outbox entry is returned for the
        // caller to check.
        if (sent) {
            EXPECT_TRUE(ui().waitUntil([&] { return ui().localSmsCode(phone) != before; },
                                       "a new code in the outbox"));
        }
        return ui().localSmsCode(phone);
    }
    /// A six-digit code other than `code`.
    static std::string otherThan(const std::string& code) {
        // Two fixed values are enough: "000000" gives "111111", and anything else, such as
        // "123456", gives "000000". The result keeps six digits, so it is wrong only by its value.
        return code == "000000" ? "111111" : "000000";
    }
    // A path that finds no widget counts as not enabled, so a false result alone does not prove
    // that the button exists.
    bool enabled(const std::string& path) {
        auto* widget = ui().find<engine::ui::Widget>(path);
        return widget != nullptr && widget->isEnabled();
    }
};

TEST_F(LoginPanels, TheLogInPanelChecksItsFieldsAndLogsTheMemberIn) {
    // IndexScene is opened first so that the log-in scene has somewhere to return to; the last
    // check relies on it.
    ASSERT_TRUE(ui().open(IndexScene));
    ASSERT_TRUE(ui().open(LoginScene));
    ui().snap("log-in");
    struct Case {
        const char* phone;
        const char* password;
        const char* toastKey;
    };
    // Each case spoils a single field, a seven-digit phone or an empty password, so the toast
    // tells which check stopped the log-in.
    for (const Case& c : {Case{"1380000", "secret", "MESAAGEBOX_USERNAME_ERROR"},
                          Case{"13800000000", "", "QINGSHURUMIMA"}}) {
        ASSERT_TRUE(type("phoneBox", c.phone));
        ASSERT_TRUE(type("passwordBox", c.password));
        ASSERT_TRUE(ui().tap("Button_2"));
        EXPECT_TRUE(toastShows(App::getString(c.toastKey))) << c.phone;
        pause();
    }

    ASSERT_TRUE(type("phoneBox", SceneDriver::localAccount()));
    // The added "x" makes the password wrong whatever the local one is, and it is not empty, so
    // the refusal has to come from the service.
    ASSERT_TRUE(type("passwordBox", ui().localPassword() + "x"));
    ASSERT_TRUE(ui().tap("Button_2"));
    ASSERT_TRUE(ui().drain());
    EXPECT_TRUE(enabled("Button_2")) << "a refused log-in gives the button back";
    EXPECT_EQ(App::getString("DENGLU"), ui().text("Button_2"));
    // An id of -999 stands for nobody logged in, so a refused log-in must leave it there.
    EXPECT_EQ(-999, User::getInstance()->getMemberId());
    pause();

    ASSERT_TRUE(type("passwordBox", ui().localPassword()));
    ASSERT_TRUE(ui().tap("Button_2"));
    // This must be read before the drain: the button is disabled and relabelled only while the
    // request is under way.
    EXPECT_FALSE(enabled("Button_2"));
    EXPECT_EQ(App::getString("DEMGLUZHONG"), ui().text("Button_2"));
    ASSERT_TRUE(ui().drain());
    EXPECT_GT(User::getInstance()->getMemberId(), 0);
    EXPECT_TRUE(toastShows(App::getString("DENGLUCHENGGONG")));
    // Nothing is tapped to leave; the scene goes back by itself as app time passes after the
    // success toast.
    ui().advance(3.2);
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(IndexScene, ui().scene()) << "back where it came from";
}

TEST_F(LoginPanels, RegistrationAndResetSendTheTypedCodeAndTheServerAloneChecksIt) {
    const std::string phone = "13912340001";
    ASSERT_TRUE(ui().open(IndexScene));
    ASSERT_TRUE(ui().open(LoginScene));
    ASSERT_TRUE(ui().tap("Button_1"));
    ASSERT_NE(nullptr, ui().find("register"));

    // No code asked for yet.
    ASSERT_TRUE(type("phoneBox", phone));
    // All three fields are filled, which leaves the code never asked for as the reason for the
    // toast.
    ASSERT_TRUE(type("codeBox", "123456"));
    ASSERT_TRUE(type("passwordBox", "secret1"));
    ASSERT_TRUE(ui().tap("Button_2"));
    EXPECT_TRUE(toastShows(App::getString("GET_CODE")));

    // A registered number gets no code.
    ASSERT_TRUE(type("phoneBox", SceneDriver::localAccount()));
    EXPECT_EQ("", requestCode("Button_3", SceneDriver::localAccount(), false));
    EXPECT_TRUE(toastShows(App::getString("YONGHUYIZHUCEQINGDENGLU")));

    ASSERT_TRUE(type("phoneBox", phone));
    ui().advanceClock(61000);  // the code button's minute
    // A frame has to run after the clock moves, so that the button can take in the 61 seconds
    // before its state is read.
    ui().step();
    ASSERT_TRUE(enabled("Button_3"));
    const std::string code = requestCode("Button_3", phone);
    ASSERT_EQ(6u, code.size()) << "the service sent a code";
    EXPECT_FALSE(enabled("Button_3")) << "counting down";
    ui().advance(0.6);
    EXPECT_NE(std::string::npos, ui().text("Button_3").find(App::getString("seconds")));
    ui().snap("register");

    // A wrong code: the server refuses the registration.
    pause();
    ASSERT_TRUE(type("codeBox", otherThan(code)));
    ASSERT_TRUE(ui().tap("Button_2"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(-999, User::getInstance()->getMemberId());
    EXPECT_EQ(App::getString("ZHUCEBINGDENGLU"), ui().text("Button_2"));
    EXPECT_EQ(LoginScene, ui().scene());

    pause();
    // The same code is typed again after the refusal, so a wrong attempt must not use it up.
    ASSERT_TRUE(type("codeBox", code));
    ASSERT_TRUE(ui().tap("Button_2"));
    ASSERT_TRUE(ui().drain());
    EXPECT_GT(User::getInstance()->getMemberId(), 0) << "registered and logged in";
    EXPECT_EQ(phone, User::getInstance()->getUserAccount());
    EXPECT_EQ(IndexScene, ui().scene());

    // The reset of the new account's password.
    ASSERT_TRUE(ui().open(LoginScene));
    ASSERT_TRUE(ui().tap("Text_1"));
    ASSERT_TRUE(type("phoneBox", phone));
    ui().advanceClock(61000);  // the code button counts the minute down first
    ui().advance(0.6);
    ASSERT_TRUE(enabled("Button_2"));
    // On the reset panel Button_2 asks for the code and Button_3 submits, the reverse of the
    // registration panel.
    const std::string resetCode = requestCode("Button_2", phone);
    ASSERT_EQ(6u, resetCode.size());
    ASSERT_TRUE(type("passwordBox", "newpass1"));
    ASSERT_TRUE(type("codeBox", otherThan(resetCode)));
    ASSERT_TRUE(ui().tap("Button_3"));
    // The reset is one of the requests Login counts, so the wait goes through that counter.
    ASSERT_TRUE(waitForRequests());
    EXPECT_TRUE(toastShows(App::getString("MESAAGEBOX_FORGETPASSWORD_ERROR")));
    ui().snap("reset");

    pause();
    ASSERT_TRUE(type("codeBox", resetCode));
    ASSERT_TRUE(ui().tap("Button_3"));
    ASSERT_TRUE(waitForRequests());
    EXPECT_TRUE(toastShows(App::getString("MESAAGEBOX_FORGETPASSWORD_SUCCESS")));
    EXPECT_NE(nullptr, ui().find("Login")) << "back on the log-in panel";

    // The new password is the one the service holds now.
    pause();
    ASSERT_TRUE(type("phoneBox", phone));
    ASSERT_TRUE(type("passwordBox", "newpass1"));
    // The registration left the member logged in. Clearing the id makes the last check prove that
    // this log-in set it.
    User::getInstance()->setMemberId(-999);
    ASSERT_TRUE(ui().tap("Button_2"));
    ASSERT_TRUE(ui().drain());
    EXPECT_GT(User::getInstance()->getMemberId(), 0);
}

}  // namespace
