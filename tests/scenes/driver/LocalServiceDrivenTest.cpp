// The scene driver against the real local service (tools/service) with the sample catalogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/BookCityCache.h"
#include "data/CityButtonInfo.h"
#include "engine/scene/Scene.h"
#include "net/AppHttp.h"
#include "scenes/city/CityButton.h"
#include "support/SceneDriver.h"

namespace {

using testsupport::SceneDriver;

class LocalServiceDriven : public testsupport::SceneTest {
protected:
    // Runs the fixture against the local service, so the castle list and the pictures come over
    // real requests.
    SceneDriver::Options options() const override {
        SceneDriver::Options options;
        options.service = SceneDriver::Service::Local;
        return options;
    }
};

TEST_F(LocalServiceDriven, TheCataloguesCastlesShowTheirPicturesFromTheService) {
    ASSERT_TRUE(ui().open(BookCity));
    bool failed = false;
    // The callback runs on failure only, and later than this call, so the flag means nothing until
    // the drain below has finished.
    AppHttp::getInstance()->httpBookCityInfo([&failed] { failed = true; });
    ASSERT_TRUE(ui().drain());
    ASSERT_FALSE(failed);
    const std::vector<int> castles = BookCityCache::getInstance()->getSequence();
    ASSERT_GE(castles.size(), 2u);
    ASSERT_LE(castles.size(), 6u) << "room for six on the screen";

    for (size_t i = 0; i < castles.size(); ++i) {
        CityButtonInfo* info = BookCityCache::getInstance()->getCityButtonInfo(castles[i]);
        ASSERT_NE(nullptr, info);
        CityButton* button =
            CityButton::create(info->url, castles[i], engine::Size(168, 176), CityButtonTypeSmall);
        ASSERT_NE(nullptr, button);
        // Named by id so that the checks after the download can find each button again.
        button->setName("castle" + std::to_string(castles[i]));
        // Centred, so the position below is the castle's middle. With three to a row, index 4 is
        // column 1 of row 1: x = 220 + 327 = 547, y = 440 - 260 = 180.
        button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Three to a row.
        button->setPosition(engine::Vec2(220 + 327 * static_cast<float>(i % 3),
                                         440 - 260 * static_cast<float>(i / 3)));
        ui().shownScene()->addChild(button);
    }
    // The castles without a packaged picture download theirs.
    ASSERT_TRUE(ui().drain());
    for (int id : castles) {
        const std::string name = "castle" + std::to_string(id);
        EXPECT_TRUE(ui().visible(name)) << name;
        // Being visible is not enough, since a castle whose download failed would still show this
        // placeholder.
        EXPECT_NE("BookCity/res/jiazai.png", ui().picture(name)) << name << " still waits";
    }
    ui().snap("castles");
}

}  // namespace
