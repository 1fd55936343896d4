/*
 * Schedules one call of finish, which restarts the timing before removing the layer, because the
 * removal can destroy it.
 */
#include "scenes/home/RestRemind.h"

#include "app/App.h"

RestRemind* RestRemind::create() {
    return engine::createAutoreleased<RestRemind>();
}

bool RestRemind::init() {
    if (!Layer::init())
        return false;
    scheduleOnce([this](float) { finish(); }, kRestSeconds, "RestRemind::countdown");
    return true;
}

void RestRemind::finish() {
    App::protectedTiming();
    removeFromParent();
}
