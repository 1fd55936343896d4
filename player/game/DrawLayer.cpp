#include "player/game/DrawLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/BlendFunc.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "player/game/GameController.h"
#include "player/game/GameLayer.h"

namespace PQ {
namespace {

struct PenColor {
    int tag;
    uint8_t r, g, b;
};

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

constexpr float kWidths[] = {5.0f, 8.0f, 10.0f};
constexpr float kMinStep = 1.5f;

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
    penBrush_ = engine::Sprite::create("penHead7.png");
    if (!penBrush_)
        dotBrush_ = engine::DrawNode::create();
    scheduleUpdate();
    return true;
}

void DrawLayer::startGame() {
    if (!controller())
        return;
    drawRect_ = controller()->getRenderRect();
    readRenderTexture(engine::FileUtils::getInstance()->getWritablePath() +
                      controller()->getDrawFilePath() +
                      std::to_string(controller()->getCurrentPage()) + ".png");
}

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
    if (!eraserBrush_) {
        eraserBrush_ = engine::DrawNode::create();
        eraserBrush_->drawSolidCircle(engine::Vec2::ZERO, 60, 0, 100, engine::Color4F(0, 0, 0, 0),
                                      0, engine::Color4F(0, 0, 0, 0));
        eraserBrush_->setBlendFunc(engine::BlendFunc::DISABLE);
    }
}

void DrawLayer::trashOnTouch() {
    if (canvas_)
        canvas_->clear(0, 0, 0, 0);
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
    canvas_->begin();
    picture->visit(renderer(), engine::AffineTransform::IDENTITY, true);
    canvas_->end();
    engine::TextureCache::getInstance()->removeTextureForKey(path);
}

void DrawLayer::addPointInPoints(const engine::Vec2& point, float width) {
    LinePoint p;
    p.setPointAndWidth(point, width);
    points_.push_back(p);
}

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
        int n = std::clamp(static_cast<int>(std::floor(m1.distance(m2) * 0.5f)), 32, 128);
        for (int k = 0; k < n; ++k) {
            float t = static_cast<float>(k) / n, u = 1 - t;
            LinePoint p;
            p.setPointAndWidth(m1 * (u * u) + b * (2 * u * t) + m2 * (t * t),
                               w1 * u * u + wb * 2 * u * t + w2 * t * t);
            smooth.push_back(p);
        }
        LinePoint end;
        end.setPointAndWidth(m2, w2);
        smooth.push_back(end);
    }
    points_.erase(points_.begin(), points_.end() - 2);
    return smooth;
}

void DrawLayer::stamp(const std::vector<LinePoint>& points) {
    if (!canvas_ || points.size() < 2 || !engine::Director::getInstance()->getRenderer())
        return;
    canvas_->begin();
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
    engine::Vec2 p = pagePoint(touch);
    if (!drawRect_.containsPoint(p))
        return true;
    for (int i = 0; i < 3; ++i)
        addPointInPoints(p, penWidth_);
    return true;
}

void DrawLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    engine::Vec2 p = pagePoint(touch);
    if (!drawRect_.containsPoint(p))
        return;
    if (!points_.empty() && points_.back().getPoint().distance(p) < kMinStep)
        return;
    addPointInPoints(p, penWidth_);
}

void DrawLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::Vec2 p = pagePoint(touch);
    if (drawRect_.containsPoint(p))
        addPointInPoints(p, penWidth_);
}

}  // namespace PQ
