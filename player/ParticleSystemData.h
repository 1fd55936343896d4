#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace PQ {

/// One particle effect of a page: a preset style, when it starts ("auto" or "touch"), its
/// texture and where it stands. A plain value.
class ParticleSystemData {
public:
    std::string getCategory() const { return category_; }
    void setCategory(const std::string& c) { category_ = c; }
    std::string getParticleStyle() const { return particleStyle_; }
    void setParticleStyle(const std::string& s) { particleStyle_ = s; }
    std::string getImageId() const { return imageId_; }
    void setImageId(const std::string& i) { imageId_ = i; }
    engine::Vec2 getPosition() const { return position_; }
    /// x × scale, y × scale; particles are not shifted by the window offset.
    void setPosition(const std::string& x, const std::string& y, float scale);
    int getZorder() const { return zorder_; }
    /// The text read as a float and truncated toward zero (2.9 gives 2, −2.9 gives −2).
    void setZorder(const std::string& z);

    void clear() { *this = ParticleSystemData(); }

private:
    std::string category_;
    std::string particleStyle_;
    std::string imageId_;
    engine::Vec2 position_;
    int zorder_ = 0;
};

}  // namespace PQ
