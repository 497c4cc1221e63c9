// One frame from clear to flush, and the two drag handlers that steer the camera.
#pragma once

// Clears colour and depth, draws the scene, flushes. Swapping is the caller's.
void renderFrame();
void drawScene();

// Cursor movement in screen pixels since the last recorded position (y grows downward).
void onLeftDrag(int dx, int dy);  // turns the camera
void onRightDrag(int dx, int dy); // moves it nearer or farther
