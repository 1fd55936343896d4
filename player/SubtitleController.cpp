/*
 * Places a page's subtitle pictures on a layer as invisible sprites and fades them in and out by
 * timed actions. addSubtitle fills the list that pausing, resuming and replaying walk through;
 * each entry holds a reference to its sprite and the data needed to build the fade again. The
 * fades run on their own clock, not on the audio position, so narration and sprites are always
 * paused and restarted together.
 */
#include "player/SubtitleController.h"

#include "engine/actions/Actions.h"
#include "player/AudioPlayer.h"
#include "player/BookFiles.h"
#include "player/BookParser.h"

namespace PQ {

void SubtitleController::addSubtitle(engine::Layer* layer, const PageData& page) {
    if (layer == nullptr)
        return;
    BookParser* parser = BookParser::getInstance();
    const std::string bookPath = parser->getBookPath();
    int index = 0;
    for (const SubtitleData& data : page.getSubtitleSet()) {
        // The number counts skipped subtitles too, so a report gives the entry's true place on the
        // page.
        const std::string where = "page " + std::to_string(parser->getCurrentPage()) +
                                  ", subtitle " + std::to_string(++index);
        std::string path = BookFiles::use(bookPath, "image", data.getImageId(), where);
        if (path.empty())
            continue;
        engine::Sprite* sprite = engine::Sprite::create(path);
        if (sprite == nullptr)
            continue;
        sprite->setPosition(data.getPosition());
        sprite->setName("subtitle");
        sprite->setOpacity(0);
        layer->addChild(sprite, data.getZOrder());
        if (data.getAnimationEffect() == "fade")
            runFade(sprite, data);
        subtitles_.emplace_back(engine::RefPtr<engine::Sprite>(sprite), data);
    }
}

void SubtitleController::runFade(engine::Sprite* sprite, const SubtitleData& data) {
    // With a start of 2 and a duration of 3, the picture fades in from 2.0 to 2.3 seconds, stays
    // until 5.3 and is gone at 5.6.
    auto* fade = engine::Sequence::create(
        engine::DelayTime::create(data.getStartTime()), engine::FadeTo::create(0.3f, 255),
        engine::DelayTime::create(data.getDuration()), engine::FadeTo::create(0.3f, 0));
    fade->setTag(kFadeTag);
    sprite->runAction(fade);
}

void SubtitleController::pauseSubtitles() {
    AudioPlayer::getInstance()->pauseOrResumeSubtitleMusic("pause");
    for (auto& entry : subtitles_)
        entry.first->pause();
}

void SubtitleController::resumeSubtitles() {
    AudioPlayer::getInstance()->pauseOrResumeSubtitleMusic("resume");
    for (auto& entry : subtitles_)
        entry.first->resume();
}

void SubtitleController::replaySubtitles(const std::string& narrationPath) {
    AudioPlayer::getInstance()->playBackgroundMusic(narrationPath, false);
    for (auto& entry : subtitles_) {
        engine::Sprite* sprite = entry.first.get();
        if (entry.second.getAnimationEffect() != "fade")
            continue;
        // The old sequence has to go first, or two fades would drive the same opacity.
        sprite->stopActionByTag(kFadeTag);
        sprite->resume();
        runFade(sprite, entry.second);
    }
}

}  // namespace PQ
