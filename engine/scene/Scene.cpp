/*
 * Sets up a scene sized to the director's window size, which init reads once, so that size must be
 * known beforehand.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

std::string Scene::describe() const {
    return "<Scene name=" + getName() + ">";
}

}  // namespace engine
