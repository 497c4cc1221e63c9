// The shared generator's sequence.
#include <gtest/gtest.h>

#include "random.h"

TEST(Random, FollowsTheLinearCongruentialSequence) {
    seedRandom(1);
    // state = 1 * 214013 + 2531011 = 2745024; (2745024 >> 16) & 0x7FFF = 41
    EXPECT_EQ(nextRandom(), 41);
    // state = 2745024 * 214013 + 2531011 mod 2^32 = 1210316419; >> 16 = 18467
    EXPECT_EQ(nextRandom(), 18467);
    EXPECT_EQ(nextRandom(), 6334);
}

TEST(Random, StaysWithinRangeAndRepeatsForTheSameSeed) {
    seedRandom(0xDEADBEEFu);
    int first[64];
    for (int& v : first) {
        v = nextRandom();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 32767);
    }
    seedRandom(0xDEADBEEFu);
    for (int v : first) {
        EXPECT_EQ(nextRandom(), v);
    }
}
