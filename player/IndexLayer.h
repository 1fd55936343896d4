#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace PQ {

/// A stand-alone bookshelf for trying the player without the app: three shelves and a button
/// per book folder under "book_res/"; a button opens its book with simple callbacks.
///
/// Threads: render thread.
class IndexLayer : public engine::Layer {
public:
    static engine::Scene* createScene();
    static IndexLayer* create();
    bool init() override;
    void addBookInfo();
    void onClickBook(engine::Ref* sender);
    const std::vector<std::string>& books() const { return books_; }
    /// The code of the last book opened from the shelf (0 before any).
    int lastCode() const { return lastCode_; }

private:
    IndexLayer() = default;
    std::vector<std::string> books_;
    int lastCode_ = 0;
};

}  // namespace PQ
