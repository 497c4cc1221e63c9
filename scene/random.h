// The process-wide pseudo-random generator: a 32-bit linear congruential state.
#pragma once
#include <cstdint>

void seedRandom(std::uint32_t seed);
// A whole number from 0 to 32767.
int nextRandom();
// The state that seedRandom(randomState()) puts back.
std::uint32_t randomState();
