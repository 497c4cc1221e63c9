// Shadow and instrument passes.
#include "core/render/instrument_passes.h"

#include "core/render/frame_passes.h"
#include "platform/gl.h"
#include "core/instrument/instrument_model.h"
#include "core/render/shadow.h"

namespace {

// Tuned by eye: changing one of these moves the golden frames.
// By night the alpha is above 1 and is clamped: the shadow is opaque black.
const GLfloat dayShadowColour[4] = {0.0f, 0.0f, 0.0f, 0.084245f};
const GLfloat nightShadowColour[4] = {0.0f, 0.0f, 0.0f, 1.384245f};

const GLfloat instrumentDiffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const GLfloat instrumentSpecular[4] = {1.0f, 0.0f, 0.0f, 0.8f};  // red highlights
const GLfloat instrumentEmission[4] = {1.0f, 0.75f, 0.9f, 0.4f}; // the pink cast, day and night

} // namespace

void drawShadowPass(SaverRun& run, const float lightZeroPosition[4]) {
    drawShadowPass(run, lightZeroPosition, run.yawFollower, run.pitchFollower);
}

void drawShadowPass(SaverRun& run, const float lightZeroPosition[4], const GimbalFollower& yaw,
                    const GimbalFollower& pitch) {
    const SceneState& scene = run.scene;
    GLfloat projection[16];
    shadowMatrix(lightZeroPosition, projection);

    glColor4fv(scene.dayMode ? dayShadowColour : nightShadowColour);
    glDisable(GL_DEPTH_TEST); // leaves no depth, so it never hides the lit instrument
    if (scene.dayMode) {
        // Every layer darkens what is beneath, so each face counts.
        glEnable(GL_BLEND);
        glDisable(GL_CULL_FACE);
    } else {
        // Opaque black over closed solids: the front faces cover all that the back ones do.
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);

    if (!drawsPass(run.passes, FramePass::shadow)) {
        return;
    }
    glPushMatrix();
    glMultMatrixf(projection);
    drawInstrument(scene, yaw, pitch, run.solids);
    glPopMatrix();
}

void drawInstrumentPass(SaverRun& run) {
    drawInstrumentPass(run, run.yawFollower, run.pitchFollower);
}

void drawInstrumentPass(SaverRun& run, const GimbalFollower& yaw, const GimbalFollower& pitch) {
    const SceneState& scene = run.scene;
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    // The coordinates of the mirrored landscape come from sphere-map generation alone.
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);

    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.196f);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, instrumentDiffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, instrumentSpecular);
    glMaterialf(GL_FRONT, GL_SHININESS, 128.0f);
    glBindTexture(GL_TEXTURE_2D, scene.envTexture);
    glMaterialfv(GL_FRONT, GL_EMISSION, instrumentEmission);

    if (drawsPass(run.passes, FramePass::instrument)) {
        drawInstrument(scene, yaw, pitch, run.solids);
    }
}
