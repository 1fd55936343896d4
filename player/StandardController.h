#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "player/BookData.h"

namespace PQ {

/// The data of the standard page being shown.
///
/// Threads: render thread.
class StandardController {
public:
    /// Copies the open book and, when it has that page, the page.
    void setCurrentPage(int page);
    PageData getPageData() const { return page_; }
    std::map<int, SpriteData> getSpriteMap() const { return page_.getSpriteData(); }
    std::vector<AnimationGroupData> getAnimationGroupDataVector() const {
        return page_.getAnimationGroupSetData();
    }
    /// The page's sprite with that tag, or an empty one.
    SpriteData getSpriteDataFromSpriteTag(int tag) const;
    std::string getPageType() const { return page_.getPageType(); }
    std::string getPlayBackgroundMusic() const { return page_.getSoundId(); }
    std::vector<MovieData> getMovieData() const { return page_.getMovieData(); }
    std::vector<ParticleSystemData> getParticleSystemData() const {
        return page_.getParticleSystemData();
    }
    int getBookPages() const { return book_.getPages(); }

private:
    BookData book_;
    PageData page_;
};

/// Makes the engine sprite of a standard page's sprite.
class SpriteController {
public:
    /// A sprite placed as the data says, from the texture cache when preloaded; null when the
    /// picture is missing or its name leaves the image folder.
    engine::Sprite* getSpriteFromSpriteData(const SpriteData& data, const std::string& imageFolder);
    /// The opacity of a book, clamped to 0–255 (books may hold any number).
    static uint8_t clampOpacity(float opacity);
};

}  // namespace PQ
