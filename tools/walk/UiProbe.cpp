/*
 * Finds nodes in the live scene graph, judges whether they are on screen, reads their text or
 * picture, and lists what keeps the app from being idle. A path is resolved by one depth-first
 * search per segment, each starting below the node the last one found. Visibility is layered: the
 * parent chain and the scene at its top come first, then the rectangle against the window. Nothing
 * is cached, so an answer holds only for the moment of the call, and a returned node still belongs
 * to its scene.
 */
#include "tools/walk/UiProbe.h"

#include <cstdlib>
#include <sstream>

#include "app/ControlScene.h"
#include "app/SceneInfo.h"
#include "data/MRWDownloadImages.h"
#include "engine/base/Scheduler.h"
#include "engine/render/Label.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "net/AppHttp.h"

namespace uiprobe {
namespace {

engine::Director* director() {
    return engine::Director::getInstance();
}

// A segment counts as a tag only when everything after '#' parses as a number: "#61" matches tag
// 61, while "#6a" and a lone "#" are compared with node names. The returned matcher holds its own
// copy of the tag or segment.
std::function<bool(engine::Node*)> segmentMatcher(const std::string& segment) {
    if (segment.size() > 1 && segment[0] == '#') {
        char* end = nullptr;
        long tag = std::strtol(segment.c_str() + 1, &end, 10);
        if (end != nullptr && *end == '\0')
            return [tag](engine::Node* node) { return node->getTag() == tag; };
    }
    return [segment](engine::Node* node) { return node->getName() == segment; };
}

// `lines` is shared by the whole recursion, so the limit applies to the tree and not to each
// branch. Parents come before their children, two spaces further out.
void describeTree(engine::Node* node, int depth, std::ostringstream& out, int& lines,
                  int maxLines) {
    if (node == nullptr || lines > maxLines)
        return;
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << node->describe();
    if (!node->getName().empty())
        out << " \"" << node->getName() << "\"";
    if (node->getTag() != -1)
        out << " #" << node->getTag();
    if (!node->isVisible())
        out << " (hidden)";
    out << "\n";
    ++lines;
    for (engine::Node* child : node->getChildren())
        describeTree(child, depth + 1, out, lines, maxLines);
}

}  // namespace

engine::Scene* shownScene() {
    engine::Scene* scene = director()->getRunningScene();
    // During a fade the running scene is the transition itself, so searches would otherwise start
    // at the wrapper and not at the scene coming in. The cast relies on isTransition() being true
    // only for a TransitionScene.
    if (scene != nullptr && scene->isTransition())
        scene = static_cast<engine::TransitionScene*>(scene)->getInScene();
    return scene;
}

engine::Node* findBelow(engine::Node* root, const std::function<bool(engine::Node*)>& match) {
    if (root == nullptr)
        return nullptr;
    for (engine::Node* child : root->getChildren()) {
        // A child is tested before its subtree, and that subtree before the next sibling, so a
        // deep match under an early child wins over a direct child further along.
        if (match(child))
            return child;
        if (engine::Node* found = findBelow(child, match))
            return found;
    }
    return nullptr;
}

engine::Node* find(engine::Node* root, const std::string& path) {
    engine::Node* at = root;
    std::istringstream segments(path);
    std::string segment;
    bool any = false;
    while (at != nullptr && std::getline(segments, segment, '/')) {
        // Skipping empty segments makes "/a//b" the same path as "a/b".
        if (segment.empty())
            continue;
        any = true;
        // Each segment commits to its first match, with no way back: for "a/b", if the first "a"
        // holds no "b", the result is null even when a second "a" has one.
        at = findBelow(at, segmentMatcher(segment));
    }
    // A path without a real segment, such as "" or "/", gives null and not `root`.
    return any ? at : nullptr;
}

std::string tree(engine::Node* root, int maxLines) {
    std::ostringstream out;
    int lines = 0;
    describeTree(root, 0, out, lines, maxLines);
    return out.str();
}

engine::Rect screenRect(engine::Node* node) {
    if (node == nullptr)
        return engine::Rect();
    const engine::Size size = node->getContentSize();
    // The rectangle covers the node's own content size only; children that reach beyond it are not
    // included. A node of zero size gives a rectangle without area at its origin.
    return node->getNodeToWorldTransform().apply(engine::Rect(0, 0, size.width, size.height));
}

bool shown(engine::Node* node) {
    if (node == nullptr || !node->isRunning() || node->getDisplayedOpacity() == 0)
        return false;
    engine::Node* top = node;
    // The climb does two jobs: one hidden ancestor is enough to hide the node, and the last node
    // reached is the root that must be a scene in use. A detached branch therefore fails even if
    // all its nodes are visible.
    for (engine::Node* at = node; at != nullptr; at = at->getParent()) {
        if (!at->isVisible())
            return false;
        top = at;
    }
    // The two scenes differ only during a fade: the chain may end at the incoming scene or at the
    // transition around it.
    return top == shownScene() || top == director()->getRunningScene();
}

bool visible(engine::Node* node) {
    if (!shown(node))
        return false;
    const engine::Rect rect = screenRect(node);
    // The bounds are inclusive, so touching an edge is enough. Being covered by another node is
    // not tested.
    const engine::Size screen = director()->getWinSize();
    // A node without a size (a plain container) is on screen where its origin is.
    return rect.getMaxX() >= 0 && rect.getMinX() <= screen.width && rect.getMaxY() >= 0 &&
           rect.getMinY() <= screen.height;
}

// The result tells whether the node is of a kind that carries text, so an empty label still
// returns true. On false, `text` is left as it was.
bool textOf(engine::Node* node, std::string& text) {
    if (auto* widget = dynamic_cast<engine::ui::Text*>(node))
        text = widget->getString();
    else if (auto* label = dynamic_cast<engine::Label*>(node))
        text = label->getString();
    else if (auto* atlas = dynamic_cast<engine::LabelAtlas*>(node))
        text = atlas->getString();
    else if (auto* field = dynamic_cast<engine::ui::TextField*>(node))
        text = field->getString();
    else if (auto* button = dynamic_cast<engine::ui::Button*>(node))
        text = button->getTitleText();
    else
        return false;
    return true;
}

bool pictureOf(engine::Node* node, std::string& picture) {
    if (auto* image = dynamic_cast<engine::ui::ImageView*>(node)) {
        picture = image->getTextureFile();
        return true;
    }
    if (auto* button = dynamic_cast<engine::ui::Button*>(node)) {
        engine::ui::Scale9Sprite* face =
            button->getShownPicture() == 1   ? button->getPressedRenderer()
            : button->getShownPicture() == 2 ? button->getDisabledRenderer()
                                             : button->getNormalRenderer();
        // A pressed or disabled button without a picture name of its own reports its normal
        // picture. If there is no normal face either, the picture is "" and the result still true.
        if (face == nullptr || face->getPictureName().empty())
            face = button->getNormalRenderer();
        picture = face != nullptr ? face->getPictureName() : std::string();
        return true;
    }
    if (auto* sliced = dynamic_cast<engine::ui::Scale9Sprite*>(node)) {
        picture = sliced->getPictureName();
        return true;
    }
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        picture = sprite->getTexture() != nullptr ? sprite->getTexture()->getPath() : std::string();
        return true;
    }
    return false;
}

// Joins the reasons with commas, as in "2 pictures loading, a fade runs"; callers take the empty
// string as idle.
std::string busy() {
    // Work moves from other threads towards the render-thread queue (a transfer or a decode ends
    // by queueing its callback), so the sources are read before the queue: a piece of work that
    // ends between two reads is then still seen in the queue.
    std::vector<std::string> reasons;
    if (size_t downloads = MRWDownloadImages::GetInstance()->getUnfinishedCount())
        reasons.push_back(std::to_string(downloads) + " picture downloads");
    AppHttp* http = AppHttp::getInstance();
    // Admission before the task list: an admitted call is in the list before it stops admitting.
    const int admitting = http->getAdmittingCount();
    // A call that passes from admission to the list between the two reads is counted twice, which
    // only inflates the number; reading in the other order could miss it.
    if (int calls = admitting + http->getTaskSize())
        reasons.push_back(std::to_string(calls) + " server calls alive");
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    if (size_t pictures = textures->getPendingAsyncCount())
        reasons.push_back(std::to_string(pictures) + " pictures loading");
    if (size_t decodes = textures->getDecodingAheadCount())
        reasons.push_back(std::to_string(decodes) + " pictures decoding ahead");
    if (size_t queued = director()->getScheduler()->queuedFunctionCount())
        reasons.push_back(std::to_string(queued) + " functions queued for the render thread");
    engine::Scene* running = director()->getRunningScene();
    if (director()->hasPendingScene())
        reasons.push_back("a scene waits to come in");
    if (running != nullptr && running->isTransition())
        reasons.push_back("a fade runs");
    ControlScene* nav = ControlScene::getInstance();
    if (!nav->isReady()) {
        reasons.push_back(std::string("navigation is switching to ") +
                          mySceneNameText(SceneInfo::getName(nav->getTargetScene())));
    }
    std::string text;
    for (const std::string& reason : reasons)
        text += (text.empty() ? "" : ", ") + reason;
    return text;
}

// Picks out the reasons in busy() that need app time to pass. Walker::settle() steps real frames
// for these and frames of zero length for the rest.
bool needsFrames() {
    engine::Scene* running = director()->getRunningScene();
    return director()->hasPendingScene() || (running != nullptr && running->isTransition());
}

}  // namespace uiprobe
