// The run's pseudo-random generator: a 32-bit linear congruential state.
#pragma once
#include <cstdint>

struct RandomGenerator {
    std::uint32_t state = 0;
};

void seedRandom(RandomGenerator& generator, std::uint32_t seed);
// A whole number from 0 to 32767.
int nextRandom(RandomGenerator& generator);
// The state that seedRandom(generator, randomState(generator)) puts back.
std::uint32_t randomState(const RandomGenerator& generator);
