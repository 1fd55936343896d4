#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Sprite.h"
#include "player/AnimationGroupData.h"
#include "player/BookData.h"
#include "player/ComplexLineData.h"
#include "player/KeyPathData.h"
#include "player/PageData.h"
#include "player/ParticleSystemData.h"
#include "player/SpriteData.h"

namespace PQ {

/// The data of one game page, shared by the game page and its mini-game layer (as that layer's
/// user object): the page's game sprites, the sprites placed from them and the page-wide values
/// the mini-games read. Render thread only.
class GameController : public engine::Ref {
public:
    /// One placed sprite and its data. The entry keeps the sprite alive.
    using SpriteEntry = std::pair<engine::RefPtr<engine::Sprite>, GameSpriteData>;

    /// A new autoreleased controller; the creator retains it.
    static GameController* create();
    bool init() { return true; }

    /// Copies the open book of the book parser and its page `page` into this controller: the
    /// sprites, groups, key paths, line groups, render rectangle, types, folder, scale and the
    /// drawing folder. No such page: the page's values stay as they were.
    void setCurrentPage(int page);

    /// Copies of the book and of its page as setCurrentPage took them (empty before).
    BookData getBookData() const { return book_; }
    PageData getPageData() const { return page_; }
    /// The book's page count, the page's type ("game"), its narration's sound id and its
    /// particle effects, read from those copies.
    int getBookPages() const { return book_.getPages(); }
    std::string getPageType() const { return page_.getPageType(); }
    std::string getPlayBackgroundMusic() const { return page_.getSoundId(); }
    std::vector<ParticleSystemData> getParticleSystemData() const {
        return page_.getParticleSystemData();
    }

    /// The page's narration interrupt value, used when sprite sounds play.
    std::string getInterrupt() const { return interrupt_; }
    void setInterrupt(const std::string& interrupt) { interrupt_ = interrupt; }

    /// The page's game sprites in page order.
    std::vector<GameSpriteData> getGameSpriteVector() const { return gameSprites_; }
    void setGameSpriteVector(const std::vector<GameSpriteData>& sprites) { gameSprites_ = sprites; }

    /// Records the data of a placed sprite; a sprite recorded before keeps its place in the order
    /// and takes the new data.
    void setGameSpriteAndDataMap(engine::Sprite* sprite, const GameSpriteData& data);
    /// The placed sprites in page order (the order in which they were recorded), so that ties
    /// are broken the same way on every run.
    std::vector<SpriteEntry> getGameSpriteAndDataMap() const { return sprites_; }

    /// The folder of the open book (no trailing "/") and its resource scale.
    std::string getBookPath() const { return bookPath_; }
    void setBookPath(const std::string& path) { bookPath_ = path; }
    float getResourcesScale() const { return resourcesScale_; }
    void setResourcesScale(float scale) { resourcesScale_ = scale; }

    /// The page's number (1-based), game type and isOrder value.
    int getCurrentPage() const { return currentPage_; }
    void setCurrentPageNumber(int page) { currentPage_ = page; }
    std::string getGameType() const { return gameType_; }
    void setGameType(const std::string& type) { gameType_ = type; }
    std::string getIsOrder() const { return isOrder_; }
    void setIsOrder(const std::string& isOrder) { isOrder_ = isOrder; }

    /// Where the drawing board keeps its pictures, relative to the writable directory: the
    /// picture of page n is this + n + ".png".
    /// The drawings' folder: the one this page was given, else the session's as it is now (the
    /// first page is built while the book opens, before its opener names the folder).
    std::string getDrawFilePath() const;
    void setDrawFilePath(const std::string& path) { drawFilePath_ = path; }

    /// The drawing board's rectangle (origin at its lower-left corner).
    engine::Rect getRenderRect() const { return renderRect_; }
    void setRenderRect(const engine::Rect& rect) { renderRect_ = rect; }

    /// The maze's key paths and the line game's line groups, in page order.
    std::vector<KeyPathData> getKeyPathDataVector() const { return keyPaths_; }
    void setKeyPathDataVector(const std::vector<KeyPathData>& paths) { keyPaths_ = paths; }
    std::vector<ComplexLineData> getComplexLineDataVector() const { return lines_; }
    void setComplexLineDataVector(const std::vector<ComplexLineData>& lines) { lines_ = lines; }

    /// The page's animation groups.
    std::vector<AnimationGroupData> getAnimationGroupDataVector() const { return groups_; }
    void setAnimationGroupDataVector(const std::vector<AnimationGroupData>& g) { groups_ = g; }

private:
    BookData book_;
    PageData page_;
    std::vector<AnimationGroupData> groups_;
    std::vector<GameSpriteData> gameSprites_;
    std::vector<KeyPathData> keyPaths_;
    std::vector<ComplexLineData> lines_;
    std::vector<SpriteEntry> sprites_;
    std::string bookPath_;
    std::string drawFilePath_;
    std::string interrupt_;
    float resourcesScale_ = 1;
    int currentPage_ = 0;
    std::string gameType_;
    std::string isOrder_;
    engine::Rect renderRect_;
};

}  // namespace PQ
