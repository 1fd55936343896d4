#include "engine/scene/Transition.h"

namespace engine {

void TransitionFade::drawScenes(Renderer& renderer, const AffineTransform& transform) {
    TransitionScene::drawScenes(renderer, transform);
}

void TransitionPageTurn::drawScenes(Renderer& renderer, const AffineTransform& transform) {
    TransitionScene::drawScenes(renderer, transform);
}

}  // namespace engine
