// Lights and materials, set anew every frame from animPhase and dayMode.
#include "core/render/lights.h"

#include <cmath>

#include "platform/gl.h"
#include "core/scene/scene_state.h"

namespace {

void store(float out[4], double x, double y, double z, double w) {
    out[0] = static_cast<float>(x);
    out[1] = static_cast<float>(y);
    out[2] = static_cast<float>(z);
    out[3] = static_cast<float>(w);
}

void setLight(GLenum light, const LightVectors& v) {
    glLightfv(light, GL_POSITION, v.position);
    glLightfv(light, GL_DIFFUSE, v.diffuse);
    glLightfv(light, GL_SPECULAR, v.specular);
}

} // namespace

FrameLights lightsAtPhase(double p) {
    const double a = std::cos(0.1 * p);
    const double b = std::sin(0.03 * p);
    const double g = std::cos(0.02 * p);

    FrameLights l;
    store(l.light0.position, 11.0 * std::cos(1.5 * p), 10.0 * std::cos(0.651 * p) + 11.0,
          9.0 * std::cos(0.611 * p) - 1.0, 1.0);
    store(l.light0.diffuse, 1.0 + 0.42 * a, 0.9 + 0.42 * b, 0.9 + 0.42 * g, 1.0);
    store(l.light0.specular, 0.8 + 0.2 * a, 0.8 + 0.2 * b, 0.8 + 0.2 * g, 1.0);

    store(l.light1.position, 6.0 * std::cos(0.1421 * p), 3.0 * (std::cos(0.41 * p) + 1.0),
          9.0 * std::cos(0.3211 * p), 1.0);
    store(l.light1.diffuse, 0.88 + 0.32 * std::cos(0.21357 * p),
          0.826 + 0.325 * std::sin(0.2357 * p), 0.825 + 0.325 * std::cos(0.0212362 * p), 0.6);
    store(l.light1.specular, 0.964 + 0.2 * a, 0.9426 + 0.25 * b, 0.9425 + 0.25 * g, 1.0);
    return l;
}

SurfaceMaterial floorMaterial(bool day) {
    SurfaceMaterial m = {
        {0.0f, 0.0f, 0.0f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, {0.48f, 0.48f, 0.48f, 0.8f}, 128.0f};
    if (day) {
        store(m.emission, 1.0, 1.0, 1.0, 1.0);
    }
    return m;
}

SurfaceMaterial slabMaterial(bool day) {
    SurfaceMaterial m = floorMaterial(day);
    const double grey = day ? 0.5324 : 0.0;
    store(m.emission, grey, grey, grey, 0.8);
    return m;
}

FrameLights setLights(const SceneState& scene) {
    return setLightsAt(scene.animPhase);
}

FrameLights setLightsAt(double phase) {
    const FrameLights l = lightsAtPhase(phase);
    setLight(GL_LIGHT0, l.light0);
    setLight(GL_LIGHT1, l.light1);
    glEnable(GL_LIGHT1);
    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, lightZeroAttenuation);
    glLightf(GL_LIGHT1, GL_LINEAR_ATTENUATION, lightOneAttenuation);
    return l;
}

void setFloorMaterial(const SceneState& scene) {
    const SurfaceMaterial m = floorMaterial(scene.dayMode);
    glMaterialfv(GL_FRONT, GL_SPECULAR, m.specular);
    glMaterialf(GL_FRONT, GL_SHININESS, m.shininess);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, m.diffuse);
    glMaterialfv(GL_FRONT, GL_EMISSION, m.emission);
}

void setSlabEmission(const SceneState& scene) {
    glMaterialfv(GL_FRONT, GL_EMISSION, slabMaterial(scene.dayMode).emission);
}
