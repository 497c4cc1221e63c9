// Steps of the scene's motion without drawing, for hosts whose frames come slower than the
// scene's pace.
#include "camera.h"
#include "frame.h"
#include "instrument_motion.h"

void advanceSceneSteps(int steps) {
    for (int i = 0; i < steps; ++i) {
        advanceCamera();
        // As the frame's two instrument draws, the shadow's and the instrument's, each step them.
        advanceFollowers();
        advanceFollowers();
    }
}
