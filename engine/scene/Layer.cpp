#include "engine/scene/Layer.h"

#include "engine/base/Director.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/Renderer.h"

namespace engine {

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

std::string Layer::describe() const { return "<Layer name=" + getName() + ">"; }

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init() { return initWithColor(Color4B::TRANSPARENT); }

bool LayerColor::initWithColor(const Color4B& color) {
    Size size = Director::getInstance()->getWinSize();
    return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

Color4B LayerColor::getFillColor() const {
    const Color3B& c = getDisplayedColor();
    return Color4B(c.r, c.g, c.b, getDisplayedOpacity());
}

std::string LayerColor::describe() const { return "<LayerColor name=" + getName() + ">"; }

}  // namespace engine

namespace engine {

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform, bool) {
    Color4B fill = getFillColor();
    if (fill.a == 0 && blendFunc_ != BlendFunc::DISABLE)
        return;
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    Color4B color = vertexColor(Color3B(fill.r, fill.g, fill.b), fill.a,
                                blendFunc_ == BlendFunc::ALPHA_PREMULTIPLIED);
    TexturedQuad quad;
    quad.bl = {Vec2(0, 0), color, {0, 0}};
    quad.br = {Vec2(size.width, 0), color, {1, 0}};
    quad.tl = {Vec2(0, size.height), color, {0, 1}};
    quad.tr = {Vec2(size.width, size.height), color, {1, 1}};
    DrawState state;
    state.program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_POSITION_COLOR);
    state.blend = blendFunc_;
    renderer.drawQuad(state, quad, transform);
}

}  // namespace engine
