#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class Scale9Sprite;

/// A touch-enabled box that a tap turns on and off. Pictures: the background, the background
/// while pressed, the cross (front, shown while selected), and the disabled background and cross.
/// A tap toggles the state first, then runs the touch and click listeners (whatever state they
/// set stands), then reports the state as SELECTED or UNSELECTED; `setSelected` changes the state
/// without reporting. Its size is the background's.
/// Render thread only.
class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static CheckBox* create();
    /// Never null; missing pictures are logged and left empty.
    static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled,
                            TextureResType type = TextureResType::LOCAL);
    /// Background and cross only.
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled,
                      TextureResType type = TextureResType::LOCAL);
    bool loadTextureBackGround(const std::string& file,
                               TextureResType type = TextureResType::LOCAL);
    bool loadTextureBackGroundSelected(const std::string& file,
                                       TextureResType type = TextureResType::LOCAL);
    bool loadTextureFrontCross(const std::string& file,
                               TextureResType type = TextureResType::LOCAL);
    bool loadTextureBackGroundDisabled(const std::string& file,
                                       TextureResType type = TextureResType::LOCAL);
    bool loadTextureFrontCrossDisabled(const std::string& file,
                                       TextureResType type = TextureResType::LOCAL);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void addEventListener(const EventCallback& callback) { callback_ = callback; }

    Size getVirtualRendererSize() const override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    /// Whether the cross shows now (for tests).
    bool isCrossShown() const;
    std::string describe() const override;

    void onTouchEnded(Touch* touch, Event* event) override;

public:
    /// Prefer `create`; public so `createAutoreleased` can reach it.
    CheckBox() = default;
    ~CheckBox() override = default;

protected:
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

private:
    bool load(Scale9Sprite* target, const std::string& file, TextureResType type);
    void refresh();

    Scale9Sprite* background_ = nullptr;  // protected renderers
    Scale9Sprite* backgroundSelected_ = nullptr;
    Scale9Sprite* cross_ = nullptr;
    Scale9Sprite* backgroundDisabled_ = nullptr;
    Scale9Sprite* crossDisabled_ = nullptr;
    bool selected_ = false;
    EventCallback callback_;
};

}  // namespace ui
}  // namespace engine
