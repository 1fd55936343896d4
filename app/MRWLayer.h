#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "app/MRWStruct.h"
#include "engine/network/HttpRequest.h"
#include "engine/scene/Layer.h"

namespace engine {
class EventListenerTouchOneByOne;
class Scene;
namespace ui {
class ListView;
class Widget;
}  // namespace ui
}  // namespace engine

/// A value of a pop-up's parameter map: a number (-999: none) and a text (empty: none).
struct int64String {
    long long int64Data = -999;
    std::string stringData;
};

using MRWParamMap = std::map<std::string, int64String>;
using MRWHookMap = std::map<std::string, std::function<void(class MRWLayer*)>>;

/// The app's generic pop-up layer and its static toolkit.
///
/// Pop-up: a layer whose content is one layout (parameter "csb"), named for its log lines by
/// "className", with optional hooks run once each at fixed points: "initCacheLoad" (first),
/// "initLayer", "initEvent", "initHttp" (after the layout is in), "onEnterTransitionDidFinish"
/// and "cleanup" (after the engine's own handling). "csbTimeLine" plays the layout's timeline from
/// frame 0 to that frame; it loops when "gotoFrameAndPlayIsLoop" holds a number other than 0.
///
/// Tap guard: `controlTouchTime` allows a key's action once per interval of the host's clock;
/// a key without a stored time is always allowed.
///
/// Toolkit: the static event, file-value, file and JSON functions keep the names the app has
/// always called them by and forward to the app's own modules, which say what each does and which
/// code below the screens calls directly: `Events` (app/Events.h), `FileValues`
/// (app/FileValues.h), `AppFiles` (app/AppFiles.h) and `JsonRead` (app/JsonRead.h).
///
/// Threads: the file, time and JSON functions and the two posts may run on any thread (the store
/// has no lock, so each key should have one writer at a time); the pop-up, the message box and the
/// tap guard are for the render thread.
class MRWLayer : public engine::Layer {
public:
    // Pop-up ------------------------------------------------------------------------------------
    /// params[key] = {number, text}, inserting or overwriting.
    static void insertMap4ParaType(MRWParamMap& params, const std::string& key, long long number,
                                   const std::string& text);
    /// A new autoreleased pop-up built from `params` (and run through `hooks`); null on failure.
    static MRWLayer* create(const MRWParamMap& params);
    static MRWLayer* create(const MRWParamMap& params, const MRWHookMap& hooks);
    /// A new scene holding the pop-up under `tag`, its `sceneName` set to `name`.
    static engine::Scene* createScene(const MRWParamMap& params, int tag, const std::string& name);
    static engine::Scene* createScene(const MRWParamMap& params, const MRWHookMap& hooks, int tag,
                                      const std::string& name);

    virtual void MainThreadCallBack(std::string text, const std::function<void(std::string)>& f);
    virtual bool init(const MRWParamMap& params);
    virtual bool init(const MRWParamMap& params, const MRWHookMap& hooks);
    /// Stops every callback added with `addSchedule`.
    virtual void stopSchedule();

    /// The root of the loaded layout; null without one.
    engine::Node* getParentNode() const { return parentNode; }
    /// The direct child of the layout's root named `name` (cached once found), or null.
    engine::ui::Widget* findControl(const std::string& name);
    /// Runs `f` on the render thread every `interval` seconds under `key`.
    void addSchedule(const std::string& key, float interval, const std::function<void()>& f);
    const std::string& getClassName() const { return className; }
    const std::string& getCsbPath() const { return csbPath; }
    const std::string& getSceneName() const { return sceneName; }
    const MRWParamMap& getParamMap() const { return paramMap; }

    /// A pop-up with a layout is modal: while it is shown on a running scene it claims and
    /// swallows every touch that none of its own widgets takes, so nothing below it sees a tap.
    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;
    void cleanup() override;
    ~MRWLayer() override;

    /// The z order at which a pop-up added to `parent` now shows over everything of the screen's
    /// own (the highest among its children below the app's overlays, at least 0; a later child
    /// at the same z draws on top). The app's overlays from z 1000 up (the reading box, toasts,
    /// the rest reminder) stay above it. 0 for null.
    static int popupZOrder(const engine::Node* parent);

    // Message box and tap guard -----------------------------------------------------------------
    /// A two-button message box from "MessageBox/csb/messagebox2.csb": "Text_1" shows `text`
    /// (8 points smaller beyond 30 bytes), "Text_9"/"Text_10" the button texts when not empty.
    /// A button removes the box and then runs its action. The caller adds the box to a scene.
    static MRWLayer* MyMessageBox(std::string text, std::string text9,
                                  std::function<void()> onButton1, std::string text10,
                                  std::function<void()> onButton2);
    /// Runs `onAllowed` when `seconds` have passed on the host's clock (the app clock where the
    /// host has none) since the last allowed run under `key`, or the key has no time yet; else
    /// `onTooSoon`. Either may be empty.
    static void controlTouchTime(float seconds, std::string key, std::function<void()> onAllowed,
                                 std::function<void()> onTooSoon);

    // Events ------------------------------------------------------------------------------------
    /// Posts the event `name` with `value` as user data (none for -999); `label` is not used.
    static void sendNotify(std::string name, std::string label, int value);
    /// Posts the event `name` whose user data is a record {number, text}; freed after dispatch.
    static void sendNotify4MRWStruct(std::string name, long long number, std::string text,
                                     std::string tag);

    // HTTP (callbacks on the render thread) ------------------------------------------------------
    /// GETs `url` and stores the body as `folder`/`fileName` (making the folder, replacing the
    /// file), then `onStored(path)`; a failed request, a file name with a folder in it or a body
    /// that cannot be written give `onFailed`.
    static void DownLoad(std::string url, std::string folder, std::string fileName,
                         std::function<void(std::string)> onStored, std::function<void()> onFailed);
    /// Sends a GET or POST (a POST's parameters as a form body in name order) that waits at most
    /// `timeoutSeconds` for its connection; `onAnswer(body)` on success, else `onFailed`.
    static void stringHttpRequest(engine::HttpRequest::Type type, std::string url,
                                  std::map<std::string, std::string> params, int timeoutSeconds,
                                  std::function<void(std::string)> onAnswer,
                                  std::function<void()> onFailed);
    /// As `DownLoad` with a 10-second connection wait, telling the outcome by event: `storedEvent`
    /// with the path as the record's text, or `failedEvent` with an empty text.
    static void DownLoadNotify(std::string url, std::string folder, std::string fileName,
                               std::string storedEvent, std::string failedEvent);

    // Comment list ----------------------------------------------------------------------------
    /// The older builder of a book's comment list: fills `listView` with one item per comment of
    /// `bookId` that the app's cache holds (only `memberId`'s; -1 for all), from
    /// "BookInfo/csb/comment.csb" (a text, the item as high as its text) or
    /// "BookInfo/csb/voicecomment.csb" (a voice bubble with its length). A press of a second on
    /// one's own comment offers to delete it (`CommentRows::offerDeletion`); a tap on a voice
    /// bubble plays the recording with its speaker animation, a second tap stops it, one plays
    /// at a time. The list rebuilds itself on "showCommentListView" (a deletion posts it) and
    /// posts "showCommentListViewEND" with the number of items once filled; "StopAnimation"
    /// (none, or the id of the comment now playing) stops the other items' animations.
    /// Render thread.
    static void showCommentListView(engine::ui::ListView* listView, int bookId, int memberId = -1);

    // Text conversions ----------------------------------------------------------------------------
    /// Wide text to multibyte text under the Chinese locale (the previous locale is restored).
    /// The C library's locale is process-wide: call from one thread at a time.
    static std::string ws2s(const std::wstring& text);
    /// Multibyte text to wide text under the Chinese locale; leaves the "C" locale set.
    static std::wstring s2ws(const std::string& text);
    /// `in` as UTF-8 (code points above U+10FFFF become "?").
    static void WStrToUTF8(std::string& out, const std::wstring& in);

    // Logging -----------------------------------------------------------------------------------
    static void logb(const std::string& text);
    static void loge(const std::string& text);

    // File-value store ----------------------------------------------------------------------
    /// Writes `value` as the whole file <folder>/<key>, creating the folder; an empty value
    /// removes the key, so that it reads back as the default. False when the value could not be
    /// stored (the old value is then kept).
    static bool setFileValue(const std::string& key, const std::string& value,
                             const std::string& folder = "");
    /// The whole content of <folder>/<key> (possibly empty), or `defaultValue` when there is no
    /// such file. Creates nothing.
    static std::string getFileValue(const std::string& key, const std::string& defaultValue,
                                    const std::string& folder = "");
    static void deleteFileValue(const std::string& key, const std::string& folder = "");

    // Files -----------------------------------------------------------------------------------
    /// Replaces the file at `path` with `text` (through a temporary file); false on failure,
    /// with errno telling why.
    static bool writeFile(const std::string& text, const std::string& path);
    /// The whole file as text; empty when it is missing or unreadable.
    static std::string readFile(const std::string& path);
    /// Appends `text` to the file at `path` (created when missing, its folder is not); false when
    /// the file cannot be opened or not every byte was written.
    static bool writeFilepp(const std::string& text, const std::string& path);
    /// Removes the folder tree at `path`. Links are removed, never followed, so nothing outside
    /// the tree is touched; a link given as `path` is only unlinked.
    static void DeleteDirectory(const std::string& path);
    /// Moves the files of the tree `source` into `target`, removing a source file only once its
    /// copy is complete (or the target already has the file). Source folders stay.
    static void CopyDirectory(const std::string& source, const std::string& target);

    // Time --------------------------------------------------------------------------------------
    static long long getCurrentTime4Second();
    /// Local date of `seconds` as "%Y-%m-%d".
    static std::string getStringTimeFromInt64Time(long long seconds);

    // JSON --------------------------------------------------------------------------------------
    static std::string getStringForJson(const std::string& defaultValue,
                                        const rapidjson::Document& doc, const std::string& k1,
                                        const std::string& k2 = "", const std::string& k3 = "");
    static std::string getString4Json(const std::string& defaultValue,
                                      const rapidjson::Value& value, const std::string& k1,
                                      const std::string& k2 = "", const std::string& k3 = "");
    static int getIntForJson(int defaultValue, const rapidjson::Document& doc,
                             const std::string& k1, const std::string& k2 = "",
                             const std::string& k3 = "");
    static int getInt4Json(int defaultValue, const rapidjson::Value& value, const std::string& k1,
                           const std::string& k2 = "", const std::string& k3 = "");
    static long long getInt644Json(long long defaultValue, const rapidjson::Value& value,
                                   const std::string& k1, const std::string& k2 = "",
                                   const std::string& k3 = "");
    static long long getInt64ForJson(long long defaultValue, const rapidjson::Value& value,
                                     const std::string& k1, const std::string& k2 = "",
                                     const std::string& k3 = "");
    static bool getBoolForJson(bool defaultValue, const rapidjson::Document& doc,
                               const std::string& k1, const std::string& k2 = "",
                               const std::string& k3 = "");
    static bool getBool4Json(bool defaultValue, const rapidjson::Value& value,
                             const std::string& k1, const std::string& k2 = "",
                             const std::string& k3 = "");
    /// As getDouble4Json, and logs "json =>Double * 100 = " with the result times 100 truncated.
    static double getDoubleForJson(double defaultValue, const rapidjson::Document& doc,
                                   const std::string& k1, const std::string& k2 = "",
                                   const std::string& k3 = "");
    static double getDouble4Json(double defaultValue, const rapidjson::Value& value,
                                 const std::string& k1, const std::string& k2 = "",
                                 const std::string& k3 = "");

    /// Parses `text` into `doc`; true when it parsed and the root is an object (else one log line).
    static bool getJsonObject4Json(rapidjson::Document& doc, const std::string& text);
    /// When the walked member is an array, moves it into `out` (the member becomes null) and
    /// returns true; otherwise leaves `out` alone. `out` lives off the source's allocator.
    static bool getJsonArray4Json(rapidjson::Value& out, rapidjson::Value& in,
                                  const std::string& k1, const std::string& k2 = "",
                                  const std::string& k3 = "");
    /// Calls `f` for each element of an array in index order; nothing for a non-array.
    static void getDataForJsonArray(rapidjson::Value& array,
                                    const std::function<void(rapidjson::Value&, int)>& f);
    static void getData4JsonArray(rapidjson::Value& array, MRWStructMap& map,
                                  const std::function<void(rapidjson::Value&, MRWStructMap&)>& f);
    /// The compact JSON object text of a flat record, members in key order, values as strings.
    static std::string getStringFormMap(const std::map<std::string, std::string>& record);
    /// Reads a JSON object's members into `record` (others stay). Text members are taken as they
    /// are, numbers and booleans as their JSON text; null, objects and arrays are skipped. Text
    /// that does not parse, or whose root is not an object, changes nothing and is logged.
    static void TraversingJson(const std::string& text, std::map<std::string, std::string>& record);
    /// Writes {"memberId":<id>,"books":[ids]} to `path` and logs it.
    static void buyBooksJsonWriteFile(const std::vector<int>& bookIds, int memberId,
                                      const std::string& path);

protected:
    MRWLayer();

private:
    void runHook(const std::string& key);
    void dropTouchBlocker();
    void loadLayout(bool withTimeline);

    MRWParamMap paramMap;
    MRWHookMap hookMap;
    std::vector<std::string> scheduleKeys;
    std::string sceneName;
    std::string csbPath;
    engine::Node* parentNode = nullptr;
    std::map<std::string, engine::ui::Widget*> controlMap;
    std::string className = "className";
    engine::EventListenerTouchOneByOne* touchBlocker = nullptr;
};
