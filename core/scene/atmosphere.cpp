#include "core/scene/atmosphere.h"

// The day colour of the toggle differs slightly from the start's, as it always has.
const Atmosphere daySetupAtmosphere = {{0.94484f, 0.94486f, 0.94473f, 1.0f}, 20.0f, 90.0f};
const Atmosphere dayToggleAtmosphere = {{0.944f, 0.946f, 0.943f, 1.0f}, 20.0f, 90.0f};
const Atmosphere nightAtmosphere = {{0.0f, 0.0f, 0.0f, 1.0f}, 60.0f, 110.0f};

bool drawStartsInDay(RandomGenerator& generator) {
    return (nextRandom(generator) % 2) == 1;
}
