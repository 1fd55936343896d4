#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "player/PageData.h"

namespace PQ {

/// A page's subtitle pictures: placed on the overlay, faded in and out at their times while the
/// narration plays, paused, resumed and replayed with it.
///
/// Threads: render thread.
class SubtitleController {
public:
    /// The action tag of a subtitle's fade sequence.
    static constexpr int kFadeTag = 1;

    /// Places every subtitle of the page on the layer (named "subtitle", opacity 0) and starts
    /// the fades of those whose effect is "fade". A missing picture is skipped.
    void addSubtitle(engine::Layer* layer, const PageData& page);
    /// Pauses the narration and every subtitle's fade.
    void pauseSubtitles();
    /// Resumes the narration (and stops the effect) and every subtitle's fade.
    void resumeSubtitles();
    /// Plays the narration from its start and runs every fade again: the old fade is stopped and
    /// the sprite resumed first, so a paused subtitle does not stay frozen.
    void replaySubtitles(const std::string& narrationPath);
    size_t count() const { return subtitles_.size(); }

private:
    static void runFade(engine::Sprite* sprite, const SubtitleData& data);

    std::vector<std::pair<engine::RefPtr<engine::Sprite>, SubtitleData>> subtitles_;
};

}  // namespace PQ
