#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/UiTestSupport.h"
#include "data/MRWDownloadImages.h"
#include "engine/events/EventListener.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "scenes/city/CityButton.h"
#include "support/LoopbackServers.h"

namespace castletest {

/// A solid RGBA picture encoded as PNG.
inline std::string solidPng(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r;
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = 255;
    }
    engine::Image image;
    image.initWithRawData(rgba.data(), width, height, false);
    std::vector<uint8_t> png = image.encodePNG();
    return std::string(png.begin(), png.end());
}

/// Castle buttons in a headless view, with the book city's sheets loaded as navigation loads
/// them for scene 6, a fresh picture queue whose 2-second rounds pass 20 times faster, and a
/// loopback picture server: "/castle/<n>" a solid magenta picture, "/missing" a 404,
/// "/garbage" text that is no picture.
class CastleTest : public apptest::UiTest {
protected:
    void SetUp() override {
        apptest::UiTest::SetUp();
        clock_ = std::make_shared<FastClock>(clock_->nowSeconds(), 20.0);
        AppClock::setSource(clock_);
        queue()->reset();
        auto* frames = engine::SpriteFrameCache::getInstance();
        ASSERT_TRUE(frames->addSpriteFramesWithFile("BookCity/csb/bookCity.plist"));
        ASSERT_TRUE(frames->addSpriteFramesWithFile("BookCity/csb/buttons.plist"));
        picture_ = solidPng(40, 40, 200, 30, 160);
        server_.server.Get(R"(/castle/(\d+))",
                           [this](const httplib::Request&, httplib::Response& out) {
                               hits_.fetch_add(1);
                               out.set_content(picture_, "image/png");
                           });
        server_.server.Get("/missing", [this](const httplib::Request&, httplib::Response& out) {
            hits_.fetch_add(1);
            out.status = 404;
            out.set_content(picture_, "image/png");
        });
        server_.server.Get("/garbage", [this](const httplib::Request&, httplib::Response& out) {
            hits_.fetch_add(1);
            out.set_content("<html>no castle here</html>", "text/html");
        });
        ASSERT_TRUE(server_.start());
        castleDir_ = writable_ + "bookCity";
        turns_ = director()->getEventDispatcher()->addCustomEventListener(
            "Listen_Turn_Action", [this](engine::EventCustom* event) {
                turned_.push_back(
                    static_cast<int>(reinterpret_cast<intptr_t>(event->getUserData())));
            });
    }

    void TearDown() override {
        director()->getEventDispatcher()->removeEventListener(turns_);
        queue()->reset();
        EXPECT_TRUE(queue()->waitForTransfers(60000));
        App::stopThreads();
        apptest::UiTest::TearDown();
    }

    static MRWDownloadImages* queue() { return MRWDownloadImages::GetInstance(); }

    /// A button added to the running scene with its centre at `centre`.
    CityButton* place(const std::string& url, int storeId, CityButtonType type,
                      const engine::Vec2& centre) {
        engine::Size size =
            type == CityButtonTypeLarge ? engine::Size(280, 294) : engine::Size(168, 176);
        CityButton* button = CityButton::create(url, storeId, size, type);
        if (button == nullptr)
            return nullptr;
        button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        button->setPosition(centre);
        running()->addChild(button);
        return button;
    }

    std::string storedPath(int storeId) const {
        return castleDir_ + "/" + CityButton::downloadFileName(storeId);
    }

    /// The RGB of the drawn frame at a design point (the view is the design size).
    uint32_t pixelAt(const engine::Vec2& point) {
        stepFrames(1);
        std::vector<unsigned char> pixels = view_->getContext()->readPixels();
        int width = view_->getContext()->getWidth();
        int height = view_->getContext()->getHeight();
        int x = static_cast<int>(point.x);
        int y = height - 1 - static_cast<int>(point.y);
        size_t at = (static_cast<size_t>(y) * width + x) * 4;
        if (at + 3 >= pixels.size())
            return 0;
        return (uint32_t(pixels[at]) << 16) | (uint32_t(pixels[at + 1]) << 8) | pixels[at + 2];
    }

    /// Waits until the queue has nothing left and no transfer runs.
    bool queueSettled() {
        return pumpUntil([] { return queue()->getTaskCount() == 0; }) &&
               queue()->waitForTransfers(60000);
    }

    std::string picture_;
    nettest::HttpServer server_;
    std::atomic<int> hits_{0};
    std::string castleDir_;
    engine::EventListenerCustom* turns_ = nullptr;
    std::vector<int> turned_;
};

}  // namespace castletest
