/*
 * Clips a node's children to the shape drawn by a separate stencil node. The stencil is retained
 * but is not in the child list, so each lifecycle call is passed on to it by hand. `visit` drives
 * the renderer in a fixed order: begin the stencil, draw it, switch to content, draw the children,
 * end the clip.
 */
#include "engine/render/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() {
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    if (node->init(stencil)) {
        node->autorelease();
        return node;
    }
    // Drops the reference held since `new`, which destroys the node.
    node->release();
    return nullptr;
}

ClippingNode::~ClippingNode() {
    if (stencil_)
        stencil_->release();
}

bool ClippingNode::init() {
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil) {
    if (!Node::init())
        return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_)
        return;
    // Retained before the old stencil is released, in case the old one holds the last reference to
    // the new one.
    if (stencil)
        stencil->retain();
    if (stencil_) {
        if (stencil_->isRunning()) {
            stencil_->onExitTransitionDidStart();
            stencil_->onExit();
        }
        stencil_->release();
    }
    stencil_ = stencil;
    // A stencil set on a running node has missed the enter calls, so it gets them now.
    if (stencil_ && isRunning()) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_)
        stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_)
        stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    // On the way out the stencil goes first, the reverse of `onEnter`.
    if (stencil_)
        stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_)
        stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_)
        stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform,
                         bool parentDirty) {
    if (!isVisible())
        return;
    if (!stencil_ || !stencil_->isVisible()) {
        // An empty stencil hides everything, so only an inverted node shows its children.
        if (inverted_)
            Node::visit(renderer, parentTransform, parentDirty);
        return;
    }
    // False means no clip was begun, so the children draw unclipped and `endClip` must not be
    // called.
    if (!renderer.beginClipStencil(inverted_, alphaThreshold_)) {
        Node::visit(renderer, parentTransform, parentDirty);
        return;
    }
    AffineTransform world = parentTransform.after(getNodeToParentTransform());
    // Passes true so that the stencil recomputes its transforms whatever `parentDirty` says.
    stencil_->visit(renderer, world, true);
    renderer.beginClipContent();
    // Takes `parentTransform`, not `world`, since Node::visit applies this node's own transform
    // itself.
    Node::visit(renderer, parentTransform, parentDirty);
    renderer.endClip();
}

// With tag 3, name "hole" and inversion this gives "<ClippingNode tag=3 name=hole inverted>".
std::string ClippingNode::describe() const {
    std::string text = "<ClippingNode";
    if (getTag() != INVALID_TAG)
        text += " tag=" + std::to_string(getTag());
    if (!getName().empty())
        text += " name=" + getName();
    return text + (inverted_ ? " inverted>" : ">");
}

}  // namespace engine
