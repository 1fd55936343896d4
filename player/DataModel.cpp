/*
 * Turns the decimal texts of a book description into screen numbers and resets the data objects
 * between uses. Each setter reads through readFloat, so an unreadable text becomes 0 and no setter
 * fails. Scaling happens here, once, and the stored values are ready to draw with. Some of the
 * clears keep a field on purpose, so a cleared object is not always equal to a new one.
 */
#include <cmath>

#include "player/BookData.h"
#include "player/KeyPathData.h"
#include "player/MovieData.h"
#include "player/ParticleSystemData.h"
#include "player/SubtitleData.h"

namespace PQ {

void BookData::clear() {
    // Assigning a new object resets every field, so the offset is saved first and put back
    // afterwards.
    engine::Vec2 keep = winSizeOffset_;
    *this = BookData();
    winSizeOffset_ = keep;
}

// The pointer leads into the book's own map, so it must not be used after clear; a page number
// without an entry gives null.
const PageData* BookData::findPage(int page) const {
    auto it = pageData_.find(page);
    return it == pageData_.end() ? nullptr : &it->second;
}

void SubtitleData::setPosition(const std::string& x, const std::string& y, float scale,
                               engine::Vec2 offset) {
    // The offset is subtracted after scaling, so it is in screen units: "100" at scale 2 with
    // offset 30 gives 170.
    position_ = {readFloat(x) * scale - offset.x, readFloat(y) * scale - offset.y};
}

void ParticleSystemData::setPosition(const std::string& x, const std::string& y, float scale) {
    position_ = {readFloat(x) * scale, readFloat(y) * scale};
}

void ParticleSystemData::setZorder(const std::string& z) {
    // Truncation goes toward zero: "2.7" gives 2 and "-2.7" gives -2.
    float value = std::trunc(readFloat(z));
    // A z-order beyond int is no z-order a book can mean; keep it in range rather than overflow.
    if (value > 1e9f)
        value = 1e9f;
    if (value < -1e9f)
        value = -1e9f;
    zorder_ = static_cast<int>(value);
}

void MovieData::setFrame(const std::string& x, const std::string& y, const std::string& w,
                         const std::string& h, float cs, float rs) {
    // The corner takes the coordinate scale and the size the resource scale: with cs 2 and rs 1,
    // "10", "10", "300", "200" becomes 20, 20, 300, 200.
    frame_ = {readFloat(x) * cs, readFloat(y) * cs, readFloat(w) * rs, readFloat(h) * rs};
}

void KeyPointData::setPosition(const std::string& x, const std::string& y, float cs,
                               engine::Vec2 off) {
    position_ = {readFloat(x) * cs - off.x, readFloat(y) * cs - off.y};
}

void KeyPointData::clear() {
    // The times text outlives a clear, unlike the position and the other fields.
    std::string times = times_;
    *this = KeyPointData();
    times_ = times;
}

void NormalPointData::setPosition(const std::string& x, const std::string& y, float cs,
                                  engine::Vec2 off) {
    position_ = {readFloat(x) * cs - off.x, readFloat(y) * cs - off.y};
}

void NormalPointData::clear() {
    std::string times = times_;
    *this = NormalPointData();
    times_ = times;
}

void KeyPathData::clear() {
    normals_.clear();
    start_.clear();
    end_.clear();
}

}  // namespace PQ
