// The scene values through which host, setup, renderer and instrument meet; a run keeps them
// in its SaverRun (render/saver_run.h).
// Angles in degrees, lengths in scene units, rates per step of the scene (1/60 s) unless said
// otherwise.
#pragma once
#include <cstdint>

struct SceneState {
    bool dayMode = false;          // true: day atmosphere and materials
    std::int32_t detailLevel = 2;  // 0 Low, 1 Middle, 2 High; other values possible
    bool useLargeTextures = false; // the 256-texel pictures instead of the 32-texel ones
    float sphereDetail = 0.0f;     // factor on the subdivisions of every instrument sphere
    std::int32_t torusSides = 0;   // sides of each ring's cross-section
    std::int32_t torusRings = 0;   // segments around each ring
    float yawSpeed = 0.0f;         // degrees per step, added to cameraYaw every step
    float cameraYaw = 0.0f;        // degrees
    float cameraPitch = 0.0f;      // degrees, recomputed every step
    float zoom = -40.0f;           // camera distance offset, within -150 to 0
    float pitchAccum = 0.0f;       // degrees added by the mouse over the run
    float yawVelocity = 0.0f;      // degrees per step, decaying
    float pitchVelocity = 0.0f;    // degrees per step, decaying
    double animPhase = 0.0;        // phase of camera bob and swing and of the lights
    float clockHour = 0.0f;        // local hour modulo 12
    float clockMinute = 0.0f;
    float clockSecond = 0.0f;
    float spinAngle = 0.0f;          // from the millisecond counter; turns the beads
    std::uint32_t envTexture = 0;    // the landscape the instrument mirrors
    std::uint32_t marbleTexture = 0; // the slabs' marble
};
