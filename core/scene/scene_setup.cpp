#include "core/scene/scene_setup.h"

#include <algorithm>

Tessellation tessellationFor(std::int32_t detailLevel) {
    double factor = detailLevel * 0.25 + 0.5;
    Tessellation t{static_cast<float>(std::clamp(factor, 0.5, 1.0)), 4, 20};
    if (detailLevel == 1) {
        t.torusSides = 5;
        t.torusRings = 30;
    } else if (detailLevel == 2) {
        t.torusSides = 6;
        t.torusRings = 40;
    }
    return t;
}

float yawSpeedFromDraw(int draw) {
    return static_cast<float>((draw % 100 - 50) * 0.0019);
}

void startScene(SceneState& scene, RandomGenerator& generator) {
    scene.yawSpeed = yawSpeedFromDraw(nextRandom(generator));
    const Tessellation t = tessellationFor(scene.detailLevel);
    scene.sphereDetail = t.sphereDetail;
    scene.torusSides = t.torusSides;
    scene.torusRings = t.torusRings;
    scene.zoom = -40.0f;
    scene.cameraYaw = static_cast<float>(160 + nextRandom(generator) % 40);
}
