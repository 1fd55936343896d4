#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/Value.h"
#include "engine/scene/Layer.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine
class MyEditBox;
class SceneInfo;

/// The log-in scene (scene 4): a native log-in, registration and password-reset page, three
/// panels that replace each other. The verification code the user types travels to the server
/// with the registration or the reset, and the server checks it; nothing on the device compares
/// codes. The system logs in through the host; this scene is reached only by asking navigation
/// for scene 4.
///
/// Threads: render thread (the direct requests answer there too).
class Login : public engine::Layer {
public:
    /// A new scene holding `create(info)` under tag 9.
    static engine::Scene* createScene(SceneInfo* info);
    static Login* create(SceneInfo* info);
    using engine::Layer::init;
    bool init(SceneInfo* info);
    void onEnterTransitionDidFinish() override;
    /// Stops the success timers and the code timers.
    void cleanup() override;
    /// Reports to navigation that the scene is gone.
    ~Login() override;

    // The three panels, each returned for `showPanel`.
    engine::Node* loginInit();
    engine::Node* registerInit();
    engine::Node* forgetPasswordInit();
    /// Stops the code timers, takes the shown panel away and shows `panel`.
    void showPanel(engine::Node* panel);
    /// Stops the countdowns "Codeinit" and "Code".
    void closeTime();

    /// Asks the server to send a code to `phone`; `type` "1" for a registration, "0" a reset.
    void getCode(const std::string& phone, const std::string& type);
    /// Sends the new password with the typed code.
    void forgetPassword(const std::string& phone, const std::string& code,
                        const std::string& password);

    engine::Node* getPanel() const { return panel_; }
    /// Direct requests on their way (tests wait for them).
    static int pendingRequests();

    /// How long a requested code counts, and the wait before another may be asked for.
    static constexpr long long kCodeLifeSeconds = 1800;
    static constexpr long long kCodeWaitSeconds = 60;

private:
    using Reply = std::function<void(bool answered, rapidjson::Document& doc)>;
    /// POSTs the form (values percent-encoded) to the API path through the engine's HTTP client.
    static void postForm(const std::string& path,
                         const std::vector<std::pair<std::string, std::string>>& form, Reply reply);
    MyEditBox* box(const char* name) const;
    void startCountdown(const char* key, engine::Node* codeButton);
    void onLogIn();
    void onRegister();
    void onReset();

    engine::Node* panel_ = nullptr;
    engine::Node* codeButton_ = nullptr;
};
