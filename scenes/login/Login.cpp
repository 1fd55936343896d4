// The log-in scene: log-in, registration and password reset with their verification codes.
//
// Sections, in order: helpers (toasts, the tap guard, the code's interval); making the scene and
// its lifetime; requests: the forms, the verification code and its countdown; the log-in panel; the
// registration panel; the password reset panel.

#include "scenes/login/Login.h"

#include <atomic>
#include <cstdlib>
#include <thread>

#include "app/App.h"
#include "app/ControlScene.h"
#include "app/CrossPlatform.h"
#include "app/HttpWaiting.h"
#include "app/MRWLayer.h"
#include "app/MyEditBox.h"
#include "app/Toast.h"
#include "engine/base/Scheduler.h"
#include "engine/network/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "net/AppHttp.h"
#include "net/ServerApi.h"
#include "scenes/kit/SceneFactory.h"
#include "scenes/kit/ScreenKit.h"
#include "scenes/purchase/XZLayer.h"

namespace {

using engine::ui::EditBox;

// Counts the forms sent by postForm() whose callback has not run yet. Log-in and registration go
// through AppHttp and are not counted here.
std::atomic<int> g_pending{0};

void toast(const char* key) {
    Toast::create(App::getString(key), true, 3);
}

/// Runs `action` behind the 1 s tap guard of `key`.
void guarded(const char* key, std::function<void()> action) {
    MRWLayer::controlTouchTime(1, key, std::move(action), std::function<void()>());
}

// The handler keeps `key` as a bare pointer for as long as the widget can be tapped, so pass a
// string literal, as the panels do.
void tap(engine::Node* panel, const char* name, const char* key, std::function<void()> action) {
    ScreenKit::onTap(ScreenKit::find<engine::ui::Widget>(panel, name),
                     [key, action] { guarded(key, action); });
}

/// The settings that switch the diagnostic test mode on: a user name of 3 digits and a password
/// of 5 lower-case letters (ZANDU_TEST_USER, ZANDU_TEST_PASSWORD).
std::string setting(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset and gives the fallback.
    return value != nullptr && *value != '\0' ? value : fallback;
}

// Seconds, the unit of kCodeLifeSeconds and kCodeWaitSeconds. "codeTime" is both written and
// measured with this clock.
long long now() {
    return MRWLayer::getCurrentTime4Second();
}

/// Whether a code was asked for, successfully, within its life.
bool codeRequestedRecently() {
    // With no stored time the fallback "0" fails the `asked > 0` test, as does text that atoll()
    // reads as 0. For a request made at 10000 the answer is yes up to and including 11800 and no
    // from 11801.
    const long long asked = std::atoll(MRWLayer::getFileValue("codeTime", "0").c_str());
    return asked > 0 && now() - asked <= Login::kCodeLifeSeconds;
}

MyEditBox* addBox(engine::Node* panel, const char* name, engine::Size size, const char* placeholder,
                  int font, int maxLength, EditBox::InputMode mode, EditBox::InputFlag flag,
                  engine::Vec2 position) {
    MyEditBox* box =
        ScreenKit::makeEditBox(size, placeholder, font, maxLength, mode, flag, position);
    if (box != nullptr) {
        // box() finds the field by this name later, so the names given in the panel builders and
        // those asked for in the handlers must stay the same.
        box->setName(name);
        panel->addChild(box, 5);
    }
    return box;
}

}  // namespace

engine::Scene* Login::createScene(SceneInfo* info) {
    return ScreenKit::makeLayerScene<Login>(info, 9);
}

Login* Login::create(SceneInfo* info) {
    return ScreenKit::createSceneLayer<Login>(info);
}

bool Login::init(SceneInfo*) {
    if (!engine::Layer::init())
        return false;
    // A layout that cannot be loaded does not fail init(): the scene still opens, only without a
    // panel.
    showPanel(loginInit());
    return true;
}

void Login::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    Toast::SceneInitToast();
}

void Login::cleanup() {
    App::log("Login::cleanup");
    // Without this, a user who leaves within the 3 s after a successful log-in could have
    // "LoginSuccess" call backFromScene() again from the next scene.
    unschedule("LoginSuccessToast");
    unschedule("LoginSuccess");
    closeTime();
    engine::Layer::cleanup();
}

// Runs when the last reference goes, which can be later than cleanup(): the callbacks of
// forgetPassword() and onRegister() each hold a RefPtr, so navigation hears of the end only after
// they are released.
Login::~Login() {
    ControlScene::end();
}

int Login::pendingRequests() {
    return g_pending.load();
}

// Searches the shown panel only, which is why all three panels can use the names "phoneBox" and
// "passwordBox". The callers use the result without a null test, so ask only for boxes that the
// current panel has.
MyEditBox* Login::box(const char* name) const {
    return ScreenKit::find<MyEditBox>(panel_, name);
}

// showPanel() starts "Codeinit" and getCode() starts "Code"; either one may be driving the current
// button, so both are stopped.
void Login::closeTime() {
    unschedule("Codeinit");
    unschedule("Code");
}

// Callers write showPanel(registerInit()), so the new panel is built before the old one is
// removed. The timers have to stop before the removal, because their tick holds a bare pointer to
// a button of the old panel.
void Login::showPanel(engine::Node* panel) {
    closeTime();
    ScreenKit::removeNode(panel_);
    panel_ = ScreenKit::centreInView(panel);
    // Cleared before the null test, so that a failed layout does not leave a pointer into the
    // removed panel.
    codeButton_ = nullptr;
    if (panel_ == nullptr)
        return;
    addChild(panel_);
    // The code button of the registration or the reset counts down while a code request of the
    // last minute stands.
    const std::string& name = panel_->getName();
    // The choice rests on the name of the layout's root node. The two buttons must be the ones
    // that registerInit() and forgetPasswordInit() connect to getCode(); the log-in panel has
    // none.
    codeButton_ = name == "register"         ? ScreenKit::find(panel_, "Button_3")
                  : name == "forgetpassword" ? ScreenKit::find(panel_, "Button_2")
                                             : nullptr;
    // This carries the wait across a change of panel. With a stamp of 1000, a panel shown at 1030
    // resumes the countdown, and one shown at 1060 leaves the button usable.
    const long long stamp = App::getVerifyCodeTime();
    if (codeButton_ != nullptr && stamp > 0 && now() - stamp < kCodeWaitSeconds)
        startCountdown("Codeinit", codeButton_);
}

// Requests
// -----------------------------------------------------------------------------------------

void Login::postForm(const std::string& path,
                     const std::vector<std::pair<std::string, std::string>>& form, Reply reply) {
    std::string body;
    // Joins the fields as name=value with & between them, for example type=1&resource=abc. Values
    // are encoded because a raw & or = in a password would split the form; names go in as they
    // are, so they must be plain.
    for (const auto& [name, value] : form) {
        if (!body.empty())
            body += '&';
        body += name + "=" + ServerApi::percentEncode(value);
    }
    auto* request = new engine::HttpRequest();
    request->setRequestType(engine::HttpRequest::Type::POST);
    request->setUrl(ServerApi::url(path));
    request->setRequestData(body);
    request->setResponseCallback([reply](engine::HttpResponse* response) {
        // The count falls before `reply` runs, so zero means that the callback has started, not
        // that its effects are complete.
        --g_pending;
        rapidjson::Document doc;
        // An answer needs both a successful response and a body that parses as JSON. `reply` is
        // called either way, so it must test `answered` before it reads `doc`.
        const bool answered = response != nullptr && response->isSucceed() &&
                              MRWLayer::getJsonObject4Json(doc, response->getResponseDataString());
        reply(answered, doc);
    });
    // Counted before sending, so that the callback cannot take the number below zero however early
    // it comes.
    ++g_pending;
    engine::HttpClient::getInstance()->send(request);
    // Gives up the reference that `new` created; this function does not use the request again.
    request->release();
}

void Login::getCode(const std::string& phone, const std::string& type) {
    if (!CrossPlatform::getInstance()->IsNetConnect(true))
        return;
    // Only the length is checked here, against the same 11 that limits the phone boxes.
    if (phone.size() != 11) {
        toast("MESAAGEBOX_USERNAME_ERROR");
        return;
    }
    toast("GetCode");
    // The reply captures nothing of the layer, so it can still run after the panel or the scene
    // has gone.
    postForm(
        "note/send.do", {{"mobileNum", phone}, {"type", type}, {"resource", App::m_resource}},
        [](bool answered, rapidjson::Document& doc) {
            if (!answered) {
                toast("NETEXCEPTION");
                return;
            }
            const int code = MRWLayer::getIntForJson(-999, doc, "code");
            if (code == 0) {
                // The code itself goes to the phone only; the request time counts here.
                MRWLayer::setFileValue("codeTime", std::to_string(now()));
                toast("MESAAGEBOX_GETCODE_SUCCESS");
                App::startTime();
            } else {
                // 10003 has a message of its own; the other non-zero codes share one.
                toast(code == 10003 ? "YONGHUYIZHUCEQINGDENGLU" : "YANZHENGMACUOWUQINGCHONGSHI");
            }
        });
    startCountdown("Code", codeButton_);
}

// Disables the button and lets a timer named `key` rewrite its text twice a second. A null node or
// one that is not a widget fails the cast, and then no timer starts.
void Login::startCountdown(const char* key, engine::Node* codeButton) {
    auto* button = dynamic_cast<engine::ui::Widget*>(codeButton);
    if (button == nullptr)
        return;
    button->setEnabled(false);
    // The tick owns a copy of the name, as it needs it to unschedule itself long after this call
    // has returned.
    const std::string timer = key;
    auto tick = [this, button, timer](float) {
        const long long stamp = App::getVerifyCodeTime();
        const long long passed = now() - stamp;
        if (stamp > 0 && passed <= kCodeWaitSeconds) {
            // Shows the seconds left: with a stamp of 1000 and the clock at 1015 it is 1000 - 1015
            // + 60 = 45. At 1060 it shows 0, and from 1061 the button is given back.
            ScreenKit::setText(button, std::to_string(stamp - now() + kCodeWaitSeconds) +
                                           App::getString("seconds"));
            return;
        }
        button->setEnabled(true);
        ScreenKit::setText(button, App::getString("GetCode"));
        unschedule(timer);
    };
    schedule(tick, 0.5f, timer);
}

void Login::forgetPassword(const std::string& phone, const std::string& code,
                           const std::string& password) {
    if (!CrossPlatform::getInstance()->IsNetConnect(true))
        return;
    postForm("member/modifyPassword.do",
             {{"memberName", phone},
              {"password", password},
              {"verifyCode", code},
              {"resource", App::m_resource}},
             // The layer is kept until the answer, which may come after the scene has gone.
             [self = engine::RefPtr<Login>(this)](bool answered, rapidjson::Document& doc) {
                 if (!answered) {
                     toast("NETEXCEPTION");
                     return;
                 }
                 // Any code but 0 is a refusal. The reset panel then stays up with what was typed,
                 // so the user can correct it and send again.
                 if (MRWLayer::getIntForJson(-999, doc, "code") != 0) {
                     toast("MESAAGEBOX_FORGETPASSWORD_ERROR");
                     return;
                 }
                 toast("MESAAGEBOX_FORGETPASSWORD_SUCCESS");
                 // A reset does not log the user in; it leads back to a new log-in panel.
                 self->showPanel(self->loginInit());
             });
}

// The log-in panel --------------------------------------------------------------------------------

engine::Node* Login::loginInit() {
    engine::Node* panel = ScreenKit::loadLayout("LoginScene/csb/Login.csb");
    if (panel == nullptr)
        return nullptr;
    // The limit of 11 characters matches the length that onLogIn() demands.
    addBox(panel, "phoneBox", engine::Size(300, 60), "EDITBOX_PHONE", 25, 11,
           EditBox::InputMode::NUMERIC, EditBox::InputFlag::SENSITIVE, engine::Vec2(620, 350));
    addBox(panel, "passwordBox", engine::Size(300, 60), "EDITBOX_PASSWORD", 25, 16,
           EditBox::InputMode::SINGLE_LINE, EditBox::InputFlag::PASSWORD, engine::Vec2(620, 265));
    tap(panel, "close", "LoginSceneb_closeTime", [] {
        ControlScene::getInstance()->show();
        ControlScene::getInstance()->backFromScene();
    });
    tap(panel, "Button_1", "LoginSceneb_registerTime", [this] { showPanel(registerInit()); });
    tap(panel, "Text_1", "LoginScenet_forgetpasswordTime",
        [this] { showPanel(forgetPasswordInit()); });
    tap(panel, "Button_2", "LoginSceneb_loginTime", [this] { onLogIn(); });
    // A log-in panel can be built while another is still shown, for instance when a reset reply
    // arrives after the user has already tapped back. Dropping the earlier listener first keeps
    // one success from being handled by both panels.
    ScreenKit::forget("USER_LOGIN_SUCCESS");
    ScreenKit::listen(panel, "USER_LOGIN_SUCCESS", [this](int) {
        // Success runs in two steps: the message after 0.5 s, then the end of the wait layer and
        // the way back after 3 s. Both timers have names so that cleanup() can cancel them.
        scheduleOnce([](float) { toast("DENGLUCHENGGONG"); }, 0.5f, "LoginSuccessToast");
        scheduleOnce(
            [](float) {
                MRWLayer::sendNotify("removeHttpWaitingLayer", "Login", -999);
                ControlScene::getInstance()->backFromScene();
            },
            3.0f, "LoginSuccess");
    });
    auto* logIn = ScreenKit::find<engine::ui::Widget>(panel, "Button_2");
    ScreenKit::forget("USER_LOGIN_FAILED");
    ScreenKit::listen(logIn, "USER_LOGIN_FAILED", [logIn](int) {
        // Undoes what onLogIn() did to the button and takes the wait layer away, so the user can
        // try again on the same panel.
        logIn->setEnabled(true);
        ScreenKit::setText(logIn, App::getString("DENGLU"));
        MRWLayer::sendNotify("removeHttpWaitingLayer", "Login", -999);
    });
    return panel;
}

void Login::onLogIn() {
    std::string phone = box("phoneBox")->getString();
    const std::string password = box("passwordBox")->getString();
    if (phone == setting("ZANDU_TEST_USER", "520") &&
        password == setting("ZANDU_TEST_PASSWORD", "kwent")) {
        App::testMode.store(true);
        Toast::create("TEST MODE", true, 3);
    }
    if (phone.size() != 11) {
        toast("MESAAGEBOX_USERNAME_ERROR");
        return;
    }
    if (password.empty()) {
        toast("QINGSHURUMIMA");
        return;
    }
    // The button stays disabled while the log-in runs, so a second tap cannot send it twice; the
    // USER_LOGIN_FAILED listener enables it again.
    auto* logIn = ScreenKit::find<engine::ui::Widget>(panel_, "Button_2");
    ScreenKit::setText(logIn, App::getString("DEMGLUZHONG"));
    logIn->setEnabled(false);
    AppHttp::getInstance()->httpLogIn(phone, password);
    // No wait layer may come back, and the log-in goes on without one. Otherwise z 1000 puts it
    // above the panel, and the two log-in listeners have it removed by notification.
    if (engine::Node* wait = HttpWaiting::getInstance()->newWaitingLayer(-999, nullptr))
        addChild(wait, 1000);
}

// The registration panel --------------------------------------------------------------------------

engine::Node* Login::registerInit() {
    engine::Node* panel = ScreenKit::loadLayout("LoginScene/csb/register.csb");
    if (panel == nullptr)
        return nullptr;
    addBox(panel, "phoneBox", engine::Size(300, 60), "EDITBOX_PHONE", 27, 11,
           EditBox::InputMode::NUMERIC, EditBox::InputFlag::SENSITIVE, engine::Vec2(595, 371));
    addBox(panel, "codeBox", engine::Size(120, 55), "EDITBOX_SURE_CODE", 27, 6,
           EditBox::InputMode::NUMERIC, EditBox::InputFlag::SENSITIVE, engine::Vec2(505, 291));
    addBox(panel, "passwordBox", engine::Size(300, 60), "EDITBOX_PASSWORD_CONDITION", 27, 16,
           EditBox::InputMode::SINGLE_LINE, EditBox::InputFlag::SENSITIVE, engine::Vec2(595, 211));
    // Going back builds a new log-in panel, so text typed in either panel is not kept.
    tap(panel, "Button_1", "LoginSceneb_backTime", [this] { showPanel(loginInit()); });
    tap(panel, "Button_3", "LoginSceneb_getCodeTime",
        [this] { getCode(box("phoneBox")->getString(), "1"); });
    tap(panel, "Button_2", "LoginSceneb_registeringTime", [this] { onRegister(); });
    auto* send = ScreenKit::find<engine::ui::Widget>(panel, "Button_2");
    // onRegister() sends this notification when its request calls back, just before it leaves the
    // scene.
    ScreenKit::listen(send, "LoginScenehttpAccountRegisteOver",
                      [send](int) { ScreenKit::setText(send, App::getString("ZHUCEBINGDENGLU")); });
    return panel;
}

// The checks run in the order code, request time, phone, password. The first that fails shows its
// message and ends the attempt before anything is sent.
void Login::onRegister() {
    const std::string phone = box("phoneBox")->getString();
    const std::string code = box("codeBox")->getString();
    const std::string password = box("passwordBox")->getString();
    if (code.size() != 6) {
        toast("MESAAGEBOX_CODE_ERROR");
        return;
    }
    // A code of the right length is still refused when no request has succeeded within the last
    // 1800 s.
    if (!codeRequestedRecently()) {
        toast("GET_CODE");
        return;
    }
    if (phone.size() != 11) {
        toast("MESAAGEBOX_USERNAME_ERROR");
        return;
    }
    if (password.empty()) {
        toast("MESAAGEBOX_PASSWORD_ERROR");
        return;
    }
    ScreenKit::setText(ScreenKit::find(panel_, "Button_2"), App::getString("ZHUCEZHONG"));
    // The code goes to the server with the registration; only the server knows whether it is
    // the one it sent.
    engine::RefPtr<Login> self(this);
    // The callback's RefPtr keeps the layer alive, so closeTime() has a valid object even if the
    // user has left the scene by then.
    AppHttp::getInstance()->httpAccountRegiste(phone, password, code, [self](std::string sum) {
        MRWLayer::sendNotify("LoginScenehttpAccountRegisteOver", "Login", -999);
        self->closeTime();
        ControlScene::getInstance()->backFromScene();
        // The one-second wait has a thread of its own so that the callback's thread is not held
        // up. It takes a copy of `sum`, because the callback's argument is gone by the time it
        // wakes.
        std::thread([sum] {
            App::ccsleep(1000);
            // A sum that atoi() reads as 0, such as "0" or text without a leading number, shows
            // nothing; "5" does.
            if (std::atoi(sum.c_str()) > 0)
                XZLayer::safe_ShowShareRedPacket(sum + App::getString("YUAN"));
        }).detach();
    });
}

// The password reset panel ------------------------------------------------------------------------

engine::Node* Login::forgetPasswordInit() {
    engine::Node* panel = ScreenKit::loadLayout("LoginScene/csb/forgetpassword.csb");
    if (panel == nullptr)
        return nullptr;
    // These boxes carry the same names as those of registerInit(), but onReset() reads them under
    // rules of its own.
    addBox(panel, "phoneBox", engine::Size(280, 45), "EDITBOX_PHONE", 20, 11,
           EditBox::InputMode::NUMERIC, EditBox::InputFlag::SENSITIVE, engine::Vec2(590, 346));
    addBox(panel, "codeBox", engine::Size(105, 45), "EDITBOX_SURE_CODE", 20, 6,
           EditBox::InputMode::NUMERIC, EditBox::InputFlag::SENSITIVE, engine::Vec2(505, 280));
    addBox(panel, "passwordBox", engine::Size(280, 45), "EDITBOX_PASSWORD_CONDITION", 20, 20,
           EditBox::InputMode::SINGLE_LINE, EditBox::InputFlag::SENSITIVE, engine::Vec2(590, 215));
    tap(panel, "Button_1", "LoginSceneb_backTime", [this] { showPanel(loginInit()); });
    tap(panel, "Button_2", "LoginSceneb_getCodeTime",
        [this] { getCode(box("phoneBox")->getString(), "0"); });
    tap(panel, "Button_3", "LoginSceneb_forgetpasswordTime", [this] { onReset(); });
    return panel;
}

void Login::onReset() {
    const std::string phone = box("phoneBox")->getString();
    const std::string code = box("codeBox")->getString();
    const std::string password = box("passwordBox")->getString();
    // The request time is checked before the code's length, so a user who never asked for a code
    // is told that first.
    if (!codeRequestedRecently()) {
        toast("GET_CODE");
        return;
    }
    if (code.size() != 6) {
        toast("MESAAGEBOX_CODE_ERROR");
        return;
    }
    if (phone.size() != 11) {
        toast("MESAAGEBOX_USERNAME_ERROR");
        return;
    }
    // At least 6 bytes are needed: "abcde" is refused and "abcdef" passes.
    if (password.size() <= 5) {
        toast("MESAAGEBOX_PASSWORD_ERROR");
        return;
    }
    forgetPassword(phone, code, password);
}
