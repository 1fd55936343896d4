/*
 * Builds a layer whose init adds no children: it keeps the scene record, calls the toast hook once
 * the entry transition is over, and tells navigation when it is destroyed.
 */
#include "scenes/store/BookCityScene.h"

#include "app/ControlScene.h"
#include "app/SceneInfo.h"
#include "app/Toast.h"
#include "scenes/StandInScene.h"

engine::Scene* BookCityScene::createScene(SceneInfo* info) {
    return makeStandInScene<BookCityScene>(info, -1);
}

BookCityScene* BookCityScene::create(SceneInfo* info) {
    return createStandInLayer<BookCityScene>(info);
}

bool BookCityScene::init(SceneInfo* info) {
    if (!engine::Layer::init())
        return false;
    info_ = info;
    return true;
}

void BookCityScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    Toast::SceneInitToast();
}

BookCityScene::~BookCityScene() {
    ControlScene::end();
}
