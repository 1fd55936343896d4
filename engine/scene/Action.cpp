/*
 * An action that overrides nothing ends after one step; stopping keeps its original target.
 */
#include "engine/scene/Action.h"

namespace engine {

bool Action::isDone() const {
    return true;
}

void Action::startWithTarget(Node* target) {
    originalTarget_ = target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

}  // namespace engine
