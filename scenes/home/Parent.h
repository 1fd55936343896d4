#pragma once

#include "engine/base/Value.h"
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}
class SceneInfo;

/// The parents' centre. This is its least form: an empty layer that keeps the scene's record,
/// re-shows a toast that a switch took away and reports its destruction to navigation; the screen
/// itself comes with its scene.
///
/// Threads: render thread.
class Parent : public engine::Layer {
public:
    /// A new scene holding the layer created with `info`.
    static engine::Scene* createScene(SceneInfo* info);
    static Parent* create(SceneInfo* info);
    using engine::Layer::init;
    virtual bool init(SceneInfo* info);
    void onEnterTransitionDidFinish() override;
    /// Reports to navigation that the scene is gone.
    ~Parent() override;

    SceneInfo* getInfo() const { return info_; }

private:
    SceneInfo* info_ = nullptr;
};
