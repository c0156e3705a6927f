/*
 * Supplies the game's random numbers from a Mersenne Twister engine that can be reseeded from the
 * high-resolution clock.
 */
#include "core/game/RandomSource.h"

#include <chrono>

namespace tonnix {

void ClockSeededRandom::reseedFromClock()
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // The upper half of the tick count is XORed into the lower half, so both halves affect the
    // seed.
    engine.seed(static_cast<std::mt19937::result_type>(now ^ (now >> 32)));
}

double ClockSeededRandom::next()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

} // namespace tonnix
