#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace engine {
namespace ui {
class ImageView;
}
}  // namespace engine

/// Guest mode. When no member is logged in the app runs as a guest whose member id the server
/// gives for the device; the id is kept in the file value "visitorMemberId" of <writable>visitor,
/// which the log-out reset leaves alone, so a device asks only once. While guest mode is on,
/// `App::getMemberId` gives the guest's id. The scenes call the guard hooks when they are set up
/// so that a guest account exists before they need a member id, and `hintLogin` before actions a
/// guest should log in for.
///
/// Threads: the mode, the ids, the balance and `getVisitorName` may be used from any thread; the
/// sign-in (`loginVisitor` and the hooks that run it), `logoutVisitor` and `hintLogin` are for
/// the render thread, where the server's answers also arrive.
class MRWVisitor {
public:
    /// The singleton, created on first use and never destroyed.
    static MRWVisitor* getInstance();

    /// Guest mode on or off.
    void setVisitorMode(bool on);
    /// 1 in guest mode (and logs so), else 0.
    int getVisitorMode();
    /// Creates <writable>visitor when it does not exist.
    void initDir();
    /// <writable>visitor.
    std::string getDirectory() const;

    /// The guest member id, read from "visitorMemberId" while the cached one is below 0 (0 when
    /// there is no file).
    int getMemberId();
    void setMemberId(int memberId);
    /// The guest balance in fen, file value "visitorBalance" (0 when missing).
    int getMoney();
    void setMoney(int fen);
    /// Back to the values of a fresh start: the id is read from its file again at its next use.
    /// For a change of the app's folder (each test case has its own).
    void forgetCachedValues();
    /// "Y" + the guest id, padded with random digits toward 11 characters and cut to 11.
    std::string getVisitorName();

    /// Loads the guest's local lists: the VIP and bought-book maps of App and the bought, read and
    /// downloaded book lists.
    void loadLocationVisitorData();
    /// Enters guest mode: with a stored guest id at once, else by asking the server for one for
    /// the device identifier (only when that is longer than 5 characters). A failed request turns
    /// guest mode off again.
    void loginVisitor();
    /// `loginVisitor` when no member id is known.
    void meIsNull();

    // Scene guards ------------------------------------------------------------------------------
    void bookRoomSceneInit();
    void bookCitySceneInit();
    void bookStoreSceneInit();
    void bookInfoSceneInit();
    /// The guard, then in guest mode the guest portrait frame on `avatar` (null is skipped).
    void indexSceneInit(engine::ui::ImageView* avatar);
    /// The guard, then guestFn in guest mode, else memberFn (empty functions are skipped).
    void babyCenterSceneInit(const std::function<void()>& guestFn,
                             const std::function<void()>& memberFn);
    void parentSceneInit(const std::function<void()>& guestFn,
                         const std::function<void()>& memberFn);
    /// The same choice without the guard.
    void baoNianBookStoreSceneInit(const std::function<void()>& guestFn,
                                   const std::function<void()>& memberFn);
    /// Creates the guest directory, then `loginVisitor` unless a member id > 0 is known.
    void loadSceneInit();
    /// The parents' centre log-out: `loginVisitor`.
    void parentSceneLogout();
    /// Leaves guest mode when a member logged in: drops the guest's caches and lists from memory
    /// (no file is deleted), keeping the "musicClose" setting.
    void logoutVisitor();

    /// Not in guest mode: runs third. In guest mode with `throttle` and the box's first button
    /// pressed less than 30 s ago: runs first. Otherwise shows the log-in hint box on the running
    /// scene: its first button (titled `title` when not empty) records the time and runs first,
    /// its second runs second, the other controls only close it. Empty callbacks are skipped.
    void hintLogin(const std::function<void()>& first, const std::function<void()>& second,
                   const std::function<void()>& third, const std::string& title, bool throttle);

    /// Replaces where the device identifier comes from (normally the host's device text 3), for
    /// runs without a host; an empty function restores the host.
    static void setDeviceIdSource(std::function<std::string()> source);

    MRWVisitor(const MRWVisitor&) = delete;
    MRWVisitor& operator=(const MRWVisitor&) = delete;

private:
    MRWVisitor() = default;

    std::string deviceId();

    std::mutex mutex_;
    std::atomic<bool> notVisitor_{true};
    std::function<std::string()> deviceIdSource_;
    int memberId_ = -999;
    int money_ = 0;
};
