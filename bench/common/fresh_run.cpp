// Mirrors what a process start leaves behind before setupView: every value at its start value,
// and no display lists of the solids.
#include "fresh_run.h"

#include "random.h"
#include "solids.h"
#include "view_setup.h"

void startFreshRun(SaverRun& run, int width, int height, std::uint32_t seed) {
    SaverRun fresh;
    fresh.scene.detailLevel = run.scene.detailLevel;
    fresh.scene.useLargeTextures = run.scene.useLargeTextures;
    fresh.passes = run.passes;
    seedRandom(fresh.random, seed);
    run = fresh;
    forgetSolids();
    setupView(run, width, height);
}
