#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "app/App.h"
#include "app/ControlScene.h"
#include "app/CrossPlatform.h"
#include "app/FileValues.h"
#include "app/JsonRead.h"
#include "data/Book.h"
#include "data/BookCache.h"
#include "data/BorrowBook.h"
#include "data/MRWVisitor.h"
#include "data/MemberBookFile.h"
#include "data/MyBook.h"
#include "data/ReadBookRecord.h"
#include "engine/platform/FileUtils.h"
#include "net/AppHttp.h"
#include "net/CallTask.h"
#include "net/HttpData.h"
#include "net/ServerApi.h"

namespace {

using namespace CallTask;

constexpr int kUnset = -999;
constexpr const char* kLibraryReloaded = "BookDeleteOrDownloadInBookRoom";

constexpr int kRelationBought = 1;
constexpr int kRelationVip = 2;
constexpr int kRelationBorrowed = 3;

// ---- Push notice -------------------------------------------------------------------------------

// A member the answer lacks keeps its earlier value in the cache and in the file value.
void takeOverNoticeNumber(const rapidjson::Document& doc, const char* key) {
    int number = JsonRead::getIntForJson(kUnset, doc, "data", key);
    if (number == kUnset)
        return;
    writeRecord(key, number, "", nullptr);
    FileValues::setFileValue(key, std::to_string(number));
}

void takeOverNoticeText(const rapidjson::Document& doc, const char* key) {
    std::string text = JsonRead::getStringForJson("", doc, "data", key);
    if (text.empty())
        return;
    writeRecord(key, kUnset, text, nullptr);
    FileValues::setFileValue(key, text);
}

void onNotification(HttpData* task) {
    rapidjson::Document doc;
    if (!readAnswer(task, doc))
        return;
    if (JsonRead::getStringForJson("", doc, "desc") != "success")
        return;
    for (const char* key : {"pushId", "pushType"}) {
        takeOverNoticeNumber(doc, key);
    }
    for (const char* key : {"imageUrl", "pushUrl", "pushTitle", "pushString", "pushVersion"}) {
        takeOverNoticeText(doc, key);
    }
}

// ---- Newest version ----------------------------------------------------------------------------

int digitAt(const std::string& text, size_t at) {
    if (at >= text.size())
        return 0;
    return std::atoi(text.substr(at, 1).c_str());
}

// a.b.c -> a * 10000 + b * 1000 + c, a and b one character each: the rule by which the home scene
// reads the installed version, so the two numbers compare. Parts a text lacks count 0.
int versionNumber(const std::string& text) {
    int major = digitAt(text, 0);
    size_t firstDot = text.find('.');
    if (firstDot == std::string::npos)
        return major * 10000;
    int minor = digitAt(text, firstDot + 1);
    int patch = std::atoi(text.substr(text.rfind('.') + 1).c_str());
    return major * 10000 + minor * 1000 + patch;
}

void onAppVersion(HttpData* task) {
    rapidjson::Document doc;
    if (!readAnswer(task, doc))
        return;
    if (JsonRead::getIntForJson(1, doc, "code") != 0)
        return;
    std::string text = JsonRead::getStringForJson("", doc, "data", "versionNum");
    if (text.empty())
        return;
    App::log("App Version:   " + text);
    writeRecord("netVersion", versionNumber(text), text, nullptr);
}

// ---- Signed in elsewhere -----------------------------------------------------------------------

void onUserIsOffLine(HttpData* task) {
    rapidjson::Document doc;
    if (!readAnswer(task, doc))
        return;
    if (JsonRead::getIntForJson(0, doc, "status") != 1)
        return;
    std::string statusId = JsonRead::getStringForJson("-1", doc, "data", "statusId");
    if (std::atoi(statusId.c_str()) != 1)
        return;
    App::log("AppHttp::httpUserIsOffLine: the account is signed in on another device");
    App::cancelData();
    MRWVisitor::getInstance()->loginVisitor();
    ControlScene* scenes = ControlScene::getInstance();
    scenes->returnScene = SceneInfo::getName(scenes->getCurrentScene());
    // The host's screen comes after this frame, once the scene has taken the reset in.
    onRenderThread([] {
        App::log("AppHttp::httpUserIsOffLine: asking the host for its off-line screen");
        CrossPlatform::getInstance()->newOffLine();
    });
}

// ---- Member's library --------------------------------------------------------------------------

using BookMap = std::map<int, int>;

struct LibraryEntry {
    int bookId = 0;
    int relation = 0;
    int time = 0;
    int borrowState = 0;
    std::string playUrl;
    std::string coverUrl;
};

// A book id as the library writes it: decimal digits in a text (a JSON integer is taken too),
// 1 up to the largest int; 0 for anything else.
int readBookId(const rapidjson::Value& element) {
    constexpr long long kLargest = std::numeric_limits<int>::max();
    if (!element.IsObject())
        return 0;
    auto member = element.FindMember("bookId");
    if (member == element.MemberEnd())
        return 0;
    if (member->value.IsInt64()) {
        long long id = member->value.GetInt64();
        return id >= 1 && id <= kLargest ? static_cast<int>(id) : 0;
    }
    if (!member->value.IsString())
        return 0;
    const std::string text(member->value.GetString(), member->value.GetStringLength());
    if (text.empty() || text.size() > 10 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    long long id = std::stoll(text);
    return id >= 1 && id <= kLargest ? static_cast<int>(id) : 0;
}

LibraryEntry readEntry(const rapidjson::Value& element) {
    LibraryEntry entry;
    entry.bookId = readBookId(element);
    entry.playUrl = JsonRead::getString4Json("", element, "bookPlayUrl");
    entry.coverUrl = JsonRead::getString4Json("", element, "bookCoverUrl");
    entry.relation = std::atoi(JsonRead::getString4Json("1", element, "bookRelationState").c_str());
    entry.borrowState = std::atoi(JsonRead::getString4Json("0", element, "borrowState").c_str());
    entry.time = std::atoi(JsonRead::getString4Json("0", element, "time").c_str());
    return entry;
}

// The maps hold exactly the new library when the answer handler returns; their files are
// snapshots written by the writer thread with the lists (a file that cannot be written is logged
// and rewritten by the next library answer).
std::vector<MemberBookFile::Snapshot> replaceAppBookMaps(const BookMap& bought,
                                                         const BookMap& vip) {
    App::setBuyBookMap(bought);
    App::setVipBookMap(vip);
    MemberBookFile::createFolder("buyBook");
    MemberBookFile::createFolder("vipBook");
    return {MemberBookFile::snapshot(MemberBookFile::pathFor("buyBook", "buybook_"), bought),
            MemberBookFile::snapshot(MemberBookFile::pathFor("vipBook", "vipbook_"), vip)};
}

void addToBookCache(const LibraryEntry& entry) {
    Book* book = Book::create();
    book->m_bookId = entry.bookId;
    book->setCoverURL(entry.coverUrl);
    BookCache::getInstance()->addBook(book);
}

// The gateway tells a refusal by "status"; an answer that carries one other than 1, or that has
// no list, is an error answer and must not wipe the member's library.
const rapidjson::Value* libraryList(const rapidjson::Document& doc, const char* outer,
                                    const char* inner, const char* call) {
    if (doc.HasMember("status") && JsonRead::getIntForJson(kUnset, doc, "status") != 1) {
        App::log(std::string(call) + ": refused by the server; the library is kept");
        return nullptr;
    }
    const rapidjson::Value* list = nullptr;
    if (doc.HasMember(outer)) {
        const rapidjson::Value& data = doc[outer];
        if (inner == nullptr)
            list = &data;
        else if (data.IsObject() && data.HasMember(inner))
            list = &data[inner];
    }
    if (list == nullptr || !list->IsArray()) {
        App::log(std::string(call) + ": the answer holds no book list; the library is kept");
        return nullptr;
    }
    return list;
}

// Writes the lists' files from snapshots taken now, on a thread of its own; the snapshots are
// numbered, so a list written meanwhile on the render thread is never put back to this state.
void writeListsInBackground(std::vector<MemberBookFile::Snapshot> snapshots) {
    std::thread([snapshots = std::move(snapshots)] {
        for (const auto& snap : snapshots) {
            MemberBookFile::write(snap, "AppHttp library");
        }
    }).detach();
}

// The two library calls answer with the same entries; only the newer one also lists the books
// the member borrowed (and so writes the borrowed list as well).
struct LibraryAnswer {
    const char* call;
    const char* innerList;
    bool withBorrowed;
};

constexpr LibraryAnswer kMyStudy{"AppHttp::httpUserHaveBooks", "data", true};
constexpr LibraryAnswer kBuyOrRent{"AppHttp::httpVipAndBuyBooks", nullptr, false};

void takeLibrary(HttpData* task, const LibraryAnswer& answer) {
    rapidjson::Document doc;
    if (!readAnswer(task, doc))
        return;
    const rapidjson::Value* list = libraryList(doc, "data", answer.innerList, answer.call);
    if (list == nullptr)
        return;
    // One entry that cannot be read makes the whole answer unreadable: the library stays as it
    // was, in memory and in its files, rather than losing the books the answer garbled.
    std::vector<LibraryEntry> entries;
    entries.reserve(list->Size());
    for (const auto& element : list->GetArray()) {
        entries.push_back(readEntry(element));
        if (entries.back().bookId <= 0) {
            const std::string what = ": no readable book id in the entry; the library is kept";
            App::log(answer.call + what, static_cast<long long>(entries.size() - 1));
            ServerApi::toast("SHUJIAYICHANG");
            return;
        }
    }
    MyBook* myBook = MyBook::getInstance();
    BorrowBook* borrowBook = answer.withBorrowed ? BorrowBook::getInstance() : nullptr;
    myBook->clearBook();
    if (borrowBook != nullptr)
        borrowBook->clearBook();
    App::clearPlayUrlMap();
    BookMap bought;
    BookMap vip;
    for (const LibraryEntry& entry : entries) {
        myBook->addBook(entry.bookId, entry.time, false);
        App::setPlayUrl(entry.bookId, entry.playUrl);
        if (entry.relation == kRelationBought)
            bought[entry.bookId] = entry.time;
        else if (borrowBook == nullptr || entry.relation == kRelationVip)
            vip[entry.bookId] = entry.time;
        else if (entry.relation == kRelationBorrowed)
            borrowBook->addBook(entry.bookId, entry.borrowState, false);
        addToBookCache(entry);
    }
    myBook->markLoaded();
    if (borrowBook != nullptr)
        borrowBook->markLoaded();
    std::vector<MemberBookFile::Snapshot> snapshots;
    if (borrowBook != nullptr)
        snapshots.push_back(borrowBook->snapshot());
    snapshots.push_back(myBook->snapshot());
    for (MemberBookFile::Snapshot& map : replaceAppBookMaps(bought, vip))
        snapshots.push_back(std::move(map));
    writeListsInBackground(std::move(snapshots));
    ServerApi::notify(kLibraryReloaded);
}

}  // namespace

void AppHttp::httpNotification() {
    HttpData* task = newTask(kPost, kHigh, ServerApi::url("member/getPushNotification"));
    task->m_params["memberId"] = App::getMemberID();
    task->m_params["resourceType"] = "0";
    task->m_params["resource"] = App::m_resource;
    task->setCallback(onNotification);
    newHttp(task);
}

void AppHttp::httpAppVersion() {
    HttpData* task = newTask(kPost, kHigh, ServerApi::url("version/newestVersion.do"));
    task->m_params["versionResource"] = "android";
    task->setCallback(onAppVersion);
    newHttp(task);
}

void AppHttp::httpUserIsOffLine() {
    std::map<std::string, std::string> content;
    content["memberId"] = App::getMemberID();
    content["equipmentCode"] = CrossPlatform::getInstance()->getPhoneModel(3);
    HttpData* task = gatewayTask("tarnwick.member.signInStatus", content);
    task->setCallback(onUserIsOffLine);
    newHttp(task);
}

void AppHttp::httpUserHaveBooks() {
    std::map<std::string, std::string> content;
    content["memberId"] = App::getMemberID();
    content["resource"] = "android";
    content["page"] = "0";
    content["pageSize"] = "10000";
    HttpData* task = gatewayTask("tarnwick.member.getMyStudy", content);
    task->setCallback([](HttpData* answered) { takeLibrary(answered, kMyStudy); });
    newHttp(task);
}

void AppHttp::httpVipAndBuyBooks() {
    HttpData* task = newTask(
        kGet, kHigh,
        ServerApi::getUrl("Study/newStudyBuyOrRent",
                          {{"memberId", App::getMemberID()}, {"resource", App::m_resource}}));
    task->setCallback([](HttpData* answered) { takeLibrary(answered, kBuyOrRent); });
    newHttp(task);
}

void AppHttp::httpUploadDownloadRecord(int bookId) {
    HttpData* task = newTask(kPost, kNormal, ServerApi::url("book/adddownloadrecord.do"));
    task->m_params["memberId"] = App::getMemberID();
    task->m_params["bookId"] = std::to_string(bookId);
    task->m_params["resource"] = App::m_resource;
    newHttp(task);
}

void AppHttp::httpUploadReadBookRecord(ReadBookRecord* record,
                                       const std::function<void(ReadBookRecord*)>& onOk,
                                       const std::function<void(ReadBookRecord*)>& onFail) {
    if (record == nullptr) {
        App::log("AppHttp::httpUploadReadBookRecord: no record");
        return;
    }
    HttpData* task = newTask(kPost, kNormal, ServerApi::url("member/saveReadHistory.do"));
    task->m_params["memberId"] = std::to_string(record->getMemberId());
    task->m_params["childrenId"] = std::to_string(record->getChildrenId());
    task->m_params["bookId"] = std::to_string(record->getBookId());
    task->m_params["readStartTime"] = record->getStartTime();
    task->m_params["readEndTime"] = record->getEndTime();
    task->m_params["resource"] = App::m_resource;
    auto fail = [record, onFail] {
        if (onFail)
            onFail(record);
    };
    task->setCallback([record, onOk, fail](HttpData* answered) {
        rapidjson::Document doc;
        if (!readAnswer(answered, doc)) {
            fail();
            return;
        }
        int code = JsonRead::getIntForJson(-1, doc, "code");
        if (code == 0) {
            if (onOk)
                onOk(record);
            return;
        }
        // A refused record is handed back like a failed one, so that its owner keeps it for a
        // later try and is never left waiting for a callback that does not come.
        App::log("AppHttp::httpUploadReadBookRecord: refused with code", code);
        fail();
    });
    task->setCallbackerror([fail](HttpData*) { fail(); });
    newHttp(task);
}
