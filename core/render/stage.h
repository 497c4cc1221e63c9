// The stage under the instrument: a large lit floor as backdrop and a grid of thin marble
// slabs, one of which keeps turning. Lengths in scene units, angles in degrees.
#pragma once
#include <cstdint>

#include "core/scene/frame_time.h"
#include "core/scene/scene_state.h"

struct BoxVertex {
    float s, t;    // texture coordinates, 0 on the face's negative side, 1 on its positive
    float x, y, z; // position
};

struct BoxFace {
    float normal[3];
    BoxVertex vertices[4]; // counter-clockwise seen from outside
};

// The six faces of a box centred on the origin with half-extents hx, hy, hz, in the order
// +y, -y, +x, -x, +z, -z. On each face s runs along the first of its two in-plane axes in the
// order x, y, z and t along the second.
struct BoxFaces {
    BoxFace faces[6];
};
BoxFaces boxFaces(float hx, float hy, float hz);

// Sets the current colour to opaque white and draws boxFaces(hx, hy, hz) as one GL_QUADS
// primitive with normals and texture coordinates, under the current modelview.
void drawBox(float hx, float hy, float hz);

// The turning slab's clock in hundredths of a second: (ms modulo 6000000) x 0.1, ms from the
// frame's millisecond counter.
// The slab turns by 0.9 x turnCentiseconds degrees, a quarter turn per second.
float turnCentisecondsAt(std::uint64_t ms);
// The same at the frame's moment, its microseconds past the millisecond counted.
float turnCentisecondsAt(const FrameTime& time);

// Binds the marble, sets the floor's pass state and material, and draws 7 x 7 cells of 40
// units in the plane y = 0 without depth or blending. Expects the yaw-only modelview and
// lights set.
void drawFloorPass(const SceneState& scene, unsigned passes);

// Draws the 11 x 9 textured slabs with depth and without blending (as the floor pass leaves it),
// the one at (1, -3) turned by 0.9 x turnCentiseconds
// degrees about z, then enables sphere-map generation of S and T for the instrument passes.
void drawStagePass(const SceneState& scene, unsigned passes, float turnCentiseconds);
