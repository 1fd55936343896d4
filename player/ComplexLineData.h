#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "player/BookValue.h"

namespace PQ {

/// A pair of sprite tags to be joined in the line game.
class ComplexLineTagData {
public:
    int getStartTag() const { return startTag_; }
    int getEndTag() const { return endTag_; }
    void setStartTag(const std::string& t) { startTag_ = readInt(t); }
    void setEndTag(const std::string& t) { endTag_ = readInt(t); }
    void clear() { *this = ComplexLineTagData(); }

private:
    int startTag_ = 0;
    int endTag_ = 0;
};

/// A line group of the "complexline" game: its id, mode and the tag pairs to join.
class ComplexLineData {
public:
    int getLineGroupId() const { return lineGroupId_; }
    void setLineGroupId(const std::string& id) { lineGroupId_ = readInt(id); }
    std::string getLineMode() const { return lineMode_; }
    void setLineMode(const std::string& m) { lineMode_ = m; }
    std::vector<ComplexLineTagData> getComplexLineTagData() const { return tags_; }
    void setComplexLineTagData(const ComplexLineTagData& t) { tags_.push_back(t); }
    void clear() { *this = ComplexLineData(); }

private:
    int lineGroupId_ = 0;
    std::string lineMode_;
    std::vector<ComplexLineTagData> tags_;
};

/// A stroke point of the drawing board: where and how wide.
class LinePoint {
public:
    void setPointAndWidth(engine::Vec2 point, float width) {
        point_ = point;
        width_ = width;
    }
    engine::Vec2 getPoint() const { return point_; }
    float getWidth() const { return width_; }
    void clear() { *this = LinePoint(); }

private:
    engine::Vec2 point_;
    float width_ = 0;
};

}  // namespace PQ
