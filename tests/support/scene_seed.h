// Seeds that make a run start in the atmosphere a test wants.
#pragma once
#include <cstdint>

#include "random.h"

// The first seed whose first draw (the one setupView takes for dayMode) starts a run in day
// (true) or in night (false).
inline std::uint32_t seedGivingDay(bool day) {
    for (std::uint32_t seed = 1;; ++seed) {
        seedRandom(seed);
        if ((nextRandom() % 2 == 1) == day) {
            return seed;
        }
    }
}
