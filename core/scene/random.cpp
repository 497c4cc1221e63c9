#include "core/scene/random.h"

void seedRandom(RandomGenerator& generator, std::uint32_t seed) {
    generator.state = seed;
}

int nextRandom(RandomGenerator& generator) {
    // modulo 2^32 by unsigned wrap
    generator.state = generator.state * 214013u + 2531011u;
    return static_cast<int>((generator.state >> 16) & 0x7FFFu);
}

std::uint32_t randomState(const RandomGenerator& generator) {
    return generator.state;
}
