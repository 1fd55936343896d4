/*
 * Demuxes and decodes a video file with FFmpeg, moving data from packet to codec to the pending
 * frame, then to the current frame, and from there through the scaler to RGBA bytes. Everything an
 * open file needs sits in one State object, so a null pointer means closed and the simple getters
 * fall back to neutral values. The caller opens, then alternates advancing with converting; a
 * conversion before the first advance fails because only a pending picture exists by then.
 * Decoding runs one picture ahead, which is how the end time becomes known as soon as the last
 * picture turns current.
 */
#include "engine/video/VideoDecoder.h"

#include "engine/media/FFmpegSupport.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace engine {
namespace {

// Lets a unique_ptr own the scaling context, which has to be released through swscale instead of
// delete.
struct ScalerFreer {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

// END is the normal finish of the stream; ERROR means the error text has been filled in.
enum class Step { PICTURE, END, ERROR };

}  // namespace

// Holds one open file. Members are destroyed in reverse order, so the codec goes before the
// container it was set up from.
struct VideoDecoder::State {
    ffmpeg::FormatPtr format;
    ffmpeg::CodecPtr codec;
    std::unique_ptr<SwsContext, ScalerFreer> scaler;
    // The allocations here can yield null; open checks the packet and both frames before using
    // them.
    ffmpeg::PacketPtr packet{av_packet_alloc()};
    ffmpeg::FramePtr pending{av_frame_alloc()};
    ffmpeg::FramePtr current{av_frame_alloc()};
    int stream = -1;
    bool audio = false;
    int width = 0;
    int height = 0;
    // Seconds per timestamp tick of the video stream.
    double timeBase = 0;
    // Seconds one picture lasts; stays 0 when no frame rate can be determined.
    double interval = 0;
    // Timestamp of the first stamped picture, subtracted from later ones so that playback starts
    // at 0 even if the file's stamps do not.
    int64_t originPts = AV_NOPTS_VALUE;
    bool flushed = false;
    bool havePending = false;
    bool haveCurrent = false;
    double pendingTime = 0;
    double currentTime = 0;
    double endTime = -1;

    // Returns false so that a caller can set the reason and leave in a single statement.
    bool fail(std::string& error, const std::string& reason) {
        error = reason;
        return false;
    }

    // Asks the codec for a picture first and feeds it a packet only when it wants more input. One
    // packet need not give one picture: with reordered frames several may go in before the first
    // comes out.
    Step decodeInto(AVFrame* frame, std::string& error) {
        for (;;) {
            int code = avcodec_receive_frame(codec.get(), frame);
            if (code >= 0)
                return Step::PICTURE;
            if (code == AVERROR_EOF)
                return Step::END;
            if (code != AVERROR(EAGAIN)) {
                error = "decode error: " + ffmpeg::describe(code);
                return Step::ERROR;
            }
            // Once the flush was sent there is nothing left to feed, so a codec still asking for
            // input ends the stream instead of looping.
            if (flushed)
                return Step::END;
            if (!feed(error))
                return Step::ERROR;
        }
    }

    /// Sends the next packet of our stream, or the flush at the end of the input.
    bool feed(std::string& error) {
        for (;;) {
            int code = av_read_frame(format.get(), packet.get());
            if (code < 0) {
                // A read error at the end of a cut-off file ends the stream like its real end:
                // the pictures read so far are still shown.
                flushed = true;
                // A null packet switches the codec to draining: it hands out the pictures it still
                // holds back, then reports end of file.
                avcodec_send_packet(codec.get(), nullptr);
                return true;
            }
            bool ours = packet->stream_index == stream;
            code = ours ? avcodec_send_packet(codec.get(), packet.get()) : 0;
            // Each successful read gives the packet a new reference, so it is dropped for foreign
            // streams and failed sends too, before the next read reuses the packet.
            av_packet_unref(packet.get());
            if (!ours)
                continue;
            // Damaged packets inside an otherwise good file are skipped, as players do.
            if (code < 0 && code != AVERROR_INVALIDDATA)
                return fail(error, "decode error: " + ffmpeg::describe(code));
            // Also reached after a skipped damaged packet; decodeInto then asks the codec again
            // and comes back here if it still needs input.
            return true;
        }
    }

    // Turns a frame's stamp into seconds. With a time base of 1/90000 and an origin of 9000, a
    // stamp of 18000 gives 9000 / 90000 = 0.1. A frame without a stamp is placed one interval
    // after the current picture, so currentTime must be up to date before this is called.
    double timeOf(const AVFrame& frame) {
        int64_t pts = frame.best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE)
            return haveCurrent ? currentTime + interval : 0;
        if (originPts == AV_NOPTS_VALUE)
            originPts = pts;
        double time = static_cast<double>(pts - originPts) * timeBase;
        // Display order never goes back; a stray early stamp is shown at once instead.
        return haveCurrent && time < currentTime ? currentTime : time;
    }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

// Builds the new state in a local and installs it only after the last check. The previous file is
// closed first, so any failure leaves the decoder closed.
bool VideoDecoder::open(const std::string& path, std::string& error) {
    ffmpeg::silenceLog();
    close();
    auto state = std::make_unique<State>();
    if (!state->packet || !state->pending || !state->current)
        return state->fail(error, "out of memory");
    AVFormatContext* raw = nullptr;
    int code = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (code < 0)
        return state->fail(error, "cannot open: " + ffmpeg::describe(code));
    // Ownership is taken only after success, as avformat_open_input frees the context itself when
    // it fails.
    state->format.reset(raw);
    code = avformat_find_stream_info(raw, nullptr);
    if (code < 0)
        return state->fail(error, "cannot read stream info: " + ffmpeg::describe(code));
    const AVCodec* codec = nullptr;
    state->stream = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (state->stream < 0 || !codec)
        return state->fail(error, "no video stream");
    AVStream* stream = raw->streams[state->stream];
    state->codec.reset(avcodec_alloc_context3(codec));
    if (!state->codec)
        return state->fail(error, "out of memory");
    code = avcodec_parameters_to_context(state->codec.get(), stream->codecpar);
    if (code < 0)
        return state->fail(error, "bad codec parameters: " + ffmpeg::describe(code));
    code = avcodec_open2(state->codec.get(), codec, nullptr);
    if (code < 0)
        return state->fail(error, "cannot open decoder: " + ffmpeg::describe(code));
    state->timeBase = av_q2d(stream->time_base);
    AVRational rate = av_guess_frame_rate(raw, stream, nullptr);
    // A rate of 25/1 is inverted to 1/25, an interval of 0.04 s. The guard keeps an unknown rate
    // from being inverted into a division by zero.
    if (rate.num > 0 && rate.den > 0)
        state->interval = av_q2d(av_inv_q(rate));
    state->audio = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;

    Step first = state->decodeInto(state->pending.get(), error);
    if (first == Step::ERROR)
        return false;
    if (first == Step::END)
        return state->fail(error, "no picture in the video stream");
    // The size comes from the decoded picture, not the container's header, and stays the output
    // size for the whole file.
    state->width = state->pending->width;
    state->height = state->pending->height;
    if (state->width <= 0 || state->height <= 0)
        return state->fail(error, "bad picture size");
    state->havePending = true;
    state->pendingTime = state->timeOf(*state->pending);
    state_ = std::move(state);
    return true;
}

void VideoDecoder::close() {
    state_.reset();
}

bool VideoDecoder::isOpen() const {
    return state_ != nullptr;
}

int VideoDecoder::getWidth() const {
    return state_ ? state_->width : 0;
}

int VideoDecoder::getHeight() const {
    return state_ ? state_->height : 0;
}

bool VideoDecoder::hasAudio() const {
    return state_ && state_->audio;
}

bool VideoDecoder::hasPending() const {
    return state_ && state_->havePending;
}

double VideoDecoder::getPendingTime() const {
    return state_ ? state_->pendingTime : 0;
}

bool VideoDecoder::hasCurrent() const {
    return state_ && state_->haveCurrent;
}

double VideoDecoder::getEndTime() const {
    return state_ ? state_->endTime : -1;
}

// Calling this with nothing pending changes nothing and counts as success, so a caller may loop on
// hasPending alone.
bool VideoDecoder::advance(std::string& error) {
    if (!state_ || !state_->havePending)
        return true;
    State& s = *state_;
    // av_frame_move_ref overwrites its target without releasing it, so the old picture's buffers
    // have to be dropped first.
    av_frame_unref(s.current.get());
    av_frame_move_ref(s.current.get(), s.pending.get());
    // Set before the next decode because timeOf measures the following picture against the current
    // one.
    s.haveCurrent = true;
    s.currentTime = s.pendingTime;
    Step step = s.decodeInto(s.pending.get(), error);
    if (step == Step::PICTURE) {
        s.pendingTime = s.timeOf(*s.pending);
        return true;
    }
    // Reached at the end and on an error alike. A last picture at 0.9 s with an interval of 0.1 s
    // gives an end time of 1.0 s.
    s.havePending = false;
    s.endTime = s.currentTime + s.interval;
    return step != Step::ERROR;
}

// The buffer must hold getWidth() * getHeight() * 4 bytes. The current frame is only read, so
// converting it again is possible.
bool VideoDecoder::convertCurrent(uint8_t* rgba, std::string& error) {
    if (!state_ || !state_->haveCurrent || !rgba)
        return false;
    State& s = *state_;
    const AVFrame& frame = *s.current;
    // The old context is handed over by release because the call either returns it unchanged or
    // frees it and makes another. This lets a stream change its picture size or pixel format
    // midway while the output size stays fixed.
    s.scaler.reset(sws_getCachedContext(s.scaler.release(), frame.width, frame.height,
                                        static_cast<AVPixelFormat>(frame.format), s.width, s.height,
                                        AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!s.scaler)
        return s.fail(error, "cannot convert the picture format");
    uint8_t* planes[4] = {rgba, nullptr, nullptr, nullptr};
    // Packed RGBA uses a single plane; a 640 pixel wide picture has rows of 2560 bytes.
    int strides[4] = {s.width * 4, 0, 0, 0};
    int rows =
        sws_scale(s.scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides);
    if (rows <= 0)
        return s.fail(error, "picture conversion failed");
    return true;
}

}  // namespace engine
