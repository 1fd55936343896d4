#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {

class Sprite;

namespace ui {

/// A bar that shows `percent` (0 to 100, clamped) of its picture: the left part growing to the
/// right (LEFT, the default) or the right part growing to the left (RIGHT). Its size is the
/// picture's; with `ignoreContentAdaptWithSize(false)` the picture stretches to the size set and
/// the same share of it shows. Rotated sheet frames show whole. Render thread only.
class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& file, float percent = 0);
    static LoadingBar* create(const std::string& file, TextureResType type, float percent = 0);
    bool init() override;

    bool loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction direction);
    Direction getDirection() const { return direction_; }

    Size getVirtualRendererSize() const override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Sprite* getRenderer() const { return bar_; }
    std::string describe() const override;

public:
    /// Prefer `create`; public so `createAutoreleased` can reach it.
    LoadingBar() = default;
    ~LoadingBar() override = default;

protected:
    void onSizeChanged() override;

private:
    void updateBar();

    Sprite* bar_ = nullptr;  // a protected renderer
    Rect fullRect_;
    bool rotated_ = false;
    Size originalSize_;
    float percent_ = 0;
    Direction direction_ = Direction::LEFT;
};

}  // namespace ui
}  // namespace engine
