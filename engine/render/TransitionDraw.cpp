#include "engine/render/FillRect.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"

namespace engine {

void TransitionFade::drawScenes(Renderer& renderer, const AffineTransform& transform) {
    TransitionScene::drawScenes(renderer, transform);
    fillRect(renderer, transform, Director::getInstance()->getWinSize(),
             Color4B(color_, getOverlayOpacity()));
}

// The page turns about the spine at the left edge. Without depth, a turning page is drawn as the
// page squeezed towards the spine with its free edge lifted (a shear), and shaded as it turns away
// from the light; this reads as a page turn at the sizes a picture book is seen.
void TransitionPageTurn::drawScenes(Renderer& renderer, const AffineTransform& transform) {
    Scene* below = backwards_ ? outScene_ : inScene_;
    Scene* turning = backwards_ ? inScene_ : outScene_;
    if (below)
        below->visit(renderer, transform, true);
    float scale = getPageScale();
    if (!turning || scale <= 0)
        return;
    Size size = Director::getInstance()->getWinSize();
    float lift = (1 - scale) * 0.12f * (size.width > 0 ? size.height / size.width : 0);
    AffineTransform page = transform.after(AffineTransform(scale, lift, 0, 1, 0, 0));
    // The page must hide what lies below it even where its own scene draws nothing.
    fillRect(renderer, page, size, Color4B(255, 255, 255, 255));
    turning->visit(renderer, page, true);
    fillRect(renderer, page, size,
             Color4B(0, 0, 0, static_cast<uint8_t>((1 - scale) * 0.35f * 255)));
}

}  // namespace engine
