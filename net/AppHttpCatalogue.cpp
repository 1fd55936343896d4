// The catalogue calls of AppHttp. Sections, in order: the helpers (the writable folder, prices in
// fen, the comment records' integers, the store's refresh counter, leading numbers); the answers'
// readers: castles, covers fetched when missing, store books and pages, book information, voice
// files fetched when missing, comments; the book city; store pages; book information and the
// relation; comments: the list, sending and deleting.

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include <rapidjson/document.h>

#include "app/App.h"
#include "app/CrossPlatform.h"
#include "app/Events.h"
#include "app/FormatKey.h"
#include "app/JsonRead.h"
#include "app/MRWStruct.h"
#include "app/MoneyRead.h"
#include "data/Book.h"
#include "data/BookCache.h"
#include "data/BookCityCache.h"
#include "data/BookStoreCache.h"
#include "data/CityButtonInfo.h"
#include "data/MRWBuyBook.h"
#include "data/MRWDownloadImages.h"
#include "data/StorePage.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "net/AppHttp.h"
#include "net/CallTask.h"
#include "net/HttpData.h"
#include "net/ServerApi.h"

namespace {

using namespace CallTask;

// Books asked for per page. The page index counts from 0 in the app and from 1 on the server, so
// index 2 is sent as page 3 and stands for the 17th to the 24th book.
constexpr int kStorePageSize = 8;
constexpr const char* kStoreRefreshKey = "BookStoreNeedRefresh";

// Callers append a folder name straight to this, so they rely on the path ending in a separator.
std::string writable() {
    return engine::FileUtils::getInstance()->getWritablePath();
}

// The struck-through market price, shown beside the price and never paid: a whole number (which
// the decimal getter rejects) leaves the one held.
int marketPrice(const rapidjson::Value& source, const std::string& k1, const std::string& k2 = "") {
    // With one key the price is read from `source` itself, as for a book of a store page; with two
    // it is read from the object under the first, as for the book information. A price of 12.5
    // yuan becomes 1250 fen, and a missing one stays negative.
    return ServerApi::yuanToFen(JsonRead::getDouble4Json(-999.0, source, k1, k2));
}

// A book's selling price, whole yuan or with a fraction; MoneyRead::kUnreadable (with a log line)
// for anything the app cannot read as a price, so that nothing shows, confirms or pays it.
int sellingPrice(const rapidjson::Value& record, int bookId, const char* call) {
    // An unreadable price is logged and then returned as it is, not replaced by a number that
    // could pass for a price. Both callers store it in the book, and takeBookInfo also hands it on
    // to MRWBuyBook, so readers of either have to compare with MoneyRead::kUnreadable.
    int fen = MoneyRead::yuanMember(record, "bookPrice", 0, MoneyRead::kMaxPriceFen);
    if (fen == MoneyRead::kUnreadable)
        App::log(std::string(call) + ": the price of the book cannot be read", bookId);
    return fen;
}

// The comment records keep a plain integer in the record's pointer-sized field.
engine::Ref* integerAsRef(long long value) {
    // The result is a number and not an address: it must not be retained, released or followed,
    // only cast back. Where pointers have 32 bits a larger value would be cut, which is why a
    // comment's time goes into the record's integer field and not through here.
    return reinterpret_cast<engine::Ref*>(static_cast<intptr_t>(value));
}

void raiseStoreRefresh() {
    // Held over both the read and the write, so two raises cannot start from the same count and
    // lose one. A missing counter reads as -999 and becomes 1; a counter of 4 becomes 5.
    std::lock_guard<std::mutex> lock(App::getDataMutex());
    MRWStructMap& data = App::GetInstance()->myData;
    long long count = MRWStruct::getMapInt64(data, kStoreRefreshKey, -999);
    MRWStruct::initMapMRWStruct(&data, kStoreRefreshKey, count <= 0 ? 1 : count + 1, "", nullptr);
}

// The leading decimal number of a text; 0 without one.
long long leadingNumber(const std::string& text) {
    return stringTo<long long>(text);
}

// For callbacks the caller may leave out: calling an empty std::function would throw.
void run(const std::function<void()>& f) {
    if (f)
        f();
}

// Book city ----------------------------------------------------------------------------------

// The castles a city may hold: each one is saved in a file of its own and has its picture
// fetched, so a list of thousands keeps the app busy for half a minute; a real city has a few
// dozen.
constexpr rapidjson::SizeType kMostCastles = 200;

bool takeCastles(const std::string& body) {
    rapidjson::Document doc;
    if (!JsonRead::getJsonObject4Json(doc, body) || JsonRead::getIntForJson(-999, doc, "code") != 0)
        return false;
    BookCityCache* cache = BookCityCache::getInstance();
    // Reached only with a readable answer of code 0, so a failed request leaves the castles
    // already held. The new list replaces the old one as a whole; castles the server no longer
    // names do not linger.
    cache->allClear();
    rapidjson::Value castles;
    if (JsonRead::getJsonArray4Json(castles, doc, "data")) {
        if (castles.Size() > kMostCastles) {
            engine::log("httpBookCityInfo: the list holds %u castles; the first %u are taken",
                        castles.Size(), kMostCastles);
            // Keeps the first ones in the server's order: of 230 castles the last 30 are dropped
            // before any file is written or picture fetched for them.
            castles.Erase(castles.Begin() + kMostCastles, castles.End());
        }
        JsonRead::getDataForJsonArray(castles, [cache](rapidjson::Value& castle, int) {
            int castleId = JsonRead::getInt4Json(-999, castle, "castleId");
            // The id is the key under which the cache holds a castle, so an element without one
            // cannot be stored. The rest of the list is still taken.
            if (castleId == -999) {
                App::log("httpBookCityInfo: castle without castleId skipped");
                return;
            }
            CityButtonInfo* info = CityButtonInfo::create();
            info->storeId = castleId;
            info->url = JsonRead::getString4Json("", castle, "bgUrl");
            // Becomes true for a storeBorder of 1 only; any other number, and a missing one, gives
            // false.
            info->type = JsonRead::getInt4Json(-999, castle, "storeBorder") == 1;
            info->storeName = JsonRead::getString4Json("", castle, "castleName");
            cache->addStore(castleId, info);
        });
    }
    // The cache is complete before the screens are told to read it. The file is written afterwards
    // from the same cache, so it holds the same castles.
    notifyAll({"removeHttpWaitingLayer", "CitySceneReferView"});
    cache->writeFile();
    return true;
}

// Store pages --------------------------------------------------------------------------------

void fetchCoverWhenMissing(int bookId, const std::string& coverUrl) {
    const std::string dir = writable() + "bookCover";
    const std::string name = std::to_string(bookId) + ".png";
    const std::string path = dir + "/" + name;
    auto* files = engine::FileUtils::getInstance();
    bool present = files->isFileExist(path);
    // A file that exists may still be no usable picture, for instance after a broken download, so
    // it is also loaded as a trial. One that fails is removed and fetched again under the same
    // name; one that loads ends the work here without a request.
    if (present && App::initImage(path))
        return;
    if (present)
        files->removeFile(path);
    if (coverUrl.empty())
        return;
    // The file is named by the book's id, so the page finds it without being told a path. The
    // finished download only raises the refresh counter, and does so on the render thread, since
    // the queue reports on its own.
    MRWDownloadImages::newDownloadImage(
        coverUrl, dir, name, 0, 0, [](std::string) { onRenderThread(raiseStoreRefresh); },
        [](std::string) {});
}

// False for an element without a book id: its place stays empty.
bool takeStoreBook(StorePage* page, rapidjson::Value& element, int place) {
    int bookId = JsonRead::getInt4Json(-999, element, "bookId");
    if (bookId <= 0)
        return false;
    // `place` is the element's index in the answer, not a count of the books taken. If the second
    // of three elements has no id, the others stand at places 0 and 2, and no book moves up into
    // the gap.
    page->addBook(place, bookId);

    Book* book = Book::create();
    book->m_bookId = bookId;
    book->m_coverURL = JsonRead::getString4Json("", element, "bookCoverUrl");
    book->m_author = JsonRead::getString4Json("", element, "bookAuthor");
    book->m_bookmarketPrice = marketPrice(element, "bookmarketPrice");
    book->m_bookPlayUrl = JsonRead::getString4Json("", element, "bookPlayUrl");
    book->m_bookPress = JsonRead::getString4Json("", element, "bookPress");
    book->m_bookPrice =
        sellingPrice(element, bookId, "httpBookStoreSceneCurrentlyPageBookListInfo");
    book->m_hashBuy = JsonRead::getInt4Json(-999, element, "hashBuy");
    book->m_name = JsonRead::getString4Json("", element, "bookName");
    book->m_isNew = JsonRead::getInt4Json(-999, element, "isNewTarnWick");
    // Copied out because addBook hands the book to the cache; `book` is not touched after that
    // call.
    const std::string coverUrl = book->m_coverURL;
    BookCache::getInstance()->addBook(book);
    fetchCoverWhenMissing(bookId, coverUrl);
    return true;
}

// A page without its list of books is a broken answer; a book without an id is left out of its
// page, with a word, so that the member knows the page is not whole.
bool takeStorePage(HttpData* task) {
    rapidjson::Document doc;
    rapidjson::Value books;
    if (!readAnswer(task, doc) || JsonRead::getIntForJson(-999, doc, "code") != 0 ||
        !JsonRead::getJsonArray4Json(books, doc, "data"))
        return false;
    // The store and the page come from the task, where the request put them, as the answer is not
    // asked which page it is. Up to here no cache has been changed, so a broken answer leaves the
    // page already held.
    const int storeId = task->m_userValue.asInt();
    const int pageIndex = task->m_userInt;
    BookStoreCache* stores = BookStoreCache::getInstance();
    // A total of 0 is a real answer and is stored; a missing one gives -999 and leaves the total
    // already known. Mind the spelling: netCallback takes the total, while netCallBack further
    // down takes the page.
    int total = JsonRead::getIntForJson(-999, doc, "totalCount");
    if (total >= 0)
        stores->netCallback(storeId, total);
    else
        App::log("httpBookStoreSceneCurrentlyPageBookListInfo: answer without totalCount", storeId);

    auto* page = new StorePage(storeId, pageIndex);
    int refused = 0;
    JsonRead::getDataForJsonArray(books, [page, &refused](rapidjson::Value& element, int place) {
        if (!takeStoreBook(page, element, place))
            ++refused;
    });
    // One message at most: books left out come first. The text for an empty store is shown for the
    // first page only, since an empty later page does not mean that the store has no books.
    if (refused > 0) {
        App::log("httpBookStoreSceneCurrentlyPageBookListInfo: books without an id left out",
                 refused);
        ServerApi::toast("SHUJUYICHANG");
    } else if (pageIndex == 0 && books.Empty()) {
        ServerApi::toast("ZHELIZANSHIHAIMEIYOUSHU");
    }
    // The page goes into the cache before it is marked as answered, and both happen before the
    // counter and the notification, so a screen that wakes up finds the page there. `page` belongs
    // to the cache from here on.
    stores->netCallBack(storeId, pageIndex, page);
    stores->markAnswered(storeId, pageIndex);
    raiseStoreRefresh();
    ServerApi::notify("showPageNumber");
    return true;
}

// Book information ---------------------------------------------------------------------------

void takeBookInfo(const std::string& body, const std::function<void(std::string)>& onInfo) {
    rapidjson::Document doc;
    if (!JsonRead::getJsonObject4Json(doc, body)) {
        ServerApi::toast("HUOQUSHUJIXIANGQINGYICHANG", false);
        return;
    }
    if (JsonRead::getIntForJson(1, doc, "code") != 0)
        return;
    auto text = [&doc](const char* key) {
        return JsonRead::getStringForJson("", doc, "data", key);
    };
    Book* book = Book::create();
    book->m_bookId = JsonRead::getIntForJson(-999, doc, "data", "bookId");
    book->m_coverURL = text("bookCoverUrl");
    book->m_author = text("bookAuthor");
    book->m_bookmarketPrice = marketPrice(doc, "data", "bookmarketPrice");
    book->m_bookPlayUrl = text("bookPlayUrl");
    book->m_bookPress = text("bookPress");
    // The price needs the record itself rather than a path of keys. FindMember returns MemberEnd
    // when "data" is missing, and that must not be followed, so a null value stands in and the
    // price comes out unreadable. It is static because the expression refers to a value, and
    // rapidjson values cannot be copied.
    const auto data = doc.FindMember("data");
    static const rapidjson::Value kNoRecord;
    book->m_bookPrice = sellingPrice(data != doc.MemberEnd() ? data->value : kNoRecord,
                                     book->m_bookId, "httpBookInfo");
    book->m_name = text("bookName");
    book->m_content = text("bookIntroduction");
    book->m_bookPage = JsonRead::getIntForJson(-999, doc, "data", "bookPage");
    // The score is cut to a whole number, not rounded: 4.7 becomes 4. Going through float first
    // lifts a value just short of a whole one, so 3.99999999 becomes 4 and not 3. Without a score
    // the book gets 4.
    book->m_score = static_cast<int>(
        static_cast<float>(JsonRead::getDouble4Json(4.0, doc, "data", "avgScore")));
    // Price and name are copied before the cache takes the book. `onInfo` runs last, so the caller
    // finds the book in BookCache and its price in MRWBuyBook.
    const int price = book->m_bookPrice;
    const std::string name = book->m_name;
    BookCache::getInstance()->addBook(book);
    MRWBuyBook::GetInstance()->price = price;
    if (onInfo)
        onInfo(name);
}

// Comments -----------------------------------------------------------------------------------

void fetchVoiceWhenMissing(int gevalId, const std::string& url) {
    const std::string dir = writable() + "voiceComment";
    const std::string name = std::to_string(gevalId) + ".mp3";
    // The file is named by its comment, so one that is already there counts as fetched and the
    // address is not looked at again.
    if (engine::FileUtils::getInstance()->isFileExist(dir + "/" + name))
        return;
    CrossPlatform::getInstance()->DownLoadFile(url, dir, name, App::getOnlyKey(), {},
                                               App::getOnlyKey(), {});
}

// Spreads one comment over several records. The index record leads from a book and a position to
// the comment's id and its kind; the others are found by that id. For book 12 the first comment
// stands under "comment_bookid=12+index=0".
void takeComment(int bookId, rapidjson::Value& comment, int position) {
    const int gevalId = JsonRead::getInt4Json(0, comment, "gevalId");
    const int type = JsonRead::getInt4Json(0, comment, "gevalType");
    const int score = JsonRead::getInt4Json(5, comment, "gevalScores");
    const std::string memberName = JsonRead::getString4Json("", comment, "memberName");
    const int memberId = JsonRead::getInt4Json(0, comment, "memberId");
    const std::string avatarUrl = JsonRead::getString4Json("", comment, "avatarUrl");
    const long long time = leadingNumber(JsonRead::getString4Json("", comment, "gevalAddtime"));
    const std::string title = JsonRead::getString4Json("", comment, "gevalTitle");
    const std::string content = JsonRead::getString4Json("", comment, "gevalContent");
    const std::string voiceUrl = JsonRead::getString4Json("", comment, "gevalVoiceUrl");
    long long voiceLength = leadingNumber(JsonRead::getString4Json("", comment, "voiceDuration"));
    // A missing, zero or negative duration is stored as 2. The length goes into the pointer field,
    // where a 0 would look like no value.
    if (voiceLength <= 0)
        voiceLength = 2;

    const std::string indexKey = formatKey("comment_bookid=%d+index=%d", bookId, position);
    // In the keys with several words after the id, these name the record's fields in order:
    // integer, text, pointer. Here that is the time, the member's name and the member's id.
    // Readers must use the same text to the letter, so a changed key cuts them off from the
    // record.
    const std::string authorKey =
        formatKey("comment_gevalId=%d+commentTime+memberName+memberId", gevalId);
    const std::string avatarKey = formatKey("comment_gevalId=%d+memberId+AvatarUrl", gevalId);
    // Type 0 is a text comment. Any other type is taken as a voice comment if it has an address,
    // and writes nothing if it has none. Voice comments get no title record, and their key for the
    // score differs from that of text comments.
    if (type == 0) {
        writeRecord(indexKey, gevalId, "TEXT", nullptr);
        writeRecord(formatKey("comment_gevalId=%d+score+content", gevalId), score, content,
                    nullptr);
        writeRecord(authorKey, time, memberName, integerAsRef(memberId));
        writeRecord(formatKey("comment_gevalId=%d+title", gevalId), -999, title, nullptr);
        writeRecord(avatarKey, memberId, avatarUrl, nullptr);
    } else if (!voiceUrl.empty()) {
        writeRecord(indexKey, gevalId, "VOICE", nullptr);
        writeRecord(formatKey("comment_gevalId=%d+score+url+gevalTime", gevalId), score, voiceUrl,
                    integerAsRef(voiceLength));
        writeRecord(authorKey, time, memberName, integerAsRef(memberId));
        writeRecord(avatarKey, memberId, avatarUrl, nullptr);
        fetchVoiceWhenMissing(gevalId, voiceUrl);
    }
}

bool takeComments(HttpData* task) {
    rapidjson::Document doc;
    // The comment calls report success as status 1, unlike the catalogue calls, where code 0 does.
    // On failure the records of an earlier answer stay untouched.
    if (!readAnswer(task, doc) || JsonRead::getIntForJson(-999, doc, "status") != 1)
        return false;
    const int bookId = task->m_userValue.asInt();
    const std::string storedKey = formatKey("comment_bookid=%d+stored", bookId);
    rapidjson::Value comments;
    // Stays 0 when the answer has no list and is written all the same, so the count of an earlier
    // answer does not survive. If 20 comments were stored and 3 come now, the record says 3, and
    // the old entries from position 3 on are no longer counted.
    int stored = 0;
    if (JsonRead::getJsonArray4Json(comments, doc, "data", "data")) {
        stored = static_cast<int>(comments.Size());
        JsonRead::getDataForJsonArray(comments, [bookId](rapidjson::Value& comment, int position) {
            takeComment(bookId, comment, position);
        });
    }
    // How many places this answer filled: the count beside it is the server's total, which may
    // be larger than one page.
    writeRecord(storedKey, stored, "", nullptr);
    writeRecord(formatKey("comment_bookid=%d", bookId),
                JsonRead::getIntForJson(-999, doc, "data", "count"), "", nullptr);
    return true;
}

}  // namespace

void AppHttp::httpBookCityInfo(const std::function<void()>& onFail) {
    // Asks for the whole city as one page, so there is no paging here; takeCastles then limits
    // what is kept.
    HttpData* task = newTask(kGet, kHigh,
                             ServerApi::getUrl("castle", {{"memberId", App::getMemberID()},
                                                          {"page", "1"},
                                                          {"pagesize", "1000"},
                                                          {"resource", App::m_resource}}));
    task->setCallback([onFail](HttpData* answered) {
        if (!takeCastles(answered->m_response))
            run(onFail);
    });
    task->setCallbackerror([onFail](HttpData*) { run(onFail); });
    newHttp(task);
}

void AppHttp::httpBookStoreSceneCurrentlyPageBookListInfo(int storeId, int pageIndex,
                                                          std::string visitFrom) {
    // The first page goes ahead of ordinary requests because a store opens on it; later pages wait
    // their turn.
    HttpData* task = newTask(kGet, pageIndex == 0 ? kHigh : kNormal,
                             ServerApi::getUrl("castle/" + std::to_string(storeId),
                                               {{"page", std::to_string(pageIndex + 1)},
                                                {"pagesize", std::to_string(kStorePageSize)},
                                                {"resource", App::m_resource},
                                                {"memberId", App::getMemberID()},
                                                {"visitFrom", visitFrom}}));
    task->m_userValue = engine::Value(storeId);
    task->m_userInt = pageIndex;
    // A failure is told to the store it was for as well: its overlay may not be up yet.
    auto failed = [storeId, pageIndex](const char* textKey) {
        ServerApi::toast(textKey);
        // A failed page is marked as answered just as takeStorePage marks a good one, and before
        // the event goes out, so a listener that checks the page sees it as settled.
        BookStoreCache::getInstance()->markAnswered(storeId, pageIndex);
        ServerApi::notify("removeHttpWaitingLayer");
        Events::sendNotify(kStorePageFailed, "", storeId);
    };
    task->setCallback([failed](HttpData* answered) {
        if (!takeStorePage(answered))
            failed("SHUJUYICHANG");
    });
    task->setCallbackerror([failed](HttpData*) { failed("NETEXCEPTION"); });
    newHttp(task);
}

void AppHttp::httpBookInfo(int bookId, const std::function<void(std::string)>& onInfo) {
    HttpData* task = newTask(
        kGet, kNormal,
        ServerApi::getUrl("store/book/" + std::to_string(bookId),
                          {{"memberId", App::getMemberID()}, {"resource", App::m_resource}}));
    // `onInfo` receives the book's name, and only after a successful answer; the rest of the book
    // is to be read from BookCache by its id.
    task->setCallback([onInfo](HttpData* answered) { takeBookInfo(answered->m_response, onInfo); });
    task->setCallbackerror(
        [](HttpData*) { ServerApi::toast("HUOQUSHUJIXIANGQINGYICHANG", false); });
    newHttp(task);
}

void AppHttp::httpThe_relationship_between_human_and_books(
    int bookId, const std::function<void(int)>& onRelation, const std::function<void()>& onFailed) {
    HttpData* task = newTask(kGet, kHigh,
                             ServerApi::getUrl("member/newWhatIsTheRelationshipBetweenUserAndBook",
                                               {{"memberId", std::to_string(App::getMemberId())},
                                                {"bookId", std::to_string(bookId)},
                                                {"resource", App::m_resource}}));
    // A status that cannot be had says so and closes the wait overlay that waits on it: the
    // page stays usable with what it knows. A caller with its own failure path (the payment
    // check) takes it instead.
    auto failed = [onFailed](bool say) {
        // The caller's own failure path replaces both the toast and the notification, so such a
        // caller has to close its overlay itself.
        if (onFailed) {
            onFailed();
            return;
        }
        if (say)
            ServerApi::toast("SHUJIZHUANGTAIHUOQUSHIBAI");
        ServerApi::notify("removeHttpWaitingLayer");
    };
    task->setCallback([onRelation, failed](HttpData* answered) {
        rapidjson::Document doc;
        if (!readAnswer(answered, doc)) {
            // An unreadable answer closes the overlay without a toast; a refused request or a
            // failed connection says so as well.
            failed(false);
            return;
        }
        if (!JsonRead::getBoolForJson(false, doc, "result")) {
            failed(true);
            return;
        }
        // Here `result` is the mark of success and `code` is the relation itself, so a code other
        // than 0 is no error. A missing one is passed on as 0.
        if (onRelation)
            onRelation(JsonRead::getIntForJson(0, doc, "code"));
    });
    task->setCallbackerror([failed](HttpData*) { failed(true); });
    newHttp(task);
}

void AppHttp::httpComments(int bookId, const std::function<void()>& onDone) {
    HttpData* task = newTask(kPost, kNormal, ServerApi::url("memberEvaluate/getEvaluate"));
    // Asks for the first 20 comments only. The server's total, stored by takeComments, tells a
    // reader whether there are more.
    task->m_params = {{"bookId", std::to_string(bookId)},
                      {"resource", App::m_resource},
                      {"page", "0"},
                      {"pageSize", "20"}};
    task->m_userValue = engine::Value(bookId);
    task->setCallback([](HttpData* answered) {
        if (!takeComments(answered))
            return;
        // The caller's completion is registered once, as the error callback, and serves both.
        if (HttpData::Callback done = answered->getCallbackerror())
            done(answered);
    });
    task->setCallbackerror([onDone](HttpData*) { run(onDone); });
    newHttp(task);
}

void AppHttp::httpSendComment(int bookId, int score, std::string text) {
    HttpData* task = newTask(kPost, kNormal, ServerApi::url("memberEvaluate/addEvaluate"));
    // A text comment: the voice fields are sent with no content. The comment records are not
    // changed by this call, so the new comment shows up there only after httpComments has run
    // again.
    task->m_params = {{"memberId", App::getMemberID()},
                      {"bookId", std::to_string(bookId)},
                      {"type", "0"},
                      {"comment", text},
                      {"gevalIsAnonymous", "1"},
                      {"title", "*****"},
                      {"score", std::to_string(score)},
                      {"resource", "iphone6"},
                      {"voiceDuration", "0"},
                      {"file", ""}};
    task->setCallback([](HttpData* answered) {
        rapidjson::Document doc;
        if (!readAnswer(answered, doc))
            return;
        if (JsonRead::getIntForJson(0, doc, "status") == 1) {
            ServerApi::notify("HttpSendCommentSuccess");
            ServerApi::toast("COMMENT_SUCCESS");
            return;
        }
        std::string message = JsonRead::getStringForJson("", doc, "errorMessage");
        if (message.empty())
            ServerApi::toast("COMMENT_FAILED");
        else
            ServerApi::toastText(message);
    });
    task->setCallbackerror([](HttpData*) { ServerApi::toast("COMMENT_FAILED"); });
    newHttp(task);
}

void AppHttp::httpDeleteComment(int gevalId, const std::function<void()>& onDeleted,
                                const std::function<void()>& onFailed) {
    HttpData* task = newTask(kPost, kHigh, ServerApi::url("memberEvaluate/delEvaluate"));
    task->m_params = {{"gevalId", std::to_string(gevalId)},
                      {"memberId", App::getMemberID()},
                      {"resource", App::m_resource}};
    // The stored comment records are left alone here, so a caller that shows them has to act in
    // `onDeleted`. A missing status reads as 0 and counts as a refusal, which is reported like a
    // failed connection.
    task->setCallback([onDeleted, onFailed](HttpData* answered) {
        rapidjson::Document doc;
        if (!readAnswer(answered, doc))
            return;
        if (JsonRead::getIntForJson(0, doc, "status") == 1) {
            run(onDeleted);
            return;
        }
        ServerApi::toast("SHANCHUPINGLUNSHIBAI");
        run(onFailed);
    });
    task->setCallbackerror([onFailed](HttpData*) {
        ServerApi::toast("SHANCHUPINGLUNSHIBAI");
        run(onFailed);
    });
    newHttp(task);
}
