// Decoding a three-minute mp3 into the mixer's format, next to the same decode written as a plain
// libavformat/libavcodec/libswresample loop in this process (the peer that pays exactly the
// decode), and the ffmpeg command decoding the file to nowhere (`ffmpeg -i x.mp3 -f null -`), whose
// own start is measured on a 0.05 s file so that it can be subtracted. All are whole-file wall
// times.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioDecoder.h"

namespace {

int run(const std::string& command) {
    int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// A stereo mp3 of `seconds` with some movement in it, made once per run and removed at exit.
struct MusicFile {
    MusicFile(const char* name, const char* seconds) {
        path = (std::filesystem::temp_directory_path() /
                ("bench-audio-" + std::string(name) + "-" + std::to_string(::getpid()) + ".mp3"))
                   .string();
        run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
            "\"aevalsrc=0.4*sin(440*2*PI*t)*sin(0.5*2*PI*t)|0.4*sin(660*2*PI*t):s=44100:d=" +
            std::string(seconds) + "\" -c:a libmp3lame -b:a 128k '" + path + "'");
    }
    ~MusicFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    std::string path;
};

const std::string& musicFile() {
    static const MusicFile file("long", "180");
    return file.path;
}

/// What starting the ffmpeg command costs beside the decode: the same command on 0.05 s.
const std::string& tinyFile() {
    static const MusicFile file("tiny", "0.05");
    return file.path;
}

/// The decode alone: demux, decode and convert every frame to 16-bit stereo at 44.1 kHz (the
/// mixer's format), with no buffer kept. Returns the samples made, or -1 on a failure.
long plainLibavDecode(const std::string& path) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0)
        return -1;
    long samples = -1;
    const AVCodec* codec = nullptr;
    int stream = -1;
    AVCodecContext* context = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<int16_t> out(2 * 8192);
    if (avformat_find_stream_info(format, nullptr) >= 0 &&
        (stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0)) >= 0 &&
        (context = avcodec_alloc_context3(codec)) != nullptr &&
        avcodec_parameters_to_context(context, format->streams[stream]->codecpar) >= 0 &&
        avcodec_open2(context, codec, nullptr) >= 0) {
        samples = 0;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        auto drain = [&] {
            while (avcodec_receive_frame(context, frame) == 0) {
                if (resampler == nullptr &&
                    (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, 44100,
                                         &frame->ch_layout,
                                         static_cast<AVSampleFormat>(frame->format),
                                         frame->sample_rate, 0, nullptr) < 0 ||
                     swr_init(resampler) < 0))
                    return false;
                uint8_t* target = reinterpret_cast<uint8_t*>(out.data());
                int made = swr_convert(resampler, &target, 8192,
                                       const_cast<const uint8_t**>(frame->extended_data),
                                       frame->nb_samples);
                samples += made > 0 ? made : 0;
            }
            return true;
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(context, packet) >= 0 &&
                !drain())
                samples = -1;
            av_packet_unref(packet);
            if (samples < 0)
                break;
        }
        if (samples >= 0 && avcodec_send_packet(context, nullptr) >= 0 && !drain())
            samples = -1;
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&resampler);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return samples;
}

void BM_EngineDecode(benchmark::State& state) {
    const std::string& file = musicFile();
    for (auto _ : state) {
        std::string error;
        auto pcm = engine::AudioDecoder::decodeFile(file, error);
        if (!pcm)
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(pcm);
    }
}

void BM_PlainLibavDecode(benchmark::State& state) {
    const std::string& file = musicFile();
    for (auto _ : state) {
        long samples = plainLibavDecode(file);
        if (samples <= 0)
            state.SkipWithError("the plain decode failed");
        benchmark::DoNotOptimize(samples);
    }
}

std::string ffmpegCommand(const std::string& file) {
    return "ffmpeg -hide_banner -loglevel error -nostdin -threads 1 -i '" + file + "' -f null -";
}

void BM_FfmpegCommandDecode(benchmark::State& state) {
    const std::string command = ffmpegCommand(musicFile());
    for (auto _ : state) {
        if (run(command) != 0)
            state.SkipWithError("ffmpeg failed");
    }
}

/// The command's start and end with next to nothing to decode: subtract it from the figure above.
void BM_FfmpegCommandStart(benchmark::State& state) {
    const std::string command = ffmpegCommand(tinyFile());
    for (auto _ : state) {
        if (run(command) != 0)
            state.SkipWithError("ffmpeg failed");
    }
}

}  // namespace

BENCHMARK(BM_EngineDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PlainLibavDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FfmpegCommandDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FfmpegCommandStart)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_MAIN();
