/*
 * Provides an empty layer for the login scene: init keeps the scene record without taking
 * ownership, the finished transition calls Toast::SceneInitToast, and the destructor reports
 * through ControlScene::end.
 */
#include "scenes/home/Login.h"

#include "app/ControlScene.h"
#include "app/SceneInfo.h"
#include "app/Toast.h"
#include "scenes/StandInScene.h"

engine::Scene* Login::createScene(SceneInfo* info) {
    return makeStandInScene<Login>(info, 9);
}

Login* Login::create(SceneInfo* info) {
    return createStandInLayer<Login>(info);
}

bool Login::init(SceneInfo* info) {
    if (!engine::Layer::init())
        return false;
    info_ = info;
    return true;
}

void Login::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    Toast::SceneInitToast();
}

Login::~Login() {
    ControlScene::end();
}
