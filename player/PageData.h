#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "player/AnimationGroupData.h"
#include "player/ComplexLineData.h"
#include "player/KeyPathData.h"
#include "player/MovieData.h"
#include "player/ParticleSystemData.h"
#include "player/SpriteData.h"
#include "player/SubtitleData.h"

namespace PQ {

/// One page of a book, as read from its description. A plain value: getters return copies.
class PageData {
public:
    std::string getSubtitleSoundId() const { return subtitleSoundId_; }
    void setSubtitleSoundId(const std::string& s) { subtitleSoundId_ = s; }
    std::string getSoundId() const { return soundId_; }
    void setSoundId(const std::string& s) { soundId_ = s; }
    std::string getInterrupt() const { return interrupt_; }
    void setInterrupt(const std::string& i) { interrupt_ = i; }
    std::string getPageType() const { return pageType_; }
    void setPageType(const std::string& t) { pageType_ = t; }
    std::string getGameType() const { return gameType_; }
    void setGameType(const std::string& t) { gameType_ = t; }
    std::string getIsOrder() const { return isOrder_; }
    void setIsOrder(const std::string& o) { isOrder_ = o; }

    std::vector<GameSpriteData> getGameSpriteData() const { return gameSprites_; }
    /// Appends a game sprite (book order is kept).
    void setGameSpriteData(const GameSpriteData& s) { gameSprites_.push_back(s); }
    std::map<int, SpriteData> getSpriteData() const { return sprites_; }
    /// The same sprites without a copy, for lookups by tag.
    const std::map<int, SpriteData>& spriteData() const { return sprites_; }
    /// Stores the sprite under its tag, replacing an earlier one with that tag.
    void setSpriteData(const SpriteData& s) { sprites_[s.getTag()] = s; }

    /// The groups of the page's first group set; empty (and logged) when the page has none.
    std::vector<AnimationGroupData> getAnimationGroupSetData() const;
    std::vector<AnimationGroupSetData> getAnimationGroupSets() const { return groupSets_; }
    void setAnimationGroupSet(const AnimationGroupSetData& s) { groupSets_.push_back(s); }
    void setAnimationGroupSetClear() { groupSets_.clear(); }

    std::vector<SubtitleData> getSubtitleSet() const { return subtitles_; }
    void setSubtitleSet(const SubtitleData& s) { subtitles_.push_back(s); }
    std::vector<MovieData> getMovieData() const { return movies_; }
    void setMovieData(const MovieData& m) { movies_.push_back(m); }
    std::vector<ParticleSystemData> getParticleSystemData() const { return particles_; }
    void setParticleSystemData(const ParticleSystemData& p) { particles_.push_back(p); }

    /// The working rectangle with its origin at centre − size / 2.
    engine::Rect getRenderRect() const;
    /// Centre x, y by the position rule, width and height by the length rule.
    void setRenderRect(const std::string& x, const std::string& y, const std::string& w,
                       const std::string& h, float cs, engine::Vec2 off);

    std::vector<KeyPathData> getKeyPathData() const { return keyPaths_; }
    void setKeyPathData(const KeyPathData& k) { keyPaths_.push_back(k); }
    std::vector<ComplexLineData> getComplexLineData() const { return lines_; }
    void setComplexLineData(const ComplexLineData& l) { lines_.push_back(l); }

    void clear() { *this = PageData(); }

private:
    std::string subtitleSoundId_;
    std::string soundId_;
    std::string interrupt_;
    std::string pageType_;
    std::string gameType_;
    std::string isOrder_;
    std::vector<GameSpriteData> gameSprites_;
    std::map<int, SpriteData> sprites_;
    std::vector<AnimationGroupSetData> groupSets_;
    std::vector<SubtitleData> subtitles_;
    std::vector<MovieData> movies_;
    std::vector<ParticleSystemData> particles_;
    float rectX_ = 0;
    float rectY_ = 0;
    float rectW_ = 0;
    float rectH_ = 0;
    std::vector<KeyPathData> keyPaths_;
    std::vector<ComplexLineData> lines_;
};

}  // namespace PQ
