#include "engine/base/Random.h"

namespace engine {

// Fixed default seed: a run that never seeds still behaves the same every time.
constexpr uint32_t kDefaultSeed = 5489u;

std::mutex& Random::mutex() {
    static std::mutex instance;
    return instance;
}

std::mt19937& Random::generator() {
    static std::mt19937 instance(kDefaultSeed);
    return instance;
}

void Random::setSeed(uint32_t seed) {
    std::lock_guard<std::mutex> lock(mutex());
    generator().seed(seed);
}

uint32_t Random::nextUInt() {
    std::lock_guard<std::mutex> lock(mutex());
    return static_cast<uint32_t>(generator()());
}

float Random::next01() {
    // 24 random bits fill a float's mantissa exactly, so the result never rounds up to 1.
    return static_cast<float>(nextUInt() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace engine
