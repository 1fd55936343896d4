#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

namespace engine {

class SpriteFrame;
class Sprite;

namespace ui {

/// A picture drawn at any size. With nine-slice on, the picture is cut by its cap insets into
/// nine parts: the corners keep their size, the edges stretch along one axis and the centre along
/// both. With nine-slice off the whole picture stretches to the size. The content size is the
/// size asked for (the picture's own size until one is asked for).
///
/// Cap insets are the centre rectangle in the picture's points, measured from its top-left corner;
/// an empty rectangle means the middle third on each axis. Trimmed frames are sliced on their
/// stored rectangle (the trim offset is not applied). Render thread only.
class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    /// Null when the picture or frame cannot be found (logged).
    static Scale9Sprite* create(const std::string& file,
                                TextureResType type = TextureResType::LOCAL);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame);

    bool init() override;
    /// Shows another picture; false (the old one stays) when it cannot be found.
    bool setPicture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    bool setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool hasPicture() const { return frame_.get() != nullptr; }
    /// The file or frame name of the picture shown when it came through `setPicture`; empty for
    /// a frame handed over as such.
    const std::string& getPictureName() const { return pictureName_; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9Enabled_; }
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return capInsets_; }
    /// The picture's own size.
    Size getOriginalSize() const;
    void setContentSize(const Size& size) override;
    /// Same as `setContentSize`.
    void setPreferredSize(const Size& size) { setContentSize(size); }

    /// The parts currently drawn (1 or 9 sprites), for tests.
    size_t getPartCount() const { return getChildrenCount(); }
    std::string describe() const override;

public:
    /// Prefer `create`; public so `createAutoreleased` can reach it.
    Scale9Sprite() = default;
    ~Scale9Sprite() override = default;

protected:
private:
    void rebuild();
    Sprite* makePart(const Rect& uprightRect);

    RefPtr<SpriteFrame> frame_;
    std::string pictureName_;
    bool scale9Enabled_ = false;
    Rect capInsets_;
    bool sizeSet_ = false;
};

}  // namespace ui
}  // namespace engine
