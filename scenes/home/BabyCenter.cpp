/*
 * Wraps a layer in a scene, keeps the SceneInfo it was given, raises the scene's toast once the
 * enter transition is over and tells ControlScene of the end from its destructor.
 */
#include "scenes/home/BabyCenter.h"

#include "app/ControlScene.h"
#include "app/SceneInfo.h"
#include "app/Toast.h"
#include "scenes/StandInScene.h"

engine::Scene* BabyCenter::createScene(SceneInfo* info) {
    return makeStandInScene<BabyCenter>(info, 9);
}

BabyCenter* BabyCenter::create(SceneInfo* info) {
    return createStandInLayer<BabyCenter>(info);
}

bool BabyCenter::init(SceneInfo* info) {
    if (!engine::Layer::init())
        return false;
    info_ = info;
    return true;
}

void BabyCenter::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    Toast::SceneInitToast();
}

BabyCenter::~BabyCenter() {
    ControlScene::end();
}
