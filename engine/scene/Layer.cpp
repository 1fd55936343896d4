/*
 * Sets up plain layers and colour-filled ones, sized to the director's window unless a size is
 * given. The colour initialisers all end in the one taking a width and height, which stores the
 * fill as the node's own colour and opacity. Node's cascade therefore applies to it, and
 * getFillColor reads back the displayed result.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"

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
    // The call is qualified because LayerColor::init leads back here, so a virtual call would
    // recurse without end. It also sets the window size, so the requested size must be set after
    // it.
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
