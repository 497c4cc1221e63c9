// Geometry and drawing order of the instrument: thirteen solids, each a call of its display list.
#include "core/instrument/instrument_model.h"

#include "platform/gl.h"
#include "core/scene/scene_state.h"
#include "core/instrument/solids.h"

namespace {

constexpr double tubeRadius = 0.025; // every ring's tube, scene units
constexpr double ringRadius = 5.0;   // the hub sits this far above the heading frame's origin

int sphereSubdivisions(const SceneState& scene) {
    return static_cast<int>(scene.sphereDetail * 22.0);
}

void sphere(const SceneState& scene, SolidLists& lists, double radius) {
    solidSphere(lists, radius, sphereSubdivisions(scene), sphereSubdivisions(scene));
}

void ring(const SceneState& scene, SolidLists& lists, double radius) {
    solidTorus(lists, tubeRadius, radius, scene.torusSides, scene.torusRings);
}

// A hand turned by `degrees` about the hub, clockwise seen from the -Z side; `layer` is its
// offset along Z, `reach` the distance from the hub to the middle of its box.
void hand(SolidLists& lists, double layer, float degrees, double reach, float width, float length) {
    glPushMatrix();
    glTranslated(0.0, ringRadius, layer);
    glRotatef(degrees, 0.0f, 0.0f, 1.0f);
    glTranslated(0.0, reach, 0.0);
    glScalef(width, length, 0.5f);
    solidCube(lists, 1.0);
    glPopMatrix();
}

// An inner-gimbal bead on a circle of radius 5 about the current origin, in the YZ plane;
// the spin turns it at 30 degrees per unit of spinAngle.
void bead(const SceneState& scene, SolidLists& lists, double offset) {
    glPushMatrix();
    glRotatef(scene.spinAngle * 30.0f, 1.0f, 0.0f, 0.0f);
    glTranslated(0.0, offset, 0.0);
    sphere(scene, lists, 0.1);
    glPopMatrix();
}

} // namespace

void drawInstrument(const SceneState& scene, const GimbalFollower& yawFollower,
                    const GimbalFollower& pitchFollower, SolidLists& lists) {
    glPushMatrix(); // heading frame
    glTranslated(0.0, 1.0, 0.0);
    glRotatef(-yawFollower.angle - 180.0f, 0.0f, 1.0f, 0.0f);

    glPushMatrix(); // tilt frame, turned about the hub
    glTranslated(0.0, ringRadius, 0.0);
    glRotatef(pitchFollower.angle, 1.0f, 0.0f, 0.0f);
    glTranslated(0.0, -ringRadius, 0.0);

    hand(lists, -0.5, scene.clockSecond * 6.0f, 2.0, 0.25f, 4.0f);
    hand(lists, 0.0, scene.clockMinute * 6.0f, 2.0, 0.65f, 4.0f);
    hand(lists, 0.5, static_cast<float>(scene.clockHour * 30.0 + scene.clockMinute * 0.5), 1.0,
         1.0f, 3.0f);

    // Everything after the hands is slightly translucent where the caller blends.
    const GLfloat ringDiffuse[4] = {1.0f, 1.0f, 1.0f, 0.82f};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, ringDiffuse);

    glPushMatrix(); // inner gimbal
    glTranslated(0.0, ringRadius, 0.0);
    glRotatef(pitchFollower.angle, 1.0f, 0.0f, 0.0f);
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    bead(scene, lists, ringRadius);
    bead(scene, lists, -ringRadius);
    ring(scene, lists, 5.05);
    ring(scene, lists, 4.95);
    glPopMatrix();

    glPushMatrix(); // loose bead, between the inner gimbal's rings
    glTranslated(0.0, ringRadius, 0.0);
    glRotatef(scene.spinAngle * 30.0f, 1.0f, 0.0f, 0.0f);
    glTranslated(0.0, -ringRadius, 0.0);
    sphere(scene, lists, 0.1);
    glPopMatrix();

    glPushMatrix(); // horizon ring
    glTranslated(0.0, ringRadius, 0.0);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    ring(scene, lists, 5.0);
    glPopMatrix();

    glPushMatrix(); // face ring, in the plane of the hands
    glTranslated(0.0, ringRadius, 0.0);
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    ring(scene, lists, 5.0);
    glPopMatrix();

    glPopMatrix(); // tilt frame ends

    glPushMatrix(); // base ball, touching the floor at the origin
    glTranslated(0.0, -0.5, 0.0);
    sphere(scene, lists, 0.5);
    glPopMatrix();

    glPushMatrix(); // outer rings, turning with the heading only
    glTranslated(0.0, ringRadius, 0.0);
    ring(scene, lists, 5.1);
    ring(scene, lists, 4.9);
    glPopMatrix();

    glPopMatrix(); // heading frame ends
}
