/*
 * Carries a book's id into a layer whose init adds no children; navigation hears when it is
 * destroyed.
 */
#include "scenes/store/BookInfo.h"

#include "app/ControlScene.h"
#include "app/SceneInfo.h"
#include "app/Toast.h"
#include "scenes/StandInScene.h"

engine::Scene* BookInfo::createScene(SceneInfo* info) {
    return makeStandInScene<BookInfo>(info, -1);
}

BookInfo* BookInfo::create(SceneInfo* info) {
    return createStandInLayer<BookInfo>(info);
}

bool BookInfo::init(SceneInfo* info) {
    if (!engine::Layer::init())
        return false;
    info_ = info;
    return true;
}

void BookInfo::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    Toast::SceneInitToast();
}

BookInfo::~BookInfo() {
    ControlScene::end();
}

// A missing record and a record without "bookId" both give 0, so callers cannot tell them apart.
int BookInfo::getBookId() const {
    return info_ == nullptr ? 0 : info_->getData("bookId", engine::Value(0)).asInt();
}
