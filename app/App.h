#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "app/AppState.h"
#include "app/Guarded.h"
#include "app/MRWStruct.h"
#include "app/StopSignal.h"
#include "engine/base/Data.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/render/Label.h"

/// The process-wide application object: the layout of the writable directory, the log, the
/// display texts, the cache of layout bytes, the member's state (VIP and bought books, red
/// packets, the shared key cache) with the log-out reset, and the two background threads: the
/// manage thread, which drives the HTTP and picture queues every 2 s while work is pending, and
/// the 1-second timing thread (deferred releases, toast timing, the rest reminder, retried file
/// deletions). Every fixed wait goes through AppClock. Its state lives in small owners, each
/// with its own lock (app/AppState.h, app/Guarded.h).
///
/// Threads: `log`, `writeLog`, `getString`, the path getters, the file helpers and the time
/// helpers may be called from any thread. The member state is guarded by one lock, so its
/// functions may also be called from any thread (the host's thread runs `cancelData` on a
/// forced log-out); `myData` is a plain field for the render thread, changed off it only by
/// `cancelData` and `preLoad` while they hold `getDataMutex()`. The layout cache, `showRef` and
/// the functions the timing thread hands over are for the render thread.
class App {
public:
    /// The one instance, made on first use; it lives until the process ends.
    static App* GetInstance();

    // Program-wide values -------------------------------------------------------------------
    /// The app's default label font: "hkhb.TTF", size 24, dynamic glyphs.
    static const engine::TTFConfig m_ttf;
    /// The "resource" parameter of server calls.
    static const std::string m_resource;
    /// File name of the photo the host writes.
    static const std::string m_photsName;
    /// The manage thread runs.
    static std::atomic<bool> threadRuning;
    /// Pending manage rounds.
    static std::atomic<int> message;
    /// While 1, `log` writes nothing; 0 for the whole run. It is also the test flag: while it is
    /// 0, screens offer their diagnostics (extra toasts, the hidden test tap).
    static std::atomic<int> logSwitch;
    /// Test mode: off for a parent's run; the log-in's test account switches it on. Diagnostics
    /// meant for whoever tests the app (the detail page's book-id toast) show only in it.
    static std::atomic<bool> testMode;

    // Paths (the directory getters end without "/") -----------------------------------------
    static std::string getCoverDir();
    static std::string getBookCoverPngPath(int id);
    static std::string getTryReadZipDir();
    static std::string getBookTryReadZipPath(int id);
    static std::string getTryReadDir();
    static std::string getBookTryReadPath(int id);
    static std::string getBookTryRead4Json_txtPath(int id);
    static std::string getReadZipDir();
    static std::string getBookReadZipPath(int id);
    static std::string getReadDir();
    static std::string getBookReadPath(int id);
    static std::string getBookRead4Json_txtPath(int id);

    // Log and texts -------------------------------------------------------------------------
    /// Sends the line to the host's log (tag "show"; "text / value" unless value is -999) and
    /// appends "(value)text" to the current log file under <writable>temp/Log.
    static void log(const std::string& text, long long value = -999);
    /// Appends `line` + "\r\n" to the log file of `dir` named by file value `key`, starting a new
    /// file when there is none or the current one has grown past 500000 bytes. One lock keeps
    /// lines and file switches of all threads apart.
    static void writeLog(const std::string& line, const std::string& dir, const std::string& key);
    /// The display text of an upper-case key from the packaged "strings.xml"; a missing key gives
    /// "" and one log line. The pointer stays valid for the process.
    static const char* getString(const char* key);

    // Layout cache and files ----------------------------------------------------------------
    /// The cached bytes of `path`, reading and caching them on first use; false for a missing or
    /// empty file.
    static bool getData(const std::string& path, engine::Data& out);
    /// Reads `path` (through the search paths) into the cache and `out`; false for a missing or
    /// empty file.
    static bool addData(const std::string& path, engine::Data& out);
    /// Adds every text member of the JSON object in the file to `out`; a missing or unparsable
    /// file changes nothing.
    static void getMapFromFile(const std::string& path, std::map<std::string, std::string>& out);
    /// Copies `src` to `dst`; true only when every byte was written and the file closed. A failed
    /// copy leaves no partial `dst` behind.
    static bool copyFile(const std::string& src, const std::string& dst);
    static void downloadFailDeleteFiles(const std::string& zipPath, const std::string& dirPath);
    /// True when the file decodes as a picture. A file found whole once is not decoded again
    /// while its size and time stay (screens ask this of every cover at every refresh); any
    /// thread.
    static bool initImage(const std::string& path);
    /// The error-log hook; does nothing.
    static void addErrorLog(const std::string& text, const std::string& fileName, int n);
    /// Copies the packaged "data.db" to <writable>data.db when that is missing.
    static void createDataBase();
    /// Deletes <writable>errorLog.
    static void upLoadingErrorLog();
    static void upLogFiles();
    static void examineIndex(int size, int index);
    static void getVisible();
    /// Writes `text` to "a.png" in the host's photo folder (nothing without text or folder).
    static void writeFile(const char* text);
    /// Removes `dst` and asks the host to cut a 600 x 600 round picture from `src` into it.
    static void makeRoundImage(const std::string& src, const std::string& dst);
    /// Re-sends every reading record stored under <writable>readBookRecord: a record the server
    /// took is removed (a removal that fails is retried by the timing thread), one it did not
    /// take stays for the next start. A file that is not a JSON object is logged and kept.
    static void searchReadRecordJson();
    /// True when the host reports a network; otherwise the host shows its no-network hint.
    static bool getNetSetAndHintSet();
    /// The test tap: adds the new-version notice to the running scene (render thread).
    static void runTestFunction();

    // Time and text helpers -----------------------------------------------------------------
    static long long getCurrentTime();
    /// Local time as "%d/%02d/%02d %02d:%02d:%02d".
    static std::string GetStringTime();
    /// Local time as "%d-%02d-%02d %02d:%02d:%02d".
    static std::string GetStringTime2();
    /// Local date as "%d-%02d-%02d".
    static std::string GetStringTime3();
    /// Local date of `seconds` as "%Y-%m-%d".
    static std::string getFormatTime(long seconds);
    /// True before 07:00 and from 19:00 local time.
    static bool isNight();
    /// Blocks the calling thread for `ms` milliseconds of AppClock time.
    static void ccsleep(int ms);
    /// A fresh unique key (an id of MRWTime::getRandom as text).
    static std::string getOnlyKey();
    /// The member id in use: the guest's in guest mode, else the logged-in member's (-999: none).
    static int getMemberId();
    static std::string getMemberID();
    /// `src` with every byte equal to the one-byte text `from` replaced by `to`.
    static std::string replaceChar(const std::string& src, const std::string& from,
                                   const std::string& to);
    /// Keeps only the complete multi-byte UTF-8 characters of typed text (no ASCII, no emoji);
    /// a character is copied only when all its continuation bytes are there and valid.
    static std::string check_input_str(const std::string& text);
    static int analysisJsonInt(const rapidjson::Value& value, const std::string& key);
    static double analysisJsonDouble(const rapidjson::Value& value, const std::string& key);
    static std::string analysisJsonString(const rapidjson::Value& value, const std::string& key);
    static long long analysisJsonLongLong(const rapidjson::Value& value, const std::string& key);

    // Member state --------------------------------------------------------------------------
    /// The shared key cache (see the class comment for its thread rule).
    MRWStructMap myData;
    static std::mutex& getDataMutex();

    /// Stores the time of `key` for the tap guard; more than 50 keys empty the map.
    static void addTime(const std::string& key, long long value);
    static long long getTime(const std::string& key, long long defaultValue);
    /// Forgets every tap-guard time (a fresh start whose clock begins again).
    static void clearTimes();
    /// Records the book as taken with the VIP card now and rewrites the member's VIP-book file.
    static void addvipBook(int bookId);
    /// Replace the VIP-book / bought-book / borrowed-book map with the member's file.
    static void loadvipBookCache();
    static void loadBuyBookCache();
    static void loadBorrowBookCache();
    static std::map<int, int> getVipBookMap();
    static std::map<int, int> getBuyBookMap();
    static std::map<int, int> getBorrowBookMap();
    /// Replace the VIP-book / bought-book map as a whole (the member's library as the server
    /// lists it; an empty map empties it).
    static void setVipBookMap(std::map<int, int> books);
    static void setBuyBookMap(std::map<int, int> books);
    static void addBuyBook(int bookId, int second);
    static void setPlayUrl(int bookId, const std::string& url);
    static void clearPlayUrlMap();
    static std::map<int, std::string> getPlayUrlMap();
    static std::vector<MRWStructMap> getRedPackets();
    static void setRedPackets(std::vector<MRWStructMap> packets);
    /// The pairs sorted by value, largest first; equal values by key, smallest first.
    static std::vector<std::pair<int, int>> sortMapToVector(
        const std::unordered_map<int, int>& map);
    static std::vector<std::pair<int, int>> sortMapToVector(const std::map<int, int>& map);
    /// Stamps the verification-code time unless a stamp of the last 60 s exists.
    static void startTime();
    static long long getVerifyCodeTime();
    /// Eye-protection interval in minutes; 0 = off. The timing thread reads it every round.
    static int getProtectMinutes();
    static void setProtectMinutes(int minutes);
    static bool getIsOnlyWifi();
    /// Reads the stored settings and the saved server notice (run once at launch).
    static void preLoad();
    /// The log-out reset: drops the account, downloads, caches, lists and waiting server calls,
    /// deletes the "temp" and "Data" trees keeping "musicClose" and "vipnotify", recreates the
    /// writable directories.
    static void cancelData();
    /// Reloads the member's lists after a log-in; both arguments are ignored.
    static void loginCallback(bool flag, std::function<void()> done);

    // Background threads -------------------------------------------------------------------
    /// One more pending manage round; starts the manage thread unless it runs.
    static void addMessage();
    /// Starts the manage thread unless one runs (at most one ever runs).
    static void manageThread();
    /// Starts the timing thread from now unless one runs (at most one ever runs).
    static void protectedTiming();
    /// The timing thread's body.
    static void threadTiming(long long start);
    static bool isTimingRunning();
    /// Queues `ref` for release 11 s from now; the queue takes over one reference of the caller,
    /// and drops exactly that one, on the render thread.
    static void addDeferredRelease(const std::string& label, engine::Ref* ref);
    /// Puts a path whose removal failed on the list the timing thread retries every second.
    static void addFileToDelete(const std::string& path);
    static size_t getFilesToDeleteCount();
    /// Render thread: keeps `ref` (retained) and after `ms` appends its reference count to
    /// <writable>temp/OOM.txt, read on the render thread.
    static void showRef(engine::Ref* ref, int ms);
    static engine::Ref* getRef();
    /// Closes the back-key gate for 3000 ms.
    static void backThreading();
    static bool getBackGate();

    /// Stops every background thread of the application and waits for them (tests, shutdown).
    /// Threads may be started again afterwards.
    static void stopThreads();
    /// The process is ending (the host's activity is over, the VM still runs): stops every
    /// background thread, waits for them and starts none from then on. The VM's exit runs the
    /// destructors while it holds every thread that calls into it, so a thread left running
    /// then could never be joined.
    static void endThreads();
    static bool threadsEnded();
    /// For tests: runs on the manage thread after it found no more work and before it lets go
    /// of its running flag, the moment at which new work is most easily missed.
    static void setManageThreadEndingHook(std::function<void()> hook);

    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App();

private:
    App();
    void stopAll();
    static void runManageThread();
    static void showRestRemind();
    static void startShortThread(std::function<void()> body);
    static void releaseDueEntries(long long now);
    static void advanceToast(long long now);
    static void retryFileDeletions();

    // Each owner keeps its own lock (app/AppState.h).
    Guarded<MemberRecords> member_;
    std::atomic<int> protectMinutes_{0};
    std::atomic<bool> onlyWifi_{true};
    std::mutex dataMutex_;  // guards myData
    Guarded<LayoutCache> layoutCache_;
    Guarded<AppTexts> texts_;

    Guarded<BackgroundThreads> threads_;
    std::atomic<bool> timingRunning_{false};
    StopSignal stop_;
    std::atomic<bool> ended_{false};
    ShortThreads shortThreads_;
    Guarded<std::function<void()>> manageEndingHook_;
    Guarded<TimingLists> timing_;
    std::atomic<bool> toastHandOver_{false};
    engine::RefPtr<engine::Ref> remembered_;
    std::atomic<bool> backGate_{true};
};

/// The number read from the text by a string stream; 0 when nothing can be read.
template <typename T>
T stringTo(const std::string& text) {
    std::istringstream in(text);
    T value{};
    in >> value;
    return in.fail() ? T{} : value;
}

/// The number written by a string stream with default formatting.
template <typename T>
std::string toString(T value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
