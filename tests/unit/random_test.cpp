// The run's generator and its sequence.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/scene/random.h"

TEST(Random, FollowsTheLinearCongruentialSequence) {
    RandomGenerator generator;
    seedRandom(generator, 1);
    // state = 1 * 214013 + 2531011 = 2745024; (2745024 >> 16) & 0x7FFF = 41
    EXPECT_EQ(nextRandom(generator), 41);
    // state = 2745024 * 214013 + 2531011 mod 2^32 = 1210316419; >> 16 = 18467
    EXPECT_EQ(nextRandom(generator), 18467);
    EXPECT_EQ(nextRandom(generator), 6334);
}

// The state wraps modulo 2^32 and the draw keeps only bits 16 to 30. These seeds take the
// state past 2^32 at once, and five of the nine states have bit 31 set, which a draw that
// kept it would return.
TEST(Random, StateWrapsAt32BitsAndTheDrawDropsTheTopBit) {
    struct SeedCase {
        std::uint32_t seed;
        int draws[3];
    };
    const SeedCase cases[] = {
        // 0xFFFFFFFF * 214013 + 2531011 = 2316998 modulo 2^32, >> 16 = 35.
        {0xFFFFFFFFu, {35, 29739, 3374}},
        {0xDEADBEEFu, {18337, 16920, 18732}},
        {0x80000000u, {38, 7719, 21238}},
    };
    RandomGenerator generator;
    for (const SeedCase& c : cases) {
        SCOPED_TRACE(c.seed);
        seedRandom(generator, c.seed);
        for (int value : c.draws) {
            EXPECT_EQ(nextRandom(generator), value);
        }
    }
}
