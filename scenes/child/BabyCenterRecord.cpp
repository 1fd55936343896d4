// The child page's reading record: asked for directly through the engine's HTTP client, not the
// request queue. Each request names its child, and a reply counts only while that child is still
// the current one, so a late reply for the previous child never shows as the new child's.

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>

#include <rapidjson/document.h>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "data/User.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/ui/Text.h"
#include "net/ServerApi.h"
#include "scenes/child/BabyCenter.h"
#include "scenes/kit/ScreenKit.h"

namespace {

std::atomic<int> g_pending{0};

/// Minutes from "timeCount": a number that is finite and within an int, truncated toward zero;
/// anything else is unknown.
int minutesOf(const rapidjson::Value& data) {
    if (!data.HasMember("timeCount"))
        return -999;
    const double minutes = App::analysisJsonDouble(data, "timeCount");
    if (!std::isfinite(minutes) || minutes <= -1.0 || minutes >= static_cast<double>(INT_MAX))
        return -999;
    return static_cast<int>(minutes);
}

void onRecord(int childId, engine::HttpResponse* response) {
    --g_pending;
    if (response == nullptr)
        return;
    if (!response->isSucceed()) {
        engine::log("response failed! error buffer: %s", response->getErrorBuffer().c_str());
        return;
    }
    rapidjson::Document doc;
    const std::string body = response->getResponseDataString();
    if (!MRWLayer::getJsonObject4Json(doc, body) || !doc.HasMember("code") ||
        !doc.HasMember("data") || !doc["code"].IsInt() || doc["code"].GetInt() != 0 ||
        !doc["data"].IsObject())
        return;
    if (User::getInstance()->getChildId() != childId) {
        App::log("BabyCenter: the reading record of a child no longer shown is dropped", childId);
        return;
    }
    const rapidjson::Value& data = doc["data"];
    BabyCenter::m_readBooks = App::analysisJsonInt(data, "bookCount");
    BabyCenter::m_readTimes = minutesOf(data);
    BabyCenter::m_readChildId = childId;
    MRWLayer::sendNotify("REFRESH_READ_RECORD", "BabyCenter", -999);
}

}  // namespace

int BabyCenter::pendingRecordRequests() {
    return g_pending.load();
}

void BabyCenter::getReadRecord(int childId) {
    App::log("BabyCenter::getReadRecord-");
    engine::HttpRequest* request = new engine::HttpRequest();
    request->setRequestType(engine::HttpRequest::Type::POST);
    request->setUrl(ServerApi::url("member/queryReadHistory.do"));
    char body[96];
    std::snprintf(body, sizeof body, "memberId=%s&childrenId=%d", App::getMemberID().c_str(),
                  childId);
    request->setRequestData(body);
    request->setResponseCallback(
        [childId](engine::HttpResponse* response) { onRecord(childId, response); });
    ++g_pending;
    engine::HttpClient::getInstance()->send(request);
    request->release();
    App::log("BabyCenter::getReadRecord----END");
}

void BabyCenter::recordTexts(int books, int minutes, std::string& booksText, std::string& hoursText,
                             std::string& minutesText) {
    booksText = books >= 0 ? std::to_string(books) : "";
    hoursText = minutes >= 0 ? std::to_string(minutes / 60) : "";
    minutesText = minutes >= 0 ? std::to_string(minutes % 60) : "";
}

void BabyCenter::showRecord() {
    if (m_root == nullptr || m_readChildId != m_shownChild)
        return;
    std::string books, hours, minutes;
    recordTexts(m_readBooks, m_readTimes, books, hours, minutes);
    // An unknown value leaves its text as it was.
    if (!books.empty())
        ScreenKit::setText(ScreenKit::find(m_root, "Text_read_books"), books);
    if (!hours.empty()) {
        ScreenKit::setText(ScreenKit::find(m_root, "Text_read_hours"), hours);
        ScreenKit::setText(ScreenKit::find(m_root, "Text_read_mins"), minutes);
    }
}
