#include <cstdint>
#include <utility>

#include "app/App.h"
#include "app/Events.h"
#include "app/MRWStruct.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

namespace {

void onRenderThread(std::function<void()> task) {
    engine::Director::getInstance()->getScheduler()->runOnRenderThread(std::move(task));
}

// Transitions switch the dispatcher off; a post must get through all the same. Switching on from
// the poster is an atomic store; the task switches on again in case a transition began meanwhile.
void dispatch(const std::string& name, void* userData) {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->setEnabled(true);
    dispatcher->dispatchCustomEvent(name, userData);
}

}  // namespace

namespace Events {

void sendNotify(std::string name, std::string, int value) {
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    onRenderThread([name = std::move(name), value] {
        void* userData = nullptr;
        if (value != -999)
            userData = reinterpret_cast<void*>(static_cast<intptr_t>(value));
        dispatch(name, userData);
    });
}

void sendNotify4MRWStruct(std::string name, long long number, std::string text, std::string tag) {
    App::log(tag + "::sendNotify = " + name);
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    onRenderThread([name, number, text = std::move(text)] {
        // The dispatch owns the record: every listener reads the same one, and it goes once they
        // all have run (a listener that wants to keep it retains it).
        MRWStruct* record = new MRWStruct(number, text, nullptr);
        dispatch(name, record);
        record->release();
    });
    App::log(tag + "::sendNotify = " + name + "---END");
}

}  // namespace Events
