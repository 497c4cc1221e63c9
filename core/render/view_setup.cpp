#include "core/render/view_setup.h"

#include "core/scene/atmosphere.h"
#include "platform/gl.h"
#include "core/scene/scene_setup.h"
#include "core/render/texture.h"
#include "resources/resource.h"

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

// False when either picture cannot be had as a texture.
bool loadSceneTextures(SceneState& scene) {
    if (scene.useLargeTextures) {
        scene.envTexture = loadTexture(IDB_LANDSCAPE_LARGE, 256);
        scene.marbleTexture = scene.envTexture != 0 ? loadTexture(IDB_MARBLE_LARGE, 256) : 0;
    } else {
        scene.envTexture = loadTexture(IDB_LANDSCAPE_SMALL, 32);
        scene.marbleTexture = scene.envTexture != 0 ? loadTexture(IDB_MARBLE_SMALL, 32) : 0;
    }
    return scene.marbleTexture != 0;
}

} // namespace

void perspectiveFor(float aspect, double out[16]) {
    glMatrixMode(GL_PROJECTION);
    loadPerspective(aspect);
    glGetDoublev(GL_PROJECTION_MATRIX, out);
    glMatrixMode(GL_MODELVIEW);
}

void setViewSize(SaverRun& run, int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    // A window of no height (a collapsed preview host) would give no usable projection.
    loadPerspective(height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f);
    glGetDoublev(GL_PROJECTION_MATRIX, run.perspective);
    GLint depth = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    run.perspectiveBeneath = depth >= 2;
    glMatrixMode(GL_MODELVIEW);
}

bool setupView(SaverRun& run, int width, int height) {
    // The draws keep their order: day or night first, then the scene's start.
    run.scene.dayMode = drawStartsInDay(run.random);
    startScene(run.scene, run.random);

    setViewSize(run, width, height);

    // Set once: no pass changes them.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);

    glEnable(GL_LIGHT0);
    if (!loadSceneTextures(run.scene)) {
        return false;
    }

    applyAtmosphere(run.scene.dayMode ? daySetupAtmosphere : nightAtmosphere);
    glEnable(GL_FOG);
    return true;
}

void toggleDayNight(SceneState& scene) {
    applyAtmosphere(scene.dayMode ? nightAtmosphere : dayToggleAtmosphere);
    scene.dayMode = !scene.dayMode;
}
