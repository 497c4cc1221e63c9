// The random start of a run and its tessellation: values only; the renderer loads the textures.
#pragma once
#include <cstdint>

#include "core/scene/random.h"
#include "core/scene/scene_state.h"

// Tessellation derived from a detail level. Spheres are bounded for levels outside 0 to 2,
// whose raw factor would be negative or unbounded; the rings take the Low row then.
struct Tessellation {
    float sphereDetail;
    std::int32_t torusSides;
    std::int32_t torusRings;
};
Tessellation tessellationFor(std::int32_t detailLevel);

// yawSpeed from a draw of the generator: one of (k - 50) x 0.0019 for k = 0 to 99.
float yawSpeedFromDraw(int draw);

// Once per run, after the draw of drawStartsInDay: yawSpeed and cameraYaw from the generator,
// the tessellation for scene.detailLevel and the start zoom.
void startScene(SceneState& scene, RandomGenerator& generator);
