// One frame: clear, camera on the projection and the yaw alone on the modelview, lights,
// floor and stage, the instrument's shadow and the instrument. The camera sits on the projection so
// that lighting, sphere mapping and fog, evaluated in eye coordinates, follow the yaw alone.
#include "frame.h"

#include "atmosphere.h"
#include "camera.h"
#include "clock.h"
#include "frame_passes.h"
#include "gl.h"
#include "instrument_motion.h"
#include "instrument_passes.h"
#include "lights.h"
#include "scene_state.h"
#include "stage.h"

unsigned framePasses = allFramePasses;

namespace {

// Reloads the setup perspective above a kept copy of it, so that the stack holds two matrices
// after every frame. The first frame after setupView finds only the copy and pushes instead of
// popping an empty stack.
void restoreSetupPerspective() {
    if (!setupPerspectiveBeneath) {
        glPushMatrix();
        setupPerspectiveBeneath = true;
    }
    glLoadMatrixd(setupPerspective);
}

} // namespace

void renderFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawScene();
    glFlush();
}

void drawScene() {
    // The first frame's starting phase is drawn inside advanceCamera, before any use.
    const CameraView view = advanceCamera();

    glLoadIdentity();

    glMatrixMode(GL_PROJECTION);
    restoreSetupPerspective();
    glTranslatef(0.0f, -5.0f, view.pivotDepth);
    // Tilt about the horizontal axis through (0, 6, 0), the centre of the instrument's rings.
    glTranslatef(0.0f, 6.0f, 0.0f);
    glRotatef(view.pitch, 1.0f, 0.0f, 0.0f);
    glTranslatef(0.0f, -6.0f, 0.0f);

    glMatrixMode(GL_MODELVIEW);
    glRotatef(view.yaw, 0.0f, 1.0f, 0.0f);

    const float turnTime = turnTimeAt(millisecondCounter());
    // Both instrument draws of the frame see the same clock.
    sampleClock();

    setLights();
    drawFloorPass();
    drawStagePass(turnTime);
    drawShadowPass(lightZeroPosition);
    drawInstrumentPass();
}
