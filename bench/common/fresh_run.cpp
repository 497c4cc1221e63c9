// Mirrors what a process start leaves behind before setupView: every value at its start value,
// and no display lists of the solids.
#include "bench/common/fresh_run.h"

#include "core/scene/random.h"
#include "core/render/view_setup.h"

void startFreshRun(SaverRun& run, int width, int height, std::uint32_t seed) {
    SaverRun fresh;
    fresh.scene.detailLevel = run.scene.detailLevel;
    fresh.scene.useLargeTextures = run.scene.useLargeTextures;
    fresh.passes = run.passes;
    seedRandom(fresh.random, seed);
    deleteSolidLists(run.solids);
    run = fresh;
    setupView(run, width, height);
}
