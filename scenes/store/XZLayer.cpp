/*
 * Builds a one-button notice box in a step queued for the render thread and adds it to whichever
 * scene is running when that step executes; without a scene it logs and drops the notice.
 */
#include "scenes/store/XZLayer.h"

#include <utility>

#include "app/App.h"
#include "app/MRWLayer.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

const char* const XZLayer::kLayerName = "showShareRedPacket";

void XZLayer::safe_ShowShareRedPacket(std::string text) {
    // The lambda holds its own string, since it may run after this call has returned.
    engine::Director::getInstance()->getScheduler()->runOnRenderThread([text = std::move(text)]() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (scene == nullptr) {
            App::log("XZLayer::safe_ShowShareRedPacket: no running scene");
            return;
        }
        MRWLayer* box = MRWLayer::MyMessageBox(text, "", nullptr, "", nullptr);
        if (box == nullptr)
            return;
        // A notice, not a question: only the first button, which closes it, stays.
        for (const char* name : {"Button_2", "Text_10"}) {
            if (engine::ui::Widget* control = box->findControl(name))
                control->setVisible(false);
        }
        box->setName(kLayerName);
        scene->addChild(box, kZOrder);
    });
}
