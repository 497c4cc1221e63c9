#include "random.h"

namespace {
std::uint32_t randomState = 0;
}

void seedRandom(std::uint32_t seed) {
    randomState = seed;
}

int nextRandom() {
    randomState = randomState * 214013u + 2531011u; // modulo 2^32 by unsigned wrap
    return static_cast<int>((randomState >> 16) & 0x7FFFu);
}
