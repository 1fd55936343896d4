/*
 * Shared fixture and builders for the game page tests. Each test gets its own temporary tree of
 * generated pictures and its own writable folder. It then fills a GameController, opens a
 * GameLayer on the running scene and drives it with injected touches. Wins are seen only through
 * the custom event, which a listener adds up in wins_. The search paths and the writable path
 * belong to a singleton, so SetUp saves them before changing them and TearDown puts them back.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/events/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/TouchInjector.h"
#include "player/game/GameController.h"
#include "player/game/GameLayer.h"
#include "player/game/MiniGameLayer.h"

namespace gamestest {

/// A number as the book's text.
inline std::string txt(float value) {
    // "%g" drops trailing zeros, so 100 becomes "100" and 0.5 becomes "0.5"; it keeps six
    // significant digits, which is ample for page coordinates.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

/// A game sprite of the 40 x 40 picture "box.png", centred on (x, y), scale 1, opaque.
inline PQ::GameSpriteData box(int tag, float x, float y, int z = 1) {
    // The sprite data takes its numbers as text, as a parsed book would supply them, hence the
    // strings here. Games need more fields (order, relation, group, finish position); callers add
    // those to the returned value.
    PQ::GameSpriteData data;
    data.setImageId("box.png");
    data.setTag(tag);
    data.setPosition(txt(x), txt(y), 1, engine::Vec2());
    data.setAnchorPoint("0.5", "0.5");
    data.setZOrder(z);
    data.setOpacity("255");
    data.setScale("1", 1);
    data.setTouchEnable("no");
    return data;
}

/// A game page in a real headless GL context over a book folder of its own (pictures under
/// image/, the app's own "circle.png" and "quan.png" on the search path) and a writable folder
/// of its own. Counts every "WinAnimation".
class GamePageTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        root_ = std::filesystem::temp_directory_path() /
                ("games-test-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder name is made of the process id and the test name, so a tree left by an
        // earlier run could match it; it is cleared first.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "book" / "image");
        std::filesystem::create_directories(root_ / "app");
        std::filesystem::create_directories(root_ / "writable");
        writePicture(root_ / "book" / "image" / "box.png", 40, 40, 200, 30, 30);
        writePicture(root_ / "book" / "image" / "touched.png", 40, 40, 30, 200, 30);
        writePicture(root_ / "app" / "circle.png", 80, 80, 255, 255, 255);
        writePicture(root_ / "app" / "quan.png", 60, 60, 255, 255, 0);
        auto* files = engine::FileUtils::getInstance();
        // Must be read before addSearchPath and setWritablePath below, or TearDown would restore
        // the test's own folders.
        savedSearchPaths_ = files->getSearchPaths();
        savedWritable_ = files->getWritablePath();
        files->addSearchPath((root_ / "app").string(), true);
        files->addSearchPath("res");  // as the application does at launch
        files->setWritablePath((root_ / "writable").string());
        wins_ = 0;
        winListener_ = engine::EventListenerCustom::create(
            PQ::MiniGameLayer::kWinEvent, [this](engine::EventCustom*) { ++wins_; });
        dispatcher()->addEventListenerWithFixedPriority(winListener_, 50);
    }

    void TearDown() override {
        // A test may end with a finger still down after a failed assertion; forgetting the touches
        // keeps them from reaching the next test.
        engine::TouchInjector::forgetAllTouches();
        RenderTest::TearDown();
        auto* files = engine::FileUtils::getInstance();
        files->setSearchPaths(savedSearchPaths_);
        files->setWritablePath(savedWritable_);
        std::filesystem::remove_all(root_);
    }

    static engine::EventDispatcher* dispatcher() {
        return engine::Director::getInstance()->getEventDispatcher();
    }

    static void writePicture(const std::filesystem::path& path, int w, int h, uint8_t r, uint8_t g,
                             uint8_t b) {
        // The cast comes first so that the whole product is computed as size_t. A 40 x 40 picture
        // takes 40 * 40 * 4 = 6400 bytes, four per pixel with alpha last.
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = r;
            rgba[i + 1] = g;
            rgba[i + 2] = b;
            rgba[i + 3] = 255;
        }
        engine::Image image;
        // ASSERT_TRUE returns from the enclosing function without a value, so this helper has to
        // stay void.
        ASSERT_TRUE(image.initWithRawData(rgba.data(), w, h, false));
        ASSERT_TRUE(image.saveToFile(path.string()));
    }

    std::string bookPath() const { return (root_ / "book").string(); }
    std::filesystem::path root() const { return root_; }

    /// A controller for a page of this game type over these sprites.
    PQ::GameController* controllerFor(const std::string& gameType,
                                      const std::vector<PQ::GameSpriteData>& sprites) {
        // Anything beyond these basics (order flag, key paths, line groups) has to be set on the
        // returned controller before open(), because the page is created from it there.
        PQ::GameController* controller = PQ::GameController::create();
        controller->setBookPath(bookPath());
        controller->setGameType(gameType);
        controller->setGameSpriteVector(sprites);
        controller->setCurrentPageNumber(3);
        return controller;
    }

    /// Builds the game page and puts it on the running scene as content layer tag 1.
    PQ::GameLayer* open(PQ::GameController* controller) {
        // EXPECT rather than ASSERT, since this function returns a value; on failure the caller
        // receives null.
        PQ::GameLayer* page = PQ::GameLayer::createWithController(controller);
        EXPECT_NE(page, nullptr);
        if (page)
            scene()->addChild(page, 1, 1);
        return page;
    }

    template <typename T>
    static T* gameOf(PQ::GameLayer* page) {
        // Null means either that the page has no game layer or that it is of another class, so a
        // non-null result also proves which class the game type selected. The page itself must not
        // be null.
        return dynamic_cast<T*>(page->getChildByTag(PQ::GameLayer::kGameLayerTag));
    }

    static void tap(float x, float y) { engine::TouchInjector::tap(engine::Vec2(x, y)); }
    static void drag(const engine::Vec2& from, const engine::Vec2& to) {
        // One finger, id 0, passes through the midpoint before the end: from (100, 100) to (600,
        // 400) it moves by way of (350, 250). The release is at the same point as the last move.
        engine::TouchInjector::touchBegan(0, from);
        engine::TouchInjector::touchMoved(0, (from + to) * 0.5f);
        engine::TouchInjector::touchMoved(0, to);
        engine::TouchInjector::touchEnded(0, to);
    }

    // Runs on across all pages opened in one test; tests with several pages compare against an
    // earlier value or set it back to 0.
    int wins_ = 0;

private:
    std::filesystem::path root_;
    std::vector<std::string> savedSearchPaths_;
    std::string savedWritable_;
    engine::EventListenerCustom* winListener_ = nullptr;
};

}  // namespace gamestest
