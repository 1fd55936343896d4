#include "player/AudioPlayer.h"

#include "engine/audio/AudioEngine.h"

namespace PQ {

void AudioPlayer::pauseAllEffect() {
    engine::AudioEngine::pauseAll();
}

void AudioPlayer::resumeAllEffect() {
    engine::AudioEngine::resumeAll();
}

}  // namespace PQ
