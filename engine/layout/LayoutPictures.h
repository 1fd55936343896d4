#pragma once

#include <string>

#include "engine/layout/LayoutDocument.h"
#include "engine/ui/Widget.h"

namespace engine {

class Node;
class SpriteFrame;

// Pictures of layout nodes, shared by the loader and the timeline. Render thread only.

/// The frame a picture reference names, loading its sheet into the SpriteFrameCache first; null,
/// with a log line naming `context`, when the sheet or the frame is missing.
SpriteFrame* spriteFrameForPicture(const PictureRef& picture, const std::string& context);

/// A picture as the widgets' loaders take it. For a frame, `ok` says whether its sheet gave it
/// (the failure is logged); files are left to the widget to find.
struct WidgetPicture {
    bool ok = false;
    std::string name;
    ui::TextureResType type = ui::TextureResType::LOCAL;
};
WidgetPicture widgetPicture(const PictureRef& picture, const std::string& context);

/// Logs that `picture` cannot be loaded, naming `context`.
void logMissingPicture(const PictureRef& picture, const std::string& context);

/// Shows `picture` as the main picture of `node`: a sprite's picture, an image view's, a
/// button's normal one, a check box's background, a loading bar's, a panel's background. False,
/// with a log line naming `context`, when the picture cannot be loaded or the node shows none;
/// the node then keeps what it showed.
bool applyPicture(Node* node, const PictureRef& picture, const std::string& context);

}  // namespace engine
