#pragma once

#include <new>

#include "engine/scene/Scene.h"

class SceneInfo;

/// The ordinary scene factory of a screen: a screen is a layer built from the scene's record
/// (SceneInfo), shown alone in a new scene.
///
/// Threads: render thread.
namespace ScreenKit {

/// A new scene holding `Layer::create(info)` under `tag` (-1: no tag). Null when either cannot be
/// made.
template <typename Layer>
engine::Scene* makeLayerScene(SceneInfo* info, int tag) {
    engine::Scene* scene = engine::Scene::create();
    Layer* layer = Layer::create(info);
    if (scene == nullptr || layer == nullptr)
        return nullptr;
    if (tag != -1)
        layer->setTag(tag);
    scene->addChild(layer);
    return scene;
}

/// The usual `create` of a layer whose `init` takes the scene's record.
template <typename Layer>
Layer* createSceneLayer(SceneInfo* info) {
    Layer* layer = new (std::nothrow) Layer();
    if (layer == nullptr)
        return nullptr;
    if (layer->init(info)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

}  // namespace ScreenKit
