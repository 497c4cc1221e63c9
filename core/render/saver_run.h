// Everything a run of the saver keeps from one frame to the next. The host owns one per
// rendering context and passes it to every step of the core, which keeps no state of its own;
// a copy is the whole moment, so several views of one frame each start from the same copy
// (but for what belongs to the context: the perspective's copy on its stack and the lists).
#pragma once
#include <cstdint>

#include "core/render/frame_passes.h"
#include "core/instrument/instrument_motion.h"
#include "core/instrument/solids.h"
#include "core/scene/random.h"
#include "core/scene/scene_state.h"

struct SaverRun {
    SceneState scene;
    GimbalFollower yawFollower;    // target cameraYaw; drives the heading
    GimbalFollower pitchFollower;  // target cameraPitch; drives the tilt of the face
    bool animPhaseStarted = false; // the first frame has drawn its starting animPhase
    RandomGenerator random;
    // The perspective that setupView made, column-major; every frame reloads it.
    double perspective[16] = {};
    // Whether a copy of that perspective lies beneath the projection's top. setupView asks GL
    // once; the first frame after it pushes the copy when there is none, and no frame asks again.
    bool perspectiveBeneath = false;
    // The instrument's display lists, which belong to the run's context as the flag above does.
    SolidLists solids;
    unsigned passes = allFramePasses; // the FramePass bits drawn (all but in measuring builds)
};
