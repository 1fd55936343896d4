#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/RenderTestSupport.h"
#include "engine/scene/TouchInjector.h"
#include "engine/ui/Widget.h"

namespace uitest {

using engine::Color4B;
using engine::TouchInjector;
using engine::Vec2;
using engine::ui::Widget;

inline const char* touchName(Widget::TouchEventType type) {
    switch (type) {
        case Widget::TouchEventType::BEGAN:
            return "began";
        case Widget::TouchEventType::MOVED:
            return "moved";
        case Widget::TouchEventType::ENDED:
            return "ended";
        case Widget::TouchEventType::CANCELED:
            return "canceled";
    }
    return "?";
}

/// What a widget's callbacks saw, as "<prefix>began", "<prefix>click" and so on.
inline void recordTouches(Widget* widget, std::vector<std::string>& log,
                          const std::string& prefix = "") {
    widget->addTouchEventListener([&log, prefix](engine::Ref*, Widget::TouchEventType type) {
        log.push_back(prefix + touchName(type));
    });
    widget->addClickEventListener(
        [&log, prefix](engine::Ref*) { log.push_back(prefix + "click"); });
}

/// The world position of the centre of a node's content.
inline Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

/// Touch widgets in a running scene with pictures made on the fly. Render tests derive from
/// rendertest::RenderTest instead; this fixture needs no GL context.
class UiTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        TouchInjector::forgetAllTouches();
        EngineTest::TearDown();
        engine::TextureCache::getInstance()->removeAllTextures();
    }

    /// A PNG of one colour in the test's own folder; returns its path.
    std::string picture(const std::string& name, int width, int height,
                        const Color4B& color = Color4B(255, 255, 255, 255)) {
        std::string path = dir_.file(name);
        EXPECT_TRUE(rendertest::writeSolidPng(path, width, height, color));
        return path;
    }

    /// Finger `id` down at `from`, moved to `to` in `steps` equal moves with a frame after each,
    /// then up there.
    void drag(const Vec2& from, const Vec2& to, int steps = 4, int id = 7) {
        TouchInjector::touchBegan(id, from);
        for (int i = 1; i <= steps; ++i) {
            TouchInjector::touchMoved(id, from + (to - from) * (static_cast<float>(i) / steps));
            stepFrames(1);
        }
        TouchInjector::touchEnded(id, to);
    }

    rendertest::TempDir dir_;
};

}  // namespace uitest
