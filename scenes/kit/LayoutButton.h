#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

/// Moves the widget `name` out of a scene's layout `root` onto `layer` at z order 10, where the
/// scene then places it on the visible corner it belongs to; null when the layout lacks it. The
/// widget is held while it changes parents, and it is taken out without clean-up: clean-up drops
/// a widget's touch listener, and these widgets are the scene's buttons.
inline engine::ui::Widget* takeOutOfLayout(engine::Node* root, engine::Node* layer,
                                           const char* name) {
    auto* widget = dynamic_cast<engine::ui::Widget*>(root->getChildByName(name));
    if (widget == nullptr)
        return nullptr;
    engine::RefPtr<engine::ui::Widget> keep(widget);
    widget->removeFromParentAndCleanup(false);
    layer->addChild(widget, 10);
    return widget;
}
