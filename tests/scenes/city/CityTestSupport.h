#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/ControlScene.h"
#include "app/MRWStruct.h"
#include "app/SceneInfo.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/ui/TableView.h"
#include "scenes/city/BookCityScene.h"
#include "scenes/city/CityButton.h"
#include "scenes/city/CityTableView.h"
#include "scenes/store/BookStore.h"
#include "scenes/store/BookStoreCarousel.h"
#include "support/AnsweringService.h"
#include "support/SceneDriver.h"

namespace citytest {

using testsupport::SceneDriver;

/// One castle of a castle-list answer.
struct Castle {
    int id;
    bool small;
    std::string name;
};

/// The castle-list answer of those castles, in display order.
inline std::string castleList(const std::vector<Castle>& castles) {
    std::string data;
    for (const Castle& castle : castles) {
        char item[256];
        std::snprintf(item, sizeof item,
                      R"({"castleId":%d,"castleName":"%s","storeBorder":%d,"bgUrl":"",)"
                      R"("castleType":0})",
                      castle.id, castle.name.c_str(), castle.small ? 1 : 0);
        data += (data.empty() ? "" : ",") + std::string(item);
    }
    return R"({"code":0,"totalPage":1,"data":[)" + data + "]}";
}

/// A store-page answer: `total` books in the store, this page's `count` books from `firstId`,
/// book k costing (k + 1) yuan.
inline std::string storePage(int total, int firstId, int count) {
    std::string data;
    for (int k = 0; k < count; ++k) {
        char item[512];
        std::snprintf(item, sizeof item,
                      R"({"bookId":%d,"hashBuy":0,"bookPrice":%d.0,"bookmarketPrice":30.0,)"
                      R"("isNewTarnWick":%d,"bookCoverUrl":"","bookPlayUrl":"","bookAuthor":"a",)"
                      R"("bookPress":"p","bookName":"book %d","remainTime":0})",
                      firstId + k, k + 1, k == 0 ? 1 : 0, firstId + k);
        data += (data.empty() ? "" : ",") + std::string(item);
    }
    return R"({"code":0,"totalCount":)" + std::to_string(total) + R"(,"data":[)" + data + "]}";
}

/// The driver on the answering service, with helpers for the city and the stores.
class CityTest : public testsupport::SceneTest {
protected:
    SceneDriver::Options options() const override {
        SceneDriver::Options options;
        options.service = SceneDriver::Service::Answering;
        return options;
    }

    void SetUp() override {
        testsupport::SceneTest::SetUp();
        // The tap guards compare the host's clock modulo 10^8 ms with 0 for a key never used: at
        // the driver's start time (a multiple of 10^8 ms) a first tap would look too soon.
        ui().advanceClock(5000);
    }

    nettest::AnsweringService& service() { return *ui().answering(); }

    BookCityScene* city() { return ui().layer<BookCityScene>(); }
    CityTableView* table() {
        BookCityScene* scene = city();
        return scene == nullptr ? nullptr : scene->getTable();
    }
    BookStore* store() { return ui().layer<BookStore>(); }
    BookStoreCarousel* carousel() {
        BookStore* page = store();
        return page == nullptr ? nullptr : page->getCarousel();
    }

    /// The castle button on screen that shows `storeId`, or null.
    CityButton* castle(int storeId) {
        return dynamic_cast<CityButton*>(ui().findFirst([storeId](engine::Node* node) {
            auto* button = dynamic_cast<CityButton*>(node);
            return button != nullptr && button->getStoreId() == storeId && button->isVisible();
        }));
    }
    engine::Vec2 centreOf(engine::Node* node) {
        const engine::Rect rect = ui().screenRect(node);
        return engine::Vec2(rect.getMidX(), rect.getMidY());
    }

    /// Opens the book city and lets the castle list answer (or fail).
    void openCity() {
        ASSERT_TRUE(ui().open(BookCity));
        ASSERT_TRUE(ui().waitUntil([this] { return service().count("castle") > 0; },
                                   "the castle list request"));
        ASSERT_TRUE(ui().drain());
        ui().step(2);
        ASSERT_NE(nullptr, table());
    }

    /// A store's scene record value.
    static int sceneValue(MySceneName name, const char* key) {
        return ControlScene::getInstance()
            ->getSceneInfo(name)
            ->getData(key, engine::Value(-1))
            .asInt();
    }

    /// Lets app time pass in whole seconds so that the store's refresh loop shows what came.
    void settle(double seconds = 2.0) {
        for (double t = 0; t < seconds; t += 0.5) {
            ui().advance(0.5);
            ui().drain();
        }
    }

    static long long cacheNumber(const char* key) {
        std::lock_guard<std::mutex> lock(App::getDataMutex());
        return MRWStruct::getMapInt64(App::GetInstance()->myData, key, -999);
    }
    static void setCacheNumber(const char* key, long long value) {
        std::lock_guard<std::mutex> lock(App::getDataMutex());
        MRWStruct::initMapMRWStruct(&App::GetInstance()->myData, key, value, "", nullptr);
    }

    /// A logged-in member (not a guest), VIP or not.
    static void logInMember(bool vip) {
        MRWVisitor::getInstance()->setVisitorMode(false);
        User::getInstance()->setMemberId(10001);
        User::getInstance()->setVip(vip);
    }

    /// Writes the stored castle file of a store, as the castle list leaves it.
    void storeCastleFile(int storeId, const std::string& name) {
        const std::string dir = ui().writable() + "bookCity";
        engine::FileUtils::getInstance()->createDirectory(dir);
        char text[256];
        std::snprintf(text, sizeof text,
                      R"({"backgrondPath":"","storeId":"%d","storeName":"%s","type":"1","url":""})",
                      storeId, name.c_str());
        engine::FileUtils::getInstance()->writeStringToFile(
            text, dir + "/store_" + std::to_string(storeId) + ".json");
    }
};

}  // namespace citytest
