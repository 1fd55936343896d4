/*
 * Quiets FFmpeg's logging through a once_flag and turns its error codes into text through a
 * zero-filled stack buffer.
 */
#include "engine/media/FFmpegSupport.h"

#include <mutex>

namespace engine::ffmpeg {

void silenceLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

std::string describe(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace engine::ffmpeg
