// Decoding a three-minute mp3 into the mixer's format, next to the ffmpeg command decoding the
// same file to nowhere (`ffmpeg -i x.mp3 -f null -`). Both are whole-file wall times.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/AudioDecoder.h"

namespace {

int run(const std::string& command) {
    int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// A 3-minute stereo mp3 with some movement in it, made once per run and removed at exit.
struct MusicFile {
    MusicFile() {
        path = (std::filesystem::temp_directory_path() /
                ("bench-audio-" + std::to_string(::getpid()) + ".mp3"))
                   .string();
        run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
            "\"aevalsrc=0.4*sin(440*2*PI*t)*sin(0.5*2*PI*t)|0.4*sin(660*2*PI*t):s=44100:d=180\" "
            "-c:a libmp3lame -b:a 128k '" +
            path + "'");
    }
    ~MusicFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    std::string path;
};

const std::string& musicFile() {
    static const MusicFile file;
    return file.path;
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

void BM_FfmpegCommandDecode(benchmark::State& state) {
    std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -threads 1 -i '" +
                          musicFile() + "' -f null -";
    for (auto _ : state) {
        if (run(command) != 0)
            state.SkipWithError("ffmpeg failed");
    }
}

}  // namespace

BENCHMARK(BM_EngineDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FfmpegCommandDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_MAIN();
