// Sections, in order: the files and clock helpers; the instance; paths of covers, try-read and read
// packages; texts; the layout cache and files; the decoded pictures' check; the error log and its
// upload; time and text helpers.

#include "app/App.h"
#include "app/AppHooks.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "app/AppClock.h"
#include "app/CrossPlatform.h"
#include "app/MRWLayer.h"
#include "app/MRWTime.h"
#include "app/ZanduAndroidJni.h"
#include "engine/base/JsonParse.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

std::string writable() {
    return files()->getWritablePath();
}

// Takes the time from AppClock, so a replaced clock source also moves the dates, the time texts
// and isNight. localtime_r fills the caller's own struct, which keeps calls from several threads
// apart.
std::tm localNow() {
    std::time_t t = static_cast<std::time_t>(AppClock::nowSeconds());
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// snprintf cuts a result that is too long at 63 characters plus the terminator instead of writing
// past the buffer.
std::string format(const char* pattern, int a, int b, int c) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
    return buffer;
}

std::string format(const char* pattern, int a, int b, int c, int d, int e, int f) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, a, b, c, d, e, f);
    return buffer;
}

constexpr long kRoundImageSide = 600;

// Closes the file when a unique_ptr still owns it at scope end. copyFile takes the pointer back
// with release() because it needs the result of fclose, which a deleter cannot return.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

const engine::TTFConfig App::m_ttf("hkhb.TTF", 24, engine::GlyphCollection::DYNAMIC, nullptr, false,
                                   0);
const std::string App::m_resource = "android";
const std::string App::m_photsName = "0";
std::atomic<bool> App::threadRuning{false};
std::atomic<int> App::message{0};
std::atomic<int> App::logSwitch{0};
std::atomic<bool> App::testMode{false};

// A function-local static: the first caller constructs it, and other threads arriving meanwhile
// wait until the constructor is done.
App* App::GetInstance() {
    static App instance;
    return &instance;
}

// Statics are destroyed in the reverse order of their completed construction. A static first
// touched in here is complete before the App instance is, so it outlives it; a further static
// service used by the threads has to be touched here too.
App::App() {
    // The services the threads use are made first, so they are destroyed after the application
    // object has stopped its threads.
    AppClock::getSource();
    files();
    engine::Director::getInstance();
    MRWTime::getInstance();
}

// Runs while the members still exist, since the background threads use the locks and lists held in
// them.
App::~App() {
    stopAll();
}

// Paths ------------------------------------------------------------------------------------------

std::string App::getCoverDir() {
    // The folder name is appended without a separator, here and in the other directory getters, so
    // the writable path has to end in "/".
    return writable() + "bookCover";
}
std::string App::getBookCoverPngPath(int id) {
    return getCoverDir() + "/" + std::to_string(id) + ".png";
}
std::string App::getTryReadZipDir() {
    return writable() + "bookTryReadZip";
}
std::string App::getBookTryReadZipPath(int id) {
    return getTryReadZipDir() + "/" + std::to_string(id) + ".zip";
}
std::string App::getTryReadDir() {
    return writable() + "bookTryReadUNZip";
}
// The folder has the same id as the zip but lies in another tree: id 7 gives bookTryReadUNZip/7
// beside bookTryReadZip/7.zip.
std::string App::getBookTryReadPath(int id) {
    return getTryReadDir() + "/" + std::to_string(id);
}
std::string App::getBookTryRead4Json_txtPath(int id) {
    return getBookTryReadPath(id) + "/Iphone1334_view/json.txt";
}
std::string App::getReadZipDir() {
    return writable() + "bookZip";
}
std::string App::getBookReadZipPath(int id) {
    return getReadZipDir() + "/" + std::to_string(id) + ".zip";
}
std::string App::getReadDir() {
    return writable() + "bookUNZip";
}
std::string App::getBookReadPath(int id) {
    return getReadDir() + "/" + std::to_string(id);
}
// Id 7 gives bookUNZip/7/Iphone1334/json.txt. The try-read counterpart uses the subfolder
// Iphone1334_view, so the two paths cannot be built from each other by changing the top directory
// alone.
std::string App::getBookRead4Json_txtPath(int id) {
    return getBookReadPath(id) + "/Iphone1334/json.txt";
}

// Texts ------------------------------------------------------------------------------------------

const char* App::getString(const char* key) {
    // Static, so the pointer handed back for a missing key stays valid after the return.
    static const char kEmpty[] = "";
    App* app = GetInstance();
    const char* found = nullptr;
    {
        // Loaded once; the texts are never changed afterwards, so the returned pointers stay
        // valid. An absent file is looked for again on the next call.
        auto texts = app->texts_.lock();
        // An empty map stands for "not loaded yet". The test and the load happen under the same
        // lock, so two threads cannot both fill the map.
        if (texts->empty()) {
            for (const auto& entry : files()->getValueMapFromFile("strings.xml")) {
                texts->emplace(entry.first, entry.second.asString());
            }
        }
        // A null key is treated as a missing one, because building a std::string from null for the
        // lookup is undefined.
        auto entry = key == nullptr ? texts->end() : texts->find(key);
        if (entry != texts->end())
            found = entry->second.c_str();
    }
    if (found != nullptr)
        return found;
    // Logged after the block above has ended, so the texts are not locked while the line is
    // written.
    log(std::string(key ? key : "") + " nothingness in string.xml");
    return kEmpty;
}

// Layout cache and files -------------------------------------------------------------------------

bool App::getData(const std::string& path, engine::Data& out) {
    App* app = GetInstance();
    {
        // The lock covers only the lookup and the copy to the caller. It must be gone before
        // addData runs, because that locks the same cache itself.
        auto cache = app->layoutCache_.lock();
        auto found = cache->find(path);
        if (found != cache->end()) {
            out = found->second;
            return true;
        }
    }
    return addData(path, out);
}

// Reads the file on each call and replaces an entry already cached, so calling it directly
// refreshes a path that getData would answer from the cache.
bool App::addData(const std::string& path, engine::Data& out) {
    std::string fullPath = files()->fullPathForFilename(path);
    if (fullPath.empty() || !files()->isFileExist(fullPath))
        return false;
    engine::Data bytes = files()->getDataFromFile(fullPath);
    if (bytes.isNull())
        return false;
    App* app = GetInstance();
    {
        // The key is the path as the caller wrote it, not the resolved one, since getData searches
        // with the same text. Two spellings of one file therefore take two entries.
        auto cache = app->layoutCache_.lock();
        (*cache)[path] = bytes;
    }
    // The cache entry is made first, because the move gives the bytes away.
    out = std::move(bytes);
    log(path + " add csb File cache");
    return true;
}

// Merges into the map: a name already there gets the file's value and other entries stay. For
// {"a":"1","b":2} only "a" is added, as the number is passed over.
void App::getMapFromFile(const std::string& path, std::map<std::string, std::string>& out) {
    if (!files()->isFileExist(path))
        return;
    std::string text = MRWLayer::readFile(path);
    rapidjson::Document doc;
    if (!engine::parseJson(doc, text) || !doc.IsObject())
        return;
    for (auto& member : doc.GetObject()) {
        if (!member.value.IsString())
            continue;
        // The lengths are passed along so that a text containing a zero character is taken whole.
        out[std::string(member.name.GetString(), member.name.GetStringLength())] =
            std::string(member.value.GetString(), member.value.GetStringLength());
    }
}

bool App::copyFile(const std::string& src, const std::string& dst) {
    if (!files()->isFileExist(src))
        return false;
    engine::Data bytes = files()->getDataFromFile(src);
    // No data is an error only if the file has a size. An empty source is valid and gives an empty
    // copy.
    if (bytes.isNull() && files()->getFileSize(src) != 0)
        return false;
    // Opening with "wb" empties an existing target at once, so the checks of the source have to
    // come before it.
    std::unique_ptr<FILE, FileCloser> out(std::fopen(dst.c_str(), "wb"));
    if (!out)
        return false;
    bool written = std::fwrite(bytes.getBytes(), 1, bytes.getSize(), out.get()) == bytes.getSize();
    // fclose writes out what is still buffered, so a full disk may show only here. release() ends
    // the unique_ptr's ownership first; otherwise the file would be closed twice.
    bool closed = std::fclose(out.release()) == 0;
    if (written && closed)
        return true;
    // A cut-off copy must not pass for the file later (a move would then drop the source).
    std::remove(dst.c_str());
    return false;
}

// Each path is tested on its own, so this works whether the download stopped before or after the
// folder was made.
void App::downloadFailDeleteFiles(const std::string& zipPath, const std::string& dirPath) {
    log("downloadFailDeleteFiles" + zipPath);
    if (files()->isFileExist(zipPath))
        std::remove(zipPath.c_str());
    if (files()->isDirectoryExist(dirPath))
        MRWLayer::DeleteDirectory(dirPath);
    log("downloadFailDeleteFiles" + dirPath + "---END");
}

namespace {

// Picture files that decoded, with the size and time they had then.
struct CheckedPictures {
    struct Stamp {
        std::uintmax_t size;
        std::filesystem::file_time_type time;
    };
    // Guards the map below, which is keyed by full path. Only pictures that decoded are entered,
    // so a broken file is tried again on each call.
    std::mutex mutex;
    std::unordered_map<std::string, Stamp> whole;
};

CheckedPictures& checkedPictures() {
    static CheckedPictures checked;
    return checked;
}

// Uses the error_code overloads, so a file that is absent or cannot be examined gives false rather
// than an exception. The stamp may be half filled then and must not be used.
bool stampOf(const std::string& path, CheckedPictures::Stamp& stamp) {
    std::error_code error;
    stamp.size = std::filesystem::file_size(path, error);
    if (error)
        return false;
    stamp.time = std::filesystem::last_write_time(path, error);
    return !error;
}

}  // namespace

bool App::initImage(const std::string& path) {
    const std::string full = files()->fullPathForFilename(path);
    CheckedPictures& checked = checkedPictures();
    CheckedPictures::Stamp stamp{};
    // The stamp is taken before decoding. If the file is replaced meanwhile, the older stamp is
    // stored, no longer matches at the next call, and the new content is decoded. A path without a
    // stamp is decoded each time.
    const bool stamped = !full.empty() && stampOf(full, stamp);
    if (stamped) {
        std::lock_guard<std::mutex> lock(checked.mutex);
        auto found = checked.whole.find(full);
        if (found != checked.whole.end() && found->second.size == stamp.size &&
            found->second.time == stamp.time)
            return true;
    }
    // Decoding happens without the lock, so a slow picture does not hold up other threads. Two
    // threads may decode the same file at once, which costs time but stores the same kind of
    // entry.
    engine::Image image;
    if (!image.initWithImageFile(path))
        return false;
    if (stamped) {
        std::lock_guard<std::mutex> lock(checked.mutex);
        // Bounded: a catalogue's covers fit many times over.
        if (checked.whole.size() >= 4096)
            checked.whole.clear();
        checked.whole[full] = stamp;
    }
    return true;
}

void App::addErrorLog(const std::string&, const std::string&, int) {}

void App::createDataBase() {
    std::string target = writable() + "data.db";
    // An existing database is left alone, so what was written to it survives later starts. A
    // failed copy leaves no target, and the next call tries again.
    if (files()->isFileExist(target))
        return;
    std::string packaged = files()->fullPathForFilename("data.db");
    if (packaged.empty() || !copyFile(packaged, target))
        log("copy file failed.");
}

void App::upLoadingErrorLog() {
    MRWLayer::DeleteDirectory(writable() + "errorLog");
}

void App::upLogFiles() {}

// Only reports: the index is neither corrected nor the caller stopped. With size 3, the indexes 0
// to 2 are silent and 3 or -1 is logged.
void App::examineIndex(int size, int index) {
    if (index < 0 || index >= size)
        log("[下标异常]", index);
}

void App::getVisible() {
    auto* director = engine::Director::getInstance();
    engine::Size size = director->getVisibleSize();
    engine::Vec2 origin = director->getVisibleOrigin();
    log("visibleSize.width", static_cast<long long>(size.width));
    log("visibleSize.height", static_cast<long long>(size.height));
    log("origin.x", static_cast<long long>(origin.x));
    log("origin.y", static_cast<long long>(origin.y));
}

void App::writeFile(const char* text) {
    log("writeFile");
    std::string folder;
    ZanduAndroidJni::getInstance()->GetPhotoPath(folder);
    // Without a folder the name would land at the root of the file system.
    if (text == nullptr || folder.empty())
        return;
    if (!MRWLayer::writeFile(text, folder + "/a.png"))
        log("App::writeFile failed in " + folder);
}

void App::makeRoundImage(const std::string& src, const std::string& dst) {
    // The old picture goes first, so that one from an earlier call is not taken for the result of
    // this cut.
    std::remove(dst.c_str());
    CrossPlatform::getInstance()->cutTheRounded(src, dst, kRoundImageSide, kRoundImageSide, "",
                                                nullptr, "", nullptr);
}

bool App::getNetSetAndHintSet() {
    log("BookInfo::getNetSetAndHintSet");
    return CrossPlatform::getInstance()->IsNetConnect(true);
}

void App::runTestFunction() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr)
        return;
    // Made only after a running scene was found, so a notice is not created without a parent to
    // hold it. The hook may also return null, and then nothing is added.
    if (engine::Node* notice = AppHooks::makeTestNotice())
        scene->addChild(notice);
}

// Time and text helpers --------------------------------------------------------------------------

long long App::getCurrentTime() {
    return AppClock::nowSeconds();
}

std::string App::GetStringTime() {
    // One snapshot supplies all the fields, so they cannot fall on different sides of midnight.
    // tm_year counts from 1900 and tm_mon from 0: 124, 2 and 5 print as 2024/03/05.
    std::tm t = localNow();
    return format("%d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
}

std::string App::GetStringTime2() {
    std::tm t = localNow();
    return format("%d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
}

std::string App::GetStringTime3() {
    std::tm t = localNow();
    return format("%d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

std::string App::getFormatTime(long seconds) {
    return MRWLayer::getStringTimeFromInt64Time(seconds);
}

bool App::isNight() {
    int hour = localNow().tm_hour;
    // 06:59 and 19:00 count as night, 07:00 and 18:59 as day; only the hour matters.
    return hour < 7 || hour >= 19;
}

void App::ccsleep(int ms) {
    AppClock::sleepMilliseconds(ms);
}

std::string App::getOnlyKey() {
    return std::to_string(MRWTime::getInstance()->getRandom());
}

int App::getMemberId() {
    return AppHooks::memberId();
}

std::string App::getMemberID() {
    return std::to_string(getMemberId());
}

// A from that is empty or longer than one byte matches nothing, and the text comes back unchanged.
// Inserted text is not searched again: "a-b" with "-" and "--" gives "a--b".
std::string App::replaceChar(const std::string& src, const std::string& from,
                             const std::string& to) {
    std::string result;
    for (char c : src) {
        if (from.size() == 1 && c == from[0]) {
            result += to;
        } else {
            result += c;
        }
    }
    return result;
}

// Each round either copies one whole character or passes over a single byte. ASCII and stray
// continuation bytes leave length at 0 and drop out, so "a中b" gives "中".
std::string App::check_input_str(const std::string& text) {
    std::string result;
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        // char may be signed, and then bytes from 0x80 up would be negative and fail the range
        // tests below.
        auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
        } else if (lead >= 0xF0) {
            // The emoji range (second byte 0x9F or 0xBF) is not kept: only the lead byte is
            // passed over and the rest fall out as stray bytes.
            if (i + 1 < size && (static_cast<unsigned char>(text[i + 1]) & 0x9F) == 0x9F) {
                ++i;
                continue;
            }
            // Other four-byte characters are kept: for F0 A0 80 80 the second byte masked with
            // 0x9F is 0x80, so the test above does not match.
            length = 4;
        } else if (lead >= 0xC0 && lead <= 0xCF) {
            length = 2;
        }
        // The length test comes first and keeps the loop from reading past the end. E4 B8 at the
        // end of the text needs three bytes and has two, so it is dropped.
        bool complete = length > 0 && i + length <= size;
        for (size_t k = 1; complete && k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            complete = next >= 0x80 && next <= 0xBF;
        }
        if (complete) {
            result.append(text, i, length);
            i += length;
        } else {
            // Moves on by one byte, not by length, so that a good character right after a broken
            // one is still found: in E4 C3 A9 only E4 is lost.
            ++i;
        }
    }
    return result;
}

// -999 stands for a non-object, a missing member or a value that is no int, such as "5", 5.5 or
// 3000000000. A stored -999 cannot be told from these.
int App::analysisJsonInt(const rapidjson::Value& value, const std::string& key) {
    int result = -999;
    if (value.IsObject()) {
        auto member = value.FindMember(key.c_str());
        if (member != value.MemberEnd() && member->value.IsInt())
            result = member->value.GetInt();
    }
    log(key + " = ", result);
    return result;
}

double App::analysisJsonDouble(const rapidjson::Value& value, const std::string& key) {
    if (!value.IsObject())
        return -999;
    auto member = value.FindMember(key.c_str());
    if (member == value.MemberEnd())
        return -999;
    if (member->value.IsDouble())
        return member->value.GetDouble();
    log(key + "double类型JSON解析错误");
    // IsDouble is false for a number written without a fraction or exponent, so 3 arrives here and
    // is returned as 3.0. A text ends as -999.
    return analysisJsonInt(value, key);
}

// Numbers are not converted: {"id":5} gives "" for "id", the same as a missing member or an empty
// text.
std::string App::analysisJsonString(const rapidjson::Value& value, const std::string& key) {
    std::string result;
    if (value.IsObject()) {
        auto member = value.FindMember(key.c_str());
        if (member != value.MemberEnd() && member->value.IsString()) {
            result = member->value.GetString();
        }
    }
    log(key + " = " + result);
    return result;
}

long long App::analysisJsonLongLong(const rapidjson::Value& value, const std::string& key) {
    long long result = -999;
    if (value.IsObject()) {
        auto member = value.FindMember(key.c_str());
        // IsInt64 accepts small numbers as well as those too large for int, so 3000000000 is read
        // whole here.
        if (member != value.MemberEnd() && member->value.IsInt64()) {
            result = member->value.GetInt64();
        }
    }
    log(key + " = ", result);
    return result;
}
