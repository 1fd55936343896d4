#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

/// Reading the screen the way a user sees it, and finding widgets by name: shared by the scene
/// driver of the tests and the main road's walk. Render thread only.
namespace uiprobe {

/// The scene on screen: the one coming in while a fade runs.
engine::Scene* shownScene();
/// The first node below `root` (depth first, in child order; `root` itself excluded) for which
/// `match` holds, or null.
engine::Node* findBelow(engine::Node* root, const std::function<bool(engine::Node*)>& match);
/// The widget at a name path below `root`: "Node_1/book0/Image" looks for "Node_1" anywhere,
/// then "book0" anywhere below it, then "Image" below that. A segment "#61" matches tag 61.
engine::Node* find(engine::Node* root, const std::string& path);
/// `root` as an indented list of nodes (kind, name, tag), at most `maxLines` of them.
std::string tree(engine::Node* root, int maxLines = 400);

/// The node's rectangle on screen, in design points (y up).
engine::Rect screenRect(engine::Node* node);
/// In the shown (or running) scene, itself and every parent visible, not fully transparent.
bool shown(engine::Node* node);
/// Shown and some of it on screen.
bool visible(engine::Node* node);
/// The text of a label, text widget, text field or button title; false when it shows none.
bool textOf(engine::Node* node, std::string& text);
/// The picture a widget shows (image view's file or frame, button's current picture, sprite's
/// file); false when it shows none.
bool pictureOf(engine::Node* node, std::string& picture);

/// What keeps the app busy ("" when idle): picture downloads to their last callback, server
/// calls, pictures loading or decoding ahead, functions queued for the render thread, a scene
/// waiting or fading in, navigation switching (its sheets loading). The one idle check of the
/// scene driver and the walk.
std::string busy();
/// Whether a scene switch or fade needs frames of time to go on.
bool needsFrames();

/// Writes one PNG that shows `pngs` side by side, three to a row at a third of their size; false
/// when none can be read or the sheet cannot be written.
bool writeContactSheet(const std::vector<std::string>& pngs, const std::string& path);

}  // namespace uiprobe
