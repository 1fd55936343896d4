#pragma once

#include <cstdint>
#include <mutex>
#include <random>

namespace engine {

/// The engine's one seedable random source, used wherever the engine itself picks random values
/// (particle emission, for one). Seeding it makes every such choice repeatable, which is how tests
/// get the same particles twice. Any thread may call; draws are serialised by a lock.
class Random {
public:
    /// Restarts the sequence; the same seed gives the same values in the same order.
    static void setSeed(uint32_t seed);
    /// A uniformly distributed 32-bit value.
    static uint32_t nextUInt();
    /// A value in [0, 1).
    static float next01();
    /// A value in [-1, 1).
    static float minus1To1() { return next01() * 2.0f - 1.0f; }

private:
    static std::mutex& mutex();
    static std::mt19937& generator();
};

}  // namespace engine
