// A real OpenGL context for the gl test layer: one GLUT window per test process, double
// buffered with RGBA and depth, as the saver's own window is. Needs an X display (xvfb-run).
#pragma once

#include "core/render/saver_run.h"

// Opens the window on the first call; later calls only make its context current again.
// The first call's size is the size for the whole process.
void ensureGlContext(int width = 320, int height = 240);

int glContextWidth();
int glContextHeight();

// Reads one pixel of the back buffer (where renderFrame draws) as 0..255 RGB.
struct Rgb {
    int r, g, b;
};
Rgb readBackPixel(int x, int y);

// Deletes the two textures and the solids' lists of `run` and leaves the projection stack holding
// the one matrix that a fresh setupView expects, for whatever runs next on the context.
void endSceneRun(SaverRun& run);
