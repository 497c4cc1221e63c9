// The drifting camera: its arithmetic for each step of the scene and the drag impulses that steer
// it. The GL side (projection and modelview) is the frame driver's; this holds no GL.
#pragma once

#include "core/render/saver_run.h"

// Tuned by eye, as are the bob and swing rates in camera.cpp: changing one moves the golden
// frames and the camera bit table.
// Phase added to scene.animPhase every step.
constexpr double animPhaseStep = 0.00482;
// Factor by which both drag impulses decay every step after they have been applied.
constexpr double impulseDecay = 0.93;
// Limits of scene.zoom, scene units.
constexpr float zoomNearest = 0.0f;
constexpr float zoomFarthest = -150.0f;

// What one frame multiplies onto the projection and the modelview.
struct CameraView {
    float pivotDepth; // z of the translation (0, -5, z) in front of the pitch, scene units
    float pitch;      // degrees about x through (0, 6, 0); equals scene.cameraPitch
    float yaw;        // degrees about y on the modelview; cameraYaw before the yaw impulse
};

// cameraYaw is never wrapped, yet a 32-bit float that grows without bound loses the small
// steps after some days. Past this many degrees, cameraYaw and yawFollower.angle are
// shifted together by whole turns, which changes neither the rotation drawn nor the follower's
// difference and way through turns.
constexpr float yawRebaseLimit = 720.0f;

// Shifts cameraYaw and yawFollower.angle by the same whole number of turns once both lie beyond
// yawRebaseLimit on the same side of zero; both shifts are exact in floating point.
void rebaseYaw(SaverRun& run);

// On the run's very first step only (animPhaseStarted clear), draws the starting animPhase, a
// whole number 0 to 32767, from the run's generator and sets the flag.
void startAnimPhase(SaverRun& run);

// Advances the camera values of the run's scene by one step: first rebaseYaw, then the pitch
// impulse, cameraPitch, the automatic yaw, the yaw impulse, and finally animPhase by one
// step. The view uses animPhase before that last step.
CameraView advanceCamera(SaverRun& run);

// Cursor movement in screen pixels since the last recorded position (y grows downward).
void onLeftDrag(SceneState& scene, int dx, int dy);  // turns the camera
void onRightDrag(SceneState& scene, int dx, int dy); // moves it nearer or farther
