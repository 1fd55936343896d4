#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// The root of a running tree: sized to the director's design size, its bottom-left corner at
/// the origin.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    /// True for the scenes that animate a change of scene.
    virtual bool isTransition() const { return false; }
    std::string describe() const override;
};

}  // namespace engine
