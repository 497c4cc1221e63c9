// Mirrors what a process start leaves behind before setupView: every value at its start value.
#include "fresh_run.h"

#include "atmosphere.h"
#include "camera.h"
#include "instrument_motion.h"
#include "random.h"
#include "scene_state.h"

void startFreshRun(int width, int height, std::uint32_t seed) {
    SceneState fresh;
    fresh.detailLevel = scene.detailLevel;
    fresh.useLargeTextures = scene.useLargeTextures;
    scene = fresh;
    yawFollower = GimbalFollower{};
    pitchFollower = GimbalFollower{};
    animPhaseStarted = false;
    seedRandom(seed);
    setupView(width, height);
}
