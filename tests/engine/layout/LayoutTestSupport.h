#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/SpriteFrameCache.h"

namespace layouttest {

using rendertest::LogCapture;
using rendertest::TempDir;

/// The render tests' headless fixture with the packaged "res" searched first after a temp
/// directory of the test's own, where layout files for one test are written.
class LayoutTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        savedSearchPaths_ = files->getSearchPaths();
        files->setSearchPaths({dir_.path(), "res"});
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(savedSearchPaths_);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        RenderTest::TearDown();
    }

    /// Writes `text` to `name` in the test's directory (folders are made as needed).
    void write(const std::string& name, const std::string& text) {
        std::string path = dir_.file(name);
        engine::FileUtils::getInstance()->createDirectory(path.substr(0, path.find_last_of('/')));
        std::ofstream(path, std::ios::binary) << text;
    }

    /// A layout document around one root node given as JSON, with an optional timeline.
    static std::string layout(const std::string& root, const std::string& timeline = "") {
        return "{\"version\": 1, \"root\": " + root +
               (timeline.empty() ? "" : ", \"timeline\": " + timeline) + "}";
    }

    TempDir dir_;

private:
    std::vector<std::string> savedSearchPaths_;
};

}  // namespace layouttest
