#pragma once

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace audiotest {

using TempDir = testsupport::TempDir;

/// The value of each sample of a generated sound, by frame and channel.
using SampleFunction = std::function<int16_t(size_t frame, int channel)>;

/// Writes a 16-bit PCM WAV file by hand, so its exact length in samples is known.
inline void writeWav(const std::string& path, size_t frames, int rate, int channels,
                     const SampleFunction& sample) {
    auto put32 = [](std::ofstream& out, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    auto put16 = [](std::ofstream& out, uint16_t value) {
        out.put(static_cast<char>(value & 0xff));
        out.put(static_cast<char>(value >> 8));
    };
    uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, static_cast<uint16_t>(channels));
    put32(out, static_cast<uint32_t>(rate));
    put32(out, static_cast<uint32_t>(rate * channels * 2));
    put16(out, static_cast<uint16_t>(channels * 2));
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (size_t frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            put16(out, static_cast<uint16_t>(sample(frame, channel)));
        }
    }
}

/// A quiet constant tone: enough to tell played from silent.
inline void writeToneWav(const std::string& path, size_t frames) {
    writeWav(path, frames, 44100, 2, [](size_t, int) { return int16_t{1000}; });
}

/// Encodes a 0.5 s 440 Hz sine with the ffmpeg command; false when it fails.
inline bool encodeSine(const std::string& path, const std::string& codecArguments = "") {
    std::string command =
        "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
        "sine=frequency=440:duration=0.5 -ac 2 -ar 44100 " +
        codecArguments + " '" + path + "'";
    int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using LogCapture = testsupport::LogCapture;

}  // namespace audiotest
