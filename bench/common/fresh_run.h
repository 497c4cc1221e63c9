// A fresh start of the scene as a new run of the saver makes it, on a chosen seed instead of the
// clock's, so that measured runs follow the same camera path natively and under Wine.
#pragma once
#include <cstdint>

#include "core/render/saver_run.h"

// With the run's rendering context current: starts `run` afresh, keeping its `detailLevel`,
// `useLargeTextures` and passes, seeds its generator, deletes the solids' lists and runs
// setupView. The textures of an earlier start are the caller's to delete first.
void startFreshRun(SaverRun& run, int width, int height, std::uint32_t seed);
