/*
 * Puts a layer that keeps its SceneInfo into a scene, raises the scene's toast only after the
 * enter transition has finished, and calls ControlScene::end when the layer is destroyed.
 */
#include "scenes/home/BookRoom.h"

#include "app/ControlScene.h"
#include "app/SceneInfo.h"
#include "app/Toast.h"
#include "scenes/StandInScene.h"

engine::Scene* BookRoom::createScene(SceneInfo* info) {
    return makeStandInScene<BookRoom>(info, -1);
}

BookRoom* BookRoom::create(SceneInfo* info) {
    return createStandInLayer<BookRoom>(info);
}

bool BookRoom::init(SceneInfo* info) {
    if (!engine::Layer::init())
        return false;
    info_ = info;
    return true;
}

void BookRoom::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    Toast::SceneInitToast();
}

BookRoom::~BookRoom() {
    ControlScene::end();
}
