#pragma once

#include <string>

#include "player/BookValue.h"

namespace PQ {

/// One video of a page. Its frame is x, y (the centre, × coordinate scale, no offset) and
/// width, height (× resource scale).
class MovieData {
public:
    std::string getMovieId() const { return movieId_; }
    void setMovieId(const std::string& m) { movieId_ = m; }
    Vec4 getFrame() const { return frame_; }
    void setFrame(const std::string& x, const std::string& y, const std::string& w,
                  const std::string& h, float cs, float rs);
    std::string getScalingMode() const { return scalingMode_; }
    void setScalingMode(const std::string& s) { scalingMode_ = s; }
    std::string getControlStyle() const { return controlStyle_; }
    void setControlStyle(const std::string& s) { controlStyle_ = s; }
    std::string getMovieSourceType() const { return movieSourceType_; }
    void setMovieSourceType(const std::string& s) { movieSourceType_ = s; }

    void clear() { *this = MovieData(); }

private:
    std::string movieId_;
    Vec4 frame_;
    std::string scalingMode_;
    std::string controlStyle_;
    std::string movieSourceType_;
};

}  // namespace PQ
