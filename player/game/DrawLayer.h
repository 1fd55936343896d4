#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/DrawNode.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "player/ComplexLineData.h"
#include "player/DrawingSaver.h"
#include "player/game/MiniGameLayer.h"

namespace PQ {

/// The "draw" game: a drawing board. Strokes inside the page's render rectangle are smoothed
/// and stamped, frame by frame, onto a canvas the size of the window (child tag 1000), in one of
/// 36 pen colours and 3 widths, or rubbed out with the eraser; the trash clears the canvas. The
/// canvas is saved as a PNG when asked and painted back when the page is built again.
/// Render thread only.
class DrawLayer : public MiniGameLayer, public DrawingSaver {
public:
    static constexpr int kCanvasTag = 1000;
    static constexpr int kEraserTag = 200;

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

protected:
    void startGame() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    /// Stamps the smoothed points gathered since the last frame onto the canvas.
    void update(float dt) override;

private:
    void stamp(const std::vector<LinePoint>& points);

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
};

}  // namespace PQ
