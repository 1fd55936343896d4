#include "scenes/home/Index.h"

#include "app/ControlScene.h"
#include "app/SceneInfo.h"
#include "app/Toast.h"
#include "scenes/StandInScene.h"

engine::Scene* Index::createScene(SceneInfo* info) {
    return makeStandInScene<Index>(info, -1);
}

Index* Index::create(SceneInfo* info) {
    return createStandInLayer<Index>(info);
}

bool Index::init(SceneInfo* info) {
    if (!engine::Layer::init())
        return false;
    info_ = info;
    return true;
}

void Index::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    Toast::SceneInitToast();
}

Index::~Index() {
    ControlScene::end();
    ControlScene::clear();
}
