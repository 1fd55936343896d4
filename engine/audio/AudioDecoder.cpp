/*
 * Decodes a file's audio stream into one block of 16-bit stereo samples at the mixer's rate.
 * Decoding.open prepares the demuxer and decoder, then decodeAll passes packets through send,
 * which hands each decoded frame to convert for resampling and appending. At the end of the file
 * the decoder is drained first and the resampler second, so the tail of the sound is kept. A
 * failing step stores its message through fail and returns false, which decodeFile turns into
 * null.
 */
#include "engine/audio/AudioDecoder.h"

#include "engine/media/FFmpegSupport.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace engine {
namespace {

using ffmpeg::CodecPtr;
using ffmpeg::FormatPtr;
using ffmpeg::FramePtr;
using ffmpeg::PacketPtr;

// swr_free takes the address of the pointer to null it; here that is the deleter's own copy.
struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFreer>;

/// Holds one open file through its decode; each step returns false with `error` set.
class Decoding {
public:
    // Keeps a reference, so the caller's string must outlive this object.
    explicit Decoding(std::string& error) : error_(error) {}

    bool open(const std::string& path) {
        AVFormatContext* raw = nullptr;
        int code = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
        if (code < 0)
            return fail("cannot open: " + ffmpeg::describe(code));
        // Owned only from here: on failure avformat_open_input frees the context itself.
        format_.reset(raw);
        code = avformat_find_stream_info(format_.get(), nullptr);
        if (code < 0)
            return fail("cannot read stream info: " + ffmpeg::describe(code));
        const AVCodec* codec = nullptr;
        // Also picks the decoder; a negative result means no audio stream or none that can be
        // decoded.
        stream_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (stream_ < 0 || !codec)
            return fail("no audio stream");
        codec_.reset(avcodec_alloc_context3(codec));
        if (!codec_)
            return fail("out of memory");
        code = avcodec_parameters_to_context(codec_.get(), format_->streams[stream_]->codecpar);
        if (code < 0)
            return fail("bad codec parameters: " + ffmpeg::describe(code));
        code = avcodec_open2(codec_.get(), codec, nullptr);
        if (code < 0)
            return fail("cannot open decoder: " + ffmpeg::describe(code));
        return true;
    }

    bool decodeAll(PcmBuffer& pcm) {
        reserveForDuration(pcm);
        PacketPtr packet(av_packet_alloc());
        frame_.reset(av_frame_alloc());
        if (!packet || !frame_)
            return fail("out of memory");
        int code = 0;
        while ((code = av_read_frame(format_.get(), packet.get())) >= 0) {
            bool ours = packet->stream_index == stream_;
            // Packets of other streams, such as a video's pictures, count as sent and are dropped.
            bool sent = !ours || send(packet.get(), pcm);
            // Released before the result is checked, since av_read_frame fills the same packet
            // again on the next round.
            av_packet_unref(packet.get());
            if (!sent)
                return false;
        }
        if (code != AVERROR_EOF)
            return fail("read error: " + ffmpeg::describe(code));
        // A null packet tells the decoder that the input has ended, so it gives out the frames it
        // was still holding.
        if (!send(nullptr, pcm))
            return false;
        // Must follow the decoder's drain, which may still feed the resampler. Without a decoded
        // frame there is no resampler to drain.
        if (resampler_ && !convert(nullptr, 0, pcm))
            return false;
        if (pcm.frameCount() == 0)
            return fail("no samples decoded");
        return true;
    }

private:
    // One allocation up front instead of many copies while a long piece of music grows.
    void reserveForDuration(PcmBuffer& pcm) const {
        int64_t duration = format_->duration;
        // An unknown duration is negative in FFmpeg and is skipped here, as is one over an hour,
        // so a wrong header cannot ask for a huge block.
        if (duration <= 0 || duration > int64_t{3600} * AV_TIME_BASE)
            return;
        double frames = static_cast<double>(duration) / AV_TIME_BASE * kAudioSampleRate;
        // Leaves 2 percent and one second spare: a 60 s file reserves room for 62.2 s.
        pcm.samples.reserve(static_cast<size_t>(frames * 1.02 + kAudioSampleRate) * kAudioChannels);
    }

    bool send(const AVPacket* packet, PcmBuffer& pcm) {
        int code = avcodec_send_packet(codec_.get(), packet);
        // Damaged packets inside an otherwise good file are skipped, as players do.
        if (code < 0 && code != AVERROR_INVALIDDATA && code != AVERROR_EOF) {
            return fail("decode error: " + ffmpeg::describe(code));
        }
        // Takes every frame that is ready, until the decoder asks for more input (EAGAIN) or ends.
        // This leaves it able to accept the next packet.
        while ((code = avcodec_receive_frame(codec_.get(), frame_.get())) >= 0) {
            // The resampler is made from the first decoded frame, whose layout, format and rate
            // are those the decoder really delivers.
            bool ok = (resampler_ || makeResampler(*frame_)) &&
                      convert(const_cast<const uint8_t**>(frame_->extended_data),
                              frame_->nb_samples, pcm);
            av_frame_unref(frame_.get());
            if (!ok)
                return false;
        }
        if (code != AVERROR(EAGAIN) && code != AVERROR_EOF) {
            return fail("decode error: " + ffmpeg::describe(code));
        }
        return true;
    }

    bool makeResampler(const AVFrame& frame) {
        AVChannelLayout input = {};
        // Some files give a channel count but no speaker order. The default layout for the count
        // is used then, with the decoder's count and finally mono as fallbacks.
        if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame.ch_layout.nb_channels == 0) {
            int channels = frame.ch_layout.nb_channels > 0 ? frame.ch_layout.nb_channels
                                                           : codec_->ch_layout.nb_channels;
            av_channel_layout_default(&input, channels > 0 ? channels : 1);
        } else if (av_channel_layout_copy(&input, &frame.ch_layout) < 0) {
            return fail("bad channel layout");
        }
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        SwrContext* raw = nullptr;
        int code = swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_S16, kAudioSampleRate, &input,
                                       static_cast<AVSampleFormat>(frame.format), frame.sample_rate,
                                       0, nullptr);
        // Read before the uninit below, which clears the layout.
        bool mono = input.nb_channels == 1;
        av_channel_layout_uninit(&input);
        // Owned before any check, so the failure returns below free it.
        resampler_.reset(raw);
        if (code < 0 || !raw)
            return fail("cannot make resampler: " + ffmpeg::describe(code));
        // A mono sound comes out at full level on both sides, not 3 dB down as a centre channel.
        const double monoToStereo[2] = {1.0, 1.0};
        // Has to come before swr_init, which builds the mix from it. The stride is 1 because each
        // output row has a single input channel.
        if (mono && swr_set_matrix(raw, monoToStereo, 1) < 0)
            return fail("cannot set the mono mix");
        code = swr_init(raw);
        if (code < 0)
            return fail("cannot start resampler: " + ffmpeg::describe(code));
        return true;
    }

    /// Appends the converted samples; null input drains what the resampler still holds.
    bool convert(const uint8_t** input, int inputFrames, PcmBuffer& pcm) {
        for (;;) {
            // An upper bound that includes samples held back from earlier calls, so one call can
            // take in the whole input.
            int room = swr_get_out_samples(resampler_.get(), inputFrames);
            if (room <= 0)
                return true;
            size_t start = pcm.samples.size();
            pcm.samples.resize(start + static_cast<size_t>(room) * kAudioChannels);
            uint8_t* out = reinterpret_cast<uint8_t*>(pcm.samples.data() + start);
            int produced = swr_convert(resampler_.get(), &out, room, input, inputFrames);
            if (produced < 0) {
                pcm.samples.resize(start);
                return fail("resample error: " + ffmpeg::describe(produced));
            }
            // Cuts the buffer back from the upper bound to what was really written.
            pcm.samples.resize(start + static_cast<size_t>(produced) * kAudioChannels);
            // Real input is done after one call; a drain repeats until nothing more comes out.
            if (input || produced == 0)
                return true;
        }
    }

    bool fail(const std::string& error) {
        error_ = error;
        return false;
    }

    std::string& error_;
    FormatPtr format_;
    CodecPtr codec_;
    ResamplerPtr resampler_;
    FramePtr frame_;
    int stream_ = -1;
};

}  // namespace

std::shared_ptr<const PcmBuffer> AudioDecoder::decodeFile(const std::string& path,
                                                          std::string& error) {
    ffmpeg::silenceLog();
    auto pcm = std::make_shared<PcmBuffer>();
    Decoding decoding(error);
    if (!decoding.open(path) || !decoding.decodeAll(*pcm))
        return nullptr;
    // Shrinking may copy the whole sound, so it is done only when over an eighth is spare: 8000
    // samples are left alone up to a capacity of 9000.
    if (pcm->samples.capacity() > pcm->samples.size() + pcm->samples.size() / 8) {
        pcm->samples.shrink_to_fit();
    }
    return pcm;
}

}  // namespace engine
