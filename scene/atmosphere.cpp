#include "atmosphere.h"

#include "gl.h"
#include "random.h"
#include "scene_setup.h"
#include "scene_state.h"
#include "solids.h"

// The day colour of the toggle differs slightly from the start's, as it always has.
const Atmosphere daySetupAtmosphere = {{0.94484f, 0.94486f, 0.94473f, 1.0f}, 20.0f, 90.0f};
const Atmosphere dayToggleAtmosphere = {{0.944f, 0.946f, 0.943f, 1.0f}, 20.0f, 90.0f};
const Atmosphere nightAtmosphere = {{0.0f, 0.0f, 0.0f, 1.0f}, 60.0f, 110.0f};

double setupPerspective[16];
bool setupPerspectiveBeneath = false;

namespace {

void applyAtmosphere(const Atmosphere& atmosphere) {
    const float* c = atmosphere.clearColour;
    glClearColor(c[0], c[1], c[2], c[3]);
    const GLfloat fogColour[4] = {c[0], c[1], c[2], 1.0f};
    glFogfv(GL_FOG_COLOR, fogColour);
    glFogf(GL_FOG_START, atmosphere.fogStart);
    glFogf(GL_FOG_END, atmosphere.fogEnd);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_DENSITY, 1.0f);
}

// With the projection matrix current: the identity times the run's perspective.
void loadPerspective(float aspect) {
    glLoadIdentity();
    gluPerspective(40.0, aspect, 1.0, 500.0);
}

} // namespace

void perspectiveFor(float aspect, double out[16]) {
    glMatrixMode(GL_PROJECTION);
    loadPerspective(aspect);
    glGetDoublev(GL_PROJECTION_MATRIX, out);
    glMatrixMode(GL_MODELVIEW);
}

void setViewSize(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    // A window of no height (a collapsed preview host) would give no usable projection.
    loadPerspective(height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f);
    glGetDoublev(GL_PROJECTION_MATRIX, setupPerspective);
    GLint depth = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    setupPerspectiveBeneath = depth >= 2;
    glMatrixMode(GL_MODELVIEW);
}

void setupView(int width, int height) {
    scene.dayMode = (nextRandom() % 2) == 1;

    setViewSize(width, height);

    // Set once: no pass changes them.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);

    glEnable(GL_LIGHT0);
    forgetSolids(); // a new context has none of the lists
    setupScene();

    applyAtmosphere(scene.dayMode ? daySetupAtmosphere : nightAtmosphere);
    glEnable(GL_FOG);
}

void toggleDayNight() {
    applyAtmosphere(scene.dayMode ? nightAtmosphere : dayToggleAtmosphere);
    scene.dayMode = !scene.dayMode;
}
