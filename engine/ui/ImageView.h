#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class Scale9Sprite;

/// A widget showing one picture from a file or a sprite frame. By default its size is the
/// picture's; `ignoreContentAdaptWithSize(false)` (implied by nine-slice) keeps a size of its own
/// and stretches the picture, or slices it with `setScale9Enabled(true)` and `setCapInsets`.
/// Not touch-enabled by default. A picture that cannot be found is logged and the view keeps what
/// it showed. Render thread only.
class ImageView : public Widget {
public:
    static ImageView* create();
    /// Never null: a missing picture gives an empty view (logged).
    static ImageView* create(const std::string& file, TextureResType type = TextureResType::LOCAL);

    bool init() override;
    /// Shows the picture; returns false when it cannot be found.
    bool loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    /// The file or frame name last loaded successfully.
    const std::string& getTextureFile() const { return textureFile_; }
    TextureResType getTextureType() const { return textureType_; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const;
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const;

    Size getVirtualRendererSize() const override;
    /// The node that draws the picture.
    Scale9Sprite* getRenderer() const { return renderer_; }
    void ignoreContentAdaptWithSize(bool ignore) override;
    std::string describe() const override;

public:
    /// Prefer `create`; public so `createAutoreleased` can reach it.
    ImageView() = default;
    ~ImageView() override = default;

protected:
    void onSizeChanged() override;

private:
    Scale9Sprite* renderer_ = nullptr;  // a protected renderer
    std::string textureFile_;
    TextureResType textureType_ = TextureResType::LOCAL;
};

}  // namespace ui
}  // namespace engine
