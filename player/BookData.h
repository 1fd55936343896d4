#pragma once

#include <map>
#include <string>

#include "engine/base/Geometry.h"
#include "player/PageData.h"

namespace PQ {

/// The open book: its pages keyed by 1-based number and the three numbers that turned package
/// units into screen units. A plain value; copies are deep. clear() keeps the window offset.
/// Threads: any thread, one at a time per object (the player uses it on the render thread).
class BookData {
public:
    int getPages() const { return pages_; }
    void setPages(int pages) { pages_ = pages; }
    std::string getBookPath() const { return bookPath_; }
    void setBookPath(const std::string& p) { bookPath_ = p; }
    std::map<int, PageData> getPageData() const { return pageData_; }
    /// Stores a copy of the page as number page, replacing an earlier one.
    void setPageData(int page, const PageData& data) { pageData_[page] = data; }
    /// The page numbered page, or null; a read without a copy for callers that only look.
    const PageData* findPage(int page) const;
    float getResourcesScale() const { return resourcesScale_; }
    void setResourcesScale(float s) { resourcesScale_ = s; }
    float getCoordinateScale() const { return coordinateScale_; }
    void setCoordinateScale(float s) { coordinateScale_ = s; }
    engine::Vec2 getWinSizeOffset() const { return winSizeOffset_; }
    void setWinSizeOffset(engine::Vec2 off) { winSizeOffset_ = off; }

    void clear();

private:
    int pages_ = 0;
    std::string bookPath_;
    std::map<int, PageData> pageData_;
    float resourcesScale_ = 0;
    float coordinateScale_ = 0;
    engine::Vec2 winSizeOffset_;
};

}  // namespace PQ
