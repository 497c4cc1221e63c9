// The two atmospheres: background clear colour and a linear fog of that colour. Tuned by eye:
// changing one moves the golden frames. Applying them to GL is the renderer's (view_setup.h).
#pragma once

#include "core/scene/random.h"

struct Atmosphere {
    float clearColour[4]; // also the fog colour
    float fogStart;       // eye distance, scene units
    float fogEnd;
};

extern const Atmosphere daySetupAtmosphere;
extern const Atmosphere dayToggleAtmosphere;
extern const Atmosphere nightAtmosphere;

// The run's first draw of the generator: true starts it by day.
bool drawStartsInDay(RandomGenerator& generator);
