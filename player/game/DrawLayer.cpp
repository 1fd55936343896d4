// The drawing game. Sections, in order: the board's pictures and placing helpers; init and the tray
// panel with its pens, widths, eraser and canvas; the panel's callbacks (pen, width, eraser,
// canvas, the strip's arrows, the bin); starting the game and the selections; saving and reading
// back the drawing; smoothing the drawn line and stamping it into the render texture; touches.

#include "player/game/DrawLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/BlendFunc.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "player/AudioPlayer.h"
#include "player/game/GameController.h"
#include "player/game/GameLayer.h"

namespace PQ {
namespace {

struct PenColor {
    int tag;
    uint8_t r, g, b;
};

// Each tag is 100 plus the pen's picture number, the same tag buildPanel gives the button.
// colorSelect searches by tag, so the order of the rows does not matter.
constexpr PenColor kPens[] = {
    {101, 250, 246, 238}, {102, 245, 239, 73}, {103, 254, 199, 39}, {104, 254, 157, 1},
    {105, 212, 140, 33},  {106, 251, 109, 20}, {107, 245, 84, 37},  {108, 253, 218, 186},
    {109, 232, 63, 15},   {110, 229, 15, 18},  {111, 140, 47, 34},  {112, 255, 122, 144},
    {113, 254, 67, 145},  {114, 183, 20, 34},  {115, 187, 234, 79}, {116, 83, 206, 185},
    {117, 59, 200, 103},  {118, 80, 201, 31},  {119, 0, 149, 110},  {120, 0, 146, 71},
    {121, 28, 67, 57},    {122, 1, 78, 91},    {123, 24, 57, 61},   {124, 0, 141, 218},
    {125, 71, 206, 255},  {126, 1, 101, 179},  {127, 1, 72, 155},   {128, 4, 42, 86},
    {129, 191, 137, 242}, {130, 145, 8, 132},  {131, 85, 57, 155},  {132, 33, 19, 123},
    {133, 124, 124, 124}, {134, 185, 74, 28},  {135, 86, 51, 42},   {136, 0, 0, 0},
};

// Indexed by the width item's number minus one.
constexpr float kWidths[] = {5.0f, 8.0f, 10.0f};
// Moves shorter than this from the last stroke point are dropped, which keeps a slow finger from
// piling up points.
constexpr float kMinStep = 1.5f;

// colorPenSelect spells out the last tag as 136, so a change of this count has to reach that check
// and the kPens table too.
constexpr int kPenCount = 36;
constexpr float kPenGap = 7;
// A pen's width plus the gap: the strip scrolls in whole pens.
constexpr float kPenStride = 85;
// Six strides of 85 make 510, the visible width of the strip.
constexpr int kPensPerPage = 6;
constexpr float kToolRise = 20;
constexpr float kToolTime = 0.3f;
constexpr float kPanelTime = 0.2f;
// Extra rise of the eraser, trash and pen strip within the tray, on top of the panel's own slide.
constexpr float kPanelPartsRise = 25;
// The board's parts sit on the tray's bottom edge or above it once the panel is open (the pens
// and tools rise with it), side by side from the left edge: arrow, pens, arrow, eraser, trash, so
// that nothing of the palette is cut off by the screen's edges or covers another part. The open
// button stands above the tray, clear of the pens' width menu and of the page's own corner
// buttons, and high enough to stay on screen while the tray is hidden.
constexpr float kArrowsX = 354;
constexpr float kArrowsY = 48;
constexpr float kArrowsGap = 516;
constexpr float kPenScrollX = 100;
constexpr float kPenScrollY = -24;
constexpr float kEraserX = 760;
constexpr float kTrashX = 860;
constexpr float kOpenItemX = 700;
constexpr float kOpenItemY = 184;
constexpr float kTrashFrameTime = 0.2f;

// The names passed in end with an underscore: "Drawboard_pen_1_" gives
// "Canves/1024X768/Drawboard_pen_1_ipad.png".
std::string boardPicture(const std::string& name) {
    return "Canves/1024X768/" + name + "ipad.png";
}

// A whole picture as a sprite frame named by its file, so a menu item can change pictures.
std::string pictureFrame(const std::string& file) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    if (!frames->getSpriteFrameByName(file)) {
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(file);
        if (!texture)
            return std::string();
        engine::Size size = texture->getContentSize();
        frames->addSpriteFrame(engine::SpriteFrame::createWithTexture(
                                   texture, engine::Rect(0, 0, size.width, size.height)),
                               file);
    }
    return file;
}

// pictureFrame gives an empty name when a picture cannot be loaded; the item then keeps the
// picture it has.
void setItemPictures(engine::ui::MenuItemImage* item, const std::string& normal,
                     const std::string& selected) {
    std::string n = pictureFrame(boardPicture(normal)), s = pictureFrame(boardPicture(selected));
    if (!n.empty())
        item->setNormalSpriteFrameName(n);
    if (!s.empty())
        item->setSelectedSpriteFrameName(s);
}

// The move is relative, so every rise needs an equal fall later or the node drifts from its place.
// A null node is skipped, which lets callers pass parts whose pictures were missing.
void moveBy(engine::Node* node, float time, float dy) {
    if (node)
        node->runAction(engine::MoveBy::create(time, engine::Vec2(0, dy)));
}

engine::Renderer& renderer() {
    return *engine::Director::getInstance()->getRenderer();
}

}  // namespace

bool DrawLayer::init() {
    if (!MiniGameLayer::init())
        return false;
    colorSelect(101);
    penWidth_ = 5.0f;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    canvas_ =
        engine::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (canvas_) {
        canvas_->setPosition(win.width / 2, win.height / 2);
        addChild(canvas_, 0, kCanvasTag);
    }
    // The brushes are not children of the layer. They are held by reference and drawn by hand in
    // stamp, and the drawn disc is made only when the picture is missing.
    penBrush_ = engine::Sprite::create("penHead7.png");
    if (!penBrush_)
        dotBrush_ = engine::DrawNode::create();
    buildPanel();
    scheduleUpdate();
    return true;
}

void DrawLayer::buildPanel() {
    using namespace engine;
    Size win = Director::getInstance()->getWinSize();
    sx_ = win.width / 1024;
    sy_ = win.height / 768;
    panel_ = Node::create();
    panel_->setScale(sx_, sy_);
    // The panel's position is in window units while its children use design units, hence the
    // factor: in a window 1536 high sy_ is 2 and the closed panel sits at -268.
    panel_->setPosition(0, -kPanelRise * sy_);
    addChild(panel_, 100, kPanelTag);

    background_ = Sprite::create(boardPicture("Drawboard_bg_"));
    // The arrows, pens, width menu, eraser and trash all hang on this node, so an empty sprite
    // takes its place when the picture is missing.
    if (!background_)
        background_ = Sprite::create();
    background_->setPosition(512, 45);
    panel_->addChild(background_, 1, kBackgroundTag);

    auto* left = ui::MenuItemImage::create(boardPicture("Drawboard_ page_down_"),
                                           boardPicture("Drawboard_ page_down_"),
                                           [this](Ref* sender) { colorPenLeftCallback(sender); });
    auto* right = ui::MenuItemImage::create(boardPicture("Drawboard_page_front_"),
                                            boardPicture("Drawboard_page_front_"),
                                            [this](Ref* sender) { colorPenRightCallback(sender); });
    if (left && right) {
        auto* arrows = ui::Menu::createWithArray({left, right});
        arrows->alignItemsHorizontally(kArrowsGap);
        arrows->setPosition(kArrowsX, kArrowsY);
        background_->addChild(arrows, 2);
    }

    penScroll_ = ui::ScrollView::create();
    penScroll_->setDirection(ui::ScrollView::Direction::HORIZONTAL);
    penScroll_->setContentSize(Size(510, 157));
    penScroll_->setInertiaScrollEnabled(true);
    penScroll_->setBounceEnabled(false);
    penScroll_->setScrollBarEnabled(false);
    penScroll_->setClippingEnabled(true);
    penScroll_->setPosition(Vec2(kPenScrollX, kPenScrollY));
    background_->addChild(penScroll_, 3, kPenScrollTag);
    // The first six pens fill the visible 510 and each later one widens the strip. With pens 78
    // wide that is 510 + 30 * 85 = 3060, or 36 strides.
    float innerWidth = 510;
    for (int n = 1; n <= kPenCount; ++n) {
        auto* pen = ui::Button::create(boardPicture("Drawboard_pen_" + std::to_string(n) + "_"));
        if (!pen)
            continue;
        Size size = pen->getContentSize();
        // Positions are centres: with a width of 78 the first pen lies at 39 and the second at
        // 124.
        pen->setPosition(Vec2(size.width / 2 + (size.width + kPenGap) * (n - 1), size.height / 2));
        pen->addClickEventListener([this](Ref* sender) { colorPenSelectCallback(sender); });
        penScroll_->addChild(pen, 1, 100 + n);
        if (n >= 7)
            innerWidth += size.width + kPenGap;
        // Matches the colour init has already chosen. The pen is not raised here because opening
        // the panel lifts whichever tool is current.
        if (n == 1)
            currentTool_ = pen;
    }
    penScroll_->setInnerContainerSize(Size(innerWidth, 157));
    penScroll_->jumpToLeft();
    penScroll_->addEventListener(
        [this](Ref*, ui::ScrollView::EventType type) { onPenScroll(type); });

    std::vector<ui::MenuItem*> widths;
    for (int n = 1; n <= 3; ++n) {
        std::string number = std::to_string(n) + "_";
        auto* item =
            ui::MenuItemImage::create(boardPicture("Drawboard_noselect_width_" + number),
                                      boardPicture("Drawboard_select_width_" + number),
                                      [this](Ref* sender) { colorPenWidthSelectCallback(sender); });
        if (!item)
            continue;
        // This number comes back through the callback as the argument of colorPenWidthSelect.
        item->setTag(n);
        widthItems_.emplace_back(item);
        widths.push_back(item);
    }
    widthMenu_ = ui::Menu::createWithArray(widths);
    widthMenu_->alignItemsHorizontally(20);
    widthMenu_->setPosition(182, 166);
    background_->addChild(widthMenu_, 4, kWidthMenuTag);
    // Going through the callback highlights the first item and sets its width together, so the
    // menu and penWidth_ agree from the start.
    if (!widthItems_.empty())
        colorPenWidthSelectCallback(widthItems_.front().get());
    showWidthMenu(false);

    eraserButton_ = ui::Button::create(boardPicture("Drawboard_rubber_"));
    if (eraserButton_) {
        eraserButton_->setPosition(Vec2(kEraserX, 22));
        eraserButton_->addClickEventListener([this](Ref* sender) { earserCallback(sender); });
        background_->addChild(eraserButton_, 2, kEraserTag);
    }
    trash_ = Sprite::create(boardPicture("Drawboard_trash_"));
    if (trash_) {
        trash_->setPosition(kTrashX, 31);
        background_->addChild(trash_, 2, kTrashTag);
    }

    // Hangs on the panel rather than the background, so it slides with the tray but takes no part
    // in the extra rise of the tools.
    openItem_ = ui::MenuItemImage::create(boardPicture("Drawboard_noselect_open_"),
                                          boardPicture("Drawboard_select_open_"),
                                          [this](Ref* sender) { canvesCallback(sender); });
    if (openItem_) {
        openItem_->setPosition(kOpenItemX, kOpenItemY);
        panel_->addChild(ui::Menu::createWithArray({openItem_}), 0);
    }
}

engine::ui::Button* DrawLayer::getPenButton(int tag) const {
    if (!penScroll_ || tag < 101 || tag > 100 + kPenCount)
        return nullptr;
    // Tags 108 to 110 are also used for the trash, the strip and the width menu, but those are
    // children of the background. Asking the strip itself keeps the pens apart from them.
    return dynamic_cast<engine::ui::Button*>(penScroll_->getChildByTag(tag));
}

void DrawLayer::showWidthMenu(bool visible) {
    if (!widthMenu_)
        return;
    widthMenu_->setOpacity(visible ? 255 : 0);
    // A see-through menu would still take the touches meant for the canvas beneath it.
    widthMenu_->setVisible(visible);
}

void DrawLayer::onPenScroll(engine::ui::ScrollView::EventType type) {
    using Type = engine::ui::ScrollView::EventType;
    // The width menu stands beside one pen, and scrolling would carry that pen away from it.
    if (type == Type::SCROLLING || type == Type::SCROLLING_BEGAN)
        showWidthMenu(false);
    if (type != Type::SCROLLING_ENDED && type != Type::AUTOSCROLL_ENDED)
        return;
    // The strip comes to rest on whole pens.
    float x = penScroll_->getInnerContainerPosition().x;
    if (std::fmod(x, kPenStride) == 0)
        return;
    // A strip resting between pens moves on to the next stride: -100 becomes -85 - 85 = -170.
    x = std::trunc(x / kPenStride) * kPenStride - kPenStride;
    // Keeps the strip from passing its ends. The inner width starts at 510, the size of the view,
    // so the minimum is not above zero and the clamp's limits stay in order.
    x = std::clamp(x, penScroll_->getMinContainerPosition().x, 0.0f);
    penScroll_->jumpToInnerPosition(engine::Vec2(x, 0));
}

// If the tool is already the current one, it gets both moves, and their distances add up to zero.
void DrawLayer::switchTool(engine::Node* tool) {
    moveBy(currentTool_, kToolTime, -kToolRise);
    moveBy(tool, kToolTime, kToolRise);
    currentTool_ = tool;
}

void DrawLayer::colorPenSelectCallback(engine::Ref* sender) {
    auto* pen = dynamic_cast<engine::ui::Button*>(sender);
    if (!pen || pen->getTag() < 101 || pen->getTag() > 100 + kPenCount)
        return;
    switchTool(pen);
    int tag = pen->getTag();
    AudioPlayer::getInstance()->playEffect(
        "colorsound/color_s_" + std::to_string(tag - 100) + ".mp3", "yes");
    if (widthMenu_ && penScroll_) {
        // The container's offset is zero or negative, so the sum is where the pen appears in the
        // visible strip. Pen 8 lies at 634; with the strip at -170 it appears at 464.
        float x = pen->getPositionX() + penScroll_->getInnerContainerPosition().x;
        // Beside the pen, right of it (left of the last pen the strip shows).
        float menuX = x + kPenScrollX + 73;
        // Holds for the last visible pen when the strip rests on whole pens: 464 + 39 + 7 is 510.
        // The menu then goes to 464 + 173 - 148 = 489, on the pen's left.
        if (x + pen->getContentSize().width / 2 + kPenGap == penScroll_->getContentSize().width)
            menuX -= 148;
        widthMenu_->setPosition(menuX, 166);
        showWidthMenu(true);
    }
    colorPenSelect(tag);
}

void DrawLayer::colorPenWidthSelectCallback(engine::Ref* sender) {
    auto* chosen = dynamic_cast<engine::ui::MenuItemImage*>(sender);
    if (!chosen)
        return;
    // All items are released first, so the menu acts as a set of which one is chosen.
    for (auto& item : widthItems_)
        item->unselected();
    chosen->selected();
    colorPenWidthSelect(chosen->getTag());
}

void DrawLayer::earserCallback(engine::Ref* sender) {
    // Checked before switchTool, which would otherwise start a fall and a rise on an eraser that
    // is already up.
    if (eraserOn_)
        return;
    switchTool(dynamic_cast<engine::Node*>(sender));
    earserCallback();
}

// The same distances are used with opposite signs for opening and closing, so every part returns
// to where it was. The current tool gets its own rise as well: a pen climbs 25 with the strip and
// 20 by itself. panelOpen_ flips at once, before the moves have run.
void DrawLayer::canvesCallback(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::ui::MenuItemImage*>(sender);
    panelOpen_ = !panelOpen_;
    float way = panelOpen_ ? 1.0f : -1.0f;
    // Only this move is scaled by sy_, because the other nodes live inside the scaled panel.
    moveBy(panel_, kPanelTime, way * kPanelRise * sy_);
    moveBy(currentTool_, kToolTime, way * kToolRise);
    if (item) {
        if (panelOpen_)
            setItemPictures(item, "Drawboard_noselect_back_", "Drawboard_select_back_");
        else
            setItemPictures(item, "Drawboard_noselect_open_", "Drawboard_select_open_");
    }
    showWidthMenu(panelOpen_);
    moveBy(eraserButton_, kPanelTime, way * kPanelPartsRise);
    moveBy(trash_, kPanelTime, way * kPanelPartsRise);
    moveBy(penScroll_, kPanelTime, way * kPanelPartsRise);
}

void DrawLayer::colorPenLeftCallback(engine::Ref*) {
    if (!penScroll_)
        return;
    showWidthMenu(false);
    engine::Vec2 at = penScroll_->getInnerContainerPosition();
    // The quotient is the number of pens scrolled off to the left. At -340 it is 4, less than a
    // page, so the strip goes to its start; at -595 it is 7 and the strip moves to -85.
    if (std::trunc(-at.x / kPenStride) < kPensPerPage)
        penScroll_->jumpToLeft();
    else
        penScroll_->jumpToInnerPosition(engine::Vec2(at.x + kPenStride * kPensPerPage, at.y));
}

void DrawLayer::colorPenRightCallback(engine::Ref*) {
    if (!penScroll_)
        return;
    showWidthMenu(false);
    engine::Vec2 at = penScroll_->getInnerContainerPosition();
    // The limit is 36 - 6 - 6 = 24 pens. At -2040 exactly 24 are hidden and a full page still
    // fits, ending at -2550; beyond that the strip jumps to its end.
    if (std::trunc(-at.x / kPenStride) > kPenCount - kPensPerPage - kPensPerPage)
        penScroll_->jumpToRight();
    else
        penScroll_->jumpToInnerPosition(engine::Vec2(at.x - kPenStride * kPensPerPage, at.y));
}

void DrawLayer::trashOnTouch(engine::Sprite* trash) {
    // The canvas is cleared first, so that happens even without a sprite or animation frames.
    trashOnTouch();
    if (!trash)
        return;
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("Canves/1024X768/z1_ani_ipad.plist");
    std::vector<engine::Ref*> shown;
    for (int i = 0; i < 6; ++i) {
        // Looks for z1_0000.png to z1_0005.png and leaves out any that is not in the cache; with
        // none found the trash keeps its picture.
        if (auto* frame = frames->getSpriteFrameByName("z1_000" + std::to_string(i) + ".png"))
            shown.push_back(frame);
    }
    if (shown.empty())
        return;
    // A second tap during the animation starts it afresh instead of running two at once.
    trash->stopAllActions();
    std::string rest = boardPicture("Drawboard_trash_");
    // Six frames of 0.2 seconds take 1.2 seconds, after which the resting picture is put back.
    trash->runAction(engine::Sequence::create(
        engine::Animate::create(engine::Animation::create(shown, kTrashFrameTime)),
        engine::CallFunc::create([trash, rest] { trash->setTexture(rest); })));
}

void DrawLayer::startGame() {
    if (!controller())
        return;
    // Touch points are tested against this rectangle, so it has to be set before strokes can be
    // accepted for the page.
    drawRect_ = controller()->getRenderRect();
    // The page number follows the draw file path directly, with no separator added. Whoever saves
    // the drawing must build the same name for it to be found again.
    readRenderTexture(engine::FileUtils::getInstance()->getWritablePath() +
                      controller()->getDrawFilePath() +
                      std::to_string(controller()->getCurrentPage()) + ".png");
}

// Changes the colour alone. With the eraser on, stamping goes on erasing until colorPenSelect
// turns it off.
void DrawLayer::colorSelect(int tag) {
    for (const auto& pen : kPens) {
        if (pen.tag == tag) {
            penColor_ = engine::Color4F(pen.r / 255.0f, pen.g / 255.0f, pen.b / 255.0f, 1);
            return;
        }
    }
}

void DrawLayer::colorPenSelect(int tag) {
    if (tag < 101 || tag > 136)
        return;
    currentToolTag_ = tag;
    eraserOn_ = false;
    colorSelect(tag);
}

void DrawLayer::colorPenWidthSelect(int item) {
    if (item >= 1 && item <= 3)
        penWidth_ = kWidths[item - 1];
}

void DrawLayer::earserCallback() {
    if (eraserOn_)
        return;
    currentToolTag_ = kEraserTag;
    eraserOn_ = true;
    // Made on first use and kept for the layer's life. Its size is fixed at a radius of 60,
    // whatever the pen width.
    if (!eraserBrush_) {
        eraserBrush_ = engine::DrawNode::create();
        eraserBrush_->drawSolidCircle(engine::Vec2::ZERO, 60, 0, 100, engine::Color4F(0, 0, 0, 0),
                                      0, engine::Color4F(0, 0, 0, 0));
        // Without blending, the transparent disc replaces the pixels beneath it. Blended normally,
        // a fully transparent colour would leave the drawing as it was.
        eraserBrush_->setBlendFunc(engine::BlendFunc::DISABLE);
    }
}

void DrawLayer::trashOnTouch() {
    if (canvas_)
        canvas_->clear(0, 0, 0, 0);
    // Points still waiting would otherwise be stamped onto the empty canvas in the next frame.
    points_.clear();
}

bool DrawLayer::saveRenderTexture(const std::string& path) {
    // Stamp what the last touches left before the picture is taken.
    stamp(calculateSmoothLinePoints());
    return canvas_ && canvas_->saveToFile(path, true);
}

void DrawLayer::readRenderTexture(const std::string& path) {
    if (!canvas_ || !engine::FileUtils::getInstance()->isFileExist(path))
        return;
    engine::Sprite* picture = engine::Sprite::create(path);
    if (!picture)
        return;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    picture->setPosition(win.width / 2, win.height / 2);
    // Whatever is visited between begin and end is drawn into the canvas instead of the window.
    canvas_->begin();
    picture->visit(renderer(), engine::AffineTransform::IDENTITY, true);
    canvas_->end();
    // The same path is written again when the drawing is saved, and a cached texture would bring
    // back the older picture on the next read.
    engine::TextureCache::getInstance()->removeTextureForKey(path);
}

void DrawLayer::addPointInPoints(const engine::Vec2& point, float width) {
    LinePoint p;
    p.setPointAndWidth(point, width);
    points_.push_back(p);
}

// Turns each run of three stroke points into a quadratic curve from the midpoint of the first two
// to the midpoint of the last two, with the middle point as control. Neighbouring curves share a
// midpoint, so the line has no corners or gaps. Widths are blended in the same way.
std::vector<LinePoint> DrawLayer::calculateSmoothLinePoints() {
    std::vector<LinePoint> smooth;
    if (points_.size() < 3)
        return smooth;
    for (size_t i = 2; i < points_.size(); ++i) {
        engine::Vec2 a = points_[i - 2].getPoint(), b = points_[i - 1].getPoint(),
                     c = points_[i].getPoint();
        float wa = points_[i - 2].getWidth(), wb = points_[i - 1].getWidth(),
              wc = points_[i].getWidth();
        engine::Vec2 m1 = (a + b) * 0.5f, m2 = (b + c) * 0.5f;
        float w1 = (wa + wb) * 0.5f, w2 = (wb + wc) * 0.5f;
        // About one step for every two points of distance, within 32 to 128. Midpoints (50, 0) and
        // (100, 50) are 70.7 apart, giving 35 steps; a distance of 10 would give 5 and is raised
        // to 32.
        int n = std::clamp(static_cast<int>(std::floor(m1.distance(m2) * 0.5f)), 32, 128);
        for (int k = 0; k < n; ++k) {
            float t = static_cast<float>(k) / n, u = 1 - t;
            LinePoint p;
            p.setPointAndWidth(m1 * (u * u) + b * (2 * u * t) + m2 * (t * t),
                               w1 * u * u + wb * 2 * u * t + w2 * t * t);
            smooth.push_back(p);
        }
        // The loop stops short of t = 1, so the curve's end is added here.
        LinePoint end;
        end.setPointAndWidth(m2, w2);
        smooth.push_back(end);
    }
    // The two points kept let the next call begin its curve at their midpoint, exactly where this
    // one ended. A call without new points then finds fewer than three and returns nothing.
    points_.erase(points_.begin(), points_.end() - 2);
    return smooth;
}

// Fewer than two points means nothing to draw, so idle frames do not open the canvas. Tool, colour
// and width are those in force now, not those at the time of the touch.
void DrawLayer::stamp(const std::vector<LinePoint>& points) {
    if (!canvas_ || points.size() < 2 || !engine::Director::getInstance()->getRenderer())
        return;
    canvas_->begin();
    // The last point is left out because the next batch of the same stroke starts on it.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        engine::Vec2 at = points[i].getPoint();
        if (eraserOn_ && eraserBrush_) {
            eraserBrush_->setPosition(at);
            eraserBrush_->visit(renderer(), engine::AffineTransform::IDENTITY, true);
        } else if (penBrush_) {
            penBrush_->setColor(engine::Color3B(static_cast<uint8_t>(penColor_.r * 255),
                                                static_cast<uint8_t>(penColor_.g * 255),
                                                static_cast<uint8_t>(penColor_.b * 255)));
            penBrush_->setOpacity(static_cast<uint8_t>(penColor_.a * 255));
            // The widths 5, 8 and 10 give scales of 0.5, 0.8 and 1.
            penBrush_->setScale(penWidth_ / 10);
            penBrush_->setPosition(at);
            penBrush_->visit(renderer(), engine::AffineTransform::IDENTITY, true);
        } else if (dotBrush_) {
            // Without the packaged brush picture a disc of the pen's width stands in.
            dotBrush_->clear();
            dotBrush_->drawDot(engine::Vec2::ZERO, penWidth_, penColor_);
            dotBrush_->setPosition(at);
            dotBrush_->visit(renderer(), engine::AffineTransform::IDENTITY, true);
        }
    }
    canvas_->end();
}

void DrawLayer::update(float) {
    stamp(calculateSmoothLinePoints());
}

bool DrawLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // What the last stroke left is stamped first; then a stroke that starts outside the
    // rectangle cannot join it.
    stamp(calculateSmoothLinePoints());
    points_.clear();
    // The trash's bounding box is in the background's coordinates, so the touch is converted to
    // that space before the test.
    if (trash_ && background_ &&
        trash_->getBoundingBox().containsPoint(
            background_->convertToNodeSpace(touch->getLocation()))) {
        trashOnTouch(trash_);
        // A tap on the trash clears the canvas; it must not leave a dot on the cleared canvas.
        return true;
    }
    engine::Vec2 p = pagePoint(touch);
    // The touch is still claimed, so a finger that starts outside can begin drawing once it moves
    // into the rectangle.
    if (!drawRect_.containsPoint(p))
        return true;
    // Three equal points are the fewest that make a curve. Both midpoints fall on the same spot,
    // so a plain tap leaves a dot.
    for (int i = 0; i < 3; ++i)
        addPointInPoints(p, penWidth_);
    return true;
}

void DrawLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    engine::Vec2 p = pagePoint(touch);
    // Points outside are dropped without ending the stroke; when the finger returns, the line
    // continues from the last points inside.
    if (!drawRect_.containsPoint(p))
        return;
    if (!points_.empty() && points_.back().getPoint().distance(p) < kMinStep)
        return;
    addPointInPoints(p, penWidth_);
}

// The closing point is added without the minimum step, and the next update stamps it.
void DrawLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::Vec2 p = pagePoint(touch);
    if (drawRect_.containsPoint(p))
        addPointInPoints(p, penWidth_);
}

}  // namespace PQ
