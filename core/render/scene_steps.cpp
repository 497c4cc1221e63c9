// Steps of the scene's motion without drawing, for hosts whose frames come slower than the
// scene's pace.
#include "core/render/camera.h"
#include "core/render/frame.h"

void advanceSceneSteps(SaverRun& run, int steps) {
    for (int i = 0; i < steps; ++i) {
        startAnimPhase(run);
        advanceCamera(run);
        // As a frame steps them, once before each of its two instrument passes.
        stepFollowers(run);
        stepFollowers(run);
    }
}
