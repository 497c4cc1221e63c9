// Seeds that make a run start in the atmosphere a test wants.
#pragma once
#include <cstdint>

#include "core/scene/atmosphere.h"
#include "core/scene/random.h"

// The first seed whose first draw (the one setupView takes for dayMode) starts a run in day
// (true) or in night (false).
inline std::uint32_t seedGivingDay(bool day) {
    for (std::uint32_t seed = 1;; ++seed) {
        RandomGenerator generator{seed};
        if (drawStartsInDay(generator) == day) {
            return seed;
        }
    }
}
