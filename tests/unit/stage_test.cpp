// The box's faces, windings and texture coordinates, and the turning slab's clock.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "core/render/stage.h"

namespace {

struct V3 {
    double x, y, z;
};
V3 sub(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 position(const BoxVertex& v) {
    return {v.x, v.y, v.z};
}

struct Size {
    float hx, hy, hz;
};

// Uneven sizes as well, so that a swapped half-extent shows.
TEST(Box, FacesCoverTheBoxCounterClockwiseFromOutsideWithTheWholeTexture) {
    const V3 expectedNormals[6] = {{0, 1, 0},  {0, -1, 0}, {1, 0, 0},
                                   {-1, 0, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const Size size : {Size{1, 1, 1}, Size{1, 2, 3}, Size{0.5f, 0.01f, 0.5f}}) {
        SCOPED_TRACE(::testing::Message() << size.hx << " " << size.hy << " " << size.hz);
        const float half[3] = {size.hx, size.hy, size.hz};
        const BoxFaces box = boxFaces(size.hx, size.hy, size.hz);
        std::set<std::tuple<float, float, float>> corners;
        for (int f = 0; f < 6; ++f) {
            SCOPED_TRACE(f);
            const BoxFace& face = box.faces[f];
            const V3 n = {face.normal[0], face.normal[1], face.normal[2]};
            EXPECT_EQ(n.x, expectedNormals[f].x);
            EXPECT_EQ(n.y, expectedNormals[f].y);
            EXPECT_EQ(n.z, expectedNormals[f].z);
            const double nv[3] = {n.x, n.y, n.z};
            // The two in-plane axes in the order x, y, z: s along the first, t the second.
            int axes[2], count = 0;
            for (int a = 0; a < 3; ++a) {
                if (nv[a] == 0) {
                    axes[count++] = a;
                }
            }
            ASSERT_EQ(count, 2);
            std::set<std::pair<float, float>> texCorners;
            for (int k = 0; k < 4; ++k) {
                const BoxVertex& v = face.vertices[k];
                const float c[3] = {v.x, v.y, v.z};
                corners.insert({v.x, v.y, v.z});
                for (int a = 0; a < 3; ++a) {
                    EXPECT_EQ(std::abs(c[a]), half[a]) << "vertex " << k << " axis " << a;
                    if (nv[a] != 0) {
                        EXPECT_EQ(c[a] > 0, nv[a] > 0) << "vertex " << k << " off its face";
                    }
                }
                EXPECT_EQ(v.s, c[axes[0]] > 0 ? 1.0f : 0.0f) << "vertex " << k;
                EXPECT_EQ(v.t, c[axes[1]] > 0 ? 1.0f : 0.0f) << "vertex " << k;
                texCorners.insert({v.s, v.t});
                // Each turn of the quad bends left when seen against the normal.
                const V3 a = position(face.vertices[k]);
                const V3 b = position(face.vertices[(k + 1) % 4]);
                const V3 c2 = position(face.vertices[(k + 2) % 4]);
                EXPECT_GT(dot(cross(sub(b, a), sub(c2, b)), n), 0) << "turn at vertex " << k;
            }
            EXPECT_EQ(texCorners.size(), 4u);
        }
        EXPECT_EQ(corners.size(), 8u);
    }
}

TEST(Box, UnitCubeTopFaceIsTheTableRow) {
    const BoxFace& top = boxFaces(1, 1, 1).faces[0];
    const BoxVertex expected[4] = {
        {0, 0, -1, 1, -1}, {0, 1, -1, 1, 1}, {1, 1, 1, 1, 1}, {1, 0, 1, 1, -1}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(top.vertices[k].s, expected[k].s);
        EXPECT_EQ(top.vertices[k].t, expected[k].t);
        EXPECT_EQ(top.vertices[k].x, expected[k].x);
        EXPECT_EQ(top.vertices[k].y, expected[k].y);
        EXPECT_EQ(top.vertices[k].z, expected[k].z);
    }
}

struct TurnCase {
    std::uint64_t ms;
    float turnCentiseconds;
};

TEST(TurningSlab, TurnTimeFollowsTheCounterModuloOneHundredMinutes) {
    const TurnCase cases[] = {
        {0, 0},
        {1000, 100},          // a quarter turn: 0.9 x 100 degrees
        {4000, 400},          // a full turn every four seconds
        {5999999, 599999.9f}, // just before the wrap
        {6000000, 0},         // the wrap itself
        {6001234, 123.4f},
        {4294967295u, 4967295 * 0.1f}, // where a 32-bit counter would wrap (49.7 days)...
        {4294967296u, 4967296 * 0.1f}, // ...the slab goes on turning
        {1000000000000u, 400000},      // 31.7 years
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_FLOAT_EQ(turnCentisecondsAt(c.ms), c.turnCentiseconds);
    }
    // At the wrap the slab has made a whole number of turns, so it shows no jump.
    EXPECT_NEAR(std::fmod(0.9 * turnCentisecondsAt(5999999), 360.0), 360.0,
                0.2); // float steps of 1/16 there
}

} // namespace
