#pragma once

#include <memory>
#include <string>

#include "engine/audio/PcmBuffer.h"

namespace engine {

/// Decodes the first audio stream of any file FFmpeg opens (mp3, wav, ogg, the sound of a video)
/// into one PcmBuffer, resampled to the mixer's format. Safe from any thread; each call is
/// independent.
class AudioDecoder {
public:
    /// The whole sound, or null with `error` set when the file does not open, has no audio
    /// stream, fails to decode or decodes to no samples.
    static std::shared_ptr<const PcmBuffer> decodeFile(const std::string& path, std::string& error);
};

}  // namespace engine
