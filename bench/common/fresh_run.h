// A fresh start of the scene as a new run of the saver makes it, on a chosen seed instead of the
// clock's, so that measured runs follow the same camera path natively and under Wine.
#pragma once
#include <cstdint>

// With the run's rendering context current: clears the scene, the followers and the camera's
// first-frame flag, keeps `detailLevel` and `useLargeTextures`, seeds the generator and runs
// setupView. The textures of an earlier start are the caller's to delete first.
void startFreshRun(int width, int height, std::uint32_t seed);
