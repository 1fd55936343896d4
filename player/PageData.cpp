/*
 * Turns a page's rectangle from the book's centre-based text values into the engine's corner-based
 * form, and picks the page's first animation group set.
 */
#include "player/PageData.h"

#include "engine/base/Log.h"

namespace PQ {

std::vector<AnimationGroupData> PageData::getAnimationGroupSetData() const {
    if (groupSets_.empty()) {
        engine::log("animationGroupSet.size() error");
        return {};
    }
    return groupSets_.front().getAnimationGroupData();
}

engine::Rect PageData::getRenderRect() const {
    // A centre of (100, 50) with size 40 by 20 gives the origin (80, 40).
    return engine::Rect(rectX_ - rectW_ / 2, rectY_ - rectH_ / 2, rectW_, rectH_);
}

void PageData::setRenderRect(const std::string& x, const std::string& y, const std::string& w,
                             const std::string& h, float cs, engine::Vec2 off) {
    rectX_ = readFloat(x) * cs - off.x;
    rectY_ = readFloat(y) * cs - off.y;
    rectW_ = readFloat(w) * cs;
    rectH_ = readFloat(h) * cs;
}

}  // namespace PQ
