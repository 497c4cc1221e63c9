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

// What a frame drawn after one step of the scene shows of its motion: the camera, the lights'
// phase and the followers' angles as each of the two instrument passes draws them.
struct StepPose {
    float pivotDepth = 0.0f; // the camera as advanceCamera returns it
    float pitch = 0.0f;
    float yaw = 0.0f;
    double lightPhase = 0.0; // animPhase after the step, as the lights read it
    float shadowYaw = 0.0f;  // the followers after the step's first half (the shadow pass)
    float shadowPitch = 0.0f;
    float instrumentYaw = 0.0f; // and after its second (the instrument pass)
    float instrumentPitch = 0.0f;
    // Degrees the step's rebasing took off every yaw (whole turns; mostly 0), so that the step
    // before it is compared in the same turns.
    double yawShift = 0.0;
};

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
    // The latest step's pose and the one before it (its twin until a second step), for frames
    // drawn between the two; `posed` once the run has taken a step.
    StepPose previousPose;
    StepPose latestPose;
    bool posed = false;
    unsigned passes = allFramePasses; // the FramePass bits drawn (all but in measuring builds)
};
