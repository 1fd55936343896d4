#pragma once

#include <functional>
#include <string>

/// The member's log-in through the host activity's own log-in screen, and the application of its
/// result to the member record.
///
/// Threads: `Login` is called on the render thread; `LoginCallback` on the thread that delivers
/// the host's answer (the host's thread for a task answer, the render thread for a host command).
class LoginControl {
public:
    /// The stateless singleton, created on first use.
    static LoginControl* getInstance();

    /// Opens the host's log-in screen as a host task ("loginActivity" with {"task": id}); the
    /// host's answer later runs onSuccess or onFailure with its reply text on the host's thread.
    /// Empty callbacks are not registered.
    void Login(std::function<void(std::string)> onSuccess,
               std::function<void(std::string)> onFailure);
    /// Applies the host's log-in result JSON: with a "memberId" that is a whole number from 1 to
    /// 2^31-1, guest mode ends, `User` takes the member's values (empty bindings as "0"), the
    /// member's lists are reloaded and, 1000 ms later, "referBookOver" is posted. A balance that
    /// `ServerApi::readBalanceFen` cannot read is held as `kBalanceUnknown`, with a toast. Any
    /// other reply changes nothing, and says so in a toast ("DENGLUSHIBAI") and a log line.
    void LoginCallback(std::string json);
    /// The full log-out (the log-out reset, then guest mode); the live log-out does not use it.
    void Logout();
    /// The success callback the scenes hand to `Login`: logs the result (secrets masked) between
    /// two marker lines and queues `LoginCallback` with it on the render thread.
    static std::function<void(std::string)> sceneLoginCallback();

private:
    LoginControl() = default;
};
