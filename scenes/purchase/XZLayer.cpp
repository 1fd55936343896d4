/*
 * Builds a one-line message pop-up inside a deferred callback, wires its close control and only
 * then hands it to the scene.
 */
#include "scenes/purchase/XZLayer.h"

#include <utility>

#include "app/MRWLayer.h"
#include "engine/ui/Widget.h"
#include "scenes/kit/ScreenPopups.h"

const char* const XZLayer::kLayerName = "showShareRedPacket";

void XZLayer::safe_ShowShareRedPacket(std::string text) {
    // The text moves into the closure, which owns it until the deferred call runs, whatever
    // happens to the caller's string.
    ScreenKit::later([text = std::move(text)]() {
        MRWLayer* box = ScreenKit::popup(kLayerName, "MessageBox/csb/fxz_box.csb");
        if (box == nullptr)
            return;
        // The mask and the envelope take the touches meant for what lies below.
        for (const char* name : {"Image_6", "Image_1"}) {
            if (engine::ui::Widget* cover = box->findControl(name))
                cover->setTouchEnabled(true);
        }
        ScreenKit::setText(box->getParentNode(), "Text_2", text);
        ScreenKit::onTap(box->findControl("Image_4"), [box]() { ScreenKit::removeNode(box); });
        box->setName(kLayerName);
        ScreenKit::show(box, kZOrder);
    });
}
