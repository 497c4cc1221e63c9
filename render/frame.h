// One frame from clear to flush, and the two drag handlers that steer the camera.
#pragma once

// Clears colour and depth, draws the scene, flushes. Swapping is the caller's. Each frame
// moves the scene by one step: the camera and the impulses once, the followers once in each of
// the frame's two instrument draws.
void renderFrame();
void drawScene();

// `steps` steps of the scene's motion without drawing, each exactly as a frame moves it, so
// that these and the next frame together show what as many frames more would.
void advanceSceneSteps(int steps);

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
// view's size; afterwards the scene has advanced by one frame, exactly as after one renderFrame.
// With `clearGaps` the parts of the window outside every view are cleared to black first.
void renderFrameViews(const FrameView* views, int count, bool clearGaps);

// Cursor movement in screen pixels since the last recorded position (y grows downward).
void onLeftDrag(int dx, int dy);  // turns the camera
void onRightDrag(int dx, int dy); // moves it nearer or farther
