#pragma once

#include <string>

#include "engine/layout/LayoutDocument.h"

namespace engine {

class Node;

/// Makes the object of one layout node without its children: the kind's node or widget with its
/// pictures, texts, settings and geometry, autoreleased. Null, with a log line naming `context`,
/// when the object cannot be made (a kind built elsewhere, such as references, included).
/// Render thread only, like everything here.
Node* makeLayoutNode(const NodeDescription& description, const std::string& context);

/// Sets what every kind shares: name, tag, anchor (the kind's default when absent), size when
/// given, position, scale, rotation, visibility, opacity and colour. Opacity cascades to children
/// so that fading a group fades all of it.
void applyNodeProperties(Node* node, const NodeDescription& description);

/// Puts a built child where a parent of `parentKind` keeps children: a list view's items, a
/// scroll view's inner container, else the node itself. False, with a log line naming
/// `context`, when the parent cannot take it (a list view's items are widgets).
bool addLayoutChild(Node* parent, NodeKind parentKind, Node* child, int z,
                    const std::string& context);

}  // namespace engine
