// libspng against libpng (the engine's decoder, engine::Image) on the pictures of the sample
// books made by tools/bookmaker: every PNG under PNG_BENCH_BOOKS (default the books the tests
// make, build/default/tests/e2e-books), read into memory first, decoded to 8-bit RGBA. Both
// decoders take the same files in alternating rounds; the last lines compare the medians.
#include <benchmark/benchmark.h>
#include <spng.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace {

// Loads a set of PNG files into memory once, then times whole passes over it with one decoder or
// the other. decodeAll() is the single path for the registered benchmarks, the trial pass in
// main() and the 30 paired rounds after them. main() must fill the shared list before any of these
// run; from then on it is only read, so disk access stays out of every timing.
struct Picture {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<Picture> pictures;

// A root that cannot be opened gives an empty list instead of an exception, which main() reports.
// A directory error on the way ends the search with what was found so far. The extension test is
// case-sensitive, so ".PNG" is passed over.
std::vector<Picture> readBooks(const std::string& root) {
    std::vector<Picture> found;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file() || it->path().extension() != ".png")
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        found.push_back(
            {it->path().string(), std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                                       std::istreambuf_iterator<char>())});
    }
    // Directory order is unspecified; sorting by path makes every run decode in the same order.
    std::sort(found.begin(), found.end(),
              [](const Picture& a, const Picture& b) { return a.name < b.name; });
    return found;
}

// The engine's decoder: libpng to straight 8-bit RGBA.
bool decodeWithLibpng(const Picture& picture) {
    engine::Image image;
    return image.initWithImageData(picture.bytes.data(), picture.bytes.size(), picture.name);
}

// libspng to straight 8-bit RGBA (a colour key becomes alpha), the same result.
bool decodeWithLibspng(const Picture& picture, std::vector<uint8_t>& out) {
    spng_ctx* context = spng_ctx_new(0);
    if (context == nullptr)
        return false;
    // libspng calls return 0 on success, and each step runs only if the one before succeeded. The
    // context reads straight from the picture's bytes, which therefore have to outlive it.
    bool ok = spng_set_png_buffer(context, picture.bytes.data(), picture.bytes.size()) == 0;
    size_t size = 0;
    ok = ok && spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size) == 0;
    if (ok) {
        // The buffer is shared by a whole pass, so it reallocates only when a picture needs more
        // than its capacity.
        out.resize(size);
        ok = spng_decode_image(context, out.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0;
    }
    spng_ctx_free(context);
    return ok;
}

// Returns the milliseconds for one pass, or -1 at the first picture that fails, a value no elapsed
// time can take.
double decodeAll(bool spng) {
    using Clock = std::chrono::steady_clock;
    std::vector<uint8_t> out;
    const Clock::time_point start = Clock::now();
    for (const Picture& picture : pictures) {
        const bool ok = spng ? decodeWithLibspng(picture, out) : decodeWithLibpng(picture);
        if (!ok)
            return -1;
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_Libpng(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeAll(false));
}
BENCHMARK(BM_Libpng)->Unit(benchmark::kMillisecond);

void BM_Libspng(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeAll(true));
}
BENCHMARK(BM_Libspng)->Unit(benchmark::kMillisecond);

// Takes a copy, so the caller's order is kept. The list must not be empty; with 30 values it
// returns index 15, the upper of the two middle ones.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const char* root = std::getenv("PNG_BENCH_BOOKS");
    pictures = readBooks(root != nullptr ? root : "build/default/tests/e2e-books");
    size_t bytes = 0;
    for (const Picture& picture : pictures)
        bytes += picture.bytes.size();
    // Tries every picture with both decoders before anything is timed, because the later passes do
    // not look for -1.
    if (pictures.empty() || decodeAll(false) < 0 || decodeAll(true) < 0) {
        std::fprintf(stderr,
                     "no sample book pictures that both decoders read: run tools/bookmaker\n");
        return 1;
    }
    std::printf("%zu pictures, %zu KB of PNG\n", pictures.size(), bytes / 1024);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::vector<double> libpng, libspng;
    for (int round = 0; round < 30; ++round) {
        libpng.push_back(decodeAll(false));
        libspng.push_back(decodeAll(true));
    }
    const double png = median(libpng), spng = median(libspng);
    // The percentage is libspng's share of libpng's time: 6 ms against 10 ms prints 60%.
    std::printf(
        "paired medians: libpng %.2f ms, libspng %.2f ms: libspng takes %.0f%% of libpng's "
        "time\n",
        png, spng, 100 * spng / png);
    return 0;
}
