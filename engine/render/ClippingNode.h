#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// Draws its children only where its stencil node draws (or, inverted, only where it does not).
/// The stencil is drawn into the stencil buffer only, never to the screen, with this node's
/// transform as its parent's; it runs its actions like a child (it enters and leaves with this
/// node). With an alpha threshold below 1 only the stencil's pixels whose alpha is above the
/// threshold count; at 1 (the default) its whole geometry counts.
///
/// No stencil (or an invisible one) covers nothing: the children are hidden, or all shown when
/// inverted. Nesting goes Renderer::kMaxClipDepth deep; deeper levels draw unclipped, with a log
/// line. Render thread only.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    bool init(Node* stencil);

    Node* getStencil() const { return stencil_; }
    /// Retains `stencil`; null removes it.
    void setStencil(Node* stencil);
    bool isInverted() const { return inverted_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform,
               bool parentDirty) override;
    std::string describe() const override;

protected:
    ClippingNode() = default;
    ~ClippingNode() override;

private:
    Node* stencil_ = nullptr;  // retained
    bool inverted_ = false;
    float alphaThreshold_ = 1;
};

}  // namespace engine
