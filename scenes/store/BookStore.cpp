#include "scenes/store/BookStore.h"

#include "app/ControlScene.h"
#include "app/SceneInfo.h"
#include "app/Toast.h"
#include "scenes/StandInScene.h"

engine::Scene* BookStore::createScene(SceneInfo* info) {
    return makeStandInScene<BookStore>(info, -1);
}

BookStore* BookStore::create(SceneInfo* info) {
    return createStandInLayer<BookStore>(info);
}

bool BookStore::init(SceneInfo* info) {
    if (!engine::Layer::init())
        return false;
    info_ = info;
    return true;
}

void BookStore::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    Toast::SceneInitToast();
}

BookStore::~BookStore() {
    ControlScene::end();
}

int BookStore::getBookStoreId() const {
    return info_ == nullptr ? 0 : info_->getData("bookStoreId", engine::Value(0)).asInt();
}

int BookStore::getIndex() const {
    return info_ == nullptr ? 0 : info_->getData("index", engine::Value(0)).asInt();
}
