/*
 * Drives a video decoder from the node's frame update and shows the result as a textured quad,
 * with the sound handed to the AudioEngine. Starting and stopping only change state and queue
 * events; the update then advances the clock, uploads a due picture and delivers the queue last.
 * Sound and pictures are not synchronised to each other after the start: both simply begin in the
 * same update. The texture and pixels outlive the decoder, so the last picture stays visible after
 * a stop or the end.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <utility>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

// Frame deltas are floats summed into a double; the tolerance keeps a picture due at exactly the
// sum of n deltas from slipping one frame on rounding.
constexpr double kTimeTolerance = 1e-6;

}  // namespace

VideoPlayer* VideoPlayer::create() {
    auto* player = new VideoPlayer();
    if (player->init()) {
        player->autorelease();
        return player;
    }
    delete player;
    return nullptr;
}

// The per-frame update is requested here because it drives both playback and event delivery.
bool VideoPlayer::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    scheduleUpdate();
    return true;
}

// The sound is played by id in the AudioEngine, so it has to be stopped explicitly when the node
// goes away.
VideoPlayer::~VideoPlayer() {
    stopAudio();
}

// A running video keeps its already opened file; the new name is used by the next play that opens
// one.
void VideoPlayer::setFileName(const std::string& fileName) {
    fileName_ = fileName;
}

// Sound from an earlier run may still be playing out its tail, so it is stopped before the
// restart. A failed open leaves playing_ false and queues only COMPLETED.
void VideoPlayer::play() {
    if (playing_)
        return;
    stopAudio();
    time_ = 0;
    std::string error;
    if (!open(error)) {
        log("VideoPlayer: cannot play \"%s\": %s", fileName_.c_str(), error.c_str());
        events_.push_back(EventType::COMPLETED);
        return;
    }
    playing_ = true;
    events_.push_back(EventType::PLAYING);
}

// Closes the old file and clears the video size first, so a failure leaves no size of an earlier
// video behind.
bool VideoPlayer::open(std::string& error) {
    decoder_.close();
    videoWidth_ = videoHeight_ = 0;
    if (fileName_.empty()) {
        error = "no file name";
        return false;
    }
    fullPath_ = FileUtils::getInstance()->fullPathForFilename(fileName_);
    if (fullPath_.empty()) {
        error = "file not found";
        return false;
    }
    if (!decoder_.open(fullPath_, error))
        return false;
    videoWidth_ = decoder_.getWidth();
    videoHeight_ = decoder_.getHeight();
    // Only a node with neither dimension set is resized. A 640x360 video at a content scale factor
    // of 2 becomes 320x180 units. A later file does not resize the node again, because the size is
    // no longer zero.
    if (getContentSize().width <= 0 && getContentSize().height <= 0) {
        float scale = Director::getInstance()->getContentScaleFactor();
        if (scale <= 0)
            scale = 1;
        setContentSize(Size(videoWidth_ / scale, videoHeight_ / scale));
    }
    return true;
}

void VideoPlayer::stop() {
    stopAudio();
    // Removes a queued completion even when nothing is playing, which is the case after a failed
    // open.
    events_.erase(std::remove(events_.begin(), events_.end(), EventType::COMPLETED), events_.end());
    if (!playing_)
        return;
    playing_ = false;
    decoder_.close();
    events_.push_back(EventType::STOPPED);
}

void VideoPlayer::onEnter() {
    // A cleanup on an earlier removal dropped the update; entering again brings it back.
    scheduleUpdate();
    Node::onEnter();
}

void VideoPlayer::pause() {
    Node::pause();
    // The state check leaves a sound alone that has already ended or is not playing.
    if (audioId_ != AudioEngine::INVALID_AUDIO_ID &&
        AudioEngine::getState(audioId_) == AudioState::PLAYING) {
        AudioEngine::pause(audioId_);
    }
}

void VideoPlayer::resume() {
    Node::resume();
    // Only a sound that is actually paused is resumed; one that ended is not touched.
    if (audioId_ != AudioEngine::INVALID_AUDIO_ID &&
        AudioEngine::getState(audioId_) == AudioState::PAUSED) {
        AudioEngine::resume(audioId_);
    }
}

void VideoPlayer::update(float dt) {
    // A listener may remove this node from its parent, dropping the last reference.
    RefPtr<VideoPlayer> keepAlive(this);
    if (playing_)
        advance(dt);
    // Runs even when nothing plays, since the events of a stop or a failed open are queued with
    // playing_ already false. A completion queued by the advance above goes out in this same
    // frame.
    deliverEvents();
}

void VideoPlayer::advance(float dt) {
    // Sound starts with the first update rather than in play, so it begins together with picture 0
    // and not while the node is still outside the running scene.
    if (!audioStarted_)
        startAudio();
    time_ += dt;
    bool changed = false;
    // Catches up after a long frame. With pictures 0.1 s apart, a first delta of 0.35 s passes
    // through pictures 0 to 3, and only the last is converted and uploaded. A decode error clears
    // the pending picture, which also ends this loop.
    while (decoder_.hasPending() && decoder_.getPendingTime() <= time_ + kTimeTolerance) {
        std::string error;
        if (!decoder_.advance(error))
            log("VideoPlayer: \"%s\" ends early: %s", fileName_.c_str(), error.c_str());
        changed = true;
    }
    if (changed)
        showCurrentPicture();
    // The end time is meaningful only with nothing pending; before that it is negative and would
    // pass the comparison at once, so the first test is essential.
    if (!decoder_.hasPending() && time_ + kTimeTolerance >= decoder_.getEndTime())
        finish();
}

// The buffer is sized from the video size read at open, matching what the decoder writes. If
// conversion fails, the texture keeps its previous picture.
void VideoPlayer::showCurrentPicture() {
    pixels_.resize(static_cast<size_t>(videoWidth_) * videoHeight_ * 4);
    std::string error;
    if (!decoder_.convertCurrent(pixels_.data(), error)) {
        log("VideoPlayer: \"%s\": %s", fileName_.c_str(), error.c_str());
        return;
    }
    // A texture of matching size is refilled in place, also across replays; another size needs a
    // new one.
    bool sameSize = texture_ && texture_->getPixelsWide() == videoWidth_ &&
                    texture_->getPixelsHigh() == videoHeight_;
    if (sameSize) {
        // Without a GL context the texture has no GL name; the pixels stay readable here.
        if (texture_->getName() != 0)
            texture_->updateRegion(0, 0, videoWidth_, videoHeight_, pixels_.data());
        return;
    }
    texture_ = Texture2D::createWithData(pixels_.data(), videoWidth_, videoHeight_, true);
    if (texture_)
        texture_->setPath(fullPath_);
}

// Closing the decoder here does not touch the sound id, so a later stop or replay can still
// silence the tail.
void VideoPlayer::finish() {
    playing_ = false;
    decoder_.close();
    // The sound track is left to end by itself; cutting it would clip its tail.
    events_.push_back(EventType::COMPLETED);
}

// The flag is set even for a file without sound, so this is tried once per play.
void VideoPlayer::startAudio() {
    audioStarted_ = true;
    if (decoder_.hasAudio())
        audioId_ = AudioEngine::play2d(fullPath_, false, 1.0f);
}

// Resetting both the id and the flag makes repeated calls harmless and lets the next play start
// its sound anew.
void VideoPlayer::stopAudio() {
    if (audioId_ != AudioEngine::INVALID_AUDIO_ID)
        AudioEngine::stop(audioId_);
    audioId_ = AudioEngine::INVALID_AUDIO_ID;
    audioStarted_ = false;
}

void VideoPlayer::deliverEvents() {
    // Events a listener causes (a replay of a broken file, say) wait for the next frame, so a
    // listener can never keep a frame from ending.
    std::vector<EventType> events;
    events.swap(events_);
    // The batch was swapped out first, so a listener calling play or stop appends to the member
    // queue without disturbing this loop.
    for (EventType event : events) {
        if (listener_)
            listener_(this, event);
    }
}

void VideoPlayer::draw(Renderer& renderer, const AffineTransform& transform, bool) {
    const Size& size = getContentSize();
    if (!texture_ || size.width <= 0 || size.height <= 0)
        return;
    quad_.bl.position = Vec2(0, 0);
    quad_.br.position = Vec2(size.width, 0);
    quad_.tl.position = Vec2(0, size.height);
    quad_.tr.position = Vec2(size.width, size.height);
    // Pixel rows run from the top down, so texture row 0 belongs to the upper edge while node
    // coordinates grow upwards.
    quad_.tl.texCoord = {0, 0};
    quad_.tr.texCoord = {1, 0};
    quad_.bl.texCoord = {0, 1};
    quad_.br.texCoord = {1, 1};
    Color4B color = vertexColor(getDisplayedColor(), getDisplayedOpacity(), true);
    quad_.bl.color = quad_.br.color = quad_.tl.color = quad_.tr.color = color;
    DrawState state;
    state.texture = texture_.get();
    state.blend = BlendFunc::ALPHA_PREMULTIPLIED;
    renderer.drawQuad(state, quad_, transform);
}

std::string VideoPlayer::describe() const {
    std::string text = "<VideoPlayer";
    if (getTag() != INVALID_TAG)
        text += " tag=" + std::to_string(getTag());
    if (!getName().empty())
        text += " name=" + getName();
    text += " file=" + fileName_;
    return text + (playing_ ? " playing>" : ">");
}

}  // namespace engine
