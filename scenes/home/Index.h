#pragma once

#include <functional>

#include "engine/base/Value.h"
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}
class SceneInfo;

/// The home scene. This is its least form: an empty layer that keeps the scene's record, re-shows a
/// toast that a switch took away and reports its destruction to navigation; the screen itself comes
/// with its scene.
///
/// Threads: render thread.
class Index : public engine::Layer {
public:
    /// A new scene holding the layer created with `info`.
    static engine::Scene* createScene(SceneInfo* info);
    static Index* create(SceneInfo* info);
    using engine::Layer::init;
    virtual bool init(SceneInfo* info);
    void onEnterTransitionDidFinish() override;
    /// Reports to navigation that the scene is gone.
    ~Index() override;

    SceneInfo* getInfo() const { return info_; }

    /// The parents' gate: a box, centred in the visible size, that asks for one of three colour
    /// buttons; the right one runs `callback` and then closes the box, a wrong one or the close
    /// button only close it, and the box swallows every other touch. The caller adds the returned
    /// root (autoreleased) to a layer; null (logged) when the layout cannot be built.
    static engine::Node* SelectLayer(std::function<void()> callback);

private:
    SceneInfo* info_ = nullptr;
};
