// One frame: clear, camera on the projection and the yaw alone on the modelview, lights,
// floor and stage, the instrument's shadow and the instrument. The camera sits on the projection so
// that lighting, sphere mapping and fog, evaluated in eye coordinates, follow the yaw alone.
#include "frame.h"

#include <algorithm>

#include "atmosphere.h"
#include "camera.h"
#include "clock.h"
#include "gl.h"
#include "instrument_motion.h"
#include "instrument_passes.h"
#include "lights.h"
#include "random.h"
#include "scene_state.h"
#include "stage.h"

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

// Everything a frame moves on: the scene values, the followers that each instrument draw
// steps, the first frame's flag and the generator that draws its starting phase.
struct FrameState {
    SceneState values;
    GimbalFollower yaw;
    GimbalFollower pitch;
    bool phaseStarted;
    std::uint32_t random;
};

FrameState currentFrameState() {
    return FrameState{scene, yawFollower, pitchFollower, animPhaseStarted, randomState()};
}

void restoreFrameState(const FrameState& state) {
    scene = state.values;
    yawFollower = state.yaw;
    pitchFollower = state.pitch;
    animPhaseStarted = state.phaseStarted;
    seedRandom(state.random);
}

} // namespace

void renderFrameViews(const FrameView* views, int count, bool clearGaps) {
    if (clearGaps) {
        GLfloat background[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, background);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(background[0], background[1], background[2], background[3]);
    }
    // Every view starts from the same scene values and the same clock, so each shows the
    // same moment and the scene moves on once per frame, not once per monitor.
    holdClock(true);
    const FrameState start = currentFrameState();
    glEnable(GL_SCISSOR_TEST);
    for (int i = 0; i < count; ++i) {
        const FrameView& view = views[i];
        if (i > 0) {
            restoreFrameState(start);
        }
        glViewport(view.x, view.y, view.width, view.height);
        glScissor(view.x, view.y, view.width, view.height);
        std::copy(view.perspective, view.perspective + 16, setupPerspective);
        renderFrame();
    }
    glDisable(GL_SCISSOR_TEST);
    holdClock(false);
}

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
