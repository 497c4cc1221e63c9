// The two wandering lights and the materials of the floor and the slabs. Everything else of
// the lighting state keeps the GL defaults (ambient colours, no colour material, one-sided).
// The instrument's material and light 0's attenuation for it belong to the instrument pass.
#pragma once

#include "core/scene/scene_state.h"

// One positional light: position in stage coordinates (x, y, z, 1), colours RGBA. Colour
// components may exceed 1 and reach GL unclamped.
struct LightVectors {
    float position[4];
    float diffuse[4];
    float specular[4];
};

struct FrameLights {
    LightVectors light0;
    LightVectors light1;
};

// Linear attenuation of each light for the floor and stage passes. Tuned by eye, like every
// rate and colour of lightsAtPhase: changing one moves the golden frames.
constexpr float lightZeroAttenuation = 0.001f;
constexpr float lightOneAttenuation = 0.0002f;

// Both lights for the animation phase p (unitless; the arguments of cos and sin are radians
// once multiplied by the rates), evaluated in double precision and stored as floats.
FrameLights lightsAtPhase(double p);

// A front-face material.
struct SurfaceMaterial {
    float emission[4];
    float diffuse[4];
    float specular[4];
    float shininess;
};

// The floor glows white by day and not at all by night; the slabs a middle grey by day.
SurfaceMaterial floorMaterial(bool day);
SurfaceMaterial slabMaterial(bool day);

// Positions and colours of both lights for scene.animPhase, enables light 1 and sets both
// attenuations; returns what it gave GL: the shadow is projected along light 0's very
// position floats (under the yaw-only modelview). Expects the yaw-only modelview.
FrameLights setLights(const SceneState& scene);
// The same for the phase `phase`.
FrameLights setLightsAt(double phase);

// Before the floor: the specular, shininess and diffuse that floor and slabs share, then the
// floor's emission for scene.dayMode.
void setFloorMaterial(const SceneState& scene);

// Before the slabs: their emission for scene.dayMode.
void setSlabEmission(const SceneState& scene);
