/*
 * Equal seeds replay equal draws from the one shared state.
 */
#include "random.h"

namespace {
std::uint32_t state = 0;
}

void seedRandom(std::uint32_t seed) {
    state = seed;
}

int nextRandom() {
    state = state * 214013u + 2531011u; // modulo 2^32 by unsigned wrap
    // Seed 1 makes the state 2745024, which returns 41.
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

std::uint32_t randomState() {
    return state;
}
