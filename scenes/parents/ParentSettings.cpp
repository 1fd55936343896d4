// The parents' centre's settings tab: the app's version, the eye-protection rest time, the cache
// size with its wipe, and the invitation; and the cache count and wipe, which run off the render
// thread.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "app/App.h"
#include "app/CrossPlatform.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "app/MRWStruct.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "scenes/kit/ScreenKit.h"
#include "scenes/parents/Parent.h"
#include "scenes/start/Load.h"

namespace {

namespace stdfs = std::filesystem;
using engine::ui::TextureResType;

// Fills the settings layout from stored values and moves the slow directory work to detached
// threads. A count sums the files of the cache directories and stores hundredths of a megabyte
// under kCacheKey, through the render thread; the tab shows that stored figure when it is built. A
// wipe deletes, counts again, stores the result and then posts a notification on which the open
// tab refreshes its text. g_cacheWork is shared by both kinds of thread and tells cacheWorkRunning
// whether one is still busy.
constexpr const char* kLayout = "ParentScene/csb/shezhi.csb";
constexpr const char* kWipeLayout = "ParentScene/csb/messagebox_wipecache.csb";
constexpr const char* kCacheKey = "LocalCacheSize";
constexpr const char* kRestImages[5] = {"Image_1", "Image_1_0", "Image_1_1", "Image_1_2",
                                        "Image_1_3"};

// A counter rather than a flag, since a count and a wipe can overlap: with both running it is 2,
// and the first to end leaves it at 1, still running.
std::atomic<int> g_cacheWork{0};

std::string restPicture(int index, bool chosen) {
    char name[96];
    std::snprintf(name, sizeof name, "ParentScene/res/Parents_button_%d%s_ipad@2x.png", index + 1,
                  chosen ? "_Selected" : "");
    return name;
}

std::string writable() {
    return engine::FileUtils::getInstance()->getWritablePath();
}

/// Hundredths of a megabyte, truncated, as the cache key keeps them.
long long hundredthsOf(float megabytes) {
    // The cast drops the rest: 12.349 megabytes become 1234.
    return static_cast<long long>(megabytes * 100);
}

/// Hands the count to the render thread, where App's key cache lives.
void storeCacheSize(long long hundredths) {
    engine::Director::getInstance()->getScheduler()->runOnRenderThread([hundredths] {
        MRWStruct::initMapMRWStruct(&App::GetInstance()->myData, kCacheKey, hundredths, "",
                                    nullptr);
    });
}

/// Runs `work` on a detached thread that the count of cache work knows about.
void startCacheThread(void (*work)()) {
    // Raised before the thread exists, so cacheWorkRunning() is already true when this returns;
    // raised inside the thread, it would leave a gap in which no work seems to run.
    ++g_cacheWork;
    std::thread([work] {
        work();
        // Lowered once work() returns, so what the work queued for the render thread may still be
        // waiting when the count reaches 0.
        --g_cacheWork;
    }).detach();
}

void countInBackground() {
    storeCacheSize(hundredthsOf(Parent::getLocalCacheSize()));
}

}  // namespace

constexpr int Parent::kRestMinutes[5];

// Counting and wiping ----------------------------------------------------------------------------

const std::vector<std::string>& Parent::cacheDirectories() {
    // The try-read unpacking folder is the one the try-read books use ("bookTryReadUNZip").
    static const std::vector<std::string> kDirectories = {
        "temp",         "bookCover",        "bookUNZip",      "unzip",
        "bookZip",      "bookTryReadUNZip", "bookTryReadZip", "readBook",
        "downloadBook", "bookCity",         "voiceComment"};
    return kDirectories;
}

int64_t Parent::getDirectorySize(const std::string& path) {
    // Counted in 64 bits: a cache of books passes 2 GiB easily.
    int64_t total = 0;
    // The error_code overloads report failure instead of throwing: a directory that is missing or
    // cannot be opened counts as 0, and a failed step ends the loop with the sum so far.
    std::error_code error;
    stdfs::recursive_directory_iterator it(path, stdfs::directory_options::none, error), end;
    for (; !error && it != end; it.increment(error)) {
        std::error_code kind;
        // This is the status of the entry itself, so a symbolic link is not a regular file here
        // and its target is not counted.
        const stdfs::file_status status = it->symlink_status(kind);
        if (kind)
            continue;
        if (stdfs::is_regular_file(status)) {
            std::error_code size;
            const auto bytes = it->file_size(size);
            if (!size)
                total += static_cast<int64_t>(bytes);
        }
    }
    return total;
}

float Parent::getLocalCacheSize() {
    const std::string root = writable();
    double bytes = 0;
    for (const std::string& name : cacheDirectories())
        bytes += static_cast<double>(getDirectorySize(root + name));
    // Bytes to megabytes of 1024 * 1024: 5242880 bytes give 5.0.
    const double megabytes = bytes / 1024 / 1024;
    return megabytes > 0 ? static_cast<float>(megabytes) : 0.0f;
}

void Parent::DeleteDirectory(const std::string& path) {
    App::log("delete Dir = " + path);
    std::error_code error;
    // Also ends the call for a missing path or a link to a directory, so the wipe does not follow
    // links out of the cache.
    if (!stdfs::is_directory(stdfs::symlink_status(path, error)))
        return;
    stdfs::directory_iterator it(path, error), end;
    for (; !error && it != end; it.increment(error)) {
        std::error_code kind;
        const stdfs::file_status status = it->symlink_status(kind);
        if (kind)
            continue;
        // Subdirectories are emptied by recursion but not removed themselves; any other entry,
        // links included, is removed.
        if (stdfs::is_directory(status)) {
            DeleteDirectory(it->path().string());
        } else {
            // A file that cannot be removed stays, and so does its folder.
            std::error_code removed;
            stdfs::remove(it->path(), removed);
        }
    }
}

// The wipe box runs this on a worker thread. The order is descriptions, directories, new count,
// then the notifications, so listeners are told after the deleting is over.
void Parent::deleteCache() {
    const std::string root = writable();
    // Each book's description goes first: a kill during the wipe leaves books that are no longer
    // on the shelf, never one that opens with its files half gone.
    std::error_code error;
    for (stdfs::directory_iterator it(App::getReadDir(), error), end; !error && it != end;
         it.increment(error)) {
        std::error_code removed;
        // An entry without this file is no obstacle: the error is dropped and the loop goes on.
        stdfs::remove(it->path() / "Iphone1334" / "json.txt", removed);
    }
    for (const std::string& name : cacheDirectories())
        DeleteDirectory(root + name);
    // Counted afresh instead of set to 0, because files that could not be removed still take
    // space.
    storeCacheSize(hundredthsOf(getLocalCacheSize()));
    MRWLayer::sendNotify("xianshiqingchuhuancun", "Parent", -999);
    MRWLayer::sendNotify("BookDeleteOrDownloadInBookRoom", "Parent", -999);
    // The directory tree is the render thread's to make, like every other start-up step.
    engine::Director::getInstance()->getScheduler()->runOnRenderThread([] { Load::initDir(); });
}

bool Parent::cacheWorkRunning() {
    return g_cacheWork.load() > 0;
}

std::string Parent::cacheSizeText(long long hundredths) {
    char text[32];
    // Turns the stored hundredths back into megabytes: 1234 gives "12.34M".
    std::snprintf(text, sizeof text, "%.02fM", static_cast<double>(hundredths) / 100);
    return text;
}

void Parent::startCacheCount() {
    startCacheThread(countInBackground);
}

// The tab ----------------------------------------------------------------------------------------

std::string Parent::inviteAddress() {
    const char* host = std::getenv("ZANDU_INVITE_HOST");
    const std::string web = host != nullptr && *host != '\0' ? host : "m.tarnwick.com";
    return "http://" + web + "/tarnWick-invite-red/index.html?memberId=" + App::getMemberID();
}

engine::Node* Parent::initNode_Set() {
    engine::Node* node = ScreenKit::loadLayout(kLayout);
    if (node == nullptr)
        return nullptr;
    if (auto* scroll = ScreenKit::find<engine::ui::ScrollView>(node, "ScrollView"))
        scroll->setScrollBarEnabled(false);
    const std::string version = CrossPlatform::getInstance()->getAppVersion();
    if (!version.empty())
        ScreenKit::setText(ScreenKit::find(node, "Text_28_0"), version);

    const int minutes = App::getProtectMinutes();
    for (int i = 0; i < 5; ++i) {
        auto* choice = ScreenKit::find<engine::ui::ImageView>(node, kRestImages[i]);
        if (choice == nullptr)
            continue;
        choice->setTag(kRestMinutes[i]);
        // The first choice keeps the layout's own picture unless it is the chosen one; the other
        // four are set either way to match the current minutes.
        if (i > 0 || minutes == kRestMinutes[i])
            choice->loadTexture(restPicture(i, minutes == kRestMinutes[i]), TextureResType::PLIST);
        const int chosen = kRestMinutes[i];
        ScreenKit::onTap(choice, [this, node, chosen] { chooseRest(node, chosen); });
    }

    auto* size = ScreenKit::find<engine::ui::Text>(node, "Text_28_1");
    // The figure is the last one stored, or 0 if there is none, so building the tab does not have
    // to walk the directories.
    ScreenKit::setText(
        size, cacheSizeText(MRWStruct::getMapInt64(App::GetInstance()->myData, kCacheKey, 0)));
    // deleteCache posts this after the wipe; the handler measures the directories itself and shows
    // one decimal, such as "0.0M" for an empty cache.
    ScreenKit::listen(size, "xianshiqingchuhuancun", [size](int) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1fM", static_cast<double>(getLocalCacheSize()));
        size->setString(text);
    });
    ScreenKit::onTap(ScreenKit::find<engine::ui::Widget>(node, "Button_20"),
                     [this] { openWipeBox(); });
    ScreenKit::onTap(ScreenKit::find<engine::ui::Widget>(node, "Button_1"), [] {
        MRWLayer::controlTouchTime(
            1, "yaoqingzhuceTime",
            [] {
                CrossPlatform::getInstance()->inviteRegister(
                    App::getMemberId(), inviteAddress(), "", [](std::string) {}, "",
                    [](std::string) {});
            },
            std::function<void()>());
    });
    return node;
}

void Parent::chooseRest(engine::Node* settings, int minutes) {
    MRWSound::getInstance()->playButtonSound();
    // All five are repainted, since the picture chosen before must lose its selected look.
    for (int i = 0; i < 5; ++i) {
        auto* choice = ScreenKit::find<engine::ui::ImageView>(settings, kRestImages[i]);
        if (choice != nullptr)
            choice->loadTexture(restPicture(i, minutes == kRestMinutes[i]), TextureResType::PLIST);
    }
    // The timing thread reads the minutes every second, so the new choice counts at once.
    MRWLayer::setFileValue("PROTECT_TIME", std::to_string(minutes));
    App::setProtectMinutes(minutes);
}

void Parent::openWipeBox() {
    MRWSound::getInstance()->playButtonSound();
    engine::Node* box = ScreenKit::loadLayout(kWipeLayout);
    if (box == nullptr)
        return;
    addChild(ScreenKit::centreInView(box), 100);
    if (auto* background = ScreenKit::find<engine::ui::Widget>(box, "background")) {
        // The background takes and swallows touches, so the tab beneath it cannot be tapped while
        // the box is open.
        background->setTouchEnabled(true);
        background->setSwallowTouches(true);
    }
    ScreenKit::onTap(ScreenKit::find<engine::ui::Widget>(box, "Button_3"), [box] {
        MRWSound::getInstance()->playButtonSound();
        // The wipe goes on in the background while the box closes at once; the size text follows
        // when deleteCache posts its notification.
        startCacheThread(deleteCache);
        ScreenKit::removeNode(box);
    });
    ScreenKit::onTap(ScreenKit::find<engine::ui::Widget>(box, "Button_4"), [box] {
        MRWSound::getInstance()->playButtonSound();
        ScreenKit::removeNode(box);
    });
}
