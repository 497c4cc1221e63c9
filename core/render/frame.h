// One frame from clear to flush, in one view or in several, and the steps of the scene's
// motion. Every one works on the run the host passes in, at the time it passes in.
#pragma once
#include <vector>

#include "core/scene/frame_time.h"
#include "core/render/saver_run.h"

// Clears colour and depth, draws the scene, flushes. Swapping is the caller's. Each frame
// moves the scene by one step: the camera and the impulses once, the followers once before
// each of the frame's two instrument passes.
void renderFrame(SaverRun& run, const FrameTime& time);
void drawScene(SaverRun& run, const FrameTime& time);

// Clears, draws `pose` of the scene at `time` and flushes, without moving the scene: what
// renderFrame draws after its step when `pose` is that step's.
void renderPose(SaverRun& run, const StepPose& pose, const FrameTime& time);
void drawPose(SaverRun& run, const StepPose& pose, const FrameTime& time);

// One step of the followers: yawFollower toward cameraYaw, then pitchFollower toward
// cameraPitch. A frame takes two, one before each instrument pass.
void stepFollowers(SaverRun& run);

// `steps` steps of the scene's motion without drawing, each exactly as a frame moves it, so
// that these and the next frame together show what as many frames more would.
void advanceSceneSteps(SaverRun& run, int steps);

// One step of the scene's motion, as a frame takes it; the run keeps the pose it returns as
// its latest and the one before as its previous.
StepPose takeSceneStep(SaverRun& run);

// The pose `between` of the way from `previous` (0) to `latest` (1): the camera, the lights'
// phase and the followers' angles interpolated, the yaws across a rebasing. At 1 and beyond it
// is `latest` exactly.
StepPose poseBetween(const StepPose& previous, const StepPose& latest, double between);

// One monitor's part of the window: its viewport in window pixels (origin at the bottom left)
// and the perspective made for its size by perspectiveFor.
struct FrameView {
    int x;
    int y;
    int width;
    int height;
    double perspective[16];
};

// One moment of the scene in every view, each drawn as renderFrame draws it on a screen of the
// view's size; afterwards the run has advanced by one frame, exactly as after one renderFrame.
// With `clearGaps` the parts of the window outside every view are cleared to black first.
void renderFrameViews(SaverRun& run, const FrameTime& time, const FrameView* views, int count,
                      bool clearGaps);
// The same for `pose`, without moving the scene.
void renderPoseViews(SaverRun& run, const StepPose& pose, const FrameTime& time,
                     const FrameView* views, int count, bool clearGaps);

// How a window shows its frames: empty while one screen shows the whole window, which then
// draws the plain frame; otherwise one view per monitor, and whether parts lie on none.
struct FrameViews {
    std::vector<FrameView> views;
    bool clearGaps = false;
};
