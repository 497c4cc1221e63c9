// Interim frame: clears to the atmosphere's background until the passes land.
#include "frame.h"

#include "gl.h"

void renderFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawScene();
    glFlush();
}

void drawScene() {}

void onLeftDrag(int, int) {}
void onRightDrag(int, int) {}
