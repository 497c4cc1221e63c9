// One frame: clear, camera on the projection and the yaw alone on the modelview, lights,
// floor and stage, the instrument's shadow and the instrument. The camera sits on the projection so
// that lighting, sphere mapping and fog, evaluated in eye coordinates, follow the yaw alone.
#include "core/render/frame.h"

#include "core/render/camera.h"
#include "platform/gl.h"
#include "core/render/instrument_passes.h"
#include "core/render/lights.h"
#include "core/render/stage.h"

namespace {

// Reloads the setup perspective above a kept copy of it, so that the stack holds two matrices
// after every frame. The first frame after setupView finds only the copy and pushes instead of
// popping an empty stack.
void restoreSetupPerspective(SaverRun& run) {
    if (!run.perspectiveBeneath) {
        glPushMatrix();
        run.perspectiveBeneath = true;
    }
    glLoadMatrixd(run.perspective);
}

} // namespace

void renderFrame(SaverRun& run, const FrameTime& time) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawScene(run, time);
    glFlush();
}

void renderPose(SaverRun& run, const StepPose& pose, const FrameTime& time) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawPose(run, pose, time);
    glFlush();
}

void stepFollowers(SaverRun& run) {
    advanceFollowers(run.yawFollower, run.pitchFollower, run.scene);
}

void drawScene(SaverRun& run, const FrameTime& time) {
    const StepPose pose = takeSceneStep(run);
    drawPose(run, pose, time);
}

void drawPose(SaverRun& run, const StepPose& pose, const FrameTime& time) {
    glLoadIdentity();

    glMatrixMode(GL_PROJECTION);
    restoreSetupPerspective(run);
    glTranslatef(0.0f, -5.0f, pose.pivotDepth);
    // Tilt about the horizontal axis through (0, 6, 0), the centre of the instrument's rings.
    glTranslatef(0.0f, 6.0f, 0.0f);
    glRotatef(pose.pitch, 1.0f, 0.0f, 0.0f);
    glTranslatef(0.0f, -6.0f, 0.0f);

    glMatrixMode(GL_MODELVIEW);
    glRotatef(pose.yaw, 0.0f, 1.0f, 0.0f);

    const float turnCentiseconds = turnCentisecondsAt(time);
    sampleClock(run.scene, time);

    const FrameLights lights = setLightsAt(pose.lightPhase);
    drawFloorPass(run.scene, run.passes);
    drawStagePass(run.scene, run.passes, turnCentiseconds);
    GimbalFollower yaw = run.yawFollower;
    GimbalFollower pitch = run.pitchFollower;
    yaw.angle = pose.shadowYaw;
    pitch.angle = pose.shadowPitch;
    drawShadowPass(run, lights.light0.position, yaw, pitch);
    yaw.angle = pose.instrumentYaw;
    pitch.angle = pose.instrumentPitch;
    drawInstrumentPass(run, yaw, pitch);
}
