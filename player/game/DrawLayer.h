#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/DrawNode.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"
#include "player/ComplexLineData.h"
#include "player/DrawingSaver.h"
#include "player/game/MiniGameLayer.h"

namespace PQ {

/// The "draw" game: a drawing board. Strokes inside the page's render rectangle are smoothed
/// and stamped, frame by frame, onto a canvas the size of the window (child tag 1000), in one of
/// 36 pen colours and 3 widths, or rubbed out with the eraser; the trash clears the canvas. The
/// canvas is saved as a PNG when asked and painted back when the page is built again.
/// The tools sit on a panel along the bottom (child tag 1001): a scrolling strip of pen buttons,
/// the width menu, the eraser, the trash and the item that slides the panel open and closed.
/// Its pictures are "Canves/1024X768/" + name + "ipad.png", laid out in a 1024 x 768 design
/// space that the panel scales to the window. Render thread only.
class DrawLayer : public MiniGameLayer, public DrawingSaver {
public:
    static constexpr int kCanvasTag = 1000;
    static constexpr int kEraserTag = 200;
    static constexpr int kPanelTag = 1001;
    static constexpr int kBackgroundTag = 1;
    static constexpr int kPenScrollTag = 109;
    static constexpr int kWidthMenuTag = 110;
    static constexpr int kTrashTag = 108;
    /// How far (design points) the panel rises when it opens: closed, the whole tray (background,
    /// arrows, pens, eraser, trash) lies below the bottom edge and only the open button shows;
    /// open, every part of it is inside the screen.
    static constexpr float kPanelRise = 134;

    static DrawLayer* create() { return engine::createAutoreleased<DrawLayer>(); }
    bool init() override;

    /// Selects the pen of button tag 101 to 136 (its colour; the eraser goes off).
    void colorPenSelect(int tag);
    /// Sets the pen colour of button tag 101 to 136; other tags change nothing.
    void colorSelect(int tag);
    /// Sets the pen width of width item 1, 2 or 3 (5, 8, 10 points).
    void colorPenWidthSelect(int item);
    /// Turns the eraser on (a second press changes nothing).
    void earserCallback();
    /// Clears the whole canvas to transparent.
    void trashOnTouch();

    /// A pen button was pressed: it rises and becomes the current tool, its sound plays, the
    /// width menu shows above it and the pen colour follows it.
    void colorPenSelectCallback(engine::Ref* pen);
    /// A width item was pressed: it alone shows selected and the pen width follows it.
    void colorPenWidthSelectCallback(engine::Ref* item);
    /// The eraser button was pressed: it rises and becomes the current tool.
    void earserCallback(engine::Ref* button);
    /// The open/close item was pressed: the panel slides up (or down) with its tools.
    void canvesCallback(engine::Ref* item);
    /// Scrolls the pen strip one page (six pens) to the left or right.
    void colorPenLeftCallback(engine::Ref* sender);
    void colorPenRightCallback(engine::Ref* sender);
    /// Clears the canvas and plays the trash's six-frame animation once.
    void trashOnTouch(engine::Sprite* trash);

    /// Writes the canvas as a PNG with alpha at once, `path` relative to the writable
    /// directory (absolute paths as given). False when it cannot be written.
    bool saveRenderTexture(const std::string& path);
    /// The reading session's way to `saveRenderTexture`.
    bool saveDrawing(const std::string& fileName) override { return saveRenderTexture(fileName); }
    /// Paints a saved picture onto the canvas when the file exists, and drops it from the
    /// texture cache.
    void readRenderTexture(const std::string& path);

    /// Appends a stroke point.
    void addPointInPoints(const engine::Vec2& point, float width);
    /// The points to stamp for the stroke points gathered so far; afterwards only the last two
    /// stroke points remain. Fewer than three points give nothing.
    std::vector<LinePoint> calculateSmoothLinePoints();

    engine::RenderTexture* getCanvas() const { return canvas_; }
    engine::Color4F getPenColor() const { return penColor_; }
    float getPenWidth() const { return penWidth_; }
    bool isEraserOn() const { return eraserOn_; }
    int getCurrentToolTag() const { return currentToolTag_; }
    size_t getStrokePointCount() const { return points_.size(); }
    bool isPanelOpen() const { return panelOpen_; }
    engine::Node* getPanel() const { return panel_; }
    engine::ui::ScrollView* getPenScrollView() const { return penScroll_; }
    engine::ui::Menu* getWidthMenu() const { return widthMenu_; }
    engine::ui::Button* getEraserButton() const { return eraserButton_; }
    engine::Sprite* getTrash() const { return trash_; }
    engine::ui::MenuItemImage* getOpenItem() const { return openItem_; }
    /// The pen button of tag 101 to 136, or null.
    engine::ui::Button* getPenButton(int tag) const;

protected:
    void startGame() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    /// Stamps the smoothed points gathered since the last frame onto the canvas.
    void update(float dt) override;

private:
    void stamp(const std::vector<LinePoint>& points);
    void buildPanel();
    /// The current tool goes down and `tool` rises in its place.
    void switchTool(engine::Node* tool);
    void showWidthMenu(bool visible);
    void onPenScroll(engine::ui::ScrollView::EventType type);

    engine::RenderTexture* canvas_ = nullptr;  // child of this layer
    engine::Color4F penColor_;
    float penWidth_ = 5.0f;
    std::vector<LinePoint> points_;
    engine::Rect drawRect_;
    int currentToolTag_ = 101;
    bool eraserOn_ = false;
    engine::RefPtr<engine::DrawNode> eraserBrush_;
    engine::RefPtr<engine::Sprite> penBrush_;
    engine::RefPtr<engine::DrawNode> dotBrush_;

    // The panel's parts are its descendants; the width items are held as well.
    engine::Node* panel_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::ui::ScrollView* penScroll_ = nullptr;
    engine::ui::Menu* widthMenu_ = nullptr;
    std::vector<engine::RefPtr<engine::ui::MenuItemImage>> widthItems_;
    engine::ui::Button* eraserButton_ = nullptr;
    engine::Sprite* trash_ = nullptr;
    engine::ui::MenuItemImage* openItem_ = nullptr;
    engine::Node* currentTool_ = nullptr;
    bool panelOpen_ = false;
    float sx_ = 1, sy_ = 1;
};

}  // namespace PQ
