/*
 * Draws a whole frame in a fixed order, with one pass optionally replaced by what it would have
 * left for the others: GL state or a step of the followers. A text name is first mapped to a part,
 * which then picks the branch taken at each pass. Camera, clock and lights are handled before the
 * passes and run whichever part is left out.
 */
#include "part_frame.h"

#include <cstring>

#include "atmosphere.h"
#include "camera.h"
#include "clock.h"
#include "gl.h"
#include "instrument_motion.h"
#include "instrument_passes.h"
#include "lights.h"
#include "scene_state.h"
#include "stage.h"

// Exact, case-sensitive match: "Floor" finds nothing, and `part` then keeps the value it had.
bool framePartNamed(const char* name, FramePart& part) {
    static const struct {
        const char* name;
        FramePart part;
    } parts[] = {{"none", FramePart::None},
                 {"floor", FramePart::Floor},
                 {"slabs", FramePart::Slabs},
                 {"shadow", FramePart::Shadow},
                 {"instrument", FramePart::Instrument}};
    for (const auto& p : parts) {
        if (std::strcmp(p.name, name) == 0) {
            part = p.part;
            return true;
        }
    }
    return false;
}

void renderFrameWithout(FramePart left) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const CameraView view = advanceCamera();

    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    // The flag limits this to a single push, so the projection stack does not grow with each
    // frame; the load below replaces only the top matrix.
    if (!setupPerspectiveBeneath) {
        glPushMatrix();
        setupPerspectiveBeneath = true;
    }
    glLoadMatrixd(setupPerspective);
    glTranslatef(0.0f, -5.0f, view.pivotDepth);
    // Pitch turns about the height y = 6: the point (0, 6, 0) goes to the origin, is turned and
    // moved back, and ends at (0, 1, pivotDepth) for any pitch.
    glTranslatef(0.0f, 6.0f, 0.0f);
    glRotatef(view.pitch, 1.0f, 0.0f, 0.0f);
    glTranslatef(0.0f, -6.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glRotatef(view.yaw, 0.0f, 1.0f, 0.0f);

    const float turnTime = turnTimeAt(millisecondCounter());
    sampleClock();
    setLights();
    if (left != FramePart::Floor) {
        drawFloorPass();
    } else {
        // The floor pass's state without its cells: the slabs draw with it.
        glBindTexture(GL_TEXTURE_2D, scene.marbleTexture);
        glEnable(GL_CULL_FACE);
        glEnable(GL_LIGHTING);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_BLEND);
        setFloorMaterial();
    }
    if (left != FramePart::Slabs) {
        drawStagePass(turnTime);
    } else {
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    }
    if (left != FramePart::Shadow) {
        drawShadowPass(lightZeroPosition);
    } else {
        // The followers step in every instrument draw; keep the motion as the frame has it.
        advanceFollowers();
    }
    if (left != FramePart::Instrument) {
        drawInstrumentPass();
    } else {
        // Together with the step taken at the shadow pass, this keeps two steps per frame.
        advanceFollowers();
    }
    glFlush();
}
