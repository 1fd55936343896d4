/*
 * Holds what the app remembers about the current member: book maps, play addresses, red packets
 * and time stamps. These sit behind the member_ guard, which stays locked as long as the local
 * `member` lives, while myData has a mutex of its own and the simple settings are atomics. Book
 * maps are filled from JSON files named after the member id, at log-in among other times, and the
 * getters hand out copies. cancelData undoes all this at log-out, in an order that matters because
 * files, memory and hooked steps depend on each other.
 */
#include <algorithm>
#include <cstdlib>

#include "app/App.h"
#include "app/AppHooks.h"
#include "app/MRWLayer.h"
#include "app/SnapshotFile.h"
#include "engine/platform/FileUtils.h"

namespace {

// The limit on distinct keys in the tap-guard map; addTime empties the map when it is passed.
constexpr size_t kMaxTimeKeys = 50;
constexpr long long kVerifyCodeWait = 60;

std::string writable() {
    return engine::FileUtils::getInstance()->getWritablePath();
}

// The id is asked for at each call, so the same arguments lead to another file after a change of
// member. For id 42, "vipBook" and "vipbook_" give the writable path followed by
// vipBook/vipbook_42.json.
std::string memberFile(const std::string& dir, const std::string& prefix) {
    return writable() + dir + "/" + prefix + App::getMemberID() + ".json";
}

// The member's book file holds book id -> second as texts; ids of 0 or less are skipped.
std::map<int, int> readBookFile(const std::string& path) {
    std::map<std::string, std::string> texts;
    App::getMapFromFile(path, texts);
    std::map<int, int> books;
    for (const auto& entry : texts) {
        // atoi gives 0 for a key that is not a number, so the check below drops such keys as well.
        int bookId = std::atoi(entry.first.c_str());
        if (bookId > 0)
            books[bookId] = std::atoi(entry.second.c_str());
    }
    return books;
}

// Sorts by value, largest first, then by smaller id: (7,100), (3,200), (5,100) becomes (3,200),
// (5,100), (7,100).
std::vector<std::pair<int, int>> sortedByValue(std::vector<std::pair<int, int>> pairs) {
    // Equal values (books bought or downloaded in the same second) keep one order, whatever the
    // map's: a shelf of more than a page would otherwise move books between pages at each look.
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return pairs;
}

}  // namespace

// Guards myData and not the member records, which have their own lock; preLoad and cancelData hold
// it while they change myData.
std::mutex& App::getDataMutex() {
    return GetInstance()->dataMutex_;
}

void App::addTime(const std::string& key, long long value) {
    App* app = GetInstance();
    auto member = app->member_.lock();
    member->times[key] = value;
    // Checked after the insert, so the 51st distinct key clears the whole map, itself included,
    // and getTime then answers with its default for each key. Updating a known key does not grow
    // the map.
    if (member->times.size() > kMaxTimeKeys)
        member->times.clear();
}

long long App::getTime(const std::string& key, long long defaultValue) {
    App* app = GetInstance();
    auto member = app->member_.lock();
    // find rather than operator[], so that merely asking about a key never adds one that would
    // count towards the limit.
    auto found = member->times.find(key);
    return found == member->times.end() ? defaultValue : found->second;
}

void App::clearTimes() {
    App* app = GetInstance();
    app->member_.lock()->times.clear();
}

void App::addvipBook(int bookId) {
    App* app = GetInstance();
    std::string path = memberFile("vipBook", "vipbook_");
    auto member = app->member_.lock();
    // Adding a book again only renews its second, which moves it to the front when the map is
    // sorted by value.
    member->vipBooks[bookId] = static_cast<int>(MRWLayer::getCurrentTime4Second());
    std::map<std::string, std::string> record;
    for (const auto& entry : member->vipBooks) {
        record[std::to_string(entry.first)] = std::to_string(entry.second);
    }
    // Numbered and written under the lock, so that the file always matches the latest map and a
    // library snapshot taken before this change, written later by its thread, is skipped.
    SnapshotFile::write(SnapshotFile::take(path, MRWLayer::getStringFormMap(record)),
                        "App::addvipBook");
}

// The file is read before the lock is taken, so other users of the member records do not wait for
// the disk. A file that yields no books leaves an empty map, not the earlier one.
void App::loadvipBookCache() {
    std::map<int, int> books = readBookFile(memberFile("vipBook", "vipbook_"));
    App* app = GetInstance();
    auto member = app->member_.lock();
    member->vipBooks = std::move(books);
}

void App::loadBuyBookCache() {
    std::map<int, int> books = readBookFile(memberFile("buyBook", "buybook_"));
    App* app = GetInstance();
    auto member = app->member_.lock();
    member->buyBooks = std::move(books);
}

void App::loadBorrowBookCache() {
    std::map<int, int> books = readBookFile(memberFile("borrowBook", "borrowbook_"));
    App* app = GetInstance();
    auto member = app->member_.lock();
    member->borrowBooks = std::move(books);
}

std::map<int, int> App::getVipBookMap() {
    App* app = GetInstance();
    auto member = app->member_.lock();
    return member->vipBooks;
}

std::map<int, int> App::getBuyBookMap() {
    App* app = GetInstance();
    auto member = app->member_.lock();
    return member->buyBooks;
}

std::map<int, int> App::getBorrowBookMap() {
    App* app = GetInstance();
    auto member = app->member_.lock();
    return member->borrowBooks;
}

// Changes the map in memory only, as the map setters below do; addvipBook is the one here that
// also writes the member's file.
void App::addBuyBook(int bookId, int second) {
    App* app = GetInstance();
    auto member = app->member_.lock();
    member->buyBooks[bookId] = second;
}

void App::setVipBookMap(std::map<int, int> books) {
    App* app = GetInstance();
    auto member = app->member_.lock();
    member->vipBooks = std::move(books);
}

void App::setBuyBookMap(std::map<int, int> books) {
    App* app = GetInstance();
    auto member = app->member_.lock();
    member->buyBooks = std::move(books);
}

void App::clearPlayUrlMap() {
    App* app = GetInstance();
    auto member = app->member_.lock();
    member->playUrls.clear();
}

void App::setPlayUrl(int bookId, const std::string& url) {
    App* app = GetInstance();
    auto member = app->member_.lock();
    member->playUrls[bookId] = url;
}

std::map<int, std::string> App::getPlayUrlMap() {
    App* app = GetInstance();
    auto member = app->member_.lock();
    return member->playUrls;
}

std::vector<MRWStructMap> App::getRedPackets() {
    App* app = GetInstance();
    auto member = app->member_.lock();
    return member->redPackets;
}

void App::setRedPackets(std::vector<MRWStructMap> packets) {
    App* app = GetInstance();
    auto member = app->member_.lock();
    member->redPackets = std::move(packets);
}

// A hash map has no order of its own, but the tie-break on the id makes both overloads return the
// same list for the same contents.
std::vector<std::pair<int, int>> App::sortMapToVector(const std::unordered_map<int, int>& map) {
    return sortedByValue({map.begin(), map.end()});
}

std::vector<std::pair<int, int>> App::sortMapToVector(const std::map<int, int>& map) {
    return sortedByValue({map.begin(), map.end()});
}

void App::startTime() {
    long long now = getCurrentTime();
    App* app = GetInstance();
    auto member = app->member_.lock();
    // A running wait keeps its first stamp, so repeated calls cannot prolong it. With a stamp of
    // 1000, a call at 1060 changes nothing and one at 1061 sets 1061; a stamp of 0 means that none
    // was set.
    if (member->verifyCodeTime > 0 && member->verifyCodeTime + kVerifyCodeWait >= now)
        return;
    member->verifyCodeTime = now;
}

long long App::getVerifyCodeTime() {
    App* app = GetInstance();
    auto member = app->member_.lock();
    return member->verifyCodeTime;
}

int App::getProtectMinutes() {
    return GetInstance()->protectMinutes_.load();
}

// The timing thread reads this anew each round but keeps its start time. Lowering 40 to 20 when 25
// minutes have passed therefore brings the reminder at its next round, and 0 turns the limit off.
void App::setProtectMinutes(int minutes) {
    GetInstance()->protectMinutes_.store(minutes);
}

bool App::getIsOnlyWifi() {
    return GetInstance()->onlyWifi_.load();
}

void App::preLoad() {
    App* app = GetInstance();
    std::string onlyWifi = MRWLayer::getFileValue("IS_ONLY_WIFI", "");
    // On unless something other than "0" is stored: a missing value and "0" both give true, "1"
    // gives false.
    app->onlyWifi_.store(onlyWifi.empty() || onlyWifi == "0");
    app->protectMinutes_.store(std::atoi(MRWLayer::getFileValue("PROTECT_TIME", "0").c_str()));

    // Held over both loops, so that another thread taking this mutex sees either none or all seven
    // push entries of this load.
    std::lock_guard<std::mutex> lock(app->dataMutex_);
    for (const char* key : {"pushId", "pushType"}) {
        long long number = std::atoi(MRWLayer::getFileValue(key, "-999").c_str());
        MRWStruct::initMapMRWStruct(&app->myData, key, number, "", nullptr);
    }
    for (const char* key : {"imageUrl", "pushUrl", "pushTitle", "pushString", "pushVersion"}) {
        MRWStruct::initMapMRWStruct(&app->myData, key, -999, MRWLayer::getFileValue(key, ""),
                                    nullptr);
    }
}

void App::loginCallback(bool, std::function<void()>) {
    // The loaders replace the maps, so a guest's books never stay with the member who logs in.
    loadvipBookCache();
    loadBuyBookCache();
    // The member's book lists and the server's VIP and red-packet answers.
    AppHooks::runLogInSteps();
}

// The caller must hold neither dataMutex_ nor the member lock, since both are taken here and the
// hooked steps may need them too.
void App::cancelData() {
    App* app = GetInstance();
    log("=================== App::cancelData ===================");
    // The account goes and the downloads stop before their files are deleted.
    AppHooks::runLogOutSteps(AppHooks::LogOutPhase::BeforeFiles);
    // These two settings outlive the log-out: they are read before the trees are deleted and
    // written back last, once the later steps have recreated the writable directories.
    std::string musicClose = MRWLayer::getFileValue("musicClose", "true");
    std::string vipnotify = MRWLayer::getFileValue("vipnotify", "0");
    {
        // Each lock is confined to its own block, so none is held while files are deleted or
        // hooked steps run.
        std::lock_guard<std::mutex> lock(app->dataMutex_);
        app->myData.clear();
    }
    {
        auto member = app->member_.lock();
        member->redPackets.clear();
    }
    MRWLayer::DeleteDirectory(writable() + "temp");
    MRWLayer::DeleteDirectory(writable() + "Data");
    {
        auto member = app->member_.lock();
        member->playUrls.clear();
        member->buyBooks.clear();
        member->vipBooks.clear();
        member->borrowBooks.clear();
    }
    // The caches, lists and waiting server calls, then the writable directories anew.
    AppHooks::runLogOutSteps(AppHooks::LogOutPhase::AfterFiles);
    MRWLayer::setFileValue("musicClose", musicClose);
    MRWLayer::setFileValue("vipnotify", vipnotify);
}
