/*
 * Runs a bare layer through its life: the base init must succeed before the record is stored,
 * toasts wait until the transition has finished, and destruction calls ControlScene::end.
 */
#include "scenes/home/Parent.h"

#include "app/ControlScene.h"
#include "app/SceneInfo.h"
#include "app/Toast.h"
#include "scenes/StandInScene.h"

engine::Scene* Parent::createScene(SceneInfo* info) {
    return makeStandInScene<Parent>(info, -1);
}

Parent* Parent::create(SceneInfo* info) {
    return createStandInLayer<Parent>(info);
}

bool Parent::init(SceneInfo* info) {
    if (!engine::Layer::init())
        return false;
    info_ = info;
    return true;
}

void Parent::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    Toast::SceneInitToast();
}

Parent::~Parent() {
    ControlScene::end();
}
